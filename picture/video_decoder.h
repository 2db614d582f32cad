// The FFmpeg side of the video path, built as a module of its own that is
// loaded the first time a video comes: the libraries and the many codec
// libraries they pull in then cost a picture-only run (img2lvx on a PNG)
// neither start-up time nor memory. Only this interface crosses over; the
// placement and dots stay with the caller.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/error.h"
#include "picture/source.h"

namespace picture {
struct VideoInfo;
struct VideoTicks;
}  // namespace picture

namespace picture::detail {

// What a read hands its ticks to.
class TickSink {
 public:
  virtual ~TickSink() = default;
  // A fresh row sink for a picture about to be converted.
  virtual RowSink& Rows() = 0;
  // Tick k shows the picture last converted; same when no picture was
  // converted for it (the tick before showed the same frame). False stops.
  virtual bool Tick(int k, bool same) = 0;
};

class VideoDecoder {
 public:
  virtual ~VideoDecoder() = default;
  virtual common::Error Open(const std::string& path, long long maxPixels) = 0;
  virtual common::Error OpenBytes(std::string_view bytes, long long maxPixels) = 0;
  // reader (a picture::VideoReader) must outlive the decoder's reading.
  virtual common::Error OpenReader(const std::function<int(std::uint8_t*, int)>* reader,
                                   long long maxPixels) = 0;
  virtual void SetStallBudget(long long ms) = 0;
  virtual void Info(VideoInfo& info) const = 0;
  virtual common::Error Read(const VideoTicks& ticks, TickSink& sink,
                             const std::atomic<bool>* cancel) = 0;
  virtual common::Error FirstFrame(RowSink& sink) = 0;
};

// The module's one entry point.
using MakeVideoDecoder = VideoDecoder* (*)();
inline constexpr const char* kMakeVideoDecoderName = "qlvx_make_video_decoder";

}  // namespace picture::detail
