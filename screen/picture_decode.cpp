// DecodePicture: stb_image for PNG, BMP, GIF, JPEG and TGA, our own reader for
// PNM; both end in the same luminance picture.
#include <stb/stb_image.h>
#include <zlib.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "picture.h"
#include "picture_pnm.h"

namespace screen {
namespace {

using common::PictureFault;
using common::PictureFormat;

DecodeResult Fail(common::Error why) { return {{}, std::move(why)}; }
DecodeResult Fail(common::ErrorKind kind) { return Fail(common::Error{kind}); }
DecodeResult Broken(PictureFormat format, PictureFault fault, std::string detail = {}) {
  return Fail(common::BrokenPicture(format, fault, std::move(detail)));
}

bool StartsWith(std::string_view bytes, std::string_view magic) {
  return bytes.substr(0, magic.size()) == magic;
}

// The format a file claims by its signature. TGA has none: a file stb_image
// recognised without one of the others' signatures is a TGA.
PictureFormat ClaimedFormat(std::string_view bytes) {
  if (StartsWith(bytes, "\x89PNG\r\n\x1A\n")) return PictureFormat::kPng;
  if (StartsWith(bytes, "BM")) return PictureFormat::kBmp;
  if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a")) return PictureFormat::kGif;
  // stb_image, like JPEG itself, lets fill bytes (0xFF) come before a marker.
  const std::size_t marker = bytes.find_first_not_of('\xFF');
  if (marker > 0 && marker != std::string_view::npos && bytes[marker] == '\xD8')
    return PictureFormat::kJpeg;
  return PictureFormat::kUnknown;
}

// stb_image's reason for a failure, fit for a one-line message: an unknown
// PNG chunk is named by its type bytes, which may be anything.
std::string StbReason() {
  const char* reason = stbi_failure_reason();
  std::string text;
  for (const char* p = reason; p && *p && text.size() < 40; ++p) {
    text += (*p >= ' ' && *p <= '~') ? *p : '?';
  }
  return text.empty() ? "unreadable data" : text;
}

DecodeResult TooLarge(PictureFormat format, long long width, long long height,
                      long long maxPixels) {
  common::Error error{common::ErrorKind::kPictureTooLarge};
  error.format = format;
  error.width = width;
  error.height = height;
  error.limit = static_cast<std::uint64_t>(maxPixels);
  return Fail(error);
}

// Rec. 601 weights in integers, so that every build gives the same levels.
inline std::uint8_t Luma(unsigned r, unsigned g, unsigned b) {
  return static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000);
}

// A level seen through alpha over white.
inline std::uint8_t OverWhite(unsigned level, unsigned alpha) {
  return static_cast<std::uint8_t>((level * alpha + 255 * (255 - alpha) + 127) / 255);
}

std::uint32_t Be32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

std::uint32_t Le(std::string_view b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

// Walks a GIF's blocks up to the end of its first image's data. stb_image
// takes a short file's missing codes as the end of the picture.
bool FirstGifImageComplete(std::string_view b) {
  std::size_t at = 13;
  auto table = [&](unsigned flags) {
    if (flags & 0x80) at += 3u << ((flags & 7) + 1);
  };
  auto subBlocks = [&] {
    while (at < b.size()) {
      const std::size_t n = static_cast<unsigned char>(b[at]);
      at += 1 + n;
      if (n == 0) return at <= b.size();
    }
    return false;
  };
  if (b.size() < at) return false;
  table(static_cast<unsigned char>(b[10]));
  while (at < b.size()) {
    const unsigned char kind = static_cast<unsigned char>(b[at]);
    if (kind == 0x21) {  // an extension: label, then sub-blocks
      at += 2;
      if (!subBlocks()) return false;
    } else if (kind == 0x2C) {  // the image: descriptor, colours, code size, data
      if (at + 10 > b.size()) return false;
      table(static_cast<unsigned char>(b[at + 9]));
      at += 11;
      return subBlocks();
    } else {
      return false;
    }
  }
  return false;
}

// Walks a PNG's chunks to IEND. stb_image allocates a data chunk's stated
// length before it looks for the bytes, so a short file claiming gigabytes
// would cost that much memory before failing.
bool PngChunksComplete(std::string_view b) {
  std::size_t at = 8;
  while (at + 12 <= b.size()) {
    const std::size_t length = static_cast<std::size_t>(Be32(b, at));
    if (length > b.size() - at - 12) return false;
    if (b.compare(at + 4, 4, "IEND") == 0) return true;
    at += 12 + length;
  }
  return false;
}

// The bytes a PNG's header says its image data inflates to: per row a filter
// byte and the packed pixels; an interlaced picture is seven smaller ones.
// Zero for a header stb_image would not take.
std::uint64_t PngImageDataBytes(std::uint64_t width, std::uint64_t height, int depth, int colour,
                                bool interlaced) {
  // Samples a pixel by colour type: grey, -, RGB, palette index, grey and
  // alpha, -, RGBA.
  static constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
  if (colour < 0 || colour > 6 || kChannels[colour] == 0) return 0;
  const int channels = kChannels[colour];
  const std::uint64_t bits = static_cast<std::uint64_t>(channels) * depth;
  auto rows = [bits](std::uint64_t w, std::uint64_t h) -> std::uint64_t {
    return w && h ? h * (1 + (w * bits + 7) / 8) : 0;
  };
  if (!interlaced) return rows(width, height);
  // Adam7: each pass's first column and row, and its steps.
  static constexpr int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  std::uint64_t total = 0;
  for (const auto& [x0, y0, dx, dy] : kPass) {
    total += rows(width > static_cast<std::uint64_t>(x0) ? (width - x0 + dx - 1) / dx : 0,
                  height > static_cast<std::uint64_t>(y0) ? (height - y0 + dy - 1) / dy : 0);
  }
  return total;
}

// stb_image inflates all of a PNG's image data into a buffer it keeps doubling,
// whatever the header's size needs, and takes any excess: a file within the
// size cap can inflate to gigabytes. The data is inflated here first into a
// small buffer and only counted, so that it costs no more memory than this
// buffer, and stops as soon as it passes what the header needs by more than
// a little. Checks the
// zlib header as stb_image does (not the trailing checksum, which it ignores),
// and takes raw deflate data as it does for Apple's CgBI files. The chunks
// are known to be complete. Returns why the data is refused, or nothing.
// Some encoders leave a little data after the last row, and stb_image takes
// such files; this much excess is allowed them, enough for those and far
// too little to matter for memory.
constexpr std::uint64_t kPngExcessAllowed = 64 * 1024;

common::Error PngImageDataProblem(std::string_view b) {
  std::uint64_t needed = 0;
  bool raw = false;
  for (std::size_t at = 8; at + 12 <= b.size() && b.compare(at + 4, 4, "IEND") != 0;
       at += 12 + Be32(b, at)) {
    if (b.compare(at + 4, 4, "CgBI") == 0) raw = true;
    if (b.compare(at + 4, 4, "IHDR") == 0 && Be32(b, at) == 13 && needed == 0) {
      needed = PngImageDataBytes(Be32(b, at + 8), Be32(b, at + 12),
                                 static_cast<unsigned char>(b[at + 16]),
                                 static_cast<unsigned char>(b[at + 17]), b[at + 20] == 1);
    }
  }
  if (needed == 0) return common::BrokenPicture(PictureFormat::kPng, PictureFault::kBadHeader);

  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return {common::ErrorKind::kOutOfMemory};
  std::unique_ptr<z_stream, int (*)(z_stream*)> closer(&z, inflateEnd);
  std::vector<unsigned char> out(64 * 1024);
  unsigned char header[2];
  std::size_t headerBytes = raw ? 2 : 0;
  std::uint64_t produced = 0;
  bool ended = false;
  for (std::size_t at = 8; !ended && at + 12 <= b.size() && b.compare(at + 4, 4, "IEND") != 0;
       at += 12 + Be32(b, at)) {
    if (b.compare(at + 4, 4, "IDAT") != 0) continue;
    std::string_view data = b.substr(at + 8, Be32(b, at));
    // The two header bytes may be split over data chunks like the rest.
    while (headerBytes < 2 && !data.empty()) {
      header[headerBytes++] = static_cast<unsigned char>(data[0]);
      data.remove_prefix(1);
      if (headerBytes == 2 && !raw) {
        const bool deflate = (header[0] & 15) == 8, noDictionary = !(header[1] & 32);
        if ((header[0] * 256 + header[1]) % 31 != 0 || !deflate || !noDictionary) {
          return common::BrokenPicture(PictureFormat::kPng, PictureFault::kCorruptData);
        }
      }
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    // Inflating goes on while input is left, or while the buffer came back
    // full: output may still be owed after the last input byte.
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      const int status = inflate(&z, Z_NO_FLUSH);
      produced += out.size() - z.avail_out;
      if (produced > needed + kPngExcessAllowed) {
        return common::BrokenPicture(PictureFormat::kPng, PictureFault::kTooMuchData);
      }
      if (status == Z_STREAM_END) {
        ended = true;
      } else if (status != Z_OK && status != Z_BUF_ERROR) {
        return common::BrokenPicture(PictureFormat::kPng, PictureFault::kCorruptData);
      }
    } while (!ended && (z.avail_in > 0 || z.avail_out == 0));
  }
  if (!ended) return common::BrokenPicture(PictureFormat::kPng, PictureFault::kTruncated);
  if (produced < needed)
    return common::BrokenPicture(PictureFormat::kPng, PictureFault::kTruncated);
  return {};
}

// stb_image (2.27, as Debian ships it) trusts the Huffman tables too much: a
// table of more than 256 codes overruns its arrays, and a scan that uses a
// table never defined reads one that was never filled in. The markers are
// walked here the way stb_image reads them, before it sees the file.
bool JpegTablesSafe(std::string_view b) {
  auto at = [&b](std::size_t i) -> unsigned {
    return i < b.size() ? static_cast<unsigned char>(b[i]) : 0;  // stb_image reads zeros there
  };
  bool defined[2][4] = {};  // [DC, AC][table]
  bool progressive = false;
  std::size_t i = 0;
  while (i + 1 < b.size()) {
    if (at(i) != 0xFF) {  // coded data between markers
      ++i;
      continue;
    }
    const unsigned marker = at(i + 1);
    const std::size_t length = at(i + 2) << 8 | at(i + 3);
    if (marker == 0xD9) return true;
    if (marker == 0xFF) {
      ++i;
      continue;
    }
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      i += 2;  // a stuffed byte or a marker without a length
      continue;
    }
    if (marker == 0xC2) progressive = true;
    if (marker == 0xC4) {
      long left = static_cast<long>(length) - 2;
      i += 4;
      while (left > 0) {
        const unsigned kind = at(i) >> 4, table = at(i) & 15;
        unsigned codes = 0;
        for (int k = 1; k <= 16; ++k) codes += at(i + k);
        if (codes > 256) return false;
        if (kind <= 1 && table <= 3) defined[kind][table] = true;
        i += 17 + codes;
        left -= 17 + static_cast<long>(codes);
      }
      if (left != 0) return true;  // stb_image refuses the segment itself
      continue;
    }
    if (marker == 0xDA) {
      // Which tables this scan decodes with: a progressive scan uses the DC
      // table only for its first DC pass and the AC table only for AC bands.
      const unsigned count = at(i + 4);
      const std::size_t after = i + 5 + 2 * count;
      const unsigned start = at(after), refine = at(after + 2) >> 4;
      const bool dc = !progressive || (start == 0 && refine == 0);
      const bool ac = !progressive || start > 0;
      for (unsigned c = 0; c < count; ++c) {
        const unsigned tables = at(i + 6 + 2 * c);
        if (dc && (tables >> 4) <= 3 && !defined[0][tables >> 4]) return false;
        if (ac && (tables & 15) <= 3 && !defined[1][tables & 15]) return false;
      }
    }
    i += 2 + length;
  }
  return true;
}

// stb_image reads past the end of a BMP or TGA as zeros and of a JPEG as an
// empty scan, giving a picture with a black or grey part instead of an error.
// These formats say how much data they hold, so a short file is caught here.
bool LooksTruncated(std::string_view b, PictureFormat format) {
  if (format == PictureFormat::kBmp && b.size() >= 34) {
    const long long offset = Le(b, 10, 4);
    const std::uint32_t header = Le(b, 14, 4);
    const bool core = header == 12;
    const long long width = core ? Le(b, 18, 2) : static_cast<std::int32_t>(Le(b, 18, 4));
    long long height = core ? Le(b, 20, 2) : static_cast<std::int32_t>(Le(b, 22, 4));
    const long long bits = core ? Le(b, 24, 2) : Le(b, 28, 2);
    const std::uint32_t compression = core ? 0 : Le(b, 30, 4);
    if (height < 0) height = -height;
    const bool plain = compression == 0 || compression == 3 || compression == 6;
    return plain &&
           offset + (width * bits + 31) / 32 * 4 * height > static_cast<long long>(b.size());
  }
  if (format == PictureFormat::kTga && b.size() >= 18) {
    const int type = static_cast<unsigned char>(b[2]);
    if (type != 1 && type != 2 && type != 3) return false;  // run-length coded: no size known
    const long long mapBytes = b[1] ? Le(b, 5, 2) * ((Le(b, 7, 1) + 7) / 8) : 0;
    const long long pixelBytes = Le(b, 12, 2) * Le(b, 14, 2) * ((Le(b, 16, 1) + 7) / 8);
    return 18 + Le(b, 0, 1) + mapBytes + pixelBytes > static_cast<long long>(b.size());
  }
  if (format == PictureFormat::kJpeg) {
    // The image ends with its EOI marker after its last scan; an embedded
    // thumbnail's EOI comes before the main image's scan.
    const std::size_t scan = b.rfind("\xFF\xDA");
    const std::size_t end = b.rfind("\xFF\xD9");
    return end == std::string_view::npos || (scan != std::string_view::npos && end < scan);
  }
  if (format == PictureFormat::kGif) return !FirstGifImageComplete(b);
  if (format == PictureFormat::kPng) return !PngChunksComplete(b);
  return false;
}

}  // namespace

