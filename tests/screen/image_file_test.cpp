/*
 * Tests for writing a drawn surface as BMP or PNG and saving it under a name. Drawn builds the
 * surface through the pallet and the renderer, and Options carries the format, depth and the same
 * two colours to the encoder; the two have to agree, or a two-colour palette would not match the
 * pixels. Headers, palettes and padding are checked at fixed byte offsets. The pixels are then
 * read back with a separate decoder and compared one by one. The last tests cover the format a
 * name asks for and the files left on disk.
 */
#include "screen/image_file.h"

#include <gtest/gtest.h>

#include "rgb_reader.h"
#include "screen/geometry.h"
#include "screen/renderer.h"
#include "temp_dir.h"

namespace {

// Lowest byte first, as BMP stores its numbers. Each char goes through unsigned char, or a byte
// such as 0xC0 could turn negative and set the bits above it.
std::uint32_t U32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
unsigned U16(const std::string& b, std::size_t at) { return U32(b + "\0\0", at) & 0xFFFF; }
// Highest byte first, as PNG stores its numbers: 00 00 02 40 gives 576.
std::uint32_t BigU32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

// A colour as PNG and BMP palettes hold it: the three bytes in the given order.
std::string Bytes3(screen::ColorValue c, bool rgb) {
  const screen::Pixel p = screen::ToPixel(c);
  const char r = static_cast<char>(p >> 16), g = static_cast<char>(p >> 8),
             b = static_cast<char>(p);
  // PNG palettes start with red and BMP ones with blue, so kBack is 11 22 33 in one and 33 22 11
  // in the other.
  return rgb ? std::string{r, g, b} : std::string{b, g, r};
}

constexpr screen::ColorValue kBack = 0x00332211;  // red 0x11, green 0x22, blue 0x33
constexpr screen::ColorValue kWord = 0x00CCBBAA;

screen::ImageOptions Options(screen::ImageFormat format, int depth, screen::ColorValue back = kBack,
                             screen::ColorValue word = kWord) {
  return {format, depth, back, word};
}

// The surface the window would show for a full screen of varied dots.
screen::Raster Drawn(int scaleIndex, screen::ColorValue back, screen::ColorValue word) {
  // Six lines of 144 pairs cover the screen, leaving no band or column to the background.
  std::string text;
  for (int r = 0; r < 6; ++r) {
    for (int k = 0; k < 144; ++k) {
      char pair[3];
      std::snprintf(pair, sizeof pair, "%02X", (k * 37 + r * 101) & 0xFF);
      text += pair;
    }
    text += "\r\n";
  }
  screen::Raster pallet;
  screen::CreateBmpPallet(pallet, back, word);
  const auto g = screen::GeometryForScale(scaleIndex);
  screen::Raster surface(g.displayWidth, g.displayHeight);
  screen::DrawScreen(text, pallet, back, surface);
  return surface;
}

// At 1x a 1-bit row is 18 bytes and the first size where padding shows; at 4x
// it is 72 bytes and none is needed.
TEST(Bmp, TwoColourHeaderPaletteAndPaddedRows) {
  // A row is padded to a multiple of four bytes: 144 dots are 18 bytes and become 20, while 288
  // are 36 and stay so. The 62 bytes in front are 14 of file header, 40 of info header and two
  // palette entries of 4. At scale index 3 that makes 62 + 72 * 192 = 13886.
  const struct {
    int scaleIndex;
    std::uint32_t rowBytes, fileSize;
  } cases[] = {{0, 20, 62 + 20 * 48}, {1, 36, 62 + 36 * 96}, {3, 72, 13886}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scaleIndex);
    const screen::Raster surface = Drawn(c.scaleIndex, kBack, kWord);
    const std::string b = screen::EncodeBmp(surface, Options(screen::ImageFormat::kBmp, 1));
    ASSERT_EQ(b.size(), c.fileSize);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(U32(b, 2), c.fileSize);
    EXPECT_EQ(U32(b, 10), 62u);  // pixel offset, after a palette of two
    EXPECT_EQ(U32(b, 14), 40u);  // BITMAPINFOHEADER
    EXPECT_EQ(U32(b, 18), static_cast<std::uint32_t>(surface.width));
    EXPECT_EQ(U32(b, 22), static_cast<std::uint32_t>(surface.height));  // bottom-up
    EXPECT_EQ(U16(b, 26), 1u);                                          // planes
    EXPECT_EQ(U16(b, 28), 1u);                                          // bits per pixel
    EXPECT_EQ(U32(b, 30), 0u);                                          // BI_RGB
    // The image size counts the padding too.
    EXPECT_EQ(U32(b, 34), c.rowBytes * surface.height);
    EXPECT_EQ(U32(b, 46), 2u);                                                   // colours used
    // Each entry is blue, green, red and a zero byte, and the explicit length keeps those zeros.
    // Back comes first, so a set bit in the rows means the word colour.
    EXPECT_EQ(b.substr(54, 8), std::string("\x33\x22\x11\0\xCC\xBB\xAA\0", 8));  // back, word
    for (int y = 0; y < surface.height; ++y) {
      // Rows are stored from the bottom up, so y = 0 is the last row of the file.
      const std::size_t row = 62 + c.rowBytes * static_cast<std::size_t>(surface.height - 1 - y);
      for (int x = 0; x < surface.width; ++x) {
        // The leftmost pixel is the highest bit: x = 9 is bit 6 of byte 1.
        const bool bit = (static_cast<unsigned char>(b[row + x / 8]) >> (7 - x % 8)) & 1;
        ASSERT_EQ(bit, surface.at(x, y) == screen::ToPixel(kWord)) << x << "," << y;
      }
      // Runs for bytes 18 and 19 of the smallest size and not at all for the others. The widths
      // are multiples of 8, so no byte holds both pixels and padding.
      for (std::size_t pad = surface.width / 8; pad < c.rowBytes; ++pad) {
        ASSERT_EQ(b[row + pad], '\0') << "padding of row " << y;
      }
    }
  }
}

