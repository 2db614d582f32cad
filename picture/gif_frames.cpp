/*
 * Walks a GIF's records with giflib to note where each frame lies, then decodes frames from those
 * notes with LzwReader. IndexGif opens the bytes through a Source, and Walker carries each control
 * block forward to the next image descriptor, records the frame and passes over its codes. Walker
 * and giflib share the Source's read position, so an offset taken from it is right only at that
 * point of the walk. GifCanvas draws the frames strictly in order, since each draw first disposes
 * of the frame before.
 */
#include "picture/gif_frames.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "picture/animation.h"
#include "picture/gif_lzw.h"
#include "picture/source.h"

namespace picture::detail {
namespace {

using common::PictureFault;
using common::PictureFormat;

// The input giflib reads from, reached through UserData. Walker also looks at bytes around at
// directly, which works because at is exactly how far giflib has read.
struct Source {
  std::string_view bytes;
  std::size_t at = 0;
  bool ranOut = false;
  // A frame's minimum code size past giflib's 8 (our own reader decodes the
  // codes) is shown to giflib as 8, which it takes and only passes over.
  std::size_t wideCodeSizeAt = std::string_view::npos;
};

// Copies no more than is left. A short count makes giflib fail with a code of its own, so ranOut
// remembers that the real cause was the end of the bytes.
int Read(GifFileType* gif, GifByteType* out, int n) {
  Source& s = *static_cast<Source*>(gif->UserData);
  const std::size_t have =
      std::min<std::size_t>(static_cast<std::size_t>(n), s.bytes.size() - s.at);
  std::memcpy(out, s.bytes.data() + s.at, have);
  // Only giflib's copy is changed; bytes keeps the real size, which Walker::Frame reads back for
  // our own decoder.
  if (s.wideCodeSizeAt >= s.at && s.wideCodeSizeAt < s.at + have) out[s.wideCodeSizeAt - s.at] = 8;
  s.at += have;
  if (have < static_cast<std::size_t>(n)) s.ranOut = true;
  return static_cast<int>(have);
}

// GIF allows minimum code sizes up to 11, where the codes still stay within
// 12 bits; giflib refuses those past 8.
constexpr int kMaxMinCodeSize = 11;

// Where the minimum code size byte of the image descriptor starting at at
// (after its ',') lies: past the position, size and flags and any local
// palette the flags give.
std::size_t CodeSizeAt(std::string_view bytes, std::size_t at) {
  // Position and size take 8 bytes, so the flags are at offset 8. Flags of 0x81 mean a local
  // palette of 3 << 2 = 12 bytes, which puts the code size at at + 9 + 12. The result can lie past
  // the end of bytes, so the caller must check it.
  constexpr std::size_t kFlags = 8;
  if (at + kFlags >= bytes.size()) return std::string_view::npos;
  const auto flags = static_cast<unsigned char>(bytes[at + kFlags]);
  const std::size_t palette = flags & 0x80 ? 3u << ((flags & 7) + 1) : 0;
  return at + kFlags + 1 + palette;
}

// What the latest graphic control block said, kept until the next image descriptor takes it.
struct Control {
  int transparent = -1, disposal = 0, delayCs = 0;
};

// An extension record; a graphic control block sets control (one of another
// length than 4 is not one giflib reads and is passed over).
int ReadExtension(GifFileType* gif, Control& control) {
  int kind = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &kind, &block) == GIF_ERROR) return gif->Error;
  GraphicsControlBlock gcb{};
  // block[0] is the sub-block's length and its data starts at block + 1.
  if (kind == GRAPHICS_EXT_FUNC_CODE && block &&
      DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) {
    control = {gcb.TransparentColor, gcb.DisposalMode, gcb.DelayTime};
  }
  // The remaining sub-blocks must be read up to the null that ends them, or the next record would
  // be looked for in the middle of this one.
  while (block) {
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return gif->Error;
  }
  return 0;
}

void PaletteLevels(const ColorMapObject* map, std::uint8_t (&levels)[256]) {
  // Filled first, so that indices past the palette, or all of them when there is no map, have a
  // defined level.
  std::fill(std::begin(levels), std::end(levels), 0);
  for (int i = 0; map && i < std::min(map->ColorCount, 256); ++i) {
    const GifColorType& c = map->Colors[i];
    levels[i] = Luma(c.Red, c.Green, c.Blue);
  }
}

