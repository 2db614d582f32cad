// WebP through libwebp: still pictures decoded reduced (its own scaling) as
// far as the sink allows, a crop's window alone (its cropping); an animation's
// first frame through libwebpdemux.
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <memory>

#include "picture/source.h"

namespace picture::detail {
namespace {

using common::PictureFault;
using common::PictureFormat;

// libwebp's output and a lossless picture's own working copy take four bytes
// a pixel, an alpha plane two; past these sizes they would pass 64 MB.
constexpr long long kMaxOutputPixels = 16'000'000;
constexpr long long kMaxLosslessPixels = 16'000'000;
constexpr long long kMaxAlphaPixels = 32'000'000;

common::Error StatusError(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OK:
      return {};
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return common::BrokenPicture(PictureFormat::kWebp, PictureFault::kTruncated);
    case VP8_STATUS_OUT_OF_MEMORY:
      return {common::ErrorKind::kOutOfMemory};
    case VP8_STATUS_UNSUPPORTED_FEATURE: {
      common::Error error{common::ErrorKind::kUnsupported};
      error.format = PictureFormat::kWebp;
      return error;
    }
    case VP8_STATUS_BITSTREAM_ERROR:
      return common::BrokenPicture(PictureFormat::kWebp, PictureFault::kCorruptData);
    default:
      return common::BrokenPicture(PictureFormat::kWebp, PictureFault::kBadHeader);
  }
}

common::Error Unsupported(const char* detail) {
  common::Error error{common::ErrorKind::kUnsupported};
  error.format = PictureFormat::kWebp;
  error.detail = detail;
  return error;
}

int Reduced(int side, int reduction) { return (side + reduction - 1) / reduction; }

}  // namespace

bool IsWebp(std::string_view bytes) {
  return bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP";
}

namespace {

// The picture's first frame, on its canvas: the whole file for a still one,
// the demuxer's first frame for an animation (the rest of its canvas is
// transparent).
struct FirstFrame {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  int canvasW = 0, canvasH = 0, x = 0, y = 0;
  WebPBitstreamFeatures features{};
  WebPDemuxer* demux = nullptr;
  WebPIterator iterator{};
  bool iterating = false;

  ~FirstFrame() {
    if (iterating) WebPDemuxReleaseIterator(&iterator);
    WebPDemuxDelete(demux);
  }
};

common::Error FindFirstFrame(std::string_view bytes, FirstFrame& f) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // The RIFF header's size: libwebp's demuxer takes a file cut in a later
  // frame as complete.
  const std::uint64_t riff = static_cast<std::uint64_t>(data[4]) | data[5] << 8 | data[6] << 16 |
                             static_cast<std::uint64_t>(data[7]) << 24;
  if (riff + 8 > bytes.size()) {
    return common::BrokenPicture(PictureFormat::kWebp, PictureFault::kTruncated);
  }
  if (common::Error e = StatusError(WebPGetFeatures(data, bytes.size(), &f.features))) return e;
  f.data = data;
  f.size = bytes.size();
  f.canvasW = f.features.width;
  f.canvasH = f.features.height;
  if (!f.features.has_animation) return {};
  const WebPData whole{data, bytes.size()};
  WebPDemuxState state;
  f.demux = WebPDemuxPartial(&whole, &state);
  if (!f.demux || state != WEBP_DEMUX_DONE) {
    const bool cut = state == WEBP_DEMUX_PARSED_HEADER || state == WEBP_DEMUX_PARSING_HEADER;
    return common::BrokenPicture(PictureFormat::kWebp,
                                 cut ? PictureFault::kTruncated : PictureFault::kBadHeader);
  }
  if (!WebPDemuxGetFrame(f.demux, 1, &f.iterator)) {
    return common::BrokenPicture(PictureFormat::kWebp, PictureFault::kTruncated);
  }
  f.iterating = true;
  f.canvasW = static_cast<int>(WebPDemuxGetI(f.demux, WEBP_FF_CANVAS_WIDTH));
  f.canvasH = static_cast<int>(WebPDemuxGetI(f.demux, WEBP_FF_CANVAS_HEIGHT));
  f.data = f.iterator.fragment.bytes;
  f.size = f.iterator.fragment.size;
  f.x = f.iterator.x_offset;
  f.y = f.iterator.y_offset;
  return StatusError(WebPGetFeatures(f.data, f.size, &f.features));
}

