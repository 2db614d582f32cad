// PNG through libpng, row by row into the sink. libpng reports a fault by
// jumping back to a setjmp; every call into it sits in a function whose own
// locals have no destructors, with the C++ objects it fills owned by the caller.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "picture/source.h"

namespace picture::detail {
namespace {

using common::PictureFault;
using common::PictureFormat;

// Some encoders leave a little data after the last row, and decoders commonly
// take such files; this much excess is allowed them, enough for those and far
// too little to matter.
constexpr std::uint64_t kExcessAllowed = 64 * 1024;
// libpng keeps two or three rows of the file's own depth; one longer than
// this (a 2-million-pixel row of 64-bit colour) would cost too much memory.
constexpr std::size_t kMaxRowBytes = 16 * 1024 * 1024;
// Text, profiles and other ancillary chunks libpng holds or inflates.
constexpr png_alloc_size_t kMaxChunkBytes = 8 * 1024 * 1024;
// ... and how many of them (text, suggested palettes, unknown chunks) it keeps.
constexpr png_uint_32 kMaxCachedChunks = 256;

struct Job {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string_view bytes;
  std::size_t at = 0;
  std::size_t ranOutAt = std::string_view::npos;  // where a read found too few bytes
  bool extraData = false;
  char message[160] = {};
};

void OnError(png_structp png, png_const_charp text) {
  Job& job = *static_cast<Job*>(png_get_error_ptr(png));
  std::snprintf(job.message, sizeof job.message, "%s", text);
  png_longjmp(png, 1);
}

void OnWarning(png_structp png, png_const_charp text) {
  Job& job = *static_cast<Job*>(png_get_error_ptr(png));
  if (std::strstr(text, "Extra compressed data") || std::strstr(text, "Too much image data") ||
      std::strstr(text, "Too many IDATs")) {
    job.extraData = true;
  }
}

void OnRead(png_structp png, png_bytep out, png_size_t n) {
  Job& job = *static_cast<Job*>(png_get_io_ptr(png));
  if (n > job.bytes.size() - job.at) {
    job.ranOutAt = job.at;
    png_error(png, "the file ends early");
  }
  std::memcpy(out, job.bytes.data() + job.at, n);
  job.at += n;
}

common::Error Failure(const Job& job) {
  const std::string text = job.message;
  auto has = [&text](const char* words) { return text.find(words) != std::string::npos; };
  PictureFault fault = PictureFault::kOther;
  if (job.ranOutAt != std::string_view::npos || has("Not enough image data")) {
    fault = PictureFault::kTruncated;
  } else if (has("CRC error") || has("incorrect data check")) {
    fault = PictureFault::kBadChecksum;
  } else if (has("IHDR") || has("Invalid image") || has("Image width") || has("Image height")) {
    fault = PictureFault::kBadHeader;
  } else if (has("invalid") || has("incorrect") || has("Decompression error") ||
             has("bad adaptive filter") || has("unexpected end of")) {
    fault = PictureFault::kCorruptData;
  }
  if (fault == PictureFault::kTruncated) return common::BrokenPicture(PictureFormat::kPng, fault);
  return common::BrokenPicture(PictureFormat::kPng, fault, text);
}

bool ReadHeader(Job& job) {
  if (setjmp(png_jmpbuf(job.png))) return false;
  png_set_read_fn(job.png, &job, OnRead);
  png_set_user_limits(job.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_chunk_malloc_max(job.png, kMaxChunkBytes);
  png_set_chunk_cache_max(job.png, kMaxCachedChunks);
  png_set_crc_action(job.png, PNG_CRC_DEFAULT, PNG_CRC_ERROR_QUIT);
  png_read_info(job.png, job.info);
  return true;
}

// Palettes, low depths and tRNS become 8-bit grey or colour, each with alpha
// where the file has transparency; 16-bit samples are rounded to 8.
bool Transform(Job& job, int& channels, std::size_t& rowBytes) {
  if (setjmp(png_jmpbuf(job.png))) return false;
  png_set_expand(job.png);
  png_set_scale_16(job.png);
  png_read_update_info(job.png, job.info);
  channels = png_get_channels(job.png, job.info);
  rowBytes = png_get_rowbytes(job.png, job.info);
  return true;
}

bool ReadRow(Job& job, png_bytep row) {
  if (setjmp(png_jmpbuf(job.png))) return false;
  png_read_row(job.png, row, nullptr);
  return true;
}

bool ReadEnd(Job& job) {
  if (setjmp(png_jmpbuf(job.png))) return false;
  png_read_end(job.png, nullptr);
  return true;
}

void ToLuma(const std::uint8_t* in, std::uint8_t* out, int count, int channels, int step) {
  for (int i = 0; i < count; ++i, in += channels, out += step) {
    switch (channels) {
      case 1:
        *out = in[0];
        break;
      case 2:
        *out = OverWhite(in[0], in[1]);
        break;
      case 3:
        *out = Luma(in[0], in[1], in[2]);
        break;
      default: {
        const std::uint8_t level = Luma(in[0], in[1], in[2]);
        *out = in[3] == 255 ? level : OverWhite(level, in[3]);
      }
    }
  }
}

std::uint32_t Be32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

// Where the last whole IDAT chunk ends: a file cut after it has every pixel.
std::size_t ImageDataEnd(std::string_view b) {
  std::size_t end = 0;
  for (std::size_t at = 8; at + 12 <= b.size();) {
    const std::size_t length = Be32(b, at);
    if (length > b.size() - at - 12) break;
    if (b.compare(at + 4, 4, "IDAT") == 0) end = at + 12 + length;
    at += 12 + length;
  }
  return end;
}

// libpng stops at the first byte of image data past the last row and only
// warns. How far past is counted here, with a small buffer so that it costs
// no memory, and refused beyond the allowance: a file a decoder inflated
// whole could otherwise make gigabytes from a few kilobytes.
bool TooMuchImageData(std::string_view b, std::uint64_t needed) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return true;
  std::unique_ptr<z_stream, int (*)(z_stream*)> closer(&z, inflateEnd);
  std::vector<unsigned char> out(64 * 1024);
  std::uint64_t produced = 0;
  for (std::size_t at = 8; at + 12 <= b.size() && Be32(b, at) <= b.size() - at - 12;
       at += 12 + Be32(b, at)) {
    if (b.compare(at + 4, 4, "IDAT") != 0) continue;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(b.data() + at + 8));
    z.avail_in = Be32(b, at);
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      const int status = inflate(&z, Z_NO_FLUSH);
      produced += out.size() - z.avail_out;
      if (produced > needed + kExcessAllowed) return true;
      if (status == Z_STREAM_END) return false;
      if (status != Z_OK && status != Z_BUF_ERROR) return false;
    } while (z.avail_in > 0 || z.avail_out == 0);
  }
  return false;
}

