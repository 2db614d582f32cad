// The dot editor's strip of frames: a small picture of every frame of the
// text, the current one marked, scrolling sideways for thousands of them. A
// click picks a frame and a drag moves one; what that does to the text is
// the editor's.
#pragma once

#include <QColor>
#include <QImage>
#include <QListWidget>
#include <functional>
#include <span>
#include <vector>

#include "screen/dot_screen.h"

class TFrameStrip : public QListWidget {
 public:
  explicit TFrameStrip(QWidget* parent);

  // Shows frames (faulty ones marked) in the two colours; the pictures are
  // drawn from the dots as they come into view.
  void SetFrames(std::span<const screen::DotScreen> frames, const std::vector<bool>& faulty,
                 QColor back, QColor word);
  // Marks frame k as the current one and scrolls it into view.
  void SetCurrent(int frame);
  int frames() const { return static_cast<int>(shown_.size()); }
  // Frame k's picture, one pixel a dot, and whether it is faulty.
  QImage Picture(int frame) const;
  bool faulty(int frame) const { return faulty_[static_cast<std::size_t>(frame)]; }

  std::function<void(int frame)> OnPick;
  // A frame dragged to another place: it is to become frame `to`.
  std::function<void(int from, int to)> OnMove;

  QSize sizeHint() const override;

 private:
  std::vector<screen::DotScreen> shown_;
  std::vector<bool> faulty_;
  QColor back_, word_;
  bool setting_ = false;  // the strip itself changes the current row
};
