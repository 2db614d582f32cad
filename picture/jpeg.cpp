// JPEG through libjpeg-turbo, reduced while decoding (its DCT scaling) as far
// as the sink allows, only the wanted rows and columns read. libjpeg reports a
// fault by calling back; the callbacks here jump out of it, so every call into
// it sits in a function whose own locals have no destructors, with the C++
// objects it fills owned by the caller.
#include <jerror.h>
#include <setjmp.h>

#include <algorithm>
#include <cstdio>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "picture/jpeg_dc.h"
#include "picture/source.h"

namespace picture::detail {
namespace {

using common::PictureFault;
using common::PictureFormat;

// More scans than any real progressive JPEG has (they have about ten); a
// file of thousands of tiny scans would take minutes to decode.
constexpr int kMaxScans = 1000;
// The coefficient buffers of a progressive or multi-scan picture, the one
// large allocation libjpeg makes: two bytes a sample of every component,
// whatever the output needs. 64 MiB, or 20 times the file's size for a larger
// file: a real 14.7-megapixel 4:4:4 progressive photograph of 4.6 MB needs
// 88 MB, while a small file made to claim a large picture is still held to
// 64 MiB.
constexpr long kMinDecoderMemory = 64L * 1024 * 1024;
constexpr long kDecoderMemoryPerFileByte = 20;

long MemoryBudget(std::string_view bytes) {
  return std::max(kMinDecoderMemory, kDecoderMemoryPerFileByte * static_cast<long>(bytes.size()));
}

struct Job {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  jpeg_progress_mgr progress{};
  jmp_buf jump;
  common::Error error;
  char message[JMSG_LENGTH_MAX] = {};
};

Job& JobOf(j_common_ptr c) { return *static_cast<Job*>(c->client_data); }

void Stop(j_common_ptr c, PictureFault fault) {
  Job& job = JobOf(c);
  (*c->err->format_message)(c, job.message);
  job.error = common::BrokenPicture(PictureFormat::kJpeg, fault,
                                    fault == PictureFault::kTruncated ? "" : job.message);
  longjmp(job.jump, 1);
}

void OnError(j_common_ptr c) {
  if (c->err->msg_code == JERR_NO_BACKING_STORE || c->err->msg_code == JERR_OUT_OF_MEMORY) {
    Job& job = JobOf(c);
    job.error = common::Error{common::ErrorKind::kUnsupported};
    job.error.format = PictureFormat::kJpeg;
    job.error.detail = "needs more memory to decode than a file of its size may take";
    longjmp(job.jump, 1);
  }
  Stop(c, PictureFault::kOther);
}

// A progressive picture's AC scan holds one component's AC coefficients,
// which reach no pixel where the output does not use the component (the
// colour of a picture read as grey) or where its blocks are transformed
// from their DC coefficients alone (1 x 1, as at an eighth): bad data
// there cannot change a level.
bool CannotChangeALevel(const jpeg_decompress_struct& c) {
  if (!c.progressive_mode || c.Ss == 0 || c.comps_in_scan != 1) return false;
  const jpeg_component_info& scanned = *c.cur_comp_info[0];
  return !scanned.component_needed || scanned.DCT_scaled_size == 1;
}

// Warnings that mean pixels are missing or made up are refused; the rest
// (extraneous bytes between markers, an unknown JFIF version, ...) are the
// common harmless faults of real files and are let through, as is bad data
// that cannot change a level. A file that ends early is always refused.
void OnMessage(j_common_ptr c, int level) {
  if (level >= 0) return;
  switch (c->err->msg_code) {
    case JWRN_JPEG_EOF:
      Stop(c, PictureFault::kTruncated);
      break;
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
      if (!CannotChangeALevel(*reinterpret_cast<j_decompress_ptr>(c))) {
        Stop(c, PictureFault::kCorruptData);
      }
      break;
    default:
      break;
  }
}

void OnProgress(j_common_ptr c) {
  if (reinterpret_cast<j_decompress_ptr>(c)->input_scan_number > kMaxScans) {
    Job& job = JobOf(c);
    job.error = common::BrokenPicture(PictureFormat::kJpeg, PictureFault::kTooManyScans);
    longjmp(job.jump, 1);
  }
}

bool ReadHeader(Job& job, std::string_view bytes) {
  if (setjmp(job.jump)) return false;
  jpeg_create_decompress(&job.cinfo);
  job.cinfo.mem->max_memory_to_use = MemoryBudget(bytes);
  job.cinfo.progress = &job.progress;
  jpeg_mem_src(&job.cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&job.cinfo, TRUE) != JPEG_HEADER_OK) {
    job.error = common::BrokenPicture(PictureFormat::kJpeg, PictureFault::kBadHeader);
    return false;
  }
  return true;
}

bool Start(Job& job, int reduction) {
  if (setjmp(job.jump)) return false;
  j_decompress_ptr c = &job.cinfo;
  c->scale_num = 1;
  c->scale_denom = static_cast<unsigned>(reduction);
  // Luminance straight from the file where it holds it: the colour
  // components are then neither transformed nor converted.
  switch (c->jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
      c->out_color_space = JCS_GRAYSCALE;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      c->out_color_space = JCS_CMYK;
      break;
    default:
      break;
  }
  jpeg_start_decompress(c);
  return true;
}

bool Crop(Job& job, JDIMENSION& x, JDIMENSION& width) {
  if (setjmp(job.jump)) return false;
  jpeg_crop_scanline(&job.cinfo, &x, &width);
  return true;
}

bool Skip(Job& job, JDIMENSION rows) {
  if (setjmp(job.jump)) return false;
  if (rows > 0) jpeg_skip_scanlines(&job.cinfo, rows);
  return true;
}

bool ReadRow(Job& job, JSAMPROW row) {
  if (setjmp(job.jump)) return false;
  return jpeg_read_scanlines(&job.cinfo, &row, 1) == 1;
}

bool Finish(Job& job) {
  if (setjmp(job.jump)) return false;
  jpeg_finish_decompress(&job.cinfo);
  return true;
}

// Ink to light. Adobe's files store the inks inverted (255 is no ink), and
// libjpeg passes them on as stored.
void CmykToLuma(const std::uint8_t* in, std::uint8_t* out, int count, bool inverted) {
  for (int i = 0; i < count; ++i, in += 4) {
    const unsigned c = inverted ? in[0] : 255 - in[0], m = inverted ? in[1] : 255 - in[1];
    const unsigned y = inverted ? in[2] : 255 - in[2], k = inverted ? in[3] : 255 - in[3];
    out[i] = Luma((c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
  }
}

// The DC reader's levels, as the rows libjpeg would have given.
common::Error SendDc(const DcPicture& dc, RowSink& sink) {
  if (common::Error e = sink.Begin(dc.width, dc.height)) return e;
  for (int y = std::max(sink.rowBegin, 0); y < std::min(sink.rowEnd, dc.height); ++y) {
    sink.Row(y, dc.levels.data() + static_cast<std::size_t>(y) * dc.width);
  }
  return {};
}

// Eight bits, Huffman coded, and grey from the first component alone.
bool DcMayRead(const jpeg_decompress_struct& c) {
  return c.data_precision == 8 && !c.arith_code &&
         ((c.jpeg_color_space == JCS_GRAYSCALE && c.num_components == 1) ||
          (c.jpeg_color_space == JCS_YCbCr && c.num_components == 3));
}

}  // namespace

// JPEG lets fill bytes (0xFF) come before a marker, the first one too.
bool IsJpeg(std::string_view bytes) {
  const std::size_t marker = bytes.find_first_not_of('\xFF');
  return marker > 0 && marker != std::string_view::npos && bytes[marker] == '\xD8';
}

common::Error DecodeJpeg(std::string_view bytes, long long maxPixels, RowSink& sink) {
  return DecodeJpegWith(bytes, maxPixels, sink, JpegReader::kBest);
}

common::Error DecodeJpegWith(std::string_view bytes, long long maxPixels, RowSink& sink,
                             JpegReader reader) {
  // libjpeg wants the start marker first; fill bytes before it are allowed
  // by the format and dropped here.
  bytes.remove_prefix(bytes.find_first_not_of('\xFF') - 1);
  Job job;
  job.cinfo.err = jpeg_std_error(&job.errors);
  job.cinfo.client_data = &job;
  job.errors.error_exit = OnError;
  job.errors.emit_message = OnMessage;
  job.progress.progress_monitor = OnProgress;
  struct Destroy {
    Job& job;
    ~Destroy() { jpeg_destroy_decompress(&job.cinfo); }
  } destroy{job};
  std::vector<std::uint8_t> samples, luma;

  if (!ReadHeader(job, bytes)) return job.error;
  const j_decompress_ptr c = &job.cinfo;
  if (common::Error e =
          CheckSize(PictureFormat::kJpeg, c->image_width, c->image_height, maxPixels)) {
    return e;
  }
  const int reduction =
      sink.Reduction(static_cast<int>(c->image_width), static_cast<int>(c->image_height), 8);
  // A single-scan file is read as fast by libjpeg, whose Huffman decoding
  // is the faster; the DC reader's gain is in files of several scans.
  const bool dcFaster = jpeg_has_multiple_scans(c) || reader == JpegReader::kDc;
  if (reduction == 8 && reader != JpegReader::kLibjpeg && dcFaster && DcMayRead(*c)) {
    DcPicture dc;
    if (ReadJpegDc(bytes, c->jpeg_color_space == JCS_YCbCr, MemoryBudget(bytes), dc)) {
      return SendDc(dc, sink);
    }
  }
  if (reader == JpegReader::kDc) {
    common::Error error{common::ErrorKind::kUnsupported};
    error.format = PictureFormat::kJpeg;
    error.detail = "not read from its DC coefficients";
    return error;
  }
  if (!Start(job, reduction)) return job.error;
  const int width = static_cast<int>(c->output_width), height = static_cast<int>(c->output_height);
  if (common::Error e = sink.Begin(width, height)) return e;
  const int rowBegin = std::min(sink.rowBegin, height), rowEnd = std::min(sink.rowEnd, height);
  const int colBegin = std::min(sink.colBegin, width), colEnd = std::min(sink.colEnd, width);

  // libjpeg takes the edges of a cropped or skipped-to window for the
  // picture's own: the block smoothing of a progressive picture whose
  // refinement scans are missing reaches two blocks to each side, and fancy
  // upsampling one. Decoding two iMCUs more on every side keeps the wanted
  // pixels those of a full decode.
  const int imcuWidth = c->max_h_samp_factor * c->min_DCT_scaled_size;
  const int imcuHeight = c->max_v_samp_factor * c->min_DCT_scaled_size;
  const int decodeBegin = std::max(colBegin - 2 * imcuWidth, 0);
  const int decodeEnd = std::min(colEnd + 2 * imcuWidth, width);
  const int skip = std::max(rowBegin - 2 * imcuHeight, 0);
  JDIMENSION x = static_cast<JDIMENSION>(decodeBegin);
  JDIMENSION cropWidth = static_cast<JDIMENSION>(decodeEnd - decodeBegin);
  if (colEnd > colBegin && cropWidth < c->output_width && !Crop(job, x, cropWidth)) {
    return job.error;
  }
  if (!Skip(job, static_cast<JDIMENSION>(skip))) return job.error;
  const bool cmyk = c->out_color_space == JCS_CMYK;
  samples.resize(static_cast<std::size_t>(c->output_width) * c->output_components);
  luma.assign(static_cast<std::size_t>(width), 255);
  for (int y = skip; y < rowEnd; ++y) {
    if (!ReadRow(job, samples.data())) {
      return job.error ? job.error
                       : common::BrokenPicture(PictureFormat::kJpeg, PictureFault::kTruncated);
    }
    if (cmyk) {
      CmykToLuma(samples.data(), luma.data() + x, static_cast<int>(c->output_width),
                 c->saw_Adobe_marker);
    } else {
      std::copy_n(samples.data(), c->output_width, luma.data() + x);
    }
    if (y >= rowBegin) sink.Row(y, luma.data());
  }
  // A picture read to its end is checked to its end; one of which only some
  // rows were wanted is left there.
  if (rowBegin == 0 && rowEnd == height) {
    if (!Finish(job)) return job.error;
  }
  return {};
}

}  // namespace picture::detail
