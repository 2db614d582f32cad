/*
 * Encodes a raster as BMP or PNG in memory and writes the result to a file. SaveImageFile refuses
 * an empty image, EncodeImage picks the encoder by the options' format, and the finished bytes go
 * out in one atomic write. Both encoders share PackRow at depth 1, where index 0 is the back
 * colour and 1 the word colour; at other depths they write three bytes a pixel, in blue, green,
 * red order for BMP and red, green, blue for PNG.
 */
#include "screen/image_file.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "common/file_io.h"

namespace screen {
namespace {

// Low byte first, whatever the machine's own order, as BMP headers need; Put32 builds on this by
// writing its low half first.
void Put16(std::string& out, unsigned v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// One row as 1-bit indices, leftmost pixel in the high bit: 1 for word,
// 0 for anything else.
void PackRow(const Pixel* row, int width, Pixel word, unsigned char* out) {
  // Whole groups of eight need no bounds test; only the tail does.
  const int whole = width / 8;
  for (int i = 0; i < whole; ++i) {
    const Pixel* p = row + 8 * i;
    unsigned bits = 0;
    for (int b = 0; b < 8; ++b) bits = bits << 1 | (p[b] == word ? 1u : 0u);
    out[i] = static_cast<unsigned char>(bits);
  }
  if (width % 8 != 0) {
    unsigned bits = 0;
    // Runs to a full byte so that the pixels sit in its high bits. At width 10, x goes from 8 to
    // 15: two word pixels give 0xC0, and x < width keeps the other six from reading past the row.
    for (int x = whole * 8; x < whole * 8 + 8; ++x) {
      bits = bits << 1 | (x < width && row[x] == word ? 1u : 0u);
    }
    out[whole] = static_cast<unsigned char>(bits);
  }
}

void PutBgr(char* out, Pixel p) {
  out[0] = static_cast<char>(p & 0xFF);
  out[1] = static_cast<char>((p >> 8) & 0xFF);
  out[2] = static_cast<char>((p >> 16) & 0xFF);
}

// libpng hands back the pointer given to png_set_write_fn, here the caller's string.
void AppendToString(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

// The output is a string in memory, so there is nothing to flush.
void FlushNothing(png_structp) {}

// libpng reports errors by longjmp, so nothing with a destructor lives in
// this frame: the rows and the output belong to the caller.
bool WritePng(const Raster& image, const ImageOptions& options, const unsigned char* rows,
              std::size_t stride, std::string* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // The jump target must be set before the calls below, since a libpng error in any of them
  // returns here. png and info are not changed after setjmp, so both still hold their values for
  // the cleanup. On failure out may already hold part of a file, which EncodePng clears.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, &AppendToString, &FlushNothing);
  // A two-colour screen is long runs of equal bytes. zlib's default level
  // packs a full 4x screen to about 450 bytes in about 0.1 ms (level 1: twice
  // the size, 30% faster; level 9: 8% smaller, three times slower); filters
  // would only cost time.
  png_set_compression_level(png, 6);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  const bool twoColours = options.depth == 1;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), twoColours ? 1 : 8,
               twoColours ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (twoColours) {
    png_color palette[2];
    for (int i = 0; i < 2; ++i) {
      // The order must match PackRow, which writes 1 for word and 0 for the rest.
      const Pixel p = ToPixel(i == 0 ? options.back : options.word);
      palette[i] = {static_cast<png_byte>((p >> 16) & 0xFF), static_cast<png_byte>((p >> 8) & 0xFF),
                    static_cast<png_byte>(p & 0xFF)};
    }
    png_set_PLTE(png, info, palette, 2);
  }
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    png_write_row(png, const_cast<png_bytep>(rows + stride * static_cast<std::size_t>(y)));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string EncodeBmp(const Raster& image, const ImageOptions& options) {
  const bool twoColours = options.depth == 1;
  const auto width = static_cast<std::uint32_t>(image.width);
  // BMP rows are padded to a multiple of 4 bytes. At width 144 a two-colour row needs 18 bytes and
  // takes 20; at width 5 a 24-bit row needs 15 and takes 16.
  const std::uint32_t rowBytes = twoColours ? ((width + 31) / 32) * 4 : (width * 3 + 3) & ~3u;
  const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(image.height);
  // File header, info header and, with two colours, two palette entries of 4 bytes: pixels start
  // at 62 or 54.
  const std::uint32_t offset = 14 + 40 + (twoColours ? 2 * 4 : 0);
  std::string out;
  out.reserve(offset + imageBytes);
  out += "BM";
  Put32(out, offset + imageBytes);  // file size
  Put32(out, 0);                    // reserved
  Put32(out, offset);               // pixel data offset
  Put32(out, 40);                   // BITMAPINFOHEADER
  Put32(out, width);
  Put32(out, static_cast<std::uint32_t>(image.height));  // positive: bottom-up
  Put16(out, 1);                                         // planes
  Put16(out, twoColours ? 1 : 24);                       // bits per pixel
  Put32(out, 0);                                         // BI_RGB
  Put32(out, imageBytes);
  Put32(out, 2835);  // 72 dpi, in pixels per metre
  Put32(out, 2835);
  Put32(out, twoColours ? 2 : 0);  // colours used
  Put32(out, 0);                   // all of them important
  if (twoColours) {
    for (ColorValue c : {options.back, options.word}) {
      Put32(out, ToPixel(c) & 0xFFFFFF);  // blue, green, red, 0
    }
  }
  out.resize(offset + imageBytes, '\0');  // padding bytes stay zero
  // Taken only after the resize, which could move the string's buffer.
  char* dst = out.data() + offset;
  const Pixel word = ToPixel(options.word);
  // The raster's last row is written first, and dst advances by the padded length, which steps
  // over the zero bytes at each row's end.
  for (int y = image.height - 1; y >= 0; --y, dst += rowBytes) {
    const Pixel* row = image.row(y);
    if (twoColours) {
      PackRow(row, image.width, word, reinterpret_cast<unsigned char*>(dst));
    } else {
      for (int x = 0; x < image.width; ++x) PutBgr(dst + 3 * x, row[x]);
    }
  }
  return out;
}

std::string EncodePng(const Raster& image, const ImageOptions& options) {
  if (image.width <= 0 || image.height <= 0) return {};
  const bool twoColours = options.depth == 1;
  // PNG rows are padded only to a whole byte, so width 144 takes 18 bytes here against 20 in a
  // BMP.
  const std::size_t stride = twoColours ? (static_cast<std::size_t>(image.width) + 7) / 8
                                        : static_cast<std::size_t>(image.width) * 3;
  // Rows are built here, outside WritePng, so that a libpng error cannot jump past the vector's
  // destructor.
  std::vector<unsigned char> rows(stride * static_cast<std::size_t>(image.height));
  const Pixel word = ToPixel(options.word);
  for (int y = 0; y < image.height; ++y) {
    unsigned char* out = rows.data() + stride * static_cast<std::size_t>(y);
    const Pixel* row = image.row(y);
    if (twoColours) {
      PackRow(row, image.width, word, out);
    } else {
      for (int x = 0; x < image.width; ++x, out += 3) {
        out[0] = static_cast<unsigned char>((row[x] >> 16) & 0xFF);
        out[1] = static_cast<unsigned char>((row[x] >> 8) & 0xFF);
        out[2] = static_cast<unsigned char>(row[x] & 0xFF);
      }
    }
  }
  std::string out;
  out.reserve(1024);
  // A failed write leaves an empty string, which SaveImageFile reads as failure, never a truncated
  // PNG.
  if (!WritePng(image, options, rows.data(), stride, &out)) out.clear();
  return out;
}

std::string EncodeImage(const Raster& image, const ImageOptions& options) {
  return options.format == ImageFormat::kPng ? EncodePng(image, options)
                                             : EncodeBmp(image, options);
}

// Looks at the last four bytes alone, ignoring case, so A.PNG is a PNG while a name ending in
// .jpeg gives no format.
std::optional<ImageFormat> FormatOfName(const std::string& path) {
  if (path.size() < 4) return std::nullopt;
  std::string tail = path.substr(path.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (tail == ".png") return ImageFormat::kPng;
  if (tail == ".bmp") return ImageFormat::kBmp;
  return std::nullopt;
}

ImageOptions ImageOptionsForName(const std::string& path, ColorValue back, ColorValue word) {
  ImageOptions options;
  // A name with neither ending is encoded as BMP; the path itself is not changed. The depth keeps
  // the default of ImageOptions.
  options.format = FormatOfName(path).value_or(ImageFormat::kBmp);
  options.back = back;
  options.word = word;
  return options;
}

common::Error SaveImageFile(const std::string& path, const Raster& image,
                            const ImageOptions& options) {
  // Tested before encoding because EncodePng also returns nothing for an empty image, which would
  // otherwise be reported as out of memory.
  if (image.width <= 0 || image.height <= 0) return {common::ErrorKind::kEmptyImage};
  const std::string bytes = EncodeImage(image, options);
  // libpng fails on a valid image only when it runs out of memory.
  if (bytes.empty()) return {common::ErrorKind::kOutOfMemory};
  return common::WriteFileAtomically(path, bytes);
}

}  // namespace screen
