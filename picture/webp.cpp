// WebP through libwebp: still pictures decoded reduced (its own scaling) as
// far as the sink allows, a crop's window alone (its cropping); an animation's
// first frame through libwebpdemux.
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <memory>

#include "picture/source.h"

namespace screen::detail {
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

common::Error DecodeWebp(std::string_view bytes, long long maxPixels, RowSink& sink) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // The RIFF header's size: libwebp's demuxer takes a file cut in a later
  // frame as complete.
  const std::uint64_t riff = static_cast<std::uint64_t>(data[4]) | data[5] << 8 | data[6] << 16 |
                             static_cast<std::uint64_t>(data[7]) << 24;
  if (riff + 8 > bytes.size()) {
    return common::BrokenPicture(PictureFormat::kWebp, PictureFault::kTruncated);
  }
  WebPBitstreamFeatures features;
  if (common::Error e = StatusError(WebPGetFeatures(data, bytes.size(), &features))) return e;
  const std::uint8_t* frameData = data;
  std::size_t frameSize = bytes.size();
  int canvasW = features.width, canvasH = features.height, frameX = 0, frameY = 0;
  std::unique_ptr<WebPDemuxer, void (*)(WebPDemuxer*)> demux(nullptr, WebPDemuxDelete);
  WebPIterator frame{};
  std::unique_ptr<WebPIterator, void (*)(WebPIterator*)> release(nullptr, WebPDemuxReleaseIterator);
  if (features.has_animation) {
    // The first frame on the canvas; the rest of the canvas is transparent.
    const WebPData whole{data, bytes.size()};
    WebPDemuxState state;
    demux.reset(WebPDemuxPartial(&whole, &state));
    if (!demux || state != WEBP_DEMUX_DONE) {
      return common::BrokenPicture(PictureFormat::kWebp, state == WEBP_DEMUX_PARSED_HEADER ||
                                                                 state == WEBP_DEMUX_PARSING_HEADER
                                                             ? PictureFault::kTruncated
                                                             : PictureFault::kBadHeader);
    }
    if (!WebPDemuxGetFrame(demux.get(), 1, &frame)) {
      return common::BrokenPicture(PictureFormat::kWebp, PictureFault::kTruncated);
    }
    release.reset(&frame);
    canvasW = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH));
    canvasH = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT));
    frameData = frame.fragment.bytes;
    frameSize = frame.fragment.size;
    frameX = frame.x_offset;
    frameY = frame.y_offset;
    if (common::Error e = StatusError(WebPGetFeatures(frameData, frameSize, &features))) return e;
  }
  if (common::Error e = CheckSize(PictureFormat::kWebp, canvasW, canvasH, maxPixels)) return e;
  const long long framePixels = static_cast<long long>(features.width) * features.height;
  if (features.format == 2 && framePixels > kMaxLosslessPixels) {
    return Unsupported("lossless picture over 16 megapixels");
  }
  if (features.has_alpha && framePixels > kMaxAlphaPixels) {
    return Unsupported("transparent picture over 32 megapixels");
  }

  int reduction = sink.Reduction(canvasW, canvasH, 8);
  while (static_cast<long long>(Reduced(canvasW, reduction)) * Reduced(canvasH, reduction) >
         kMaxOutputPixels) {
    reduction *= 2;
  }
  const int w = Reduced(canvasW, reduction), h = Reduced(canvasH, reduction);
  if (common::Error e = sink.Begin(w, h)) return e;

  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return {common::ErrorKind::kOutOfMemory};
  config.output.colorspace = MODE_RGBA;
  // libwebp's own second thread filters one row of blocks while the next is
  // decoded; the pixels are the same.
  config.options.use_threads = 1;
  // The frame's part of the canvas, in decoded pixels.
  int outX = frameX / reduction, outY = frameY / reduction;
  int outW = Reduced(features.width, reduction), outH = Reduced(features.height, reduction);
  if (reduction > 1) {
    config.options.use_scaling = 1;
    config.options.scaled_width = outW;
    config.options.scaled_height = outH;
  } else {
    // Only the wanted window of the frame, where it is a small part of it
    // (a crop); libwebp starts it on even coordinates.
    const int x0 = std::clamp(sink.colBegin - frameX, 0, features.width) & ~1;
    const int y0 = std::clamp(sink.rowBegin - frameY, 0, features.height) & ~1;
    const int x1 = std::clamp(sink.colEnd - frameX, 0, features.width);
    const int y1 = std::clamp(sink.rowEnd - frameY, 0, features.height);
    if (x1 > x0 && y1 > y0 && 4LL * (x1 - x0) * (y1 - y0) <= framePixels) {
      config.options.use_cropping = 1;
      config.options.crop_left = x0;
      config.options.crop_top = y0;
      config.options.crop_width = x1 - x0;
      config.options.crop_height = y1 - y0;
      outX += x0;
      outY += y0;
      outW = x1 - x0;
      outH = y1 - y0;
    }
  }
  struct Free {
    WebPDecBuffer* buffer;
    ~Free() { WebPFreeDecBuffer(buffer); }
  } free{&config.output};
  if (common::Error e = StatusError(WebPDecode(frameData, frameSize, &config))) return e;
  const WebPRGBABuffer& rgba = config.output.u.RGBA;

  std::unique_ptr<std::uint8_t[]> luma(new std::uint8_t[static_cast<std::size_t>(w)]);
  for (int y = std::max(0, sink.rowBegin); y < std::min(h, sink.rowEnd); ++y) {
    std::fill_n(luma.get(), w, 255);
    const int fy = y - outY;
    if (fy >= 0 && fy < config.output.height) {
      const std::uint8_t* p = rgba.rgba + static_cast<std::size_t>(fy) * rgba.stride;
      const int count = std::min(config.output.width, w - outX);
      for (int x = 0; x < count; ++x, p += 4) {
        const std::uint8_t level = Luma(p[0], p[1], p[2]);
        luma[outX + x] = p[3] == 255 ? level : OverWhite(level, p[3]);
      }
    }
    sink.Row(y, luma.get());
  }
  return {};
}

}  // namespace screen::detail