// The frame (from 1) a fault is in, past the first.
void NameFrame(common::Error& error, int frame) {
  // For frame 3, a kOther fault "x" becomes "x, frame 3" and the other faults become "frame 3: x".
  if (frame <= 1 || error.kind != common::ErrorKind::kBrokenPicture) return;
  const std::string name = "frame " + std::to_string(frame);
  if (error.fault == PictureFault::kOther) {
    error.detail = error.detail.empty() ? name : error.detail + ", " + name;
  } else {
    error.detail = error.detail.empty() ? name : name + ": " + error.detail;
  }
}

common::Error Unsupported(std::string detail) {
  common::Error error{common::ErrorKind::kUnsupported};
  error.format = PictureFormat::kGif;
  error.detail = std::move(detail);
  return error;
}

// The frames past the first are taken only while their pixels stay within
// the animation limits.
common::Error CheckTotals(const GifIndex& gif) {
  const auto count = static_cast<long long>(gif.frames.size());
  long long framePixels = 0;
  for (const GifFrame& f : gif.frames) framePixels += 1LL * f.width * f.height;
  // Two separate sums, because a frame's own size need not match the screen's: many tiny frames on
  // a big screen exceed the first, oversized frames on a small screen the second.
  if (count * gif.width * gif.height > kMaxAnimationPixels || framePixels > kMaxAnimationPixels) {
    return Unsupported(std::to_string(count) + " frames of " + std::to_string(gif.width) + " x " +
                       std::to_string(gif.height) + " pixels, over " +
                       std::to_string(kMaxAnimationPixels / 1'000'000) + " megapixels in all");
  }
  return {};
}

class Walker {
 public:
  Walker(GifFileType* gif, Source& source, GifWalk walk, long long maxPixels, GifIndex& out)
      : gif_(gif), source_(source), walk_(walk), maxPixels_(maxPixels), out_(out) {}

  common::Error Run() {
    for (;;) {
      // The number the next image will have, so a fault in an extension before it is reported
      // under that frame.
      const int number = static_cast<int>(out_.frames.size()) + 1;
      if (source_.at == source_.bytes.size() && number > 1) return {};  // no trailer
      GifRecordType record;
      int code = 0;
      if (DGifGetRecordType(gif_, &record) == GIF_ERROR) {
        code = gif_->Error;
      } else if (record == TERMINATE_RECORD_TYPE) {
        if (number == 1)
          return common::BrokenPicture(PictureFormat::kGif, PictureFault::kTruncated);
        return {};
      } else if (record == EXTENSION_RECORD_TYPE) {
        code = ReadExtension(gif_, control_);
      } else if (record == IMAGE_DESC_RECORD_TYPE) {
        if (number > kMaxAnimationFrames) {
          if (walk_ == GifWalk::kFirstMoment) return {};
          return Unsupported("more than " + std::to_string(kMaxAnimationFrames) + " frames");
        }
        bool done = false;
        if (common::Error e = Frame(number, done)) return Stop(std::move(e), number);
        if (done) return {};
        continue;
      } else {
        code = D_GIF_ERR_WRONG_RECORD;
      }
      if (code != 0) return Stop(GifFault(code, source_.ranOut, 0), number);
    }
  }

 private:
  common::Error Stop(common::Error error, int number) {
    // With at least one frame in hand the first moment can be shown, so the fault is dropped and
    // the walk counts as finished.
    if (number > 1 && walk_ == GifWalk::kFirstMoment) return {};
    NameFrame(error, number);
    return error;
  }

