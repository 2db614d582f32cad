// A JPEG's picture reduced eight times, from the DC coefficients of its
// first component alone: what libjpeg-turbo's 1/8 decode gives for a grey or
// YCbCr file read as grey, level for level, without holding the other
// coefficients: a progressive file's AC scans, most of its bytes, are passed
// over by their markers, where libjpeg decodes them all and holds two bytes
// for every coefficient.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "picture/source.h"

namespace picture::detail {

struct DcPicture {
  int width = 0;  // the picture's sides divided by 8, rounded up
  int height = 0;
  std::vector<std::uint8_t> levels;  // rows top to bottom
};

// True with the levels when the file is one the reader covers and every
// scan that holds DC coefficients decodes cleanly, up to the end marker:
// eight bits, Huffman coded, baseline, extended or progressive, one
// component or three read as YCbCr (ycc: what libjpeg decided from the
// file's markers), the first component not subsampled. The AC scans of a
// progressive file, which cannot change a level, are passed over; libjpeg's
// path lets a fault inside them pass at an eighth too. False for anything
// else, odd or broken, which is then libjpeg's to read or refuse;
// memoryBudget (bytes) bounds what the reader takes, checked before it
// takes it.
bool ReadJpegDc(std::string_view bytes, bool ycc, long long memoryBudget, DcPicture& out);

// Which reader a JPEG goes to; the tests and the fuzzer compare the two.
// kBest takes the DC reader where the sink reduces by 8, the file has
// several scans (progressive ones) and the reader covers it, libjpeg
// otherwise; kDc takes it for single-scan files too, and refuses
// (kUnsupported) what it does not read.
enum class JpegReader { kBest, kLibjpeg, kDc };
common::Error DecodeJpegWith(std::string_view bytes, long long maxPixels, RowSink& sink,
                             JpegReader reader);

}  // namespace picture::detail
