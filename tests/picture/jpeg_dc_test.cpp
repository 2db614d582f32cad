// The JPEG DC reader against libjpeg-turbo's own 1/8 decode of the same
// file: the same levels, or both refuse.
#include "picture/jpeg_dc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error_words.h"
#include "picture/picture.h"
#include "temp_dir.h"

namespace {

using picture::detail::JpegReader;

// Every row at an eighth of the size.
class Eighth : public picture::detail::RowSink {
 public:
  int Reduction(int, int, int most) override { return most; }
  common::Error Begin(int w, int h) override {
    width = w;
    height = h;
    levels.assign(static_cast<std::size_t>(w) * h, 0);
    return {};
  }
  void Row(int y, const std::uint8_t* luma) override {
    std::copy(luma, luma + width, levels.begin() + static_cast<std::ptrdiff_t>(y) * width);
  }
  int width = 0, height = 0;
  std::vector<std::uint8_t> levels;
};

struct Read {
  Eighth rows;
  common::Error error;
};

Read ReadWith(const std::string& bytes, JpegReader reader) {
  Read read;
  read.error =
      picture::detail::DecodeJpegWith(bytes, picture::kMaxPicturePixels, read.rows, reader);
  return read;
}

std::string Jpeg(const std::string& name) {
  return ReadAll(std::string(TEST_DATA_DIR) + "/jpeg-dc/" + name);
}

TEST(JpegDc, LevelsEqualLibjpegsEighthOrBothRefuse) {
  const struct {
    std::string file;
    bool dc;  // the DC reader reads it; else libjpeg does
  } cases[] = {
      {"baseline-420.jpg", true},
      {"baseline-444.jpg", true},
      {"baseline-422.jpg", true},
      {"baseline-411.jpg", true},
      {"baseline-440.jpg", true},
      {"baseline-grey.jpg", true},
      {"baseline-restart-rows.jpg", true},
      {"baseline-restart-blocks.jpg", true},
      {"baseline-quality-100.jpg", true},
      {"progressive-420.jpg", true},
      {"progressive-444.jpg", true},
      {"progressive-422-restart.jpg", true},
      {"progressive-grey.jpg", true},
      {"progressive-magick.jpg", true},
      {"progressive-own-scans.jpg", true},
      {"sequential-three-scans.jpg", true},
      {"white.jpg", true},
      {"black.jpg", true},
      {"one-pixel.jpg", true},
      {"progressive-dc-only.jpg", false},
      {"arithmetic.jpg", false},
      {"rgb.jpg", false},
      {"cut-progressive.jpg", false},
      {"cut-baseline-no-end.jpg", false},
      // Found by the fuzzer: a scan naming the frame's components out of
      // their order, which libjpeg refuses.
      {"scan-components-out-of-order.jpg", false},
      // Bad data inside AC scans, which are passed over: the same levels.
      {"progressive-luma-ac-bad-codes.jpg", true},
      {"progressive-colour-ac-bad-codes.jpg", true},
      // libjpeg resynchronises at the restart; its course is its own.
      {"progressive-restart-out-of-order.jpg", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = Jpeg(c.file);
    const Read libjpeg = ReadWith(bytes, JpegReader::kLibjpeg);
    const Read dc = ReadWith(bytes, JpegReader::kDc);
    const Read best = ReadWith(bytes, JpegReader::kBest);
    EXPECT_EQ(!dc.error, c.dc) << Words(dc.error);
    if (!dc.error) {
      ASSERT_FALSE(libjpeg.error) << Words(libjpeg.error);
      EXPECT_EQ(dc.rows.width, libjpeg.rows.width);
      EXPECT_EQ(dc.rows.height, libjpeg.rows.height);
      EXPECT_EQ(dc.rows.levels, libjpeg.rows.levels);
    }
    EXPECT_EQ(Words(best.error), Words(libjpeg.error));
    EXPECT_EQ(best.rows.levels, libjpeg.rows.levels);
  }
}

// Bad data is refused where it can change a level, at full size too, and
// let pass where it cannot: the colour of a picture read as grey.
TEST(JpegDc, BadAcDataIsRefusedOnlyWhereItReachesALevel) {
  const picture::DecodeResult luma =
      picture::DecodePicture(Jpeg("progressive-luma-ac-bad-codes.jpg"));
  EXPECT_EQ(Words(luma.error),
            "broken JPEG file (corrupt image data): Corrupt JPEG data: bad Huffman code");
  const picture::DecodeResult colour =
      picture::DecodePicture(Jpeg("progressive-colour-ac-bad-codes.jpg"));
  ASSERT_FALSE(colour.error) << Words(colour.error);
  EXPECT_EQ(colour.picture.luma, picture::DecodePicture(Jpeg("progressive-420.jpg")).picture.luma);
}

}  // namespace
