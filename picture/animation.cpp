/*
 * Hands the frames of an animated GIF or WebP to a sink as whole grey canvases, and builds the dot
 * screens and rate-held copies from them. Signature tests choose the path: a GIF is indexed and
 * then drawn frame by frame, an animated WebP passes the limit checks before libwebp's decoder is
 * made, and anything else goes to the still decoder. A failure can follow frames already
 * delivered, so a caller has to look at both. AnimationToDots sets such whole frames aside after a
 * truncation, and KeepComplete turns them into a result of their own.
 */
#include "picture/animation.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <memory>

#include "picture/formats.h"
#include "picture/gif_frames.h"
#include "picture/placer.h"
#include "picture/source.h"
#include "screen/frame_runs.h"

namespace picture {
namespace {

using common::PictureFault;
using common::PictureFormat;

common::Error Unsupported(PictureFormat format, std::string detail) {
  common::Error error{common::ErrorKind::kUnsupported};
  error.format = format;
  error.detail = std::move(detail);
  return error;
}

common::Error GifFrames(std::string_view bytes, const AnimationFrameSink& sink,
                        long long maxPixels) {
  detail::GifIndex gif;
  common::Error indexed = detail::IndexGif(bytes, maxPixels, detail::GifWalk::kEvery, gif);
  // A file cut between frames still gives the whole ones before the cut.
  const bool cut = indexed.kind == common::ErrorKind::kBrokenPicture &&
                   indexed.fault == PictureFault::kTruncated && !gif.frames.empty();
  // Only a truncation with at least one indexed frame goes on to drawing. It stays in indexed and
  // is returned after the loop, so the sink gets the whole frames and the caller still learns of
  // the cut.
  if (indexed && !cut) return indexed;
  detail::GifCanvas canvas(gif);
  Picture picture{gif.width, gif.height, {}};
  for (std::size_t k = 0; k < gif.frames.size(); ++k) {
    if (common::Error e = canvas.Draw(bytes, k)) return e;
    picture.luma = canvas.levels();
    // GIF delays are in hundredths of a second: 7 becomes 70 ms.
    sink(picture, gif.frames[k].delayCs * 10);
  }
  return indexed;
}

bool IsAnimatedWebp(std::string_view bytes) {
  WebPBitstreamFeatures features{};
  return detail::IsWebp(bytes) &&
         WebPGetFeatures(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                         &features) == VP8_STATUS_OK &&
         features.has_animation;
}

// The demuxer's count and canvas, checked against the limits before
// libwebp's decoder takes its canvas.
common::Error CheckWebp(std::string_view bytes, long long maxPixels, int* frames = nullptr) {
  // The size bytes at 4 to 7 are read without a length check, so callers must have passed
  // IsAnimatedWebp, whose header parse needs more than that.
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // The RIFF header's size: libwebp's demuxer takes a file cut in a later
  // frame as complete.
  const std::uint64_t riff = static_cast<std::uint64_t>(data[4]) | data[5] << 8 | data[6] << 16 |
                             static_cast<std::uint64_t>(data[7]) << 24;
  // The RIFF size leaves out its own first 8 bytes: a 1000-byte file says 992, and with its last
  // byte gone 992 + 8 > 999 makes it truncated. Extra bytes at the end are accepted. The sum is
  // 64-bit, so it cannot wrap.
  if (riff + 8 > bytes.size()) {
    return common::BrokenPicture(PictureFormat::kWebp, PictureFault::kTruncated);
  }
  const WebPData whole{data, bytes.size()};
  WebPDemuxState state;
  std::unique_ptr<WebPDemuxer, void (*)(WebPDemuxer*)> demux(WebPDemuxPartial(&whole, &state),
                                                             WebPDemuxDelete);
  if (!demux || state != WEBP_DEMUX_DONE) {
    // These two states mean the demuxer was still waiting for data; any other unfinished state is
    // reported as a bad header.
    const bool cut = state == WEBP_DEMUX_PARSED_HEADER || state == WEBP_DEMUX_PARSING_HEADER;
    return common::BrokenPicture(PictureFormat::kWebp,
                                 cut ? PictureFault::kTruncated : PictureFault::kBadHeader);
  }
  const long long count = WebPDemuxGetI(demux.get(), WEBP_FF_FRAME_COUNT);
  // Written before the limit checks, so that a refused file still reports its count, capped at the
  // limit. The earlier returns leave the caller's value as it was.
  if (frames) *frames = static_cast<int>(std::min<long long>(count, kMaxAnimationFrames));
  const long long w = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
  const long long h = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
  if (common::Error e = detail::CheckSize(PictureFormat::kWebp, w, h, maxPixels)) return e;
  if (w * h > kMaxWebpCanvasPixels) {
    return Unsupported(PictureFormat::kWebp, "animation canvas over 16 megapixels");
  }
  if (count > kMaxAnimationFrames) {
    return Unsupported(PictureFormat::kWebp,
                       "more than " + std::to_string(kMaxAnimationFrames) + " frames");
  }
  // The checks above bound both the count and the canvas, so this product fits in a long long. 15
  // frames of 4000 x 4000 are 240 million pixels and within this bound; 16 are 256 million and
  // refused.
  if (count * w * h > kMaxAnimationPixels) {
    return Unsupported(PictureFormat::kWebp,
                       std::to_string(count) + " frames of " + std::to_string(w) + " x " +
                           std::to_string(h) + " pixels, over " +
                           std::to_string(kMaxAnimationPixels / 1'000'000) + " megapixels in all");
  }
  return {};
}

// Lets libwebp compose each canvas in RGBA and reduces it to grey levels. CheckWebp has to come
// first, because making the decoder allocates its canvases.
common::Error WebpFrames(std::string_view bytes, const AnimationFrameSink& sink,
                         long long maxPixels) {
  if (common::Error e = CheckWebp(bytes, maxPixels)) return e;
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return {common::ErrorKind::kOutOfMemory};
  options.color_mode = MODE_RGBA;
  const WebPData whole{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  std::unique_ptr<WebPAnimDecoder, void (*)(WebPAnimDecoder*)> decoder(
      WebPAnimDecoderNew(&whole, &options), WebPAnimDecoderDelete);
  WebPAnimInfo info;
  if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info)) {
    return common::BrokenPicture(PictureFormat::kWebp, PictureFault::kBadHeader);
  }
  Picture picture{static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height), {}};
  // One buffer serves all frames and is overwritten by the next, so a sink that wants to keep a
  // canvas must copy it.
  picture.luma.resize(static_cast<std::size_t>(picture.width) * picture.height);
  int before = 0;
  for (int number = 1; WebPAnimDecoderHasMoreFrames(decoder.get()); ++number) {
    std::uint8_t* rgba = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &rgba, &timestamp)) {
      return common::BrokenPicture(PictureFormat::kWebp, PictureFault::kCorruptData,
                                   "frame " + std::to_string(number));
    }
    // The canvas comes without row padding, so one pass over luma steps through the RGBA bytes in
    // line. The buffer belongs to the decoder and holds only until the next frame is fetched.
    for (std::uint8_t& level : picture.luma) {
      const std::uint8_t luma = detail::Luma(rgba[0], rgba[1], rgba[2]);
      // MODE_RGBA colours are not multiplied by alpha, so pixels that are not opaque are blended
      // over white here.
      level = rgba[3] == 255 ? luma : detail::OverWhite(luma, rgba[3]);
      rgba += 4;
    }
    // libwebp gives the time at which a frame ends, counted from the start: timestamps 100 and 250
    // give delays of 100 and 150 ms.
    sink(picture, timestamp - before);
    before = timestamp;
  }
  return {};
}

}  // namespace

