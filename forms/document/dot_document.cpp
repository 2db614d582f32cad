#include "forms/document/dot_document.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <functional>

#include "common/file_io.h"
#include "common/lines.h"
#include "common/recovery.h"
#include "drawing/clip_text.h"
#include "screen/data_file.h"
#include "screen/frames.h"

namespace {

// A piece small enough to go in well under the longest pause the window may
// make; a turn of the event loop puts in pieces for about kSliceMs. A piece
// ends with a line: a text area lays a changed line out again whole, so a
// long line put in by parts would be laid out once for every part.
constexpr qsizetype kPieceCharacters = 16 * 1024;
constexpr qint64 kSliceMs = 40;

// Where a piece from at on ends: after the first line break at or beyond
// kPieceCharacters, or at the end of text.
qsizetype PieceEnd(const QString& text, qsizetype at) {
  if (text.size() - at <= kPieceCharacters) return text.size();
  const qsizetype lineEnd = text.indexOf(u'\n', at + kPieceCharacters - 1);
  return lineEnd < 0 ? text.size() : lineEnd + 1;
}

// The same in a data file's bytes, where a CR LF stays in one piece.
std::size_t PieceEnd(std::string_view bytes, std::size_t at) {
  if (bytes.size() - at <= kPieceCharacters) return bytes.size();
  const std::size_t lineEnd = common::LineEnd(bytes, at + kPieceCharacters - 1);
  return lineEnd == bytes.size() ? lineEnd : common::AfterBreak(bytes, lineEnd);
}

// A data file's bytes past their byte-order mark as text.
QString TextOf(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  text.truncate(static_cast<qsizetype>(
      screen::DataBytesToText(bytes, reinterpret_cast<char16_t*>(text.data()))));
  return text;
}

// The whole text as a data file holds it. The raw text: toPlainText() would
// turn every U+00A0 (byte A0) into a space.
std::string FileBytes(const QTextDocument& doc) {
  return screen::TextToDataFile(doc.toRawText().toStdU16String());
}

// Edits that meet end to start as one: a flip or an inversion rewrites every
// pair of a line, and the text area takes one replacement per line many
// times faster than one per pair. Insertions stay apart, so that a caret
// where a line is lengthened stays before what is added.
std::vector<drawing::TextEdit> MergeTouching(std::vector<drawing::TextEdit> edits) {
  std::vector<drawing::TextEdit> merged;
  merged.reserve(edits.size());
  for (drawing::TextEdit& edit : edits) {
    if (!merged.empty() && merged.back().length > 0 && edit.length > 0 &&
        merged.back().at + merged.back().length == edit.at) {
      merged.back().length += edit.length;
      merged.back().text += edit.text;
    } else {
      merged.push_back(std::move(edit));
    }
  }
  return merged;
}

}  // namespace

DotDocument::DotDocument(QObject* parent) : QObject(parent), doc_(new QTextDocument(this)) {
  doc_->setDocumentLayout(new QPlainTextDocumentLayout(doc_));
  next_.setSingleShot(true);
  next_.setInterval(0);
  connect(&next_, &QTimer::timeout, this, [this] { LoadSome(kSliceMs); });
  connect(doc_, &QTextDocument::contentsChanged, this, &DotDocument::TextChanged);
}

common::Error DotDocument::Open(std::string bytes, const std::string& path) {
  if (common::Error refusal = screen::DataFileRefusal(bytes)) {
    refusal.path = path;
    return refusal;
  }
  // Turned into text a piece at a time, and not whole first: 8 MiB of
  // bytes would be 16 MiB of new characters the window waited for.
  if (screen::StartsWithByteOrderMark(bytes)) bytes.erase(0, screen::kUtf8ByteOrderMark.size());
  std::size_t first = 0;
  for (int line = 0; line < kWholeLines && first < bytes.size(); ++line) {
    const std::size_t end = common::LineEnd(bytes, first);
    first = end == bytes.size() ? end : common::AfterBreak(bytes, end);
  }
  first = std::max(first, PieceEnd(bytes, 0));
  StartLoad(TextOf(std::string_view(bytes).substr(0, first)));
  path_ = path;
  emit pathChanged();
  emit opened();
  if (first < bytes.size()) {
    pendingBytes_ = std::move(bytes);
    at_ = static_cast<qsizetype>(first);
    emit loadingChanged(true);
    next_.start();
  }
  return {};
}