TEST(Bmp, TwentyFourBitOnRequest) {
  screen::Raster image(3, 2);  // rows of 9 bytes need 3 bytes of padding each
  image.pixels = {0xFF010203u, 0xFF040506u, 0xFF070809u, 0xFFA0B0C0u, 0xFFFFFFFFu, 0xFF000000u};
  const std::string b = screen::EncodeBmp(image, Options(screen::ImageFormat::kBmp, 24));
  // No palette at this depth, so the pixels follow the 54 header bytes directly, in two rows of
  // 12.
  ASSERT_EQ(b.size(), 54u + 2 * 12);
  EXPECT_EQ(U32(b, 10), 54u);
  EXPECT_EQ(U16(b, 28), 24u);
  EXPECT_EQ(U32(b, 34), 24u);
  EXPECT_EQ(U32(b, 46), 0u);
  // The file starts with the image's lower row, each pixel as blue, green, red: 0xFFA0B0C0 becomes
  // C0 B0 A0 and its top byte is dropped.
  EXPECT_EQ(b.substr(54, 12), std::string("\xC0\xB0\xA0\xFF\xFF\xFF\0\0\0\0\0\0", 12));
  EXPECT_EQ(b.substr(66, 12), std::string("\x03\x02\x01\x06\x05\x04\x09\x08\x07\0\0\0", 12));
}

TEST(Png, OneBitPaletteOfTwoEvenForEqualColours) {
  // With kBack as the word colour both entries are equal, and the palette must still have two.
  for (screen::ColorValue word : {kWord, kBack}) {
    SCOPED_TRACE(word == kBack ? "equal colours" : "two colours");
    const std::string p = screen::EncodePng(Drawn(3, kBack, word),
                                            Options(screen::ImageFormat::kPng, 1, kBack, word));
    // 8 bytes of signature, 25 of the IHDR chunk and 18 of a PLTE chunk with two colours. Checked
    // first because the lines below read at fixed offsets within them.
    ASSERT_GT(p.size(), 8u + 25 + 18);
    EXPECT_EQ(p.substr(1, 3), "PNG");
    EXPECT_EQ(p.substr(12, 4), "IHDR");
    EXPECT_EQ(BigU32(p, 16), 576u);
    EXPECT_EQ(BigU32(p, 20), 192u);
    EXPECT_EQ(p[24], 1);           // bit depth
    EXPECT_EQ(p[25], 3);           // palette colour type
    EXPECT_EQ(BigU32(p, 33), 6u);  // PLTE of two entries
    EXPECT_EQ(p.substr(37, 4), "PLTE");
    EXPECT_EQ(p.substr(41, 6), Bytes3(kBack, true) + Bytes3(word, true));
    // Unpacked, the picture is 192 rows of 72 bytes plus a filter byte each, 14,016 in all, so the
    // bound holds only if the data is really compressed.
    EXPECT_LT(p.size(), 2000u);  // a full screen of two colours is small
  }
}

