// Videos as frames: a time range of a video, sampled at a rate, each frame
// placed on the screen and turned into dots as a still picture is. FFmpeg's
// libraries read the containers and codecs; their own limits (probe size,
// analysis time, frame size, a time budget) are set so that no file makes a
// caller wait without end or take unbounded memory.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "picture/picture.h"
#include "picture/source.h"
#include "screen/dot_screen.h"
#include "screen/frames.h"

namespace picture {

// A video frame larger than this (8K and a little more) is refused before
// its decoder starts: frame threads hold several frames each.
inline constexpr long long kMaxVideoPixels = 36'000'000;

// The rates a range is sampled at, in frames a second; without one, the
// video's own, at most kDefaultVideoRateCap.
inline constexpr int kMinVideoRate = 1;
inline constexpr int kMaxVideoRate = 60;
inline constexpr int kDefaultVideoRateCap = 30;

// The libraries stop reading a file that gives no frame for this long (a
// VideoFile may be given another budget).
inline constexpr int kVideoStallSeconds = 10;

// A source read piece by piece, as the libraries ask: up to size bytes into
// buffer, the bytes given back; 0 at the end, or kVideoWaiting when none
// has come yet, which is asked again until the stall budget runs out. It is
// never asked to seek.
using VideoReader = std::function<int(std::uint8_t* buffer, int size)>;
inline constexpr int kVideoWaiting = -1;

// What the probe tells without decoding a frame.
struct VideoInfo {
  int width = 0, height = 0;
  long long durationMs = -1;  // -1: the container does not say
  double fps = 0;             // the stream's frame rate; 0 when unknown
  std::string codec;          // the codec's short name: "h264"
};

// A time range and the rate it is sampled at, as asked: endMs -1 for the
// video's end, rate 0 for the default.
struct VideoRange {
  long long startMs = 0;
  long long endMs = -1;
  int rate = 0;
};

// The range resolved against a video: tick k (from 0) is at startMs +
// k * 1000 / rate, and shows the last frame that starts at or before it.
struct VideoTicks {
  long long startMs = 0;
  long long endMs = -1;  // -1: to the end, which the container does not give
  int rate = 1;
  int count = -1;  // the ticks; -1 while the end is unknown
  common::Error error;
};

// "1:05.250" for 65250 ms ("0:00.000" for 0; hours as "1:02:03.000").
std::string VideoTimeText(long long ms);
// Seconds ("65.25") or m:ss.fff ("1:05.25", also h:mm:ss.fff) as
// milliseconds; nothing when the text is neither.
std::optional<long long> ParseVideoTime(std::string_view text);

// The default rate for a video of fps frames a second.
int DefaultVideoRate(double fps);

// Frames for a range at a rate: ceil(length * rate), at least one for a
// range that is not empty.
inline long long VideoFrameCount(long long lengthMs, int rate) {
  if (lengthMs <= 0 || rate <= 0) return 0;
  return (lengthMs * rate + 999) / 1000;
}

// kTooManyFrames when frames is over room, with the range's numbers.
inline common::Error CheckVideoFrames(long long frames, long long lengthMs, int rate,
                                      long long room) {
  if (frames <= room) return {};
  common::Error error{common::ErrorKind::kTooManyFrames};
  error.format = common::PictureFormat::kVideo;
  error.value = static_cast<std::uint64_t>(frames);
  error.limit = static_cast<std::uint64_t>(room < 0 ? 0 : room);
  error.millis = lengthMs;
  error.rate = rate;
  return error;
}

class VideoFile {
 public:
  VideoFile();
  ~VideoFile();
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  // A regular file by its name, read as the libraries need it.
  common::Error Open(const std::string& path, long long maxPixels = kMaxVideoPixels);
  // A whole file already in memory; bytes must outlive the object.
  common::Error OpenBytes(std::string_view bytes, long long maxPixels = kMaxVideoPixels);
  // A source that comes as it comes (a pipe, a stream being written).
  common::Error OpenReader(VideoReader reader, long long maxPixels = kMaxVideoPixels);

  // How long the libraries may read without a frame before they give up
  // with kVideoStalled (its limit the budget in whole seconds, rounded up);
  // kVideoStallSeconds until set, and kept across openings.
  void SetStallBudget(long long ms);

  const VideoInfo& info() const;

  // The range against this video: the rate defaulted, the end clamped to
  // the video's, an empty range (a start at or past the end) refused, and
  // more than room frames refused with the numbers (kTooManyFrames).
  VideoTicks Plan(const VideoRange& range, long long room = screen::kMaxFrames) const;

  // Each tick's frame, placed, to sink in order: same is true when it is the
  // same decoded frame as the tick before (whose levels are then given
  // again). The sink returns false to stop (no error then). Frames no tick
  // shows are not converted, and where the codec marks them as used by no
  // other, not decoded. A file that ends early or breaks gives the frame
  // (value, from 1) and time (millis) where it did; cancel, when set, stops
  // the libraries mid-read too.
  using GreySink = std::function<bool(int tick, const GreyScreen& grey, bool same)>;
  common::Error Read(const VideoTicks& ticks, const PlaceOptions& place, const GreySink& sink,
                     const std::atomic<bool>* cancel = nullptr);

  // The levels of the frame shown at ms (a preview), placed.
  common::Error GreyAt(long long ms, const PlaceOptions& place, GreyScreen& grey);

  // For the still-picture path: the first frame into a row sink.
  common::Error FirstFrame(detail::RowSink& sink);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// Every tick as dots, by ToDots (or SteadyDots with steady); progress is
// told the ticks done and returns false to stop (frames then empty, error
// kNone, stopped true).
struct VideoDots {
  std::vector<screen::DotScreen> frames;
  common::Error error;
  bool stopped = false;
};
VideoDots VideoToDots(VideoFile& video, const VideoTicks& ticks, const PlaceOptions& place,
                      const DotOptions& dots, bool steady,
                      const std::function<bool(int done)>& progress = {},
                      const std::atomic<bool>* cancel = nullptr);

// Whether bytes start as a container the video path reads (MP4/MOV, Matroska
// and WebM, AVI, FLV, Ogg, MPEG program and transport streams); a transport
// stream shows in its first 377 bytes, the others in their first 12.
bool LooksLikeVideo(std::string_view bytes);
// Whether path names a regular file that starts as a video; false for
// anything unreadable, and for a pipe or device, whose first bytes a look
// would take from the reader.
bool FileLooksLikeVideo(const std::string& path);

}  // namespace picture
