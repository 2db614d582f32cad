// The dot editor's tracing picture: a picture shown under the dots to draw
// over, placed on the screen as the import places one (fitted, filling it,
// or cut out 1:1 from a corner), faded to a chosen opacity, or shown as the
// dots the import would make of it. It is never part of the text, the
// exports or the saved pictures.
#pragma once

#include <QColor>
#include <QImage>
#include <string>
#include <string_view>

#include "common/error.h"
#include "picture/picture.h"
#include "screen/dot_screen.h"

struct TracingView {
  picture::Placement placement = picture::Placement::kFit;
  int cropX = 0;  // kCrop: the picture pixel at the screen's top-left dot
  int cropY = 0;
  int opacity = 50;     // percent
  bool asDots = false;  // the import's dots instead of the picture
  bool operator==(const TracingView&) const = default;
};

class TracingPicture {
 public:
  // Reads and decodes the picture file at path (the import's decoders and
  // limits); kNone on success, else why not, and the picture is as it was.
  common::Error Open(const std::string& path);
  bool empty() const { return picture_.width == 0; }
  const std::string& path() const { return path_; }
  int width() const { return picture_.width; }
  int height() const { return picture_.height; }

  // The screen at zoom (144 zoom x 48 zoom pixels): the picture placed by
  // view and laid over back at its opacity, or the guide's dots in a tint
  // of the word colour that a drawn dot never has (smaller than a dot from
  // 4x up). A null image when there is no picture.
  QImage Underlay(int zoom, QColor back, QColor word, const TracingView& view,
                  const picture::DotOptions& dots) const;

  // The dots the import would make of the picture, placed by view.
  screen::DotScreen GuideDots(const TracingView& view, const picture::DotOptions& dots) const;

 private:
  QImage Placed(int zoom, const TracingView& view) const;

  std::string path_;
  std::string bytes_;
  picture::Picture picture_;
};
