/*
 * Turns a run of dot screens into the bytes of one file, an animated GIF or a single sheet.
 * EncodeFrames first settles one rectangle and scale, so that every frame comes out the same size;
 * both branches then have Draw refill one reused raster. The sheet copies that raster into the
 * frame's cell and is encoded once at the end, while the GIF hands it to the writer once for each
 * delay of a run of equal frames.
 */
#include "picture/frames_picture.h"

#include <algorithm>

namespace picture {
namespace {

// part of dots at factor pixels a dot.
void Draw(const screen::DotScreen& dots, const screen::DotRect& part, int factor,
          screen::Pixel back, screen::Pixel word, screen::Raster& out) {
  // The rectangle's edges are inclusive, so a single dot has left == right and top == bottom.
  for (int y = part.top; y <= part.bottom; ++y) {
    screen::Pixel* row = out.row((y - part.top) * factor);
    for (int x = part.left; x <= part.right; ++x) {
      std::fill_n(row + static_cast<std::ptrdiff_t>(x - part.left) * factor, factor,
                  screen::GetDot(dots, x, y) ? word : back);
    }
    // Only the first pixel row of a dot row is worked out from the dots; the other factor - 1 rows
    // are copies of it. This needs out to be exactly as wide as the scaled part.
    for (int r = 1; r < factor; ++r)
      std::copy_n(row, out.width, out.row((y - part.top) * factor + r));
  }
}

}  // namespace

std::optional<screen::DotRect> DrawnRect(std::span<const screen::DotScreen> frames) {
  std::optional<screen::DotRect> rect;
  for (const screen::DotScreen& dots : frames) {
    for (int y = 0; y < screen::kScreenRows; ++y) {
      for (int x = 0; x < screen::kScreenColumns; ++x) {
        if (!screen::GetDot(dots, x, y)) continue;
        if (!rect) {
          rect = screen::DotRect{x, y, x, y};
          continue;
        }
        rect->left = std::min(rect->left, x);
        rect->right = std::max(rect->right, x);
        rect->top = std::min(rect->top, y);
        rect->bottom = std::max(rect->bottom, y);
      }
    }
  }
  return rect;
}

FramesPicture EncodeFrames(std::span<const screen::DotScreen> frames,
                           const FramesPictureOptions& options) {
  FramesPicture out;
  if (frames.empty()) {
    out.error = {common::ErrorKind::kEmptyImage};
    return out;
  }
  if (options.cropToDots) out.part = DrawnRect(frames).value_or(screen::kWholeScreen);
  const int factor = std::max(1, options.factor);
  const int w = out.part.Width() * factor, h = out.part.Height() * factor;
  const screen::Pixel back = screen::ToPixel(options.image.back);
  const screen::Pixel word = screen::ToPixel(options.image.word);
  screen::Raster picture(w, h, back);
  const int count = static_cast<int>(frames.size());
  if (!options.gif) {
    const int columns = std::clamp(options.sheetColumns, 1, count);
    // Rounded up: 10 frames in 8 columns give (10 + 7) / 8 = 2 rows.
    const int rows = (count + columns - 1) / columns;
    // Widened before multiplying, so the limit is checked before the sizes are narrowed to int for
    // the raster.
    const long long sheetW = 1LL * columns * w, sheetH = 1LL * rows * h;
    if (sheetW * sheetH > kMaxFramesSheetPixels) {
      out.error = {common::ErrorKind::kPictureTooLarge};
      out.error.width = sheetW;
      out.error.height = sheetH;
      out.error.limit = kMaxFramesSheetPixels;
      return out;
    }
    // The cells past the last frame are the background.
    screen::Raster sheet(static_cast<int>(sheetW), static_cast<int>(sheetH), back);
    for (int i = 0; i < count; ++i) {
      Draw(frames[i], out.part, factor, back, word, picture);
      const int x = i % columns * w, y = i / columns * h;
      for (int r = 0; r < h; ++r) std::copy_n(picture.row(r), w, sheet.row(y + r) + x);
    }
    out.bytes = screen::EncodeImage(sheet, options.image);
    return out;
  }
  // As lvx2bmp does: equal frames in a row are one picture held, each
  // frame's end at the exact running time, so that no rate drifts.
  AnimatedGifWriter writer(w, h, options.image.back, options.image.word,
                           static_cast<int>(options.time.ms / std::max(1LL, options.time.per)));
  int from = 0;
  bool ok = true;
  // Writes the run of equal frames from up to, not including, end. For A A B the loop calls put(2)
  // at B, and the put(count) after it writes B, which no later change would flush.
  const auto put = [&](int end) {
    Draw(frames[from], out.part, factor, back, word, picture);
    for (const int delayCs : HeldDelaysCs(from, end, options.time))
      ok = ok && writer.Add(picture, delayCs);
  };
  for (int i = 1; i < count && ok; ++i) {
    if (frames[i] == frames[from]) continue;
    put(i);
    from = i;
  }
  if (ok) put(count);
  out.bytes = writer.Finish();
  return out;
}

}  // namespace picture