// The bytes the header says the image data inflates to: per row a filter byte
// and the packed pixels; an interlaced picture is seven smaller ones.
std::uint64_t ImageDataBytes(std::uint64_t width, std::uint64_t height, int bitsPerPixel,
                             bool interlaced) {
  auto rows = [bitsPerPixel](std::uint64_t w, std::uint64_t h) -> std::uint64_t {
    return w && h ? h * (1 + (w * bitsPerPixel + 7) / 8) : 0;
  };
  if (!interlaced) return rows(width, height);
  std::uint64_t total = 0;
  for (int pass = 0; pass < 7; ++pass) {
    total += rows(PNG_PASS_COLS(width, pass), PNG_PASS_ROWS(height, pass));
  }
  return total;
}

// Where a chunk starts whose length claims more than the file has left
// (npos if none does): libpng would take the memory it claims before finding
// the file too short. The image data and the end chunk are read as they
// stream, and a file cut in them is libpng's to judge. afterImage tells
// whether image data came before it.
std::size_t ChunkPastEnd(std::string_view b, bool& afterImage) {
  std::size_t at = 8;
  afterImage = false;
  while (b.size() - at >= 8) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data()) + at;
    const std::uint32_t length =
        static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    const std::string_view type = b.substr(at + 4, 4);
    const std::size_t left = b.size() - at - 8;
    if (type == "IEND") break;
    if (length > left) return type == "IDAT" ? std::string_view::npos : at;
    afterImage = afterImage || type == "IDAT";
    at += 8 + length + std::min<std::size_t>(4, left - length);
  }
  return std::string_view::npos;
}

}  // namespace

bool IsPng(std::string_view bytes) { return bytes.substr(0, 8) == "\x89PNG\r\n\x1A\n"; }