// Where the decoded frame lands, in decoded pixels.
struct Window {
  int x, y, w, h;
};

// The decoder's scaling, or its cropping to the wanted window where that is
// a small part of the frame (a crop; libwebp starts it on even coordinates).
Window Plan(const FirstFrame& f, const RowSink& sink, int reduction, WebPDecoderConfig& config) {
  Window out{f.x / reduction, f.y / reduction, Reduced(f.features.width, reduction),
             Reduced(f.features.height, reduction)};
  if (reduction > 1) {
    config.options.use_scaling = 1;
    config.options.scaled_width = out.w;
    config.options.scaled_height = out.h;
    return out;
  }
  const int x0 = std::clamp(sink.colBegin - f.x, 0, f.features.width) & ~1;
  const int y0 = std::clamp(sink.rowBegin - f.y, 0, f.features.height) & ~1;
  const int x1 = std::clamp(sink.colEnd - f.x, 0, f.features.width);
  const int y1 = std::clamp(sink.rowEnd - f.y, 0, f.features.height);
  if (x1 > x0 && y1 > y0 &&
      4LL * (x1 - x0) * (y1 - y0) <= 1LL * f.features.width * f.features.height) {
    config.options.use_cropping = 1;
    config.options.crop_left = x0;
    config.options.crop_top = y0;
    config.options.crop_width = x1 - x0;
    config.options.crop_height = y1 - y0;
    out = {out.x + x0, out.y + y0, x1 - x0, y1 - y0};
  }
  return out;
}

void SendRows(const WebPDecBuffer& output, const Window& at, int w, int h, RowSink& sink) {
  const WebPRGBABuffer& rgba = output.u.RGBA;
  std::unique_ptr<std::uint8_t[]> luma(new std::uint8_t[static_cast<std::size_t>(w)]);
  for (int y = std::max(0, sink.rowBegin); y < std::min(h, sink.rowEnd); ++y) {
    std::fill_n(luma.get(), w, 255);
    const int fy = y - at.y;
    if (fy >= 0 && fy < output.height) {
      const std::uint8_t* p = rgba.rgba + static_cast<std::size_t>(fy) * rgba.stride;
      const int count = std::min(output.width, w - at.x);
      for (int x = 0; x < count; ++x, p += 4) {
        const std::uint8_t level = Luma(p[0], p[1], p[2]);
        luma[at.x + x] = p[3] == 255 ? level : OverWhite(level, p[3]);
      }
    }
    sink.Row(y, luma.get());
  }
}

}  // namespace

common::Error DecodeWebp(std::string_view bytes, long long maxPixels, RowSink& sink) {
  FirstFrame f;
  if (common::Error e = FindFirstFrame(bytes, f)) return e;
  if (common::Error e = CheckSize(PictureFormat::kWebp, f.canvasW, f.canvasH, maxPixels)) return e;
  const long long framePixels = static_cast<long long>(f.features.width) * f.features.height;
  if (f.features.format == 2 && framePixels > kMaxLosslessPixels) {
    return Unsupported("lossless picture over 16 megapixels");
  }
  if (f.features.has_alpha && framePixels > kMaxAlphaPixels) {
    return Unsupported("transparent picture over 32 megapixels");
  }
  int reduction = sink.Reduction(f.canvasW, f.canvasH, 8);
  while (static_cast<long long>(Reduced(f.canvasW, reduction)) * Reduced(f.canvasH, reduction) >
         kMaxOutputPixels) {
    reduction *= 2;
  }
  const int w = Reduced(f.canvasW, reduction), h = Reduced(f.canvasH, reduction);
  if (common::Error e = sink.Begin(w, h)) return e;

  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return {common::ErrorKind::kOutOfMemory};
  config.output.colorspace = MODE_RGBA;
  // libwebp's own second thread filters one row of blocks while the next is
  // decoded; the pixels are the same.
  config.options.use_threads = 1;
  const Window at = Plan(f, sink, reduction, config);
  struct Free {
    WebPDecBuffer* buffer;
    ~Free() { WebPFreeDecBuffer(buffer); }
  } free{&config.output};
  if (common::Error e = StatusError(WebPDecode(f.data, f.size, &config))) return e;
  SendRows(config.output, at, w, h, sink);
  return {};
}

}  // namespace picture::detail
