// The dot editor's strip of frames: a small picture of every frame of the
// text, the current one marked, scrolling sideways for hundreds of them. A
// click picks a frame and a drag moves one; what that does to the text is
// the editor's.
#pragma once

#include <QColor>
#include <QListWidget>
#include <functional>
#include <span>
#include <vector>

#include "screen/dot_screen.h"

class TFrameStrip : public QListWidget {
 public:
  explicit TFrameStrip(QWidget* parent);

  // Shows frames (faulty ones marked) in the two colours; only the pictures
  // whose dots or colours changed are made again.
  void SetFrames(std::span<const screen::DotScreen> frames, const std::vector<bool>& faulty,
                 QColor back, QColor word);
  // Marks frame k as the current one and scrolls it into view.
  void SetCurrent(int frame);
  int frames() const { return static_cast<int>(shown_.size()); }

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
