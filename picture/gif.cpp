// GIF through giflib, which finds the frames (picture/gif_frames.h), and our
// own code reader. The single picture is the one shown at the first moment:
// a lone first frame goes row by row into the sink; frames shown together
// (no delay between them, an old way past 256 colours) are drawn onto the
// logical screen first.
#include <algorithm>
#include <vector>

#include "picture/gif_frames.h"
#include "picture/source.h"

namespace picture::detail {

bool IsGif(std::string_view bytes) {
  return bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a";
}

namespace {

// A lone first frame's rows on the screen, its part outside it decoded and
// dropped; the rows it does not cover are clear.
class FrameRows {
 public:
  FrameRows(std::string_view bytes, const GifIndex& gif, RowSink& sink)
      : bytes_(bytes),
        sink_(sink),
        frame_(gif.frames.front()),
        w_(gif.width),
        lzw_(bytes, frame_.data, frame_.minCodeSize) {
    std::copy(std::begin(frame_.levels), std::end(frame_.levels), levels_);
    // A transparent pixel leaves the screen as it was: clear, as around the frame.
    if (frame_.transparent >= 0 && frame_.transparent < 256)
      levels_[frame_.transparent] = kGifClear;
    left_ = std::clamp(frame_.left, 0, w_);
    right_ = std::clamp(frame_.left + frame_.width, 0, w_);
    top_ = std::clamp(frame_.top, 0, gif.height);
    bottom_ = std::clamp(frame_.top + frame_.height, 0, gif.height);
    line_.resize(static_cast<std::size_t>(frame_.width));
    luma_.assign(static_cast<std::size_t>(w_), kGifClear);
    for (int y = 0; y < gif.height; ++y) {
      if (y < top_ || y >= bottom_) sink_.Row(y, luma_.data());
    }
  }

  common::Error Send() { return frame_.interlaced ? Interlaced() : InOrder(); }

 private:
  void Put(const std::uint8_t* line, int y) {
    for (int x = left_; x < right_; ++x) luma_[x] = levels_[line[x - frame_.left]];
    sink_.Row(y, luma_.data());
  }

  common::Error InOrder() {
    for (int r = 0; r < frame_.height; ++r) {
      const int y = frame_.top + r;
      if (y >= sink_.rowEnd) break;  // the rest was not wanted
      const LzwReader::Status status = lzw_.Read(line_.data(), frame_.width);
      if (status != LzwReader::Status::kOk) return LzwFault(status, 1);
      if (y >= top_ && y < bottom_) Put(line_.data(), y);
    }
    return {};
  }

  // An interlaced frame is held whole first.
  common::Error Interlaced() {
    std::vector<std::uint8_t> indices;
    if (common::Error e = DecodeGifFrame(bytes_, frame_, 1, indices)) return e;
    for (int y = top_; y < bottom_; ++y) {
      Put(indices.data() + static_cast<std::size_t>(y - frame_.top) * frame_.width, y);
    }
    return {};
  }

  std::string_view bytes_;
  RowSink& sink_;
  const GifFrame& frame_;
  int w_, left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
  LzwReader lzw_;
  std::uint8_t levels_[256];
  std::vector<std::uint8_t> line_, luma_;
};

// Frames shown together, drawn in turn; one past the first that does not
// decode ends them there, as a browser shows what came before it.
common::Error SendTogether(std::string_view bytes, const GifIndex& gif, RowSink& sink) {
  GifCanvas canvas(gif);
  for (std::size_t k = 0; k < gif.frames.size(); ++k) {
    if (common::Error e = canvas.Draw(bytes, k)) {
      if (k == 0) return e;
      break;
    }
  }
  const auto w = static_cast<std::size_t>(gif.width);
  for (int y = std::max(0, sink.rowBegin); y < std::min(gif.height, sink.rowEnd); ++y) {
    sink.Row(y, canvas.levels().data() + y * w);
  }
  return {};
}

}  // namespace

common::Error DecodeGif(std::string_view bytes, long long maxPixels, RowSink& sink) {
  GifIndex gif;
  if (common::Error e = IndexGif(bytes, maxPixels, GifWalk::kFirstMoment, gif)) return e;
  if (common::Error e = sink.Begin(gif.width, gif.height)) return e;
  if (gif.frames.size() > 1) return SendTogether(bytes, gif, sink);
  FrameRows rows(bytes, gif, sink);
  return rows.Send();
}

}  // namespace picture::detail
