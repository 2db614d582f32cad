// GIF through giflib: the first frame on the logical screen, rows into the
// sink as they are decoded (an interlaced frame is held whole first).
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "picture/source.h"

namespace screen::detail {
namespace {

using common::PictureFault;
using common::PictureFormat;

struct Source {
  std::string_view bytes;
  std::size_t at = 0;
  // Within the image data, reading past the end gives zeros: a block
  // terminator, so that a file that stops after its last pixel's codes,
  // without a terminator or trailer, still ends cleanly. A code still owed
  // then fails on the empty block.
  bool padEnd = false;
  bool ranOut = false;
};

int Read(GifFileType* gif, GifByteType* out, int n) {
  Source& s = *static_cast<Source*>(gif->UserData);
  const std::size_t have =
      std::min<std::size_t>(static_cast<std::size_t>(n), s.bytes.size() - s.at);
  std::memcpy(out, s.bytes.data() + s.at, have);
  s.at += have;
  if (have < static_cast<std::size_t>(n)) {
    s.ranOut = true;
    if (!s.padEnd) return static_cast<int>(have);
    std::memset(out + have, 0, static_cast<std::size_t>(n) - have);
  }
  return n;
}

common::Error Failure(const Source& source, int code) {
  if (source.ranOut) return common::BrokenPicture(PictureFormat::kGif, PictureFault::kTruncated);
  const char* words = GifErrorString(code);
  const PictureFault fault = code == D_GIF_ERR_IMAGE_DEFECT   ? PictureFault::kCorruptData
                             : code == D_GIF_ERR_WRONG_RECORD ? PictureFault::kCorruptData
                                                              : PictureFault::kOther;
  return common::BrokenPicture(PictureFormat::kGif, fault, words ? words : "");
}

// Palette levels; an index past the palette, or a frame without one, is black.
void Levels(const ColorMapObject* map, int transparent, std::uint8_t (&levels)[256]) {
  std::fill(std::begin(levels), std::end(levels), 0);
  for (int i = 0; map && i < std::min(map->ColorCount, 256); ++i) {
    const GifColorType& c = map->Colors[i];
    levels[i] = Luma(c.Red, c.Green, c.Blue);
  }
  if (transparent >= 0 && transparent < 256) levels[transparent] = 255;
}

}  // namespace

bool IsGif(std::string_view bytes) {
  return bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a";
}

common::Error DecodeGif(std::string_view bytes, long long maxPixels, RowSink& sink) {
  Source source;
  source.bytes = bytes;
  int code = 0;
  GifFileType* gif = DGifOpen(&source, Read, &code);
  if (!gif) {
    if (source.ranOut) return common::BrokenPicture(PictureFormat::kGif, PictureFault::kTruncated);
    return common::BrokenPicture(PictureFormat::kGif, PictureFault::kBadHeader,
                                 GifErrorString(code) ? GifErrorString(code) : "");
  }
  struct Close {
    GifFileType* gif;
    ~Close() { DGifCloseFile(gif, nullptr); }
  } close{gif};
  std::vector<GifPixelType> line;
  std::vector<std::uint8_t> luma, whole;

  if (common::Error e = CheckSize(PictureFormat::kGif, gif->SWidth, gif->SHeight, maxPixels)) {
    return e;
  }
  int transparent = -1;
  for (;;) {
    GifRecordType record;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) return Failure(source, gif->Error);
    if (record == TERMINATE_RECORD_TYPE) {
      return common::BrokenPicture(PictureFormat::kGif, PictureFault::kTruncated);
    }
    if (record == IMAGE_DESC_RECORD_TYPE) break;
    if (record != EXTENSION_RECORD_TYPE) return Failure(source, D_GIF_ERR_WRONG_RECORD);
    int kind = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &kind, &block) == GIF_ERROR) return Failure(source, gif->Error);
    // A control block of another length than 4 is not one giflib reads;
    // it is passed over.
    GraphicsControlBlock control{};
    if (kind == GRAPHICS_EXT_FUNC_CODE && block &&
        DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
      transparent = control.TransparentColor;
    }
    while (block) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return Failure(source, gif->Error);
    }
  }
  if (DGifGetImageDesc(gif) == GIF_ERROR) return Failure(source, gif->Error);
  const GifImageDesc& frame = gif->Image;
  if (common::Error e = CheckSize(PictureFormat::kGif, frame.Width, frame.Height, maxPixels)) {
    return e;
  }
  std::uint8_t levels[256];
  Levels(frame.ColorMap ? frame.ColorMap : gif->SColorMap, transparent, levels);
  // Outside the first frame: the background colour, unless that is the
  // frame's transparent one; white when there is no global palette.
  std::uint8_t background = 255;
  if (gif->SColorMap && gif->SBackGroundColor != transparent &&
      gif->SBackGroundColor < gif->SColorMap->ColorCount) {
    const GifColorType& c = gif->SColorMap->Colors[gif->SBackGroundColor];
    background = Luma(c.Red, c.Green, c.Blue);
  }

  const int w = gif->SWidth, h = gif->SHeight;
  if (common::Error e = sink.Begin(w, h)) return e;
  // The frame's part on the screen; the rest of it is decoded and dropped.
  const int left = std::clamp(frame.Left, 0, w), right = std::clamp(frame.Left + frame.Width, 0, w);
  const int top = std::clamp(frame.Top, 0, h), bottom = std::clamp(frame.Top + frame.Height, 0, h);
  luma.assign(static_cast<std::size_t>(w), background);
  for (int y = 0; y < h; ++y) {
    if (y < top || y >= bottom) sink.Row(y, luma.data());
  }
  line.resize(static_cast<std::size_t>(frame.Width));
  source.padEnd = true;
  auto put = [&](std::uint8_t* row) {
    for (int x = left; x < right; ++x) row[x] = levels[line[x - frame.Left]];
  };
  if (!frame.Interlace) {
    for (int r = 0; r < frame.Height; ++r) {
      const int y = frame.Top + r;
      if (y >= sink.rowEnd) break;  // the rest was not wanted
      if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) {
        return Failure(source, gif->Error);
      }
      if (y < top || y >= bottom) continue;
      put(luma.data());
      sink.Row(y, luma.data());
    }
    return {};
  }
  // Interlaced rows come in four passes: every 8th from 0, every 8th from 4,
  // every 4th from 2, every 2nd from 1.
  whole.assign(static_cast<std::size_t>(w) * (bottom - top), background);
  static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int r = kStart[pass]; r < frame.Height; r += kStep[pass]) {
      if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) {
        return Failure(source, gif->Error);
      }
      const int y = frame.Top + r;
      if (y >= top && y < bottom) put(whole.data() + static_cast<std::size_t>(y - top) * w);
    }
  }
  for (int y = top; y < bottom; ++y) {
    sink.Row(y, whole.data() + static_cast<std::size_t>(y - top) * w);
  }
  return {};
}

}  // namespace screen::detail
