// The dot-pattern text the windows show and edit. Every change to it goes
// through here — open, clear, import, dot edits, restore, save — so that no
// command edits a text that is still going in, each user action is one undo
// step, and the windows that show its dots know when they must draw again.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

#include "common/error.h"
#include "drawing/text_edits.h"
#include "screen/dot_pattern.h"
#include "screen/dot_screen.h"
#include "screen/frames.h"

class QPlainTextEdit;
class QTextDocument;

class DotDocument : public QObject {
  Q_OBJECT

 public:
  explicit DotDocument(QObject* parent = nullptr);

  // The text itself, for a text area to show (QPlainTextEdit::setDocument).
  QTextDocument* textDocument() const { return doc_; }
  // The text area whose caret dot edits keep in place; none by default.
  void setCaretView(QPlainTextEdit* view) { caretView_ = view; }

  // Puts a data file's bytes in (read whole, at most
  // screen::kMaxDataFileBytes), replacing the text (with the history of
  // changes) as Load does; kNone on success, else why they were refused (the
  // file's path in it) and the text is as it was. A large file's bytes are
  // kept and turned into text a piece at a time as they go in.
  common::Error Open(std::string bytes, const std::string& path);
  // Replaces the text with text as opening a file does, as one undo step (a
  // replaced text that was never saved is also kept for recovery). A large
  // text goes in a piece at a time from the event loop: the first
  // kWholeLines lines at once, the rest in later turns, during which
  // loading() is true.
  void Load(const QString& text);
  // Puts the rest of a text that is going in in now.
  void FinishLoad();
  bool loading() const { return at_ < pendingSize(); }

  // Empties the text; one undo step.
  void Clear();
  // Replaces the whole text (an imported picture, restored text); one undo step.
  void ReplaceAll(const QString& text);
  // Changes dots through the smallest edit of the text that draws them
  // (drawing::EditDots), keeping the caret view's caret and selection. join
  // makes the change part of the previous undo step (one step per stroke).
  // Returns kComplete when the text was drawable (changed or not), else the
  // fault or kEmpty; nothing changes then.
  screen::ReadOutcome ChangeDots(std::span<const drawing::DotChange> changes, bool join);
  // The same for a whole screen of dots (a shape, a fill, a paste, a flip):
  // only the pairs whose byte differs are rewritten.
  screen::ReadOutcome SetDots(const screen::DotScreen& dots, bool join);

  // Writes the text to path as a data file; kNone on success, and the text
  // counts as saved. A text still going in is finished first.
  common::Error Save(const std::string& path);
  // The file the text came from or was last saved as ("" for none): opened,
  // saved, or the one a restored text came from.
  const std::string& path() const { return path_; }

  // The first six lines, which are all a draw reads.
  QString DrawnLines() const { return FrameLines(0); }
  // The dots of the text and how the reading ended.
  screen::ReadOutcome ReadDots(screen::DotScreen& dots) const { return ReadFrameDots(0, dots); }

  // Frames (screen/frames.h): frame k is lines 6k+1..6k+6 of the text, and
  // the first frame is what the display draws.
  int frameCount() const;
  // Frame k's lines (fewer than six for a short last frame; none past the end).
  QString FrameLines(int frame) const;
  // Frame k's dots; a fault names the line of the whole text.
  screen::ReadOutcome ReadFrameDots(int frame, screen::DotScreen& dots) const;
  // Every frame of the whole text (screen::ReadFrames), faulty ones reported.
  screen::FramesRead ReadAllFrames() const;
  // SetDots for frame k's lines alone; the other frames keep their bytes.
  // With frames > 1, frames k..k+frames-1 all take the dots (a picture held
  // for that many frames), as one change.
  screen::ReadOutcome SetFrameDots(int frame, const screen::DotScreen& dots, bool join,
                                   int frames = 1);
  // Applies the edits that editsFor gives for the whole text (as
  // drawing/frame_edits.h makes them) as one undo step; false when there
  // were none.
  bool EditFrames(const std::function<std::vector<drawing::TextEdit>(std::string_view)>& editsFor);
  bool isEmpty() const;

  // What the display shows: the picture of the text as it was at a draw that
  // succeeded (drawn true), or only the background (drawn false).
  void setDisplayDrawn(bool drawn);
  // True when the display shows exactly what the text draws now, so that an
  // edit on it edits what the user sees; an empty text on a clear display
  // counts, as a blank screen to draw on.
  bool displayCurrent() const;

  // Whether the text differs from what was last opened or saved.
  bool modified() const;

  // Keeps an unsaved, non-empty text in the recovery folder; kNone when it
  // was kept or there was nothing to keep.
  common::Error KeepForRecovery() const;
  // The newest kept text, or the empty text when there is none.
  static std::string NewestRecovery();
  // Brings the kept text at path back as one undo step; kNone on success.
  common::Error Restore(const std::string& path);

  static constexpr int kWholeLines = 7;

 signals:
  // The text has changed, by whatever means.
  void changed();
  // An undo, a redo or an edit of dots has brought the text to a state the
  // display showed or should show: draw it again.
  void redrawWanted();
  // A text going in has started or finished; the text area is read-only meanwhile.
  void loadingChanged(bool loading);
  // A file was opened in place of the text: its frames start anew.
  void opened();
  // path() has changed, or the text has just been saved to it.
  void pathChanged();

 private:
  // Edits the lines of frames frame..frame+frames-1 (offsets within them) as
  // one undo step, or as part of the previous one with join.
  screen::ReadOutcome Edit(
      const std::function<std::vector<drawing::TextEdit>(std::string_view)>& editsFor, bool join,
      int frame = 0, int frames = 1);
  // The lines of frames frame..frame+frames-1, joined by LF.
  QString FramesLines(int frame, int frames) const;
  // The whole text, its lines ended by LF.
  std::u16string Lines() const;
  // Puts edits (byte offsets into text, which starts at unit base) in.
  void ApplyEdits(std::vector<drawing::TextEdit> edits, const std::u16string& text, int base,
                  bool join);
  // Replaces the text with the first part of one going in and, when more is
  // to come, starts putting it in from the event loop.
  void StartLoad(const QString& firstPart);
  qsizetype pendingSize() const;
  // The next piece of the text going in, taken from it.
  QString TakePiece();
  void LoadSome(qint64 milliseconds);
  void LoadDone();
  void TextChanged();
  std::size_t StateKey() const;

  QTextDocument* doc_;
  QPlainTextEdit* caretView_ = nullptr;

  QTimer next_;
  // A text going in, as text or as a data file's bytes past their
  // byte-order mark, and how far it has gone.
  QString pending_;
  std::string pendingBytes_;
  qsizetype at_ = 0;

  // The states of the text that dot edits left or started from: the display
  // showed each of them, so an undo or redo that reaches one draws it again.
  std::unordered_set<std::size_t> editedStates_;
  bool displayDrawn_ = false;
  std::size_t shownState_ = 0;  // the state the display shows, when displayDrawn_
  std::string path_;
};