void DotDocument::Load(const QString& text) {
  qsizetype first = 0;
  for (int line = 0; line < kWholeLines && first < text.size(); ++line) {
    const qsizetype end = text.indexOf(u'\n', first);
    first = end < 0 ? text.size() : end + 1;
  }
  first = std::max(first, PieceEnd(text, 0));
  StartLoad(text.left(first));
  if (first == text.size()) return;
  pending_ = text;
  at_ = first;
  emit loadingChanged(true);
  next_.start();
}

void DotDocument::StartLoad(const QString& firstPart) {
  FinishLoad();  // a file still going in is whole in the history it leaves
  // What is replaced stays one Ctrl+Z away, and a text that was never saved
  // is kept among the recovery texts too: an open asks nothing.
  if (modified() && !doc_->isEmpty()) (void)KeepForRecovery();
  QTextCursor all(doc_);
  all.beginEditBlock();
  all.select(QTextCursor::Document);
  all.insertText(firstPart);
  all.endEditBlock();
  if (caretView_ != nullptr) caretView_->moveCursor(QTextCursor::Start);
  doc_->setModified(false);
}

qsizetype DotDocument::pendingSize() const {
  return pendingBytes_.empty() ? pending_.size() : static_cast<qsizetype>(pendingBytes_.size());
}

QString DotDocument::TakePiece() {
  const qsizetype from = at_;
  if (pendingBytes_.empty()) {
    at_ = PieceEnd(pending_, from);
    return pending_.mid(from, at_ - from);
  }
  at_ = static_cast<qsizetype>(PieceEnd(pendingBytes_, static_cast<std::size_t>(from)));
  return TextOf(std::string_view(pendingBytes_)
                    .substr(static_cast<std::size_t>(from), static_cast<std::size_t>(at_ - from)));
}

void DotDocument::FinishLoad() {
  if (loading()) LoadSome(-1);
}

void DotDocument::LoadSome(qint64 milliseconds) {
  QElapsedTimer slice;
  slice.start();
  QTextCursor end(doc_);
  end.movePosition(QTextCursor::End);
  // Every piece joins the open's own undo step.
  end.joinPreviousEditBlock();
  while (loading() && (milliseconds < 0 || slice.elapsed() < milliseconds)) {
    end.insertText(TakePiece());
  }
  end.endEditBlock();
  if (loading()) {
    next_.start();
  } else {
    LoadDone();
  }
}

void DotDocument::LoadDone() {
  next_.stop();
  pending_.clear();
  pendingBytes_.clear();
  pendingBytes_.shrink_to_fit();
  at_ = 0;
  doc_->setModified(false);
  emit loadingChanged(false);
}

void DotDocument::Clear() {
  FinishLoad();
  // Removed inside the undo stack, so that Ctrl+Z brings a cleared text back.
  QTextCursor all(doc_);
  all.select(QTextCursor::Document);
  all.removeSelectedText();
}

void DotDocument::ReplaceAll(const QString& text) {
  FinishLoad();
  QTextCursor cursor(doc_);
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(text);
  cursor.endEditBlock();
}

screen::ReadOutcome DotDocument::ChangeDots(std::span<const drawing::DotChange> changes,
                                            bool join) {
  return Edit([changes](std::string_view bytes) { return drawing::EditDots(bytes, changes); },
              join);
}

screen::ReadOutcome DotDocument::SetDots(const screen::DotScreen& dots, bool join) {
  return Edit([&dots](std::string_view bytes) { return drawing::TextEditsForDots(bytes, dots); },
              join);
}

screen::ReadOutcome DotDocument::Edit(
    const std::function<std::vector<drawing::TextEdit>(std::string_view)>& editsFor, bool join,
    int frame, int frames) {
  if (frame > 0 || frames > 1) FinishLoad();  // the first frame's lines go in at once
  const std::u16string text = FramesLines(frame, frames).toStdU16String();
  const std::string bytes = screen::ToDotBytes(text);
  screen::ReadOutcome outcome;
  if (frames == 1) {
    outcome = screen::ReadDotPattern(bytes, [](int, int, std::uint8_t) {});
  } else if (const screen::FramesRead read = screen::ReadFrames(bytes); !read.faults.empty()) {
    outcome = {screen::ReadOutcome::kFault, read.faults[0].line, read.faults[0].character};
  }
  // An empty text is a blank screen: the edit writes the lines it needs.
  if (outcome.kind == screen::ReadOutcome::kFault) {
    outcome.line += screen::kFrameLines * frame;
    return outcome;
  }
  const QTextBlock first = doc_->findBlockByNumber(screen::kFrameLines * frame);
  const int base = first.isValid() ? first.position() : doc_->characterCount() - 1;
  ApplyEdits(MergeTouching(editsFor(bytes)), text, base, join);
  return {};
}