common::Error DecodeAnimationFrames(std::string_view bytes, const AnimationFrameSink& sink,
                                    long long maxPixels) {
  try {
    if (detail::IsGif(bytes)) return GifFrames(bytes, sink, maxPixels);
    if (IsAnimatedWebp(bytes)) return WebpFrames(bytes, sink, maxPixels);
  } catch (const std::bad_alloc&) {
    return {common::ErrorKind::kOutOfMemory};
  }
  // Unrecognised bytes come here too and return with DecodePicture's error, without a call to the
  // sink.
  DecodeResult still = DecodePicture(bytes, maxPixels);
  if (still.error) return still.error;
  sink(still.picture, 0);
  return {};
}

AnimationCount CountAnimationFrames(std::string_view bytes, long long maxPixels) {
  AnimationCount out;
  try {
    if (detail::IsGif(bytes)) {
      detail::GifIndex gif;
      out.error = detail::IndexGif(bytes, maxPixels, detail::GifWalk::kEvery, gif);
      // A GIF whose index fails before its first frame still counts as 1.
      out.frames = std::max(1, static_cast<int>(gif.frames.size()));
    } else if (IsAnimatedWebp(bytes)) {
      out.error = CheckWebp(bytes, maxPixels, &out.frames);
    }
  } catch (const std::bad_alloc&) {
    out.error = {common::ErrorKind::kOutOfMemory};
  }
  return out;
}

