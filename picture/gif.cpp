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

namespace {

// The records before the first frame: extensions, of which a graphic control
// block gives the transparent index. Leaves giflib at the frame's
// descriptor.
common::Error SkipToFirstFrame(GifFileType* gif, const Source& source, int& transparent) {
  for (;;) {
    GifRecordType record;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) return Failure(source, gif->Error);
    if (record == TERMINATE_RECORD_TYPE) {
      return common::BrokenPicture(PictureFormat::kGif, PictureFault::kTruncated);
    }
    if (record == IMAGE_DESC_RECORD_TYPE) return {};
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
}

// Outside the first frame: the background colour, unless that is the
// frame's transparent one; white when there is no global palette.
std::uint8_t Background(const GifFileType* gif, int transparent) {
  if (!gif->SColorMap || gif->SBackGroundColor == transparent ||
      gif->SBackGroundColor >= gif->SColorMap->ColorCount) {
    return 255;
  }
  const GifColorType& c = gif->SColorMap->Colors[gif->SBackGroundColor];
  return Luma(c.Red, c.Green, c.Blue);
}

// The first frame's rows on the screen, its part outside it decoded and
// dropped; the rows it does not cover are the background's.
class FrameRows {
 public:
  FrameRows(GifFileType* gif, const Source& source, int transparent, RowSink& sink)
      : gif_(gif), source_(source), sink_(sink), frame_(gif->Image), w_(gif->SWidth) {
    Levels(frame_.ColorMap ? frame_.ColorMap : gif->SColorMap, transparent, levels_);
    left_ = std::clamp(frame_.Left, 0, w_);
    right_ = std::clamp(frame_.Left + frame_.Width, 0, w_);
    top_ = std::clamp(frame_.Top, 0, gif->SHeight);
    bottom_ = std::clamp(frame_.Top + frame_.Height, 0, gif->SHeight);
    background_ = Background(gif, transparent);
    line_.resize(static_cast<std::size_t>(frame_.Width));
  }

  common::Error Send() {
    std::vector<std::uint8_t> luma(static_cast<std::size_t>(w_), background_);
    for (int y = 0; y < gif_->SHeight; ++y) {
      if (y < top_ || y >= bottom_) sink_.Row(y, luma.data());
    }
    return frame_.Interlace ? Interlaced() : InOrder(luma);
  }

 private:
  void Put(std::uint8_t* row) {
    for (int x = left_; x < right_; ++x) row[x] = levels_[line_[x - frame_.Left]];
  }

  common::Error InOrder(std::vector<std::uint8_t>& luma) {
    for (int r = 0; r < frame_.Height; ++r) {
      const int y = frame_.Top + r;
      if (y >= sink_.rowEnd) break;  // the rest was not wanted
      if (DGifGetLine(gif_, line_.data(), frame_.Width) == GIF_ERROR) {
        return Failure(source_, gif_->Error);
      }
      if (y < top_ || y >= bottom_) continue;
      Put(luma.data());
      sink_.Row(y, luma.data());
    }
    return {};
  }

  // Interlaced rows come in four passes: every 8th from 0, every 8th from 4,
  // every 4th from 2, every 2nd from 1; the frame is held whole first.
  common::Error Interlaced() {
    std::vector<std::uint8_t> whole(static_cast<std::size_t>(w_) * (bottom_ - top_), background_);
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int r = kStart[pass]; r < frame_.Height; r += kStep[pass]) {
        if (DGifGetLine(gif_, line_.data(), frame_.Width) == GIF_ERROR) {
          return Failure(source_, gif_->Error);
        }
        const int y = frame_.Top + r;
        if (y >= top_ && y < bottom_) Put(whole.data() + static_cast<std::size_t>(y - top_) * w_);
      }
    }
    for (int y = top_; y < bottom_; ++y) {
      sink_.Row(y, whole.data() + static_cast<std::size_t>(y - top_) * w_);
    }
    return {};
  }

  GifFileType* gif_;
  const Source& source_;
  RowSink& sink_;
  const GifImageDesc& frame_;
  int w_, left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
  std::uint8_t levels_[256];
  std::uint8_t background_ = 255;
  std::vector<GifPixelType> line_;
};

}  // namespace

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
  if (common::Error e = CheckSize(PictureFormat::kGif, gif->SWidth, gif->SHeight, maxPixels)) {
    return e;
  }
  int transparent = -1;
  if (common::Error e = SkipToFirstFrame(gif, source, transparent)) return e;
  if (DGifGetImageDesc(gif) == GIF_ERROR) return Failure(source, gif->Error);
  const GifImageDesc& frame = gif->Image;
  if (common::Error e = CheckSize(PictureFormat::kGif, frame.Width, frame.Height, maxPixels)) {
    return e;
  }
  if (common::Error e = sink.Begin(gif->SWidth, gif->SHeight)) return e;
  source.padEnd = true;
  FrameRows rows(gif, source, transparent, sink);
  return rows.Send();
}

}  // namespace screen::detail
