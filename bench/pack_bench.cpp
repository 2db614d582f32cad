// The packed stream of frames on three sets made here: an 8-frame 16 x 16
// walk cycle, 1,000 screens of a silhouette video (people walking and
// dancing, coming closer, bouncing, a ball and a swelling blob, four scenes)
// and 100 unrelated dithered photographs. With --frames DIR it writes each set's raw frames to
// DIR/NAME.raw and prints "NAME FRAMES FRAME_BYTES RAW PACKED MS", MS the
// median time to pack the set, for bench/pack_vs_general.sh; otherwise it
// is a Google Benchmark of packing and reading them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "code/pack.h"

namespace {

using Frames = std::vector<std::string>;

// Dots of a frame, columns x rows; a byte of the frame is a column of eight
// dots, bit 0 on top.
class Canvas {
 public:
  Canvas(int columns, int rows) : columns_(columns), rows_(rows), dots_(columns * rows) {}
  void Set(int x, int y, bool on) {
    if (x >= 0 && y >= 0 && x < columns_ && y < rows_) dots_[y * columns_ + x] = on;
  }
  bool Get(int x, int y) const { return dots_[y * columns_ + x]; }
  void Rows(int top, int bottom) {
    std::fill(dots_.begin() + top * columns_, dots_.begin() + bottom * columns_, true);
  }
  void Disk(double cx, double cy, double r, bool on) {
    for (int y = static_cast<int>(cy - r) - 1; y <= cy + r + 1; ++y) {
      for (int x = static_cast<int>(cx - r) - 1; x <= cx + r + 1; ++x) {
        if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r) {
          Set(x, y, on);
        }
      }
    }
  }
  // A limb: every dot within half the width of the segment.
  void Limb(double x0, double y0, double x1, double y1, double width, bool on) {
    const double dx = x1 - x0, dy = y1 - y0, length2 = std::max(dx * dx + dy * dy, 1e-9);
    const double r = width / 2;
    for (int y = static_cast<int>(std::min(y0, y1) - r) - 1; y <= std::max(y0, y1) + r + 1; ++y) {
      for (int x = static_cast<int>(std::min(x0, x1) - r) - 1; x <= std::max(x0, x1) + r + 1; ++x) {
        const double px = x + 0.5 - x0, py = y + 0.5 - y0;
        const double t = std::clamp((px * dx + py * dy) / length2, 0.0, 1.0);
        const double ex = px - t * dx, ey = py - t * dy;
        if (ex * ex + ey * ey <= r * r) Set(x, y, on);
      }
    }
  }
  // A figure drawn over the picture inverts it, so that it shows against
  // light and dark alike.
  void Invert(const Canvas& figure) {
    for (std::size_t i = 0; i < dots_.size(); ++i) dots_[i] = dots_[i] != figure.dots_[i];
  }
  std::string Bytes() const {
    std::string bytes(columns_ * ((rows_ + 7) / 8), '\0');
    for (int y = 0; y < rows_; ++y) {
      for (int x = 0; x < columns_; ++x) {
        if (Get(x, y)) bytes[(y / 8) * columns_ + x] |= static_cast<char>(1 << (y % 8));
      }
    }
    return bytes;
  }

 private:
  int columns_, rows_;
  std::vector<bool> dots_;
};

// Angles in radians from straight down, positive towards the right; each
// limb's lower part turns by the bend from its upper part.
struct Pose {
  double legs[2], knees[2], arms[2], elbows[2];
};

// A person standing on `feet` at x, h dots tall.
void Figure(Canvas& canvas, double x, double feet, double h, const Pose& pose) {
  const double neck = feet - 0.78 * h, hip = feet - 0.47 * h;
  const double limb = std::max(1.5, 0.08 * h);
  canvas.Disk(x, feet - 0.89 * h, std::max(1.2, 0.09 * h), true);
  canvas.Limb(x, neck, x, hip, std::max(2.0, 0.16 * h), true);
  auto part = [&](double x0, double y0, double angle, double bend, double upper, double lower,
                  double width) {
    const double x1 = x0 + std::sin(angle) * upper, y1 = y0 + std::cos(angle) * upper;
    canvas.Limb(x0, y0, x1, y1, width, true);
    canvas.Limb(x1, y1, x1 + std::sin(angle + bend) * lower, y1 + std::cos(angle + bend) * lower,
                width, true);
  };
  for (int side = 0; side < 2; ++side) {
    part(x, hip, pose.legs[side], pose.knees[side], 0.25 * h, 0.24 * h, limb);
    part(x, neck + 0.03 * h, pose.arms[side], pose.elbows[side], 0.17 * h, 0.16 * h, limb * 0.8);
  }
}

