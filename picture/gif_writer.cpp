/*
 * Encodes raster frames one by one into a GIF held in memory. The constructor writes the screen
 * header, palette and loop block, each Add appends one image, and Finish closes the stream and
 * hands over the bytes. Whatever giflib emits goes through Write into out_, and ok_ carries the
 * first failure forward so that later calls refuse.
 */
#include "picture/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <memory>

namespace picture {
namespace {

int Write(GifFileType* gif, const GifByteType* data, int n) {
  // UserData is the writer's own out_, passed to EGifOpen; giflib takes a returned count other
  // than n as a failed write.
  static_cast<std::string*>(gif->UserData)
      ->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(n));
  return n;
}

GifColorType Colour(screen::ColorValue c) {
  // Red sits in the lowest byte of the value, blue in the third.
  const auto v = static_cast<std::uint32_t>(c);
  return {static_cast<GifByteType>(v & 0xFF), static_cast<GifByteType>(v >> 8 & 0xFF),
          static_cast<GifByteType>(v >> 16 & 0xFF)};
}

// The loop block browsers read: repeat for ever.
bool PutLoop(GifFileType* gif) {
  static const GifByteType kName[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType kForever[] = {1, 0, 0};
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof kName, kName) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof kForever, kForever) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
}

}  // namespace

AnimatedGifWriter::AnimatedGifWriter(int width, int height, screen::ColorValue back,
                                     screen::ColorValue word, int delayMs)
    : width_(width),
      height_(height),
      delayCs_((std::clamp(delayMs, kMinGifDelayMs, kMaxGifDelayMs) + 5) / 10),
      word_(screen::ToPixel(word)),
      line_(static_cast<std::size_t>(std::max(width, 0))) {
  int error = 0;
  GifFileType* gif = EGifOpen(&out_, Write, &error);
  // Stored before the size check, so the destructor closes the handle even when ok_ stays false.
  gif_ = gif;
  if (!gif || width <= 0 || height <= 0) return;
  EGifSetGifVersion(gif, true);
  const GifColorType colours[2] = {Colour(back), Colour(word)};
  std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(2, colours),
                                                                 GifFreeMapObject);
  ok_ = map && EGifPutScreenDesc(gif, width, height, 1, 0, map.get()) == GIF_OK && PutLoop(gif);
}

AnimatedGifWriter::~AnimatedGifWriter() {
  // Closing may still write to out_, which outlives this body.
  if (gif_) EGifCloseFile(static_cast<GifFileType*>(gif_), nullptr);
}

std::vector<int> HeldDelaysCs(int first, int end, const FrameTime& time) {
  const auto endCs = [&time](long long frames) {
    // At 8 a second (ms 1000, per 8) frame 1 ends at 1040 / 80 = 13 and frame 2 at 2040 / 80 = 25,
    // giving delays of 13 and 12.
    return (frames * time.ms + 5 * time.per) / (10 * time.per);
  };
  if (end <= first) return {};
  const long long total = std::max(endCs(end) - endCs(first), 0LL);
  // At least one part, so a total of 0 still yields one delay and no division by zero. A total of
  // 70001 makes two parts, 35000 and 35001.
  const long long parts = std::max((total + kMaxGifDelayCs - 1) / kMaxGifDelayCs, 1LL);
  std::vector<int> delays;
  for (long long k = 0; k < parts; ++k)
    delays.push_back(static_cast<int>(total * (k + 1) / parts - total * k / parts));
  return delays;
}

bool AnimatedGifWriter::Add(const screen::Raster& frame) { return Add(frame, delayCs_); }

bool AnimatedGifWriter::Add(const screen::Raster& frame, int delayCs) {
  auto* gif = static_cast<GifFileType*>(gif_);
  if (!ok_ || frame.width != width_ || frame.height != height_) return ok_ = false;
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime = std::clamp(delayCs, kMinGifDelayMs / 10, kMaxGifDelayCs);
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType block[4];
  const std::size_t size = EGifGCBToExtension(&control, block);
  ok_ = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(size), block) == GIF_OK &&
        EGifPutImageDesc(gif, 0, 0, width_, height_, false, nullptr) == GIF_OK;
  for (int y = 0; ok_ && y < height_; ++y) {
    const screen::Pixel* row = frame.row(y);
    // Palette index 1 is word, 0 is back, in the order of the constructor's colours.
    for (int x = 0; x < width_; ++x) line_[x] = row[x] == word_ ? 1 : 0;
    ok_ = EGifPutLine(gif, line_.data(), width_) == GIF_OK;
  }
  frames_ += ok_ ? 1 : 0;
  return ok_;
}

std::string AnimatedGifWriter::Finish() {
  if (!gif_) return {};
  // Closing writes the GIF's trailer, so out_ is complete only afterwards.
  const bool closed = EGifCloseFile(static_cast<GifFileType*>(gif_), nullptr) == GIF_OK;
  // Keeps the destructor, or a second Finish, from closing the handle again.
  gif_ = nullptr;
  if (!ok_ || !closed || frames_ == 0) return {};
  return std::move(out_);
}

}  // namespace picture
