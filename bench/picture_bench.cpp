// The import dialog's work after each change, on a 12-megapixel picture
// (4000 x 3000, as a phone takes them): placing it on the screen by area
// averaging, then dots and text. The picture is decoded once, outside.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "picture/jpeg_dc.h"
#include "picture/picture.h"

namespace {

const picture::Picture& Photo() {
  static const picture::Picture photo = [] {
    picture::Picture p{4000, 3000, std::vector<std::uint8_t>(4000u * 3000u)};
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
  const picture::PlaceOptions options{static_cast<picture::Placement>(state.range(0))};
  for (auto _ : state) benchmark::DoNotOptimize(picture::PlacePicture(Photo(), options));
}
BENCHMARK(BM_Place12MP)->Arg(0)->Arg(1)->ArgName("fit0_fill1")->Unit(benchmark::kMillisecond);

// A threshold change: the whole chain from the decoded picture, each time
// with another threshold, as the slider moves.
void BM_PreviewUpdate12MP(benchmark::State& state) {
  picture::DotOptions options;
  options.dither = static_cast<picture::Dither>(state.range(0));
  for (auto _ : state) {
    options.threshold = (options.threshold + 7) % 256;
    const picture::GreyScreen grey = picture::PlacePicture(Photo(), {});
    benchmark::DoNotOptimize(screen::DotsToText(picture::ToDots(grey, options)));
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
  const picture::GreyScreen grey = picture::PlacePicture(Photo(), {});
  picture::DotOptions options;
  options.dither = static_cast<picture::Dither>(state.range(0));
  for (auto _ : state) {
    options.threshold = (options.threshold + 7) % 256;
    benchmark::DoNotOptimize(screen::DotsToText(picture::ToDots(grey, options)));
  }
}
BENCHMARK(BM_DotsAndText)->Arg(0)->Arg(1)->Arg(2)->ArgName("dither")->Unit(benchmark::kMicrosecond);

// A JPEG reduced by eight, as every fit or fill of a photograph is: the DC
// reader against libjpeg's own 1/8 decode, on the files QLVX_BENCH_JPEGS
// names (paths separated by colons; bench/img2lvx_vs_vips.sh passes the
// wallpapers it fetched).
class Eighth : public picture::detail::RowSink {
 public:
  int Reduction(int, int, int most) override { return most; }
  common::Error Begin(int, int) override { return {}; }
  void Row(int, const std::uint8_t* luma) override { benchmark::DoNotOptimize(luma[0]); }
};

void JpegEighth(benchmark::State& state, const std::string& bytes,
                picture::detail::JpegReader reader) {
  for (auto _ : state) {
    Eighth sink;
    if (picture::detail::DecodeJpegWith(bytes, picture::kMaxPicturePixels, sink, reader)) {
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
    using picture::detail::JpegReader;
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

namespace {

int AppendGif(GifFileType* gif, const GifByteType* data, int n) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), n);
  return n;
}

// The 12-megapixel picture as a 256-grey GIF by giflib's own encoder.
const std::string& PhotoGif() {
  static const std::string gif = [] {
    std::string out;
    int error = 0;
    GifFileType* file = EGifOpen(&out, AppendGif, &error);
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; ++i) {
      const auto v = static_cast<GifByteType>(i);
      map->Colors[i] = {v, v, v};
    }
    const picture::Picture& p = Photo();
    EGifPutScreenDesc(file, p.width, p.height, 8, 0, map);
    EGifPutImageDesc(file, 0, 0, p.width, p.height, false, nullptr);
    std::vector<GifPixelType> row(p.luma.begin(), p.luma.end());
    for (int y = 0; y < p.height; ++y) EGifPutLine(file, row.data() + y * p.width, p.width);
    EGifCloseFile(file, &error);
    GifFreeMapObject(map);
    return out;
  }();
  return gif;
}

struct GifReading {
  const std::string* bytes;
  std::size_t at;
};

int ReadGif(GifFileType* gif, GifByteType* out, int n) {
  auto& r = *static_cast<GifReading*>(gif->UserData);
  const std::size_t have = std::min<std::size_t>(n, r.bytes->size() - r.at);
  std::memcpy(out, r.bytes->data() + r.at, have);
  r.at += have;
  return static_cast<int>(have);
}

// The GIF placed on the screen: its frames found by giflib, its codes read
// by our own LZW reader, rows summed as they come.
void BM_GifPlace12MP(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(picture::PlaceFile(PhotoGif(), {}));
}
BENCHMARK(BM_GifPlace12MP)->Unit(benchmark::kMillisecond);

// giflib's own line reader on the same file, rows decoded and dropped: the
// reader ours replaced, its cost without any placement.
void BM_GifGiflibLines12MP(benchmark::State& state) {
  std::vector<GifPixelType> line(4000);
  for (auto _ : state) {
    GifReading reading{&PhotoGif(), 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reading, ReadGif, &error);
    GifRecordType record;
    while (DGifGetRecordType(gif, &record) == GIF_OK && record != IMAGE_DESC_RECORD_TYPE) {
    }
    DGifGetImageDesc(gif);
    for (int y = 0; y < gif->Image.Height; ++y) DGifGetLine(gif, line.data(), gif->Image.Width);
    DGifCloseFile(gif, &error);
    benchmark::DoNotOptimize(line.data());
  }
}
BENCHMARK(BM_GifGiflibLines12MP)->Unit(benchmark::kMillisecond);

}  // namespace
