#include "picture.h"

#include <algorithm>

#include "dot_pattern.h"

namespace screen {
namespace {

constexpr int kW = 144;
constexpr int kH = 48;

// Area averaging in integers. Measured in units where a source pixel is
// dstLen long and a destination pixel srcLen long, destination pixel i covers
// [i * srcLen, (i + 1) * srcLen): it takes `first` with weight firstWeight,
// `last` with lastWeight and every pixel between them with weight dstLen.
// The weights always add up to srcLen.
struct Span {
  int first, last;
  long long firstWeight, lastWeight;
};

Span SpanOf(int i, int srcLen, int dstLen) {
  const long long begin = static_cast<long long>(i) * srcLen;
  const long long end = begin + srcLen;
  Span s;
  s.first = static_cast<int>(begin / dstLen);
  s.last = static_cast<int>((end - 1) / dstLen);
  if (s.first == s.last) {
    s.firstWeight = srcLen;
    s.lastWeight = 0;
  } else {
    s.firstWeight = static_cast<long long>(s.first + 1) * dstLen - begin;
    s.lastWeight = end - static_cast<long long>(s.last) * dstLen;
  }
  return s;
}

struct Rect {
  int x, y, width, height;
};

// Averages the source rectangle down (or up) to dstW x dstH and writes it at
// (atX, atY) of the screen. Rows between a destination row's edge rows are
// summed as plain bytes, which is the whole cost for a large picture and
// vectorises; the weighing then runs once per destination row.
void Resample(const Picture& picture, Rect src, int dstW, int dstH, int atX, int atY,
              GreyScreen& screen) {
  std::vector<std::uint32_t> inner(static_cast<std::size_t>(src.width));
  std::vector<unsigned long long> column(static_cast<std::size_t>(src.width));
  std::vector<Span> spansX(static_cast<std::size_t>(dstW));
  for (int i = 0; i < dstW; ++i) spansX[i] = SpanOf(i, src.width, dstW);
  const unsigned long long total = static_cast<unsigned long long>(src.width) * src.height;
  auto row = [&](int y) {
    return picture.luma.data() + static_cast<std::size_t>(src.y + y) * picture.width + src.x;
  };

  for (int j = 0; j < dstH; ++j) {
    const Span sy = SpanOf(j, src.height, dstH);
    // A destination row spans at most about a 48th of the rows of a picture
    // within the size cap, so these byte sums stay far below 2^32.
    std::fill(inner.begin(), inner.end(), 0u);
    for (int y = sy.first + 1; y < sy.last; ++y) {
      const std::uint8_t* r = row(y);
      for (int x = 0; x < src.width; ++x) inner[x] += r[x];
    }
    const std::uint8_t* top = row(sy.first);
    const std::uint8_t* bottom = row(sy.last);
    for (int x = 0; x < src.width; ++x) {
      column[x] = static_cast<unsigned long long>(sy.firstWeight) * top[x] +
                  static_cast<unsigned long long>(sy.lastWeight) * bottom[x] +
                  static_cast<unsigned long long>(dstH) * inner[x];
    }
    std::uint8_t* out = screen.data() + static_cast<std::size_t>(atY + j) * kW + atX;
    for (int i = 0; i < dstW; ++i) {
      const Span& sx = spansX[i];
      unsigned long long sum = static_cast<unsigned long long>(sx.firstWeight) * column[sx.first];
      if (sx.last != sx.first) {
        unsigned long long between = 0;
        for (int x = sx.first + 1; x < sx.last; ++x) between += column[x];
        sum += static_cast<unsigned long long>(sx.lastWeight) * column[sx.last] +
               static_cast<unsigned long long>(dstW) * between;
      }
      out[i] = static_cast<std::uint8_t>((sum + total / 2) / total);
    }
  }
}

// What our own save writes: each dot a k x k block of one colour.
int WholeScreenFactor(const Picture& picture) {
  if (picture.width % kW != 0 || picture.height % kH != 0) return 0;
  const int k = picture.width / kW;
  return picture.height == k * kH ? k : 0;
}

int RoundedRatio(long long num, long long den) {
  return static_cast<int>((2 * num + den) / (2 * den));
}

}  // namespace

GreyScreen PlacePicture(const Picture& picture, const PlaceOptions& options) {
  GreyScreen screen;
  screen.fill(255);
  const int w = picture.width, h = picture.height;
  if (w <= 0 || h <= 0 || picture.luma.size() != static_cast<std::size_t>(w) * h) return screen;

  if (options.placement == Placement::kCrop) {
    for (int j = 0; j < kH; ++j) {
      const long long y = static_cast<long long>(options.cropY) + j;
      if (y < 0 || y >= h) continue;
      for (int i = 0; i < kW; ++i) {
        const long long x = static_cast<long long>(options.cropX) + i;
        if (x >= 0 && x < w) screen[j * kW + i] = picture.luma[y * w + x];
      }
    }
    return screen;
  }

  if (const int k = WholeScreenFactor(picture)) {
    // The block's middle pixel, away from any edge a resampling viewer
    // might have softened.
    for (int j = 0; j < kH; ++j) {
      const std::uint8_t* r = picture.luma.data() + static_cast<std::size_t>(j * k + k / 2) * w;
      for (int i = 0; i < kW; ++i) screen[j * kW + i] = r[i * k + k / 2];
    }
    return screen;
  }

  const bool wider = static_cast<long long>(w) * kH >= static_cast<long long>(h) * kW;
  if (options.placement == Placement::kFit) {
    const int dw = wider ? kW : std::clamp(RoundedRatio(static_cast<long long>(w) * kH, h), 1, kW);
    const int dh = wider ? std::clamp(RoundedRatio(static_cast<long long>(h) * kW, w), 1, kH) : kH;
    Resample(picture, {0, 0, w, h}, dw, dh, (kW - dw) / 2, (kH - dh) / 2, screen);
  } else {
    // The largest centred part of the screen's shape.
    const int sw = wider ? std::min<long long>(w, 3LL * h) : w;
    const int sh = wider ? h : std::clamp(RoundedRatio(w, 3), 1, h);
    Resample(picture, {(w - sw) / 2, (h - sh) / 2, sw, sh}, kW, kH, 0, 0, screen);
  }
  return screen;
}

int OtsuThreshold(const GreyScreen& grey) {
  long long histogram[256] = {};
  long long levelSum = 0;
  for (std::uint8_t v : grey) {
    ++histogram[v];
    levelSum += v;
  }
  const long long n = static_cast<long long>(grey.size());
  // Between-class variance times n^2 for "dark is k and below". A two-level
  // screen has the same maximum for every k between its levels; the middle
  // of that run is taken so that slightly noisy copies still split there.
  double best = -1;
  int firstBest = 0, lastBest = 0;
  long long count0 = 0, sum0 = 0;
  for (int k = 0; k < 255; ++k) {
    count0 += histogram[k];
    sum0 += static_cast<long long>(k) * histogram[k];
    const long long count1 = n - count0;
    if (count0 == 0 || count1 == 0) continue;
    const double d = static_cast<double>(levelSum * count0 - sum0 * n);
    const double variance = d * d / (static_cast<double>(count0) * static_cast<double>(count1));
    if (variance > best) {
      best = variance;
      firstBest = lastBest = k;
    } else if (variance == best && lastBest == k - 1) {
      lastBest = k;
    }
  }
  if (best < 0) return 128;  // a single level: nothing to split
  return (firstBest + lastBest) / 2 + 1;
}

DotScreen ToDots(const GreyScreen& grey, const DotOptions& options) {
  const int threshold =
      options.autoThreshold ? OtsuThreshold(grey) : std::clamp(options.threshold, 0, 255);
  // Every mode decides against a middle grey of 128; the threshold shifts the
  // levels instead, so that it darkens or lightens a dithered picture too,
  // and "level < threshold" stays exact without dithering.
  std::array<int, kW * kH> level;
  for (std::size_t i = 0; i < grey.size(); ++i) {
    level[i] = std::clamp(grey[i] + 128 - threshold, 0, 255);
  }

  std::array<bool, kW * kH> dot{};
  switch (options.dither) {
    case Dither::kNone:
      for (std::size_t i = 0; i < level.size(); ++i) dot[i] = level[i] < 128;
      break;
    case Dither::kOrdered: {
      // Bayer's 4 x 4 order, spread evenly around 128: -120 to +120.
      static constexpr int kBayer[4][4] = {
          {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          dot[y * kW + x] = level[y * kW + x] < 128 + (2 * kBayer[y & 3][x & 3] - 15) * 8;
        }
      }
      break;
    }
    case Dither::kFloydSteinberg: {
      // Levels in sixteenths; rows alternate direction (serpentine) so that
      // the error does not drift to one side. A border of one column each
      // side and one row below takes the error that leaves the screen.
      constexpr int kStride = kW + 2;
      std::array<int, kStride*(kH + 1)> value{};
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) value[y * kStride + x + 1] = level[y * kW + x] * 16;
      }
      for (int y = 0; y < kH; ++y) {
        const bool forward = (y & 1) == 0;
        const int step = forward ? 1 : -1;
        for (int n = 0; n < kW; ++n) {
          const int x = forward ? n : kW - 1 - n;
          int* v = &value[y * kStride + x + 1];
          const bool isDot = *v < 128 * 16;
          dot[y * kW + x] = isDot;
          const int error = *v - (isDot ? 0 : 255 * 16);
          v[step] += error * 7 / 16;
          v[kStride - step] += error * 3 / 16;
          v[kStride] += error * 5 / 16;
          v[kStride + step] += error * 1 / 16;
        }
      }
      break;
    }
  }

  DotScreen dots{};
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      if (dot[y * kW + x] != options.invert) {
        dots[(y / 8) * kW + x] |= static_cast<std::uint8_t>(1u << (y % 8));
      }
    }
  }
  return dots;
}

std::string DotsToText(const DotScreen& dots) {
  std::string text;
  text.reserve(6 * (2 * kW + 2));
  for (int band = 0; band < 6; ++band) {
    for (int x = 0; x < kW; ++x) {
      AppendHexPair(text, dots[band * kW + x]);
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace screen