bool DotDocument::EditFrames(
    const std::function<std::vector<drawing::TextEdit>(std::string_view)>& editsFor) {
  FinishLoad();
  const std::u16string lines = Lines();
  std::vector<drawing::TextEdit> edits = editsFor(screen::ToDotBytes(lines));
  if (edits.empty()) return false;
  ApplyEdits(std::move(edits), lines, 0, false);
  return true;
}

std::u16string DotDocument::Lines() const {
  std::u16string lines = doc_->toRawText().toStdU16String();
  std::replace(lines.begin(), lines.end(), u'\u2029', u'\n');
  return lines;
}

screen::FramesRead DotDocument::ReadAllFrames() const {
  return screen::ReadFrames(screen::ToDotBytes(Lines()));
}

void DotDocument::ApplyEdits(std::vector<drawing::TextEdit> edits, const std::u16string& text,
                             int base, bool join) {
  if (edits.empty()) return;
  // Byte offsets to the text area's units: a line may hold characters that
  // count as two bytes. The edits are in ascending order, so the text is
  // walked once however many there are (a picture held for hundreds of
  // frames takes an edit in each): UnitIndexOfByte, from where it last was.
  std::size_t unit = 0, byte = 0;
  const auto unitOf = [&](std::size_t offset) {
    if (offset < byte) unit = byte = 0;
    for (; unit < text.size(); ++unit) {
      const std::size_t next = byte + (text[unit] <= 0xFF ? 1 : 2);
      if (next > offset) break;
      byte = next;
    }
    return unit;
  };
  for (drawing::TextEdit& edit : edits) {
    const std::size_t at = unitOf(edit.at);
    const std::size_t end = unitOf(edit.at + edit.length);
    edit.at = at + static_cast<std::size_t>(base);
    edit.length = end - at;
  }
  FinishLoad();
  // Both ends of the edit are states the display shows: the one it edited
  // (when it was current) and the one it is about to draw.
  if (displayCurrent()) editedStates_.insert(StateKey());

  QTextCursor caret = caretView_ ? caretView_->textCursor() : QTextCursor();
  const auto anchor = static_cast<int>(
      drawing::PositionAfterEdits(static_cast<std::size_t>(caret.anchor()), edits));
  const auto position = static_cast<int>(
      drawing::PositionAfterEdits(static_cast<std::size_t>(caret.position()), edits));
  QTextCursor cursor(doc_);
  if (join) {
    cursor.joinPreviousEditBlock();
  } else {
    cursor.beginEditBlock();
  }
  // From the last to the first, so that each edit's position is still right.
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
    cursor.setPosition(static_cast<int>(edit->at));
    cursor.setPosition(static_cast<int>(edit->at + edit->length), QTextCursor::KeepAnchor);
    cursor.insertText(QString::fromLatin1(edit->text));
  }
  editedStates_.insert(StateKey());
  // The state is recorded before the block ends: its end announces the
  // change, and the display draws the new state then.
  cursor.endEditBlock();

  if (caretView_ != nullptr) {
    QTextCursor moved = caretView_->textCursor();
    if (moved.anchor() != anchor || moved.position() != position) {
      moved.setPosition(anchor);
      moved.setPosition(position, QTextCursor::KeepAnchor);
      caretView_->setTextCursor(moved);
    }
  }
}

common::Error DotDocument::Save(const std::string& path) {
  FinishLoad();
  const common::Error error = common::WriteFileAtomically(path, FileBytes(*doc_));
  // A file renamed into place holds the text even when its folder could not
  // be synced: the text counts as saved.
  if (!error || error.kind == common::ErrorKind::kNotDurable) {
    doc_->setModified(false);
    path_ = path;
    emit pathChanged();
  }
  return error;
}

int DotDocument::frameCount() const {
  int lines = doc_->blockCount();
  // A final line break ends the last line; the empty block after it is no line.
  if (lines > 1 && doc_->lastBlock().length() == 1) --lines;
  return std::max(1, (lines + screen::kFrameLines - 1) / screen::kFrameLines);
}

QString DotDocument::FrameLines(int frame) const { return FramesLines(frame, 1); }