// Every format and depth, read back by an independent decoder, gives the
// surface's pixels exactly, at every scale and with equal colours.
TEST(ImageFile, EveryEncodingReadsBackExact) {
  const struct {
    screen::ImageFormat format;
    int depth;
  } encodings[] = {{screen::ImageFormat::kBmp, 1},
                   {screen::ImageFormat::kBmp, 24},
                   {screen::ImageFormat::kPng, 1},
                   {screen::ImageFormat::kPng, 24}};
  for (const auto& e : encodings) {
    for (screen::ColorValue word : {kWord, kBack}) {
      for (int n = 0; n <= 3; ++n) {
        SCOPED_TRACE(std::string(e.format == screen::ImageFormat::kPng ? "png " : "bmp ") +
                     std::to_string(e.depth) + " scale " + std::to_string(n) +
                     (word == kBack ? " equal" : ""));
        const screen::Raster surface = Drawn(n, kBack, word);
        const std::string bytes =
            screen::EncodeImage(surface, Options(e.format, e.depth, kBack, word));
        const RgbImage read = ReadRgb(bytes);
        ASSERT_FALSE(read.rgb.empty());
        const unsigned char* px = read.rgb.data();
        // Both sizes must match before the loop, which walks the decoder's bytes by the surface's
        // pixel count.
        ASSERT_EQ(read.w, surface.width);
        ASSERT_EQ(read.h, surface.height);
        int wrong = 0;
        for (std::size_t i = 0; i < surface.pixels.size(); ++i) {
          // Packs red, green and blue the way ToPixel does, with 0xFF on top, so that the values
          // compare directly.
          const screen::Pixel p =
              0xFF000000u | px[3 * i] << 16 | px[3 * i + 1] << 8 | px[3 * i + 2];
          wrong += p != surface.pixels[i];
        }
        EXPECT_EQ(wrong, 0);
      }
    }
  }
}

TEST(ImageFile, FormatFromTheName) {
  // The ending after the last dot decides, in upper or lower case. A dot in the folder's name does
  // not count, a bare "bmp" has no ending, and ".png" is accepted with nothing in front of it.
  const struct {
    const char* name;
    std::optional<screen::ImageFormat> format;
  } cases[] = {{"a.bmp", screen::ImageFormat::kBmp},
               {"a.BMP", screen::ImageFormat::kBmp},
               {"dir.png/a.Png", screen::ImageFormat::kPng},
               {".png", screen::ImageFormat::kPng},
               {"a.jpg", std::nullopt},
               {"a.gif", std::nullopt},
               {"bmp", std::nullopt},
               {"a.bmp.txt", std::nullopt},
               {"-", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(screen::FormatOfName(c.name), c.format);
  }
}

TEST(ImageFile, TheWindowsSaveIsTwoColoursInTheNamedFormat) {
  TempDir dir;
  const screen::Raster surface = Drawn(1, kBack, kWord);
  // "out.img" names no known format and is written as BMP.
  for (const char* name : {"out.bmp", "out.PNG", "out.img"}) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(screen::SaveImageFile(dir / name, surface,
                                       screen::ImageOptionsForName(name, kBack, kWord)));
    const std::string bytes = ReadAll(dir / name);
    if (std::string(name) == "out.PNG") {
      EXPECT_EQ(bytes.substr(1, 3), "PNG");
      EXPECT_EQ(bytes[24], 1);
    } else {
      EXPECT_EQ(bytes.substr(0, 2), "BM");
      EXPECT_EQ(U16(bytes, 28), 1u);
    }
  }
  // A missing folder is reported and not created.
  EXPECT_EQ(screen::SaveImageFile(dir / "no/such/out.bmp", surface, {}).kind,
            common::ErrorKind::kNotFound);
  // Just the three files saved above: the failed save must leave nothing behind, nor may a good
  // one leave an extra file.
  EXPECT_EQ(dir.FileCount(), 3u);
}

}  // namespace
