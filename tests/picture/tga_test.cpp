// TGA's fourth byte: what a TGA 2.0 extension area's Attributes Type says it
// is (0 to 2 no alpha, 3 alpha, 4 alpha already multiplied in), and for a
// file without one what the descriptor's attribute bits say, a fourth byte
// zero in every pixel then meaning an opaque picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/picture.h"

namespace {

void Put16(std::string& out, unsigned v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8 & 0xFF));
}

void Put32(std::string& out, unsigned v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A plain TGA of one row, top down, its pixels given as grey level and
// alpha: true colour of 32 bits, or grey of 16. attributesType below 0
// writes no extension area; extensionAt past the file moves the footer's
// offset there.
std::string Tga(const std::vector<std::pair<int, int>>& pixels, bool grey, int descriptorBits,
                int attributesType, std::size_t extensionAt = 0) {
  std::string out(18, '\0');
  out[2] = grey ? 3 : 2;
  out[12] = static_cast<char>(pixels.size());
  out[14] = 1;
  out[16] = grey ? 16 : 32;
  out[17] = static_cast<char>(0x20 | descriptorBits);
  for (const auto& [level, alpha] : pixels) {
    if (grey) {
      out.push_back(static_cast<char>(level));
    } else {
      out.append(3, static_cast<char>(level));
    }
    out.push_back(static_cast<char>(alpha));
  }
  if (attributesType < 0) return out;
  const std::size_t area = out.size();
  std::string extension(495, '\0');
  extension[0] = static_cast<char>(495 & 0xFF);
  extension[1] = static_cast<char>(495 >> 8);
  extension[494] = static_cast<char>(attributesType);
  out += extension;
  Put32(out, static_cast<unsigned>(extensionAt != 0 ? extensionAt : area));
  Put32(out, 0);
  out += std::string("TRUEVISION-XFILE.\0", 18);
  return out;
}

std::vector<std::uint8_t> Levels(const std::string& bytes) {
  const picture::DecodeResult r = picture::DecodePicture(bytes);
  EXPECT_FALSE(r.error);
  return r.picture.luma;
}

TEST(TgaAlpha, TheExtensionAreaSaysWhatTheFourthByteIs) {
  // Grey 100 clear, half and wholly covering.
  const std::vector<std::pair<int, int>> pixels = {{100, 0}, {100, 128}, {100, 255}};
  const std::vector<std::pair<int, int>> noAlpha = {{100, 0}, {100, 0}, {100, 0}};
  const std::vector<std::uint8_t> opaque = {100, 100, 100};
  const std::vector<std::uint8_t> straight = {255, 177, 100};
  const std::vector<std::uint8_t> premultiplied = {255, 227, 100};
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::uint8_t> levels;
  } cases[] = {
      {"type 0", Tga(pixels, false, 8, 0), opaque},
      {"type 1", Tga(pixels, false, 8, 1), opaque},
      {"type 2", Tga(pixels, false, 8, 2), opaque},
      {"type 3", Tga(pixels, false, 8, 3), straight},
      {"type 3, no attribute bits", Tga(pixels, false, 0, 3), straight},
      {"type 4", Tga(pixels, false, 8, 4), premultiplied},
      {"type 3, zero everywhere", Tga(noAlpha, false, 8, 3), {255, 255, 255}},
      {"grey, type 2", Tga(pixels, true, 8, 2), opaque},
      {"grey, type 4", Tga(pixels, true, 8, 4), premultiplied},
      // Without an extension area (or with one that cannot be), the
      // descriptor's bits say, and zero everywhere is opaque.
      {"none, attribute bits", Tga(pixels, false, 8, -1), straight},
      {"none, no attribute bits", Tga(pixels, false, 0, -1), opaque},
      {"none, zero everywhere", Tga(noAlpha, false, 8, -1), opaque},
      {"none, grey", Tga(pixels, true, 0, -1), straight},
      {"undefined type 9", Tga(pixels, false, 8, 9), straight},
      {"area past the file", Tga(pixels, false, 0, 3, 100000), opaque},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Levels(c.bytes), c.levels);
  }
}

}  // namespace
