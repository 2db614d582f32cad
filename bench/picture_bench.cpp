// The import dialog's work after each change, on a 12-megapixel picture
// (4000 x 3000, as a phone takes them): placing it on the screen by area
// averaging, then dots and text. The picture is decoded once, outside.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "picture/jpeg_dc.h"
#include "picture/picture.h"

namespace {

const screen::Picture& Photo() {
  static const screen::Picture photo = [] {
    screen::Picture p{4000, 3000, std::vector<std::uint8_t>(4000u * 3000u)};
    std::uint32_t seed = 12345;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        seed = seed * 1664525u + 1013904223u;  // a gradient with noise
        p.luma[static_cast<std::size_t>(y) * p.width + x] =
            static_cast<std::uint8_t>((x + y) * 255 / 6998 / 2 + (seed >> 25));
      }
    }
    return p;
  }();
  return photo;
}

void BM_Place12MP(benchmark::State& state) {
  const screen::PlaceOptions options{static_cast<screen::Placement>(state.range(0))};
  for (auto _ : state) benchmark::DoNotOptimize(screen::PlacePicture(Photo(), options));
}
BENCHMARK(BM_Place12MP)->Arg(0)->Arg(1)->ArgName("fit0_fill1")->Unit(benchmark::kMillisecond);

// A threshold change: the whole chain from the decoded picture, each time
// with another threshold, as the slider moves.
void BM_PreviewUpdate12MP(benchmark::State& state) {
  screen::DotOptions options;
  options.dither = static_cast<screen::Dither>(state.range(0));
  for (auto _ : state) {
    options.threshold = (options.threshold + 7) % 256;
    const screen::GreyScreen grey = screen::PlacePicture(Photo(), {});
    benchmark::DoNotOptimize(screen::DotsToText(screen::ToDots(grey, options)));
  }
}
BENCHMARK(BM_PreviewUpdate12MP)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("dither")
    ->Unit(benchmark::kMillisecond);

// The same change when the placed screen is kept: dots and text only.
void BM_DotsAndText(benchmark::State& state) {
  const screen::GreyScreen grey = screen::PlacePicture(Photo(), {});
  screen::DotOptions options;
  options.dither = static_cast<screen::Dither>(state.range(0));
  for (auto _ : state) {
    options.threshold = (options.threshold + 7) % 256;
    benchmark::DoNotOptimize(screen::DotsToText(screen::ToDots(grey, options)));
  }
}
BENCHMARK(BM_DotsAndText)->Arg(0)->Arg(1)->Arg(2)->ArgName("dither")->Unit(benchmark::kMicrosecond);

// A JPEG reduced by eight, as every fit or fill of a photograph is: the DC
// reader against libjpeg's own 1/8 decode, on the files QLVX_BENCH_JPEGS
// names (paths separated by colons; bench/img2lvx_vs_vips.sh passes the
// wallpapers it fetched).
class Eighth : public screen::detail::RowSink {
 public:
  int Reduction(int, int, int most) override { return most; }
  common::Error Begin(int, int) override { return {}; }
  void Row(int, const std::uint8_t* luma) override { benchmark::DoNotOptimize(luma[0]); }
};

void JpegEighth(benchmark::State& state, const std::string& bytes,
                screen::detail::JpegReader reader) {
  for (auto _ : state) {
    Eighth sink;
    if (screen::detail::DecodeJpegWith(bytes, screen::kMaxPicturePixels, sink, reader)) {
      state.SkipWithError("not read");
      break;
    }
  }
}

void RegisterJpegs() {
  const char* list = std::getenv("QLVX_BENCH_JPEGS");
  std::string rest = list ? list : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string path = rest.substr(0, colon);
    rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string name = path.substr(path.find_last_of('/') + 1);
    using screen::detail::JpegReader;
    for (const auto& [label, reader] :
         {std::pair{"dc", JpegReader::kBest}, std::pair{"libjpeg", JpegReader::kLibjpeg}}) {
      benchmark::RegisterBenchmark(("BM_JpegEighth/" + name + "/" + label).c_str(), JpegEighth,
                                   bytes.str(), reader)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterJpegs();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