common::Error DecodePng(std::string_view bytes, long long maxPixels, RowSink& sink) {
  // Apple's iPhone files look like PNGs but hold raw deflate data and
  // reordered colours; no standard decoder reads them.
  if (bytes.size() >= 16 && bytes.compare(12, 4, "CgBI") == 0) {
    return common::BrokenPicture(PictureFormat::kPng, PictureFault::kAppleCgbi);
  }
  // A file cut in a chunk after its image data is read up to that chunk,
  // as a file cut there would be.
  bool afterImage = false;
  if (const std::size_t cut = ChunkPastEnd(bytes, afterImage); cut != std::string_view::npos) {
    if (!afterImage) return common::BrokenPicture(PictureFormat::kPng, PictureFault::kTruncated);
    bytes = bytes.substr(0, cut);
  }
  Job job;
  job.bytes = bytes;
  job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, OnError, OnWarning);
  if (!job.png) return {common::ErrorKind::kOutOfMemory};
  job.info = png_create_info_struct(job.png);
  struct Destroy {
    Job& job;
    ~Destroy() { png_destroy_read_struct(&job.png, &job.info, nullptr); }
  } destroy{job};
  if (!job.info) return {common::ErrorKind::kOutOfMemory};
  std::vector<std::uint8_t> row, luma, whole;

  if (!ReadHeader(job)) return Failure(job);
  const long long width = png_get_image_width(job.png, job.info);
  const long long height = png_get_image_height(job.png, job.info);
  if (common::Error e = CheckSize(PictureFormat::kPng, width, height, maxPixels)) return e;
  const int fileBits = png_get_bit_depth(job.png, job.info) * png_get_channels(job.png, job.info);
  if (static_cast<std::uint64_t>(width) * fileBits / 8 > kMaxRowBytes) {
    common::Error error{common::ErrorKind::kUnsupported};
    error.format = PictureFormat::kPng;
    error.detail = "rows of over 16 MB";
    return error;
  }
  const bool interlaced = png_get_interlace_type(job.png, job.info) != PNG_INTERLACE_NONE;
  int channels = 0;
  std::size_t rowBytes = 0;
  if (!Transform(job, channels, rowBytes)) return Failure(job);
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  if (common::Error e = sink.Begin(w, h)) return e;
  row.resize(rowBytes);
  luma.assign(static_cast<std::size_t>(w), 255);

  int rowsRead = 0;
  if (!interlaced) {
    const int rowEnd = std::min(sink.rowEnd, h);
    for (int y = 0; y < rowEnd; ++y, ++rowsRead) {
      if (!ReadRow(job, row.data())) return Failure(job);
      if (y < sink.rowBegin) continue;
      ToLuma(row.data(), luma.data(), w, channels, 1);
      sink.Row(y, luma.data());
    }
  } else {
    // Adam7's passes each hold a sparse part of the picture, so rows are
    // only whole once the last pass is in: the picture is held as levels.
    whole.assign(static_cast<std::size_t>(w) * h, 255);
    for (int pass = 0; pass < 7; ++pass) {
      const int cols = static_cast<int>(PNG_PASS_COLS(width, pass));
      const int rows = static_cast<int>(PNG_PASS_ROWS(height, pass));
      if (cols == 0 || rows == 0) continue;
      for (int r = 0; r < rows; ++r) {
        if (!ReadRow(job, row.data())) return Failure(job);
        const std::size_t y = PNG_ROW_FROM_PASS_ROW(r, pass);
        ToLuma(row.data(), whole.data() + y * w + PNG_PASS_START_COL(pass), cols, channels,
               PNG_PASS_COL_OFFSET(pass));
      }
    }
    rowsRead = h;
    for (int y = std::max(0, sink.rowBegin); y < std::min(sink.rowEnd, h); ++y) {
      sink.Row(y, whole.data() + static_cast<std::size_t>(y) * w);
    }
  }
  if (rowsRead < h) return {};  // the rest was not wanted
  // The end is read for its checksums; a file cut after the last image data
  // chunk has every pixel and is taken.
  if (!ReadEnd(job) && !(job.ranOutAt != std::string_view::npos &&
                         job.ranOutAt >= ImageDataEnd(bytes) && ImageDataEnd(bytes) > 0)) {
    return Failure(job);
  }
  if (job.extraData &&
      TooMuchImageData(bytes, ImageDataBytes(width, height, fileBits, interlaced))) {
    return common::BrokenPicture(PictureFormat::kPng, PictureFault::kTooMuchData);
  }
  return {};
}

}  // namespace picture::detail
