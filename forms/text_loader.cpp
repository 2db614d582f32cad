#include "text_loader.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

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

}  // namespace

TextLoader::TextLoader(QPlainTextEdit* edit) : QObject(edit), edit_(edit) {
  next_.setSingleShot(true);
  next_.setInterval(0);
  connect(&next_, &QTimer::timeout, this, [this] { LoadSome(kSliceMs); });
}

void TextLoader::Load(const QString& text) {
  Cancel();
  qsizetype first = 0;
  for (int line = 0; line < kWholeLines && first < text.size(); ++line) {
    const qsizetype end = text.indexOf(u'\n', first);
    first = end < 0 ? text.size() : end + 1;
  }
  first = std::max(first, PieceEnd(text, 0));
  edit_->setPlainText(text.left(first));
  if (first == text.size()) return;
  text_ = text;
  at_ = first;
  expectedCharacters_ = edit_->document()->characterCount();
  edit_->setReadOnly(true);
  edit_->document()->setUndoRedoEnabled(false);
  next_.start();
}

void TextLoader::Finish() {
  if (loading()) LoadSome(-1);
}

void TextLoader::Cancel() {
  if (loading()) Done();
}

void TextLoader::LoadSome(qint64 milliseconds) {
  if (!loading()) return;
  if (edit_->document()->characterCount() != expectedCharacters_) {
    Done();  // someone else has changed the text: the rest no longer belongs to it
    return;
  }
  QElapsedTimer slice;
  slice.start();
  QTextCursor end(edit_->document());
  end.movePosition(QTextCursor::End);
  while (loading() && (milliseconds < 0 || slice.elapsed() < milliseconds)) {
    const qsizetype pieceEnd = PieceEnd(text_, at_);
    end.insertText(text_.mid(at_, pieceEnd - at_));
    at_ = pieceEnd;
  }
  expectedCharacters_ = edit_->document()->characterCount();
  if (loading()) {
    next_.start();
  } else {
    Done();
  }
}

void TextLoader::Done() {
  next_.stop();
  text_.clear();
  at_ = 0;
  edit_->document()->setUndoRedoEnabled(true);
  edit_->setReadOnly(false);
}