  // One image descriptor and its codes, passed over; done when the walk
  // ends with it.
  common::Error Frame(int number, bool& done) {
    // The record type call has just consumed the ',', so at is the descriptor's first byte. The
    // size has to be found now, as DGifGetImageDesc reads through it.
    const std::size_t sizeAt = CodeSizeAt(source_.bytes, source_.at);
    if (sizeAt < source_.bytes.size()) {
      const auto size = static_cast<unsigned char>(source_.bytes[sizeAt]);
      if (size > 8 && size <= kMaxMinCodeSize) source_.wideCodeSizeAt = sizeAt;
    }
    const bool described = DGifGetImageDesc(gif_) != GIF_ERROR;
    source_.wideCodeSizeAt = std::string_view::npos;
    if (!described) return GifFault(gif_->Error, source_.ranOut, 0);
    const GifImageDesc& d = gif_->Image;
    if (common::Error e = CheckSize(PictureFormat::kGif, d.Width, d.Height, maxPixels_)) return e;
    GifFrame f;
    f.left = d.Left;
    f.top = d.Top;
    f.width = d.Width;
    f.height = d.Height;
    f.interlaced = d.Interlace;
    f.transparent = control_.transparent;
    f.disposal = control_.disposal;
    f.delayCs = control_.delayCs;
    PaletteLevels(d.ColorMap ? d.ColorMap : gif_->SColorMap, f.levels);
    // DGifGetImageDesc has also read the minimum code size, so at now stands on the first code
    // sub-block and the byte before it is the size as the file has it.
    f.data = source_.at;
    f.minCodeSize = static_cast<unsigned char>(source_.bytes[source_.at - 1]);
    // A control block applies to one image only; without this the next frame would inherit its
    // delay and transparency.
    control_ = {};
    if (walk_ == GifWalk::kFirstMoment && number > 1) {
      // Put in on trial so that CheckTotals counts it; a frame over the limits ends the group
      // without being kept.
      out_.frames.push_back(f);
      const bool fits = !CheckTotals(out_);
      out_.frames.pop_back();
      if (!fits) {
        done = true;
        return {};
      }
    }
    out_.frames.push_back(f);
    // Delays of 0, 0, 10 give a group of three frames: the first one with a delay still belongs to
    // it.
    done = walk_ == GifWalk::kFirstMoment && f.delayCs > 0;
    if (done) return {};
    // The codes are passed over block by block; a file that ends within them
    // ends the walk with this frame, its decoder to tell whether pixels are
    // owed.
    int size = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif_, &size, &block) == GIF_ERROR) {
      done = true;
      return {};
    }
    while (block) {
      if (DGifGetCodeNext(gif_, &block) == GIF_ERROR) {
        done = true;
        return {};
      }
    }
    return {};
  }

  GifFileType* gif_;
  Source& source_;
  GifWalk walk_;
  long long maxPixels_;
  GifIndex& out_;
  Control control_;
};

}  // namespace

common::Error GifFault(int giflibCode, bool ranOut, int frame) {
  common::Error error;
  // Checked before the code, since whatever giflib reports after a short read is only a
  // consequence of it.
  if (ranOut) {
    error = common::BrokenPicture(PictureFormat::kGif, PictureFault::kTruncated);
  } else {
    const char* words = GifErrorString(giflibCode);
    const PictureFault fault = giflibCode == D_GIF_ERR_IMAGE_DEFECT   ? PictureFault::kCorruptData
                               : giflibCode == D_GIF_ERR_WRONG_RECORD ? PictureFault::kCorruptData
                                                                      : PictureFault::kOther;
    error = common::BrokenPicture(PictureFormat::kGif, fault, words ? words : "");
  }
  NameFrame(error, frame);
  return error;
}

common::Error IndexGif(std::string_view bytes, long long maxPixels, GifWalk walk, GifIndex& out) {
  Source source;
  source.bytes = bytes;
  int code = 0;
  GifFileType* gif = DGifOpen(&source, Read, &code);
  if (!gif) {
    if (source.ranOut) return common::BrokenPicture(PictureFormat::kGif, PictureFault::kTruncated);
    return common::BrokenPicture(PictureFormat::kGif, PictureFault::kBadHeader,
                                 GifErrorString(code) ? GifErrorString(code) : "");
  }
  // Closes the giflib handle on every return below.
  struct Close {
    GifFileType* gif;
    ~Close() { DGifCloseFile(gif, nullptr); }
  } close{gif};
  if (common::Error e = CheckSize(PictureFormat::kGif, gif->SWidth, gif->SHeight, maxPixels)) {
    return e;
  }
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  Walker walker(gif, source, walk, maxPixels, out);
  common::Error walked = walker.Run();
  if (walk != GifWalk::kEvery) return walked;
  // A file cut after whole frames keeps them in out, so the limits that
  // bound decoding hold for them too.
  if (!walked || walked.fault == PictureFault::kTruncated) {
    // A file over the limits reports that instead of the cut, so a caller that keeps the frames of
    // a truncated file does not go on to decode too much.
    if (common::Error totals = CheckTotals(out)) return totals;
  }
  return walked;
}

