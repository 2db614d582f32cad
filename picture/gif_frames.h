// A GIF's frames: where each lies, its levels, its control block and where
// its codes start, found by giflib without decoding a pixel; and the canvas
// the frames are drawn on in turn, with their disposal, as browsers show
// them. The single-picture import and the animation import share both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "picture/gif_lzw.h"

namespace picture::detail {

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  int transparent = -1;      // the palette index that leaves the canvas as it was
  int disposal = 0;          // 2: back to the background after it; 3: to what was before
  int delayCs = 0;           // hundredths of a second
  std::uint8_t levels[256];  // palette levels; an index past the palette is black
  std::size_t data = 0;      // the first code sub-block
  int minCodeSize = 0;
};

struct GifIndex {
  int width = 0, height = 0;  // the logical screen
  std::vector<GifFrame> frames;
};

enum class GifWalk {
  // The frames shown at the first moment: up to and including the first
  // with a delay (or the last). Whatever stops the walk after the first
  // frame only ends this group early.
  kFirstMoment,
  // Every frame; any fault is an error naming its frame, and the frame
  // count and total pixel limits are checked before anything is decoded.
  kEvery,
};

// A kEvery walk of a file cut short (a kTruncated error) leaves the whole
// frames before the cut in out.
common::Error IndexGif(std::string_view bytes, long long maxPixels, GifWalk walk, GifIndex& out);

// The frame's faults worded as giflib words them; frame (from 1) is named
// when it is not 0.
common::Error GifFault(int giflibCode, bool ranOut, int frame);

// A code reader's fault, worded as giflib words its own.
common::Error LzwFault(LzwReader::Status status, int frame);

// The logical screen before any frame, and wherever a frame is not drawn,
// its pixel is transparent or disposal clears it: clear, which shows white
// as transparency does in every picture. The file's background colour is
// not drawn, as browsers do not draw it: around a smaller frame and under
// its transparent pixels alike the screen shows what was there.
inline constexpr std::uint8_t kGifClear = 255;

// The logical screen as levels, the frames drawn onto it in turn.
class GifCanvas {
 public:
  // Before the first frame: clear everywhere.
  explicit GifCanvas(const GifIndex& gif);

  // Decodes frame k (from 0, each after the one before) and draws it,
  // clipped to the screen, once the frame before is disposed of. A frame
  // that does not decode leaves the canvas as it was.
  common::Error Draw(std::string_view bytes, std::size_t k);

  const std::vector<std::uint8_t>& levels() const { return levels_; }

 private:
  // What frame k leaves for the next one, by its disposal.
  void Dispose(std::size_t k);

  const GifIndex& gif_;
  std::vector<std::uint8_t> levels_, saved_, indices_;
};

// Frame k's palette indices, whole and in row order (an interlaced frame's
// passes put in place).
common::Error DecodeGifFrame(std::string_view bytes, const GifFrame& frame, int number,
                             std::vector<std::uint8_t>& indices);

}  // namespace picture::detail
