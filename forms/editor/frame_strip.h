// The dot editor's strip of frames: a small picture of every frame of the
// text, the current one marked, scrolling sideways for thousands of them.
// Equal frames in a row are one picture held (screen/frame_runs.h), so they
// are one cell, its number marked ×N. A click picks a cell and a drag moves
// one, a mark between the cells showing where it will land; what that does
// to the text is the editor's.
#pragma once

#include <QColor>
#include <QImage>
#include <QListWidget>
#include <QString>
#include <functional>
#include <span>
#include <vector>

#include "screen/dot_screen.h"
#include "screen/frame_runs.h"

class TFrameStrip : public QListWidget {
 public:
  explicit TFrameStrip(QWidget* parent);

  // Shows frames (faulty ones marked, each a cell of its own) in the two
  // colours; the pictures are drawn from the dots as they come into view.
  void SetFrames(std::span<const screen::DotScreen> frames, const std::vector<bool>& faulty,
                 QColor back, QColor word);
  // Marks the cell that holds frame k as the current one and scrolls it into view.
  void SetCurrent(int frame);
  // The text's frames shown, every frame of a run counted.
  int frames() const { return static_cast<int>(shown_.size()); }
  // The frames cell c stands for.
  screen::FrameRun Run(int cell) const { return runs_[static_cast<std::size_t>(cell)]; }
  // Cell c's picture, one pixel a dot, whether it is faulty, and the words
  // under it: its first frame's number, and ×N when it is held for N frames.
  QImage Picture(int cell) const;
  bool faulty(int cell) const { return faulty_[static_cast<std::size_t>(Run(cell).first)]; }
  QString Label(int cell) const;

  // A cell picked: its first frame.
  std::function<void(int frame)> OnPick;
  // A cell dragged to another place: its frames are to start at frame `to`.
  std::function<void(screen::FrameRun run, int to)> OnMove;

  QSize sizeHint() const override;

  // Where a cell dragged to viewport position `at` goes: the gap before cell
  // g (count() for after the last), the one nearest the pointer.
  int GapAt(QPoint at) const;
  // The gap marked as where a dragged cell will land; -1 for none.
  void SetDropGap(int gap);
  int dropGap() const { return dropGap_; }

 protected:
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Cell `start` moved into gap g, as OnMove hears of it.
  void MoveToGap(int start, int gap);
  // The cell that holds frame k (0 when none does).
  int CellOf(int frame) const;

  std::vector<screen::DotScreen> shown_;
  std::vector<bool> faulty_;
  std::vector<screen::FrameRun> runs_;
  QColor back_, word_;
  bool setting_ = false;  // the strip itself changes the current row
  int dropGap_ = -1;
};