// Seen from the side, walking right: the leg that swings forward bends.
Pose Walking(double phase) {
  Pose pose{};
  for (int side = 0; side < 2; ++side) {
    const double swing = std::sin(phase + side * std::numbers::pi);
    pose.legs[side] = 0.5 * swing;
    pose.knees[side] = -0.9 * std::max(0.0, std::cos(phase + side * std::numbers::pi));
    pose.arms[side] = -0.45 * swing;
    pose.elbows[side] = 0.5;
  }
  return pose;
}

// Seen from the front, on the beat: arms up and down, knees giving.
Pose Dancing(double beat) {
  const double give = 0.5 * (1 + std::sin(beat));
  return {{-0.25 - 0.15 * give, 0.25 + 0.15 * give},
          {0.5 * give, -0.5 * give},
          {-1.4 - 1.1 * std::sin(beat), 1.4 + 1.1 * std::sin(beat + 0.9)},
          {-0.7 * std::cos(beat), 0.7 * std::cos(beat + 0.9)}};
}

Frames WalkCycle() {
  Frames frames;
  for (int k = 0; k < 8; ++k) {
    Canvas canvas(16, 16);
    const double phase = 2 * std::numbers::pi * k / 8;
    Figure(canvas, 8, 16 - 0.8 * std::abs(std::cos(phase)), 15, Walking(phase));
    frames.push_back(canvas.Bytes());
  }
  return frames;
}

// Four scenes of 250 frames at 12.5 frames a second, the dancers on a beat
// of 15.3 frames (98 beats a minute), so that no pose comes back exactly.
Frames SilhouetteVideo() {
  Frames frames;
  for (int t = 0; t < 1000; ++t) {
    Canvas canvas(144, 48), figures(144, 48);
    const int s = t % 250;
    const double beat = 2 * std::numbers::pi * t / 15.3;
    switch (t / 250) {
      case 0: {  // walking past a moon on the ground, a bird crossing
        canvas.Disk(96, 34 - s * 0.06, 15 + s * 0.03, true);
        canvas.Rows(46, 48);
        const double x = s * 0.74 - 20;
        Figure(figures, x, 46, 34, Walking(2 * std::numbers::pi * s / 11.7));
        const double flap = std::sin(s * 0.9);
        figures.Limb(150 - s * 0.7, 8 + 3 * std::sin(s * 0.05), 146 - s * 0.7, 6 - 3 * flap, 1.5,
                     true);
        figures.Limb(150 - s * 0.7, 8 + 3 * std::sin(s * 0.05), 154 - s * 0.7, 6 - 3 * flap, 1.5,
                     true);
        break;
      }
      case 1: {  // a dancer, light on dark, coming closer and bouncing
        canvas.Rows(0, 48);
        const double h = 20 + s * 0.1;
        Figure(figures, 72 + 30 * std::sin(s * 0.03), 48 - 5 * std::abs(std::sin(beat / 2)), h,
               Dancing(beat));
        break;
      }
      case 2: {  // two dancers drawing together, a ball bouncing between them
        const double bounce = std::abs(std::sin(s * 0.12));
        canvas.Disk(50 + 44 * std::sin(s * 0.021), 44 - 30 * bounce, 3, true);
        canvas.Rows(46, 48);
        Figure(figures, 28 + s * 0.06, 46, 32, Dancing(beat));
        Figure(figures, 116 - s * 0.06, 46, 32, Dancing(beat + std::numbers::pi));
        break;
      }
      default: {  // a blob swelling and drifting, a dancer inside it
        const double r = 10 + 10 * (1 + std::sin(s * 0.04));
        const double cx = 72 + 40 * std::sin(s * 0.02), cy = 24 + 6 * std::sin(s * 0.05);
        canvas.Disk(cx, cy, r, true);
        canvas.Disk(cx + r * 0.5, cy - r * 0.3, r * 0.6, true);
        Figure(figures, cx, cy + r * 0.7, r * 1.3, Dancing(beat));
      }
    }
    canvas.Invert(figures);
    frames.push_back(canvas.Bytes());
  }
  return frames;
}