common::Error DecodeGifFrame(std::string_view bytes, const GifFrame& frame, int number,
                             std::vector<std::uint8_t>& indices) {
  const auto w = static_cast<std::size_t>(frame.width);
  indices.resize(w * static_cast<std::size_t>(frame.height));
  // One reader serves all passes, because the codes run on across them and only the target row
  // changes. With 10 rows the order is 0 8, 4, 2 6, 1 3 5 7 9.
  LzwReader lzw(bytes, frame.data, frame.minCodeSize);
  // Interlaced rows come in four passes: every 8th from 0, every 8th from 4,
  // every 4th from 2, every 2nd from 1.
  static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
  const int passes = frame.interlaced ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = frame.interlaced ? kStart[pass] : 0,
              step = frame.interlaced ? kStep[pass] : 1;
    for (int r = start; r < frame.height; r += step) {
      const LzwReader::Status status = lzw.Read(indices.data() + r * w, frame.width);
      if (status != LzwReader::Status::kOk) return LzwFault(status, number);
    }
  }
  return {};
}

common::Error LzwFault(LzwReader::Status status, int frame) {
  return GifFault(
      status == LzwReader::Status::kEarlyEnd ? D_GIF_ERR_EOF_TOO_SOON : D_GIF_ERR_IMAGE_DEFECT,
      status == LzwReader::Status::kRanOut, frame);
}

GifCanvas::GifCanvas(const GifIndex& gif) : gif_(gif) {
  levels_.assign(static_cast<std::size_t>(gif.width) * gif.height, kGifClear);
}

namespace {

// The part of a frame on the screen, in screen pixels.
struct Clip {
  int x0, y0, x1, y1;
};

// A frame wholly off the screen gets an empty clip: left 20, width 10 on a screen 16 wide gives x0
// = x1 = 16.
Clip ClipOf(const GifIndex& gif, const GifFrame& f) {
  return {std::clamp(f.left, 0, gif.width), std::clamp(f.top, 0, gif.height),
          std::clamp(f.left + f.width, 0, gif.width), std::clamp(f.top + f.height, 0, gif.height)};
}

}  // namespace

common::Error GifCanvas::Draw(std::string_view bytes, std::size_t k) {
  const GifFrame& f = gif_.frames[k];
  // Decoding comes before disposal, so that a frame that fails has not yet touched levels_.
  if (common::Error e = DecodeGifFrame(bytes, f, static_cast<int>(k) + 1, indices_)) return e;
  if (k > 0) Dispose(k - 1);
  const Clip c = ClipOf(gif_, f);
  const auto w = static_cast<std::size_t>(gif_.width);
  // Saved after the previous frame's disposal and before this one is drawn; that is the state
  // Dispose puts back.
  if (f.disposal == 3) {
    saved_.clear();
    for (int y = c.y0; y < c.y1; ++y) {
      const auto row = levels_.begin() + static_cast<std::ptrdiff_t>(y * w);
      saved_.insert(saved_.end(), row + c.x0, row + c.x1);
    }
  }
  for (int y = c.y0; y < c.y1; ++y) {
    // Shifted by the frame's left edge so that in[x] takes a screen column: with left 5, column 5
    // reads the row's first index.
    const std::uint8_t* in =
        indices_.data() + static_cast<std::size_t>(y - f.top) * f.width - f.left;
    std::uint8_t* out = levels_.data() + y * w;
    for (int x = c.x0; x < c.x1; ++x) {
      // With no transparent colour f.transparent is -1, which no index equals, so every pixel is
      // drawn.
      if (in[x] != f.transparent) out[x] = f.levels[in[x]];
    }
  }
  return {};
}

// Disposals other than 2 and 3 leave the frame's pixels in place for the next one to draw over.
void GifCanvas::Dispose(std::size_t k) {
  const GifFrame& f = gif_.frames[k];
  const Clip c = ClipOf(gif_, f);
  const auto w = static_cast<std::size_t>(gif_.width);
  const std::size_t span = static_cast<std::size_t>(c.x1 - c.x0);
  for (int y = c.y0; y < c.y1; ++y) {
    std::uint8_t* row = levels_.data() + y * w + c.x0;
    if (f.disposal == 2) {
      std::fill_n(row, span, kGifClear);
    } else if (f.disposal == 3 && saved_.size() == span * (c.y1 - c.y0)) {
      std::copy_n(saved_.begin() + static_cast<std::ptrdiff_t>((y - c.y0) * span), span, row);
    }
  }
}

}  // namespace picture::detail
