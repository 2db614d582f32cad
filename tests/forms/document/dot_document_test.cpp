// The document's frames are the core's frames: counted and cut from the
// text area's lines as screen/frames.h cuts the bytes, whatever the breaks,
// and a frame's dot edits stay in that frame.
#include "forms/document/dot_document.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTextDocument>
#include <random>
#include <string>
#include <vector>

#include "common/lines.h"
#include "screen/data_file.h"
#include "screen/frames.h"

namespace {

// A frame's lines joined by LF, as the text area holds them.
QString AsLines(std::string_view bytes) {
  std::string lines;
  // Each pass takes one line and moves pos past its break, so a final break ends the loop without
  // adding an empty line: "01\r\n02\r\n" gives "01\n02".
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t end = common::LineEnd(bytes, pos);
    // Tests pos rather than whether lines is empty, so a blank first line keeps its LF: "\n01"
    // stays "\n01".
    if (pos > 0) lines += '\n';
    lines.append(bytes.substr(pos, end - pos));
    pos = end == bytes.size() ? end : common::AfterBreak(bytes, end);
  }
  return QString::fromLatin1(lines);
}

TEST(DotDocument, FramesAreTheCoresOnEveryKindOfBreak) {
  std::vector<std::string> texts = {"", "\n", "\r\n", "\r", "01", "01\r\n02\r\n"};
  for (const char* lineBreak : {"\n", "\r\n", "\r"}) {
    for (int lines = 1; lines <= 14; ++lines) {
      std::string text;
      // Every third line from the second is blank, so blank lines fall at different places in the
      // frames; 14 lines run past two frames of six.
      for (int i = 0; i < lines; ++i) text += (i % 3 == 1 ? "" : "0A") + std::string(lineBreak);
      texts.push_back(text);
      // Where the last line is blank, as with 2 or 5 lines, the shortened text still ends in a
      // break.
      texts.push_back(text.substr(0, text.size() - std::string(lineBreak).size()));  // unended
    }
  }
  // Nine lines: the second frame opens with the blank one, after six of mixed breaks.
  texts.push_back("1\r\n2\r3\n4\n5\n6\r\n\r\n7\r8");  // mixed
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    DotDocument document;
    document.Load(QString::fromStdU16String(screen::DataFileToText(text)));
    document.FinishLoad();
    const std::vector<screen::FrameSpan> spans = screen::FrameSpans(text);
    // Stops here on a mismatch, since k below indexes both the spans and the document's frames.
    ASSERT_EQ(document.frameCount(), static_cast<int>(spans.size()));
    ASSERT_EQ(document.frameCount(), screen::FrameCountOf(text));
    for (std::size_t k = 0; k < spans.size(); ++k) {
      SCOPED_TRACE(k);
      const std::string_view bytes =
          std::string_view(text).substr(spans[k].begin, spans[k].end - spans[k].begin);
      // The text area's empty last block, after a final break, is no line.
      QString lines = document.FrameLines(static_cast<int>(k));
      // With six lines already in the last frame, the empty block lies beyond it and there is
      // nothing to chop.
      if (k + 1 == spans.size() && common::EndsWithBreak(text) && spans[k].lines < 6) lines.chop(1);
      EXPECT_EQ(lines, AsLines(bytes));
    }
    EXPECT_EQ(document.ReadAllFrames().frames, screen::ReadFrames(text).frames);
  }
}

TEST(DotDocument, AFramesDotEditsStayInItAndReadBackAsDrawn) {
  // The fixed seed repeats the same edits on every run, so a failure can be reproduced.
  std::mt19937 random(3);
  const std::vector<std::string> texts = {"", "0102\r\n", "01\n\n\n\n\n\n02\n\n\n\n\n\n03\n0",
                                          "01\n\n\n\n\n\n05", "AA\nBB\n"};
  for (const std::string& text : texts) {
    DotDocument document;
    document.Load(QString::fromStdU16String(screen::DataFileToText(text)));
    const std::vector<screen::DotScreen> before = screen::ReadFrames(text).frames;
    for (int k = 0; k < static_cast<int>(before.size()); ++k) {
      SCOPED_TRACE(testing::Message() << k << " in " << testing::PrintToString(text));
      // Loads afresh for each k, so no frame's edits or undo steps carry over into the next.
      document.Load(QString::fromStdU16String(screen::DataFileToText(text)));
      std::vector<QString> lines;
      for (int other = 0; other < document.frameCount(); ++other) {
        lines.push_back(document.FrameLines(other));
      }
      // Only frame k of this copy is changed, so the comparison below also covers the other
      // frames' dots.
      std::vector<screen::DotScreen> expected = before;
      for (int i = 0; i < 20; ++i) {
        screen::SetDot(expected[static_cast<std::size_t>(k)], static_cast<int>(random() % 144),
                       static_cast<int>(random() % 48), random() % 2 == 0);
      }
      ASSERT_EQ(document.SetFrameDots(k, expected[static_cast<std::size_t>(k)], false).kind,
                screen::ReadOutcome::kComplete);
      EXPECT_EQ(document.ReadAllFrames().frames, expected);
      // Compares text as well as dots, because different text can read back as the same dots.
      for (int other = 0; other < static_cast<int>(before.size()); ++other) {
        if (other == k) continue;
        EXPECT_EQ(document.FrameLines(other), lines[other]) << "frame " << other;
      }
      // One undo step brings the text back.
      document.textDocument()->undo();
      EXPECT_EQ(document.ReadAllFrames().frames, before);
    }
  }
}

}  // namespace
