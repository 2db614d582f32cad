/*
 * Checks the image writers from two sides: the BMP encoder's bytes against offsets and rows
 * spelled out by hand, and saved PNG and BMP files by decoding them with stb_image. Both tests use
 * one small image of six different colours, so that a swapped channel, row or column shows.
 */
#include "image_file.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/stat.h>

#include <cerrno>

#include "file_io.h"
#include "temp_dir.h"

namespace {

// Little-endian. The step through unsigned char matters: where char is signed, a byte of 0x80 or
// more would otherwise fill the higher bits with ones.
std::uint32_t U32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
unsigned U16(const std::string& b, std::size_t at) { return U32(b + "\0\0", at) & 0xFFFF; }

// A 3 x 2 image: rows of 9 bytes need 3 bytes of padding each.
screen::Raster Sample() {
  screen::Raster r(3, 2);
  r.pixels = {0xFF010203u, 0xFF040506u, 0xFF070809u, 0xFFA0B0C0u, 0xFFFFFFFFu, 0xFF000000u};
  return r;
}

TEST(Bmp, HeaderFieldsAndPaddedBottomUpRows) {
  const std::string b = screen::EncodeBmp(Sample());
  // 14 bytes of file header and 40 of info header, then two rows of 9 bytes rounded up to 12.
  ASSERT_EQ(b.size(), 54u + 2 * 12);
  EXPECT_EQ(b.substr(0, 2), "BM");
  EXPECT_EQ(U32(b, 2), b.size());  // file size
  EXPECT_EQ(U32(b, 10), 54u);      // pixel offset
  EXPECT_EQ(U32(b, 14), 40u);      // header size
  EXPECT_EQ(U32(b, 18), 3u);       // width
  EXPECT_EQ(U32(b, 22), 2u);       // height, positive: bottom-up
  EXPECT_EQ(U16(b, 26), 1u);       // planes
  EXPECT_EQ(U16(b, 28), 24u);      // bits per pixel
  EXPECT_EQ(U32(b, 30), 0u);       // BI_RGB, uncompressed
  EXPECT_EQ(U32(b, 34), 24u);      // image size
  // The last row comes first, as blue, green, red, then three zero bytes.
  EXPECT_EQ(b.substr(54, 12), std::string("\xC0\xB0\xA0\xFF\xFF\xFF\0\0\0\0\0\0", 12));
  EXPECT_EQ(b.substr(66, 12), std::string("\x03\x02\x01\x06\x05\x04\x09\x08\x07\0\0\0", 12));
}

TEST(ImageFile, PngAndBmpReadBackExact) {
  TempDir dir;
  for (const char* name : {"out.PNG", "out.bmp"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(screen::SaveImageFile(dir / name, Sample()), "");
    const std::string bytes = ReadAll(dir / name);
    // stb_image goes by content, not name, so a file in the wrong format would still decode; the
    // signature check catches it.
    EXPECT_EQ(bytes.substr(1, 3) == "PNG", std::string(name) == "out.PNG");
    int w = 0, h = 0, channels = 0;
    unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &w, &h, &channels, 3);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    const auto sample = Sample();
    for (int i = 0; i < 6; ++i) {
      const screen::Pixel p = 0xFF000000u | px[3 * i] << 16 | px[3 * i + 1] << 8 | px[3 * i + 2];
      EXPECT_EQ(p, sample.pixels[i]) << i;
    }
    stbi_image_free(px);
  }
  // A temporary file left behind by a save would raise the count.
  EXPECT_EQ(dir.FileCount(), 2u);
}

}  // namespace