QString DotDocument::FramesLines(int frame, int frames) const {
  // Only the lines the reader reads are copied out of a possibly large text.
  QString text;
  QTextBlock block = doc_->findBlockByNumber(screen::kFrameLines * frame);
  for (int line = 0; line < screen::kFrameLines * frames && block.isValid(); ++line) {
    if (line > 0) text += u'\n';
    text += block.text();
    block = block.next();
  }
  return text;
}

screen::ReadOutcome DotDocument::ReadFrameDots(int frame, screen::DotScreen& dots) const {
  dots.fill(0);
  screen::ReadOutcome outcome =
      screen::ReadDotPattern(screen::ToDotBytes(FrameLines(frame).toStdU16String()),
                             [&dots](int band, int column, std::uint8_t value) {
                               if (column < screen::kScreenColumns) {
                                 dots[static_cast<std::size_t>(band * 144 + column)] = value;
                               }
                             });
  if (outcome.kind == screen::ReadOutcome::kFault) outcome.line += screen::kFrameLines * frame;
  return outcome;
}

screen::ReadOutcome DotDocument::SetFrameDots(int frame, const screen::DotScreen& dots, bool join,
                                              int frames) {
  if (frames == 1) {
    return Edit([&dots](std::string_view bytes) { return drawing::TextEditsForDots(bytes, dots); },
                join, frame);
  }
  return Edit(
      [&dots, frames](std::string_view bytes) {
        // The frames' lines, joined by LF: each frame's six lines take their
        // own edits, as one frame's would.
        std::vector<drawing::TextEdit> edits;
        std::size_t begin = 0;
        for (int k = 0; k < frames && begin <= bytes.size(); ++k) {
          std::size_t end = begin;
          for (int line = 0; line < screen::kFrameLines && end != std::string_view::npos; ++line) {
            end = bytes.find('\n', line == 0 ? end : end + 1);
          }
          if (end == std::string_view::npos) end = bytes.size();
          for (drawing::TextEdit& edit :
               drawing::TextEditsForDots(bytes.substr(begin, end - begin), dots)) {
            edit.at += begin;
            edits.push_back(std::move(edit));
          }
          begin = end + 1;
        }
        return edits;
      },
      join, frame, frames);
}

bool DotDocument::isEmpty() const { return doc_->isEmpty(); }

void DotDocument::setDisplayDrawn(bool drawn) {
  displayDrawn_ = drawn;
  if (drawn) shownState_ = StateKey();
}

bool DotDocument::displayCurrent() const {
  return displayDrawn_ ? StateKey() == shownState_ : isEmpty();
}

// A text going in is the file's own until a command finishes it and changes it.
bool DotDocument::modified() const { return !loading() && doc_->isModified(); }

std::size_t DotDocument::StateKey() const {
  const QString lines = DrawnLines();
  return std::hash<std::u16string_view>()(std::u16string_view(
      reinterpret_cast<const char16_t*>(lines.utf16()), static_cast<std::size_t>(lines.size())));
}

void DotDocument::TextChanged() {
  if (loading()) return;  // the loader's own pieces
  emit changed();
  if (editedStates_.empty()) return;
  const std::size_t state = StateKey();
  if (editedStates_.contains(state) && !(displayDrawn_ && state == shownState_)) {
    emit redrawWanted();
  }
}

common::Error DotDocument::KeepForRecovery() const {
  if (!modified() || doc_->isEmpty()) return {};
  // UTF-8, unlike a data file: a character typed beyond U+00FF comes back
  // as itself, and so does every single-byte one.
  QString text = doc_->toRawText();
  text.replace(QChar::ParagraphSeparator, u'\n');
  return common::WriteRecovery(common::RecoveryFolder(), text.toUtf8().toStdString(), path_);
}

std::string DotDocument::NewestRecovery() {
  return common::NewestRecovery(common::RecoveryFolder());
}

common::Error DotDocument::Restore(const std::string& path) {
  if (path.empty()) return common::ErrorKind::kNotFound;
  // The kept text may be a little over a data file's limit in UTF-8.
  const common::ReadResult read = common::ReadRegularFile(path, 4 * screen::kMaxDataFileBytes);
  if (read.error) return read.error;
  ReplaceAll(QString::fromUtf8(read.bytes.data(), static_cast<qsizetype>(read.bytes.size())));
  path_ = common::RecoverySource(path);
  emit pathChanged();
  return {};
}