AnimationDots AnimationToDots(std::string_view bytes, const PlaceOptions& place,
                              const DotOptions& dots, long long maxPixels) {
  AnimationDots out;
  if (!detail::IsGif(bytes) && !IsAnimatedWebp(bytes)) {
    const PlaceResult placed = PlaceFile(bytes, place, maxPixels);
    out.error = placed.error;
    if (!out.error) {
      out.frames.push_back(ToDots(placed.grey, dots));
      out.delaysMs.push_back(0);
    }
    return out;
  }
  // A crop that misses the canvas is refused, as PlaceFile refuses it.
  common::Error outside;
  out.error = DecodeAnimationFrames(
      bytes,
      [&](const Picture& canvas, int delayMs) {
        // The placer is made only for the size check in Begin. Once a frame is stored the check is
        // skipped, since the canvas size stays the same.
        if (out.frames.empty() && place.placement == Placement::kCrop) {
          detail::Placer placer(place);
          outside = placer.Begin(canvas.width, canvas.height);
        }
        // The sink cannot stop the decoder, so after a refusal the remaining frames are decoded
        // but dropped.
        if (outside) return;
        out.frames.push_back(ToDots(PlacePicture(canvas, place), dots));
        out.delaysMs.push_back(delayMs);
      },
      maxPixels);
  // A decoding error takes precedence over a crop that misses the canvas.
  if (!out.error) out.error = std::move(outside);
  if (out.error.kind == common::ErrorKind::kBrokenPicture &&
      out.error.fault == PictureFault::kTruncated && !out.frames.empty()) {
    // With three whole frames stored, the cut is in frame 4. The count must be taken before the
    // frames are moved away.
    out.cutFrame = static_cast<int>(out.frames.size()) + 1;
    out.completeFrames = std::move(out.frames);
    out.completeDelaysMs = std::move(out.delaysMs);
  }
  if (out.error) {
    out.frames.clear();
    out.delaysMs.clear();
  }
  out.format = DetectPictureFormat(bytes);
  return out;
}

// Meant for a result that carries an error: a successful animation has no completeFrames, so this
// would return neither frames nor an error.
AnimationDots KeepComplete(AnimationDots cut) {
  AnimationDots kept;
  kept.frames = std::move(cut.completeFrames);
  kept.delaysMs = std::move(cut.completeDelaysMs);
  kept.format = cut.format;
  if (kept.frames.empty()) kept.error = std::move(cut.error);
  return kept;
}

HeldFrames HoldAtRate(const AnimationDots& animation, int rate) {
  HeldFrames out;
  long long total = 0;
  // The total is summed before anything is copied, so a refusal costs no memory. Delays of 100,
  // 250 and 0 ms at 10 a second make 1 + 3 + 1 = 5 frames.
  for (const int delayMs : animation.delaysMs) total += screen::HeldCount(delayMs, rate);
  if (total > kMaxAnimationFrames) {
    out.error = Unsupported(animation.format,
                            "more than " + std::to_string(kMaxAnimationFrames) + " frames");
    return out;
  }
  out.frames.reserve(static_cast<std::size_t>(total));
  for (std::size_t k = 0; k < animation.frames.size() && k < animation.delaysMs.size(); ++k) {
    out.frames.insert(out.frames.end(),
                      static_cast<std::size_t>(screen::HeldCount(animation.delaysMs[k], rate)),
                      animation.frames[k]);
  }
  return out;
}

}  // namespace picture
