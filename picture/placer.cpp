#include "picture/placer.h"

#include <algorithm>

namespace picture::detail {
namespace {

constexpr int kW = 144;
constexpr int kH = 48;

int RoundedRatio(long long num, long long den) {
  return static_cast<int>((2 * num + den) / (2 * den));
}

}  // namespace

Placer::Placer(const PlaceOptions& options) : options_(options) {
  areaX_ = std::clamp(options.areaX, 0, kW - 1);
  areaY_ = std::clamp(options.areaY, 0, kH - 1);
  areaW_ = std::clamp(options.areaWidth, 1, kW - areaX_);
  areaH_ = std::clamp(options.areaHeight, 1, kH - areaY_);
}

// What our own save writes: each dot a k x k block of one colour; those are
// sampled at the block's middle pixel, away from any edge a resampling viewer
// might have softened.
void Placer::Plan(int w, int h) {
  fullWidth_ = w;
  fullHeight_ = h;
  if (options_.placement == Placement::kCrop) {
    mode_ = Mode::kCrop;
    return;
  }
  const bool wholeScreen = areaW_ == kW && areaH_ == kH;
  if (wholeScreen && w % kW == 0 && h % kH == 0 && h == w / kW * kH) {
    mode_ = Mode::kSample;
    factor_ = w / kW;
    return;
  }
  mode_ = Mode::kResample;
  const long long aw = areaW_, ah = areaH_;
  const bool wider = static_cast<long long>(w) * ah >= static_cast<long long>(h) * aw;
  if (options_.placement == Placement::kFit) {
    srcX_ = srcY_ = 0;
    srcW_ = w;
    srcH_ = h;
    dstW_ = wider ? areaW_ : std::clamp(RoundedRatio(w * ah, h), 1, areaW_);
    dstH_ = wider ? std::clamp(RoundedRatio(h * aw, w), 1, areaH_) : areaH_;
    atX_ = areaX_ + (areaW_ - dstW_) / 2;
    atY_ = areaY_ + (areaH_ - dstH_) / 2;
  } else {
    // The largest centred part of the area's shape.
    srcW_ = wider ? static_cast<int>(std::clamp<long long>(RoundedRatio(h * aw, ah), 1, w)) : w;
    srcH_ = wider ? h : static_cast<int>(std::clamp<long long>(RoundedRatio(w * ah, aw), 1, h));
    srcX_ = (w - srcW_) / 2;
    srcY_ = (h - srcH_) / 2;
    dstW_ = areaW_;
    dstH_ = areaH_;
    atX_ = areaX_;
    atY_ = areaY_;
  }
}

int Placer::Reduction(int width, int height, int most) {
  Plan(width, height);
  if (mode_ != Mode::kResample) return 1;
  int reduction = 1;
  for (int d = 2; d <= most; d *= 2) {
    if (srcW_ / d >= 2 * dstW_ && srcH_ / d >= 2 * dstH_) reduction = d;
  }
  return reduction;
}

common::Error Placer::Begin(int width, int height) {
  if (fullWidth_ == 0) Plan(width, height);
  screen_.fill(255);
  if (mode_ == Mode::kCrop) {
    const long long x = options_.cropX, y = options_.cropY;
    if (x >= width || y >= height || x + areaW_ <= 0 || y + areaH_ <= 0) {
      common::Error error{common::ErrorKind::kCropOutside};
      error.width = width;
      error.height = height;
      return error;
    }
    rowBegin = static_cast<int>(std::max(0LL, y));
    rowEnd = static_cast<int>(std::min<long long>(height, y + areaH_));
    colBegin = static_cast<int>(std::max(0LL, x));
    colEnd = static_cast<int>(std::min<long long>(width, x + areaW_));
    return {};
  }
  if (mode_ == Mode::kSample && width != fullWidth_) {
    // A decoder that had to reduce the picture anyway: the blocks are
    // averaged instead.
    mode_ = Mode::kResample;
    srcX_ = srcY_ = atX_ = atY_ = 0;  // only ever the whole screen
    srcW_ = fullWidth_;
    srcH_ = fullHeight_;
    dstW_ = kW;
    dstH_ = kH;
  }
  if (mode_ == Mode::kSample) {
    rowBegin = factor_ / 2;
    rowEnd = (kH - 1) * factor_ + factor_ / 2 + 1;
    colBegin = factor_ / 2;
    colEnd = (kW - 1) * factor_ + factor_ / 2 + 1;
    return {};
  }
  // The used part in decoded pixels: the same as in full-size ones unless
  // the decoder reduced the picture.
  auto scaled = [](long long v, long long decoded, long long full, bool up) {
    return static_cast<int>(up ? (v * decoded + full - 1) / full : v * decoded / full);
  };
  x0_ = scaled(srcX_, width, fullWidth_, false);
  y0_ = scaled(srcY_, height, fullHeight_, false);
  w_ = std::clamp(scaled(srcX_ + srcW_, width, fullWidth_, true), x0_ + 1, width) - x0_;
  h_ = std::clamp(scaled(srcY_ + srcH_, height, fullHeight_, true), y0_ + 1, height) - y0_;
  rowBegin = y0_;
  rowEnd = y0_ + h_;
  colBegin = x0_;
  colEnd = x0_ + w_;
  // Area averaging in integers. Measured in units where a source pixel is
  // dstLen long and a destination pixel srcLen long, destination pixel i
  // covers [i * srcLen, (i + 1) * srcLen): it takes `first` with
  // firstWeight, `last` with lastWeight and every pixel between them with
  // weight dstLen. The weights always add up to srcLen.
  spansX_.resize(static_cast<std::size_t>(dstW_));
  for (int i = 0; i < dstW_; ++i) {
    const long long begin = static_cast<long long>(i) * w_;
    const long long end = begin + w_;
    Span& s = spansX_[i];
    s.first = static_cast<int>(begin / dstW_);
    s.last = static_cast<int>((end - 1) / dstW_);
    if (s.first == s.last) {
      s.firstWeight = w_;
      s.lastWeight = 0;
    } else {
      s.firstWeight = static_cast<long long>(s.first + 1) * dstW_ - begin;
      s.lastWeight = end - static_cast<long long>(s.last) * dstW_;
    }
  }
  sums_.fill(0);
  return {};
}

void Placer::Row(int y, const std::uint8_t* luma) {
  if (y < rowBegin || y >= rowEnd) return;
  if (mode_ == Mode::kCrop) {
    std::uint8_t* out =
        screen_.data() + static_cast<std::size_t>(areaY_ + y - options_.cropY) * kW + areaX_;
    for (int x = colBegin; x < colEnd; ++x) out[x - options_.cropX] = luma[x];
    return;
  }
  if (mode_ == Mode::kSample) {
    if ((y - factor_ / 2) % factor_ != 0) return;
    std::uint8_t* out = screen_.data() + static_cast<std::size_t>(y / factor_) * kW;
    for (int i = 0; i < kW; ++i) out[i] = luma[i * factor_ + factor_ / 2];
    return;
  }
  // Across first: the row's share of each destination column, then that
  // weighed into every destination row the source row overlaps. The sums
  // are exact, so the order rows come in does not matter.
  const std::uint8_t* r = luma + x0_;
  unsigned long long across[kW];
  for (int i = 0; i < dstW_; ++i) {
    const Span& s = spansX_[i];
    unsigned long long sum = static_cast<unsigned long long>(s.firstWeight) * r[s.first];
    if (s.last != s.first) {
      unsigned between = 0;
      for (int x = s.first + 1; x < s.last; ++x) between += r[x];
      sum += static_cast<unsigned long long>(s.lastWeight) * r[s.last] +
             static_cast<unsigned long long>(dstW_) * between;
    }
    across[i] = sum;
  }
  const long long ly = y - y0_;
  const long long from = ly * dstH_, to = from + dstH_;  // the source row, in destination units
  for (long long j = from / h_; j <= (to - 1) / h_ && j < dstH_; ++j) {
    const long long weight = std::min((j + 1) * h_, to) - std::max(j * h_, from);
    unsigned long long* sums = sums_.data() + j * kW;
    for (int i = 0; i < dstW_; ++i) sums[i] += static_cast<unsigned long long>(weight) * across[i];
  }
}

GreyScreen Placer::Result() const {
  if (mode_ != Mode::kResample) return screen_;
  GreyScreen screen = screen_;
  const unsigned long long total = static_cast<unsigned long long>(w_) * h_;
  for (int j = 0; j < dstH_; ++j) {
    std::uint8_t* out = screen.data() + static_cast<std::size_t>(atY_ + j) * kW + atX_;
    for (int i = 0; i < dstW_; ++i) {
      out[i] = static_cast<std::uint8_t>((sums_[j * kW + i] + total / 2) / total);
    }
  }
  return screen;
}

}  // namespace picture::detail