DecodeResult DecodePicture(std::string_view bytes, long long maxPixels) {
  if (bytes.empty()) return Fail(common::ErrorKind::kNotPicture);
  // No TGA starts like a PNM: its second byte, the colour-map type, is 0 or 1.
  if (detail::LooksLikePnm(bytes)) return detail::DecodePnm(bytes, maxPixels);
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    common::Error error{common::ErrorKind::kTooLarge};
    error.limit = INT_MAX;
    return Fail(error);
  }

  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  const PictureFormat claimed = ClaimedFormat(bytes);
  if (claimed == PictureFormat::kJpeg && !JpegTablesSafe(bytes)) {
    return Broken(PictureFormat::kJpeg, PictureFault::kOther, "bad Huffman table");
  }
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(data, size, &width, &height, &channels)) {
    if (claimed == PictureFormat::kUnknown) return Fail(common::ErrorKind::kNotPicture);
    if (claimed == PictureFormat::kBmp && bytes.size() >= 34 && Le(bytes, 14, 4) >= 40 &&
        (Le(bytes, 30, 4) == 1 || Le(bytes, 30, 4) == 2)) {
      common::Error error{common::ErrorKind::kUnsupported};
      error.format = PictureFormat::kBmp;
      error.detail = "run-length compressed";
      return Fail(error);
    }
    return Broken(claimed, PictureFault::kOther, StbReason());
  }
  const PictureFormat format = claimed != PictureFormat::kUnknown ? claimed : PictureFormat::kTga;
  if (width <= 0 || height <= 0) return Broken(format, PictureFault::kBadHeader);
  if (static_cast<long long>(width) * height > maxPixels) {
    return TooLarge(format, width, height, maxPixels);
  }
  if (LooksTruncated(bytes, format)) return Broken(format, PictureFault::kTruncated);
  if (format == PictureFormat::kPng) {
    if (common::Error problem = PngImageDataProblem(bytes)) return Fail(problem);
  }

  // Grey pictures stay grey (with alpha), so their levels are taken as they
  // are; colour ones come as RGBA and are weighed here.
  const int wanted = channels <= 2 ? 2 : 4;
  int w = 0, h = 0, ignored = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(data, size, &w, &h, &ignored, wanted), stbi_image_free);
  if (!pixels) return Broken(format, PictureFault::kOther, StbReason());
  if (w != width || h != height) return Broken(format, PictureFault::kCorruptData);

  Picture picture;
  picture.width = w;
  picture.height = h;
  const std::size_t count = static_cast<std::size_t>(w) * h;
  picture.luma.resize(count);
  const stbi_uc* p = pixels.get();
  std::uint8_t* out = picture.luma.data();
  if (wanted == 2) {
    for (std::size_t i = 0; i < count; ++i, p += 2) out[i] = OverWhite(p[0], p[1]);
  } else {
    for (std::size_t i = 0; i < count; ++i, p += 4) {
      const std::uint8_t level = Luma(p[0], p[1], p[2]);
      out[i] = p[3] == 255 ? level : OverWhite(level, p[3]);
    }
  }
  return {std::move(picture), {}};
}

}  // namespace screen
