// Puts a large text into a text area a piece at a time from the event loop, so
// that the window keeps answering while a big file goes in: a text area takes
// a megabyte of short lines in one piece only after seconds.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QPlainTextEdit;

class TextLoader : public QObject {
 public:
  explicit TextLoader(QPlainTextEdit* edit);

  // Replaces the text area's text with text, as setPlainText() would. The
  // first kWholeLines lines (and the break after them) are there at once, so
  // whatever reads the first lines reads them complete; the rest follows in
  // later turns of the event loop, during which the text area is read-only and
  // keeps no undo steps. A change made to the text meanwhile stops the rest.
  void Load(const QString& text);
  // Puts the rest of the text in now.
  void Finish();
  // Leaves the rest out.
  void Cancel();
  bool loading() const { return at_ < text_.size(); }

  static constexpr int kWholeLines = 7;

 private:
  void LoadSome(qint64 milliseconds);
  void Done();

  QPlainTextEdit* edit_;
  QTimer next_;
  QString text_;
  qsizetype at_ = 0;
  int expectedCharacters_ = 0;  // the document's size after the last piece
};
