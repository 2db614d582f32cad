#include "image_file.h"

#include <algorithm>
#include <cctype>

#include "file_io.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace screen {
namespace {

void Put16(std::string& out, unsigned v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void AppendToString(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

}  // namespace

std::string EncodeBmp(const Raster& image) {
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(image.width) * 3 + 3) & ~3u;
  const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(image.height);
  const std::uint32_t offset = 14 + 40;
  std::string out;
  out.reserve(offset + imageBytes);
  out += "BM";
  Put32(out, offset + imageBytes);  // file size
  Put32(out, 0);                    // reserved
  Put32(out, offset);               // pixel data offset
  Put32(out, 40);                   // BITMAPINFOHEADER
  Put32(out, static_cast<std::uint32_t>(image.width));
  Put32(out, static_cast<std::uint32_t>(image.height));  // positive: bottom-up
  Put16(out, 1);                                         // planes
  Put16(out, 24);                                        // bits per pixel
  Put32(out, 0);                                         // BI_RGB
  Put32(out, imageBytes);
  Put32(out, 2835);  // 72 dpi, in pixels per metre
  Put32(out, 2835);
  Put32(out, 0);                          // colours used
  Put32(out, 0);                          // important colours
  out.resize(offset + imageBytes, '\0');  // padding bytes stay zero
  char* dst = out.data() + offset;
  for (int y = image.height - 1; y >= 0; --y, dst += rowBytes) {
    const Pixel* row = image.row(y);
    char* p = dst;
    for (int x = 0; x < image.width; ++x) {
      *p++ = static_cast<char>(row[x] & 0xFF);          // blue
      *p++ = static_cast<char>((row[x] >> 8) & 0xFF);   // green
      *p++ = static_cast<char>((row[x] >> 16) & 0xFF);  // red
    }
  }
  return out;
}

std::string EncodePng(const Raster& image) {
  std::string rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (Pixel p : image.pixels) {
    rgb.push_back(static_cast<char>((p >> 16) & 0xFF));
    rgb.push_back(static_cast<char>((p >> 8) & 0xFF));
    rgb.push_back(static_cast<char>(p & 0xFF));
  }
  std::string out;
  if (!stbi_write_png_to_func(&AppendToString, &out, image.width, image.height, 3, rgb.data(),
                              image.width * 3)) {
    out.clear();
  }
  return out;
}

bool IsPngName(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail == ".png";
}

std::string SaveImageFile(const std::string& path, const Raster& image) {
  if (image.width <= 0 || image.height <= 0) return "the image is empty";
  const std::string bytes = IsPngName(path) ? EncodePng(image) : EncodeBmp(image);
  if (bytes.empty()) return "the image could not be encoded";
  return common::WriteFileAtomically(path, bytes);
}

}  // namespace screen
