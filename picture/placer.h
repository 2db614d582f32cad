// The placement of a picture on the screen, fed row by row: the area averages
// are summed as rows arrive, in any order, so the picture is never held whole.
// PlacePicture and PlaceFile both go through it and so give the same levels.
#pragma once

#include <array>
#include <vector>

#include "picture/picture.h"
#include "picture/source.h"

namespace picture::detail {

class Placer : public RowSink {
 public:
  explicit Placer(const PlaceOptions& options);

  // The largest reduction that still leaves at least two decoded pixels a
  // dot each way; 1 where the dots must be the picture's own pixels.
  int Reduction(int width, int height, int most) override;
  // kCropOutside when a crop's window misses the picture entirely.
  common::Error Begin(int width, int height) override;
  void Row(int y, const std::uint8_t* luma) override;

  // The placed levels, once every wanted row has come.
  GreyScreen Result() const;
  int fullWidth() const { return fullWidth_; }
  int fullHeight() const { return fullHeight_; }

 private:
  enum class Mode { kCrop, kSample, kResample };
  struct Span {
    int first, last;
    long long firstWeight, lastWeight;
  };
  void Plan(int width, int height);

  PlaceOptions options_;
  Mode mode_ = Mode::kResample;
  int fullWidth_ = 0, fullHeight_ = 0;
  int factor_ = 0;  // kSample: each dot is a factor_ x factor_ block
  // kResample, in full-size pixels: the part of the picture used and where
  // and how large it lands on the screen.
  int srcX_ = 0, srcY_ = 0, srcW_ = 0, srcH_ = 0;
  int dstW_ = 0, dstH_ = 0, atX_ = 0, atY_ = 0;
  // ... and in decoded pixels.
  int x0_ = 0, y0_ = 0, w_ = 0, h_ = 0;
  // The part of the screen placed in, clipped to it.
  int areaX_ = 0, areaY_ = 0, areaW_ = 144, areaH_ = 48;
  std::vector<Span> spansX_;
  std::array<unsigned long long, 144 * 48> sums_{};
  GreyScreen screen_{};
};

}  // namespace picture::detail