// Smooth random shading, dithered: the even ones by an 8 x 8 Bayer matrix,
// the odd ones by error diffusion (Floyd-Steinberg).
Frames DitheredPhotos() {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0, 1);
  Frames frames;
  for (int k = 0; k < 100; ++k) {
    std::vector<double> level(144 * 48);
    const double gx = unit(random) - 0.5, gy = unit(random) - 0.5;
    struct Blob {
      double x, y, r, a;
    };
    std::vector<Blob> blobs(3 + random() % 5);
    for (Blob& blob : blobs) {
      blob = {unit(random) * 144, unit(random) * 48, 5 + unit(random) * 30, unit(random) * 2 - 1};
    }
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 144; ++x) {
        double v = 0.5 + gx * (x - 72) / 144 + gy * (y - 24) / 48;
        for (const Blob& blob : blobs) {
          const double d2 =
              ((x - blob.x) * (x - blob.x) + (y - blob.y) * (y - blob.y)) / (blob.r * blob.r);
          v += 0.5 * blob.a * std::exp(-d2);
        }
        level[y * 144 + x] = std::clamp(v, 0.0, 1.0);
      }
    }
    Canvas canvas(144, 48);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 144; ++x) {
        if (k % 2 == 0) {
          // The Bayer index is the bit-reversed interleave of x and y.
          int bayer = 0;
          for (int bit = 0; bit < 3; ++bit) {
            const int xb = (x >> bit) & 1, yb = (y >> bit) & 1;
            bayer |= ((xb ^ yb) << (5 - 2 * bit)) | (yb << (4 - 2 * bit));
          }
          canvas.Set(x, y, level[y * 144 + x] > (bayer + 0.5) / 64);
        } else {
          const double v = level[y * 144 + x];
          const bool on = v > 0.5;
          const double error = v - (on ? 1.0 : 0.0);
          canvas.Set(x, y, on);
          auto spread = [&](int dx, int dy, double weight) {
            if (x + dx >= 0 && x + dx < 144 && y + dy < 48)
              level[(y + dy) * 144 + x + dx] += error * weight;
          };
          spread(1, 0, 7.0 / 16);
          spread(-1, 1, 3.0 / 16);
          spread(0, 1, 5.0 / 16);
          spread(1, 1, 1.0 / 16);
        }
      }
    }
    frames.push_back(canvas.Bytes());
  }
  return frames;
}

struct Set {
  const char* name;
  Frames frames;
  int columns;
};

const std::vector<Set>& Sets() {
  static const std::vector<Set> sets{{"walk", WalkCycle(), 16},
                                     {"silhouette", SilhouetteVideo(), 144},
                                     {"photos", DitheredPhotos(), 144}};
  return sets;
}

code::PackOptions Options(const Set& set) {
  code::PackOptions options;
  options.columns = set.columns;
  return options;
}

int WriteFrames(const std::string& folder) {
  for (const Set& set : Sets()) {
    std::ofstream raw(folder + "/" + set.name + ".raw", std::ios::binary);
    for (const std::string& frame : set.frames) raw << frame;
    if (!raw.flush()) {
      std::fprintf(stderr, "pack_bench: %s/%s.raw: cannot write\n", folder.c_str(), set.name);
      return 1;
    }
    std::vector<double> times;
    std::size_t packed = 0;
    for (int run = 0; run < 7; ++run) {
      const auto start = std::chrono::steady_clock::now();
      packed = code::PackFrames(set.frames, Options(set)).stream.size();
      times.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
    }
    std::nth_element(times.begin(), times.begin() + 3, times.end());
    std::printf("%s %zu %zu %zu %zu %.2f\n", set.name, set.frames.size(), set.frames[0].size(),
                set.frames.size() * set.frames[0].size(), packed, times[3]);
  }
  return 0;
}

void BM_Pack(benchmark::State& state) {
  const Set& set = Sets()[state.range(0)];
  state.SetLabel(set.name);
  for (auto _ : state) benchmark::DoNotOptimize(code::PackFrames(set.frames, Options(set)));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * set.frames.size()));
}
BENCHMARK(BM_Pack)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_Unpack(benchmark::State& state) {
  const Set& set = Sets()[state.range(0)];
  const std::vector<unsigned char> stream = code::PackFrames(set.frames, Options(set)).stream;
  state.SetLabel(set.name);
  for (auto _ : state) benchmark::DoNotOptimize(code::UnpackFrames(stream));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * set.frames.size()));
}
BENCHMARK(BM_Unpack)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--frames") return WriteFrames(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
