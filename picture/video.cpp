/*
 * Reads videos through a decoder that lives in a separately loaded module, and turns their
 * pictures into dot screens. A VideoFile has to be opened first, from a path, bytes or a reader;
 * that makes the decoder and fills in the info from which Plan works out the rate, range and
 * number of ticks. Read then drives the decoder, whose rows pass through PlacingSink into a
 * Placer, and each tick's grey screen goes to the caller's callback. VideoToDots runs this whole
 * path and collects the dots, while the remaining functions convert times, choose a rate and
 * recognise video files by their first bytes.
 */
#include "picture/video.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <new>

#include "common/file_io.h"
#include "picture/placer.h"
#include "picture/steady.h"
#include "picture/video_decoder.h"

namespace picture {
namespace {

using common::ErrorKind;
using common::PictureFault;
using common::PictureFormat;

common::Error VideoError(ErrorKind kind) {
  common::Error error{kind};
  error.format = PictureFormat::kVideo;
  return error;
}

common::Error Broken(PictureFault fault) {
  return common::BrokenPicture(PictureFormat::kVideo, fault);
}

// The module beside the program: where the package installs it, relative to
// the program's own folder, or in the build tree the program was built in.
detail::MakeVideoDecoder LoadModule() {
  static detail::MakeVideoDecoder make = nullptr;
  static std::once_flag once;
  // The search runs once per process, and a failed one is remembered too: later calls get null
  // without looking again. The module that is found is not closed, so the pointer stays good.
  std::call_once(once, [] {
    char self[4096];
    // readlink writes no terminating zero, so one byte is kept back for it.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return;
    self[n] = 0;
    std::string dir(self);
    // Keeps the slash, so that the relative paths can be appended as they are: "/usr/bin/prog"
    // becomes "/usr/bin/".
    dir.erase(dir.rfind('/') + 1);
    for (const char* relative :
         {QLVX_VIDEO_MODULE_FROM_BIN, "../picture/" QLVX_VIDEO_MODULE_NAME,
          "../../picture/" QLVX_VIDEO_MODULE_NAME, "../../../picture/" QLVX_VIDEO_MODULE_NAME}) {
      const std::string path = dir + relative;
      if (access(path.c_str(), R_OK) != 0) continue;
      // RTLD_NOW resolves the module's functions at once, so a library it lacks shows up here as a
      // failed load and not in the middle of decoding. After a failure, or when the maker function
      // is not found, the next place is tried.
      if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        make = reinterpret_cast<detail::MakeVideoDecoder>(
            dlsym(module, detail::kMakeVideoDecoderName));
        if (make) return;
      }
    }
  });
  return make;
}

common::Error NoLibraries() {
  common::Error error = VideoError(ErrorKind::kNoDecoder);
  error.detail = "FFmpeg";
  return error;
}

// Loads the decoder module, makes a decoder with the stall budget and opens
// it the way the caller asks; a failed open leaves no decoder behind, but
// what was learned of the video on the way stays in info.
template <class OpenFn>
common::Error StartDecoder(std::unique_ptr<detail::VideoDecoder>& decoder, VideoInfo& info,
                           long long stallMs, OpenFn open) {
  const detail::MakeVideoDecoder make = LoadModule();
  if (!make) return NoLibraries();
  decoder.reset(make());
  if (!decoder) return {ErrorKind::kOutOfMemory};
  decoder->SetStallBudget(stallMs);
  common::Error error = open(*decoder);
  // Has to come before the reset, which destroys the decoder that is being asked.
  decoder->Info(info);
  if (error) decoder.reset();
  return error;
}

// Each converted picture placed; the levels go to the grey sink.
class PlacingSink : public detail::TickSink {
 public:
  PlacingSink(const PlaceOptions& place, const VideoFile::GreySink& sink)
      : place_(place), sink_(sink) {}
  detail::RowSink& Rows() override {
    // Each picture gets a fresh placer, so nothing of the one before it is left in the result.
    placer_.emplace(place_);
    return *placer_;
  }
  bool Tick(int k, bool same) override {
    // When the picture is the same, grey_ still holds the earlier result and is sent again without
    // being placed anew.
    if (!same && placer_) grey_ = placer_->Result();
    return sink_(k, grey_, same);
  }

 private:
  // Both are references, so the caller's options and callback must outlive this sink; Read keeps
  // it for the length of one call.
  const PlaceOptions& place_;
  const VideoFile::GreySink& sink_;
  std::optional<detail::Placer> placer_;
  GreyScreen grey_{};
};

}  // namespace

struct VideoFile::State {
  std::unique_ptr<detail::VideoDecoder> decoder;
  VideoInfo info;
  long long stallMs = kVideoStallSeconds * 1000LL;
  VideoReader reader;
};

void VideoFile::SetStallBudget(long long ms) {
  // Kept in the state even when nothing is open, so that the next open uses it. Negative budgets
  // count as 0.
  state_->stallMs = std::max(0LL, ms);
  if (state_->decoder) state_->decoder->SetStallBudget(state_->stallMs);
}

VideoFile::VideoFile() : state_(std::make_unique<State>()) {}
// Defaulted here and not in the header because destroying the state needs the full definition of
// State.
VideoFile::~VideoFile() = default;

const VideoInfo& VideoFile::info() const { return state_->info; }

common::Error VideoFile::Open(const std::string& path, long long maxPixels) {
  // Cleared before anything can fail, so a failed open does not leave the previous video readable.
  state_->decoder.reset();
  state_->info = {};
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    return common::ErrorFromErrno(errno, path, ErrorKind::kReadFailed);
  }
  if (!S_ISREG(st.st_mode)) return common::NotRegular(path, st.st_mode);
  return StartDecoder(state_->decoder, state_->info, state_->stallMs,
                      [&](detail::VideoDecoder& d) { return d.Open(path, maxPixels); });
}

common::Error VideoFile::OpenBytes(std::string_view bytes, long long maxPixels) {
  state_->decoder.reset();
  state_->info = {};
  return StartDecoder(state_->decoder, state_->info, state_->stallMs,
                      [&](detail::VideoDecoder& d) { return d.OpenBytes(bytes, maxPixels); });
}

common::Error VideoFile::OpenReader(VideoReader reader, long long maxPixels) {
  // The old decoder may hold the address of state_->reader, so it has to go before that reader is
  // replaced. The new one is given the same address, which is why the reader is kept in the state
  // and not in a local.
  state_->decoder.reset();
  state_->info = {};
  state_->reader = std::move(reader);
  if (!state_->reader) return {ErrorKind::kNotPicture};
  return StartDecoder(state_->decoder, state_->info, state_->stallMs, [&](detail::VideoDecoder& d) {
    return d.OpenReader(&state_->reader, maxPixels);
  });
}

VideoTicks VideoFile::Plan(const VideoRange& range, long long room) const {
  VideoTicks ticks;
  const VideoInfo& v = state_->info;
  ticks.rate = range.rate > 0 ? std::clamp(range.rate, kMinVideoRate, kMaxVideoRate)
                              : DefaultVideoRate(v.fps);
  ticks.startMs = std::max(0LL, range.startMs);
  ticks.endMs = range.endMs;
  // A negative time means not known or not given. In a video of 10000 ms, an end of -1 or 12000
  // becomes 10000, and 4000 stays.
  if (v.durationMs >= 0 && (ticks.endMs < 0 || ticks.endMs > v.durationMs)) {
    ticks.endMs = v.durationMs;
  }
  if (ticks.endMs >= 0) {
    // An empty range is reported as a frame-count error with value 0. A start past the video's end
    // lands here too: start 6000 in a video of 5000 ms has its end cut to 5000.
    if (ticks.endMs <= ticks.startMs) {
      ticks.error = VideoError(ErrorKind::kTooManyFrames);
      ticks.error.value = 0;
      ticks.error.limit = static_cast<std::uint64_t>(std::max(0LL, room));
      ticks.error.millis = 0;
      ticks.error.rate = ticks.rate;
      ticks.count = 0;
      return ticks;
    }
    const long long length = ticks.endMs - ticks.startMs;
    const long long frames = VideoFrameCount(length, ticks.rate);
    // Only the stored count is cut to an int; the check below gets the full number. With neither
    // an end nor a duration, this block is skipped and room is not checked here.
    ticks.count = static_cast<int>(std::min<long long>(frames, INT_MAX));
    ticks.error = CheckVideoFrames(frames, length, ticks.rate, room);
  }
  return ticks;
}

common::Error VideoFile::Read(const VideoTicks& ticks, const PlaceOptions& place,
                              const GreySink& sink, const std::atomic<bool>* cancel) {
  // Reached when nothing was opened or the last open failed.
  if (!state_->decoder) return {ErrorKind::kNotPicture};
  PlacingSink placing(place, sink);
  try {
    return state_->decoder->Read(ticks, placing, cancel);
  } catch (const std::bad_alloc&) {
    return {ErrorKind::kOutOfMemory};
  }
}

common::Error VideoFile::GreyAt(long long ms, const PlaceOptions& place, GreyScreen& grey) {
  VideoTicks one;
  one.startMs = std::max(0LL, ms);
  // One tick over a range of one millisecond. The callback returns false after its first picture,
  // and if it is not called at all, grey keeps what it held.
  one.endMs = one.startMs + 1;
  one.rate = kMaxVideoRate;
  one.count = 1;
  return Read(
      one, place,
      [&](int, const GreyScreen& g, bool) {
        grey = g;
        return false;
      },
      nullptr);
}

common::Error VideoFile::FirstFrame(detail::RowSink& sink) {
  if (!state_->decoder) return {ErrorKind::kNotPicture};
  return state_->decoder->FirstFrame(sink);
}

VideoDots VideoToDots(VideoFile& video, const VideoTicks& ticks, const PlaceOptions& place,
                      const DotOptions& dots, bool steady,
                      const std::function<bool(int done)>& progress,
                      const std::atomic<bool>* cancel) {
  VideoDots out;
  if (ticks.error) {
    out.error = ticks.error;
    return out;
  }
  try {
    // The count is just a hint for the memory; the frames kept are those the decoder delivers.
    if (ticks.count > 0) out.frames.reserve(static_cast<std::size_t>(ticks.count));
    SteadyDots held;
    out.error = video.Read(
        ticks, place,
        [&](int, const GreyScreen& grey, bool same) {
          if (same && !out.frames.empty()) {
            // The same picture gives the same dots, steady or not.
            out.frames.push_back(out.frames.back());
          } else {
            // SteadyDots compares each picture with those before it, so the frames must go through
            // held in order, and a new run needs a new one.
            out.frames.push_back(steady ? held.Next(grey, dots) : ToDots(grey, dots));
          }
          if (progress && !progress(static_cast<int>(out.frames.size()))) {
            out.stopped = true;
            return false;
          }
          return true;
        },
        cancel);
  } catch (const std::bad_alloc&) {
    out.error = {common::ErrorKind::kOutOfMemory};
  }
  // A cancel can arrive after the last callback, so the flag is read once more.
  if (cancel && cancel->load()) out.stopped = true;
  // Frames are returned complete or not at all: an error or a stop drops those already made.
  if (out.error || out.stopped) out.frames.clear();
  if (!out.error && !out.stopped && out.frames.empty()) {
    out.error = Broken(PictureFault::kTruncated);
  }
  return out;
}

std::string VideoTimeText(long long ms) {
  ms = std::max(0LL, ms);
  // 3725045 ms gives 1, 2, 5 and 45, written "1:02:05.045". Under an hour the minutes come first,
  // so 65007 is "1:05.007".
  const long long h = ms / 3'600'000, m = ms / 60'000 % 60, sec = ms / 1000 % 60, f = ms % 1000;
  char text[48];
  if (h > 0) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld", h, m, sec, f);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", ms / 60'000, sec, f);
  }
  return text;
}

std::optional<long long> ParseVideoTime(std::string_view text) {
  // Whole parts before the last ':' (at most two), then seconds with up to
  // three decimals.
  long long total = 0;
  int colons = 0;
  std::string_view rest = text;
  while (true) {
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) break;
    const std::string_view part = rest.substr(0, colon);
    // Six digits a part and nine for the seconds keep the sums far from overflow.
    if (part.empty() || part.size() > 6 || ++colons > 2) return std::nullopt;
    long long value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    // Only a middle part is held under 60: "90:00" is ninety minutes, but "1:90:00" is refused.
    if (colons == 2 && value >= 60) return std::nullopt;
    total = total * 60 + value;
    rest = rest.substr(colon + 1);
  }
  const std::size_t point = rest.find('.');
  const std::string_view whole = rest.substr(0, point);
  // After a colon the seconds need two digits, so "1:5" is refused while "5" and "90" alone are
  // fine.
  if (whole.empty() || whole.size() > 9 || (colons > 0 && whole.size() != 2)) return std::nullopt;
  long long seconds = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    seconds = seconds * 10 + (c - '0');
  }
  if (colons > 0 && seconds >= 60) return std::nullopt;
  long long millis = 0;
  if (point != std::string_view::npos) {
    const std::string_view fraction = rest.substr(point + 1);
    if (fraction.empty() || fraction.size() > 3) return std::nullopt;
    int digits = 0;
    for (char c : fraction) {
      if (c < '0' || c > '9') return std::nullopt;
      millis = millis * 10 + (c - '0');
      ++digits;
    }
    // Pads to thousandths: ".5" becomes 500 and ".05" becomes 50.
    for (; digits < 3; ++digits) millis *= 10;
  }
  return (total * 60 + seconds) * 1000 + millis;
}

int DefaultVideoRate(double fps) {
  // Written as a negation so that NaN takes the default as well as 0 and negative rates.
  if (!(fps > 0)) return kDefaultVideoRateCap;
  return std::clamp(static_cast<int>(std::lround(fps)), kMinVideoRate, kDefaultVideoRateCap);
}

bool LooksLikeVideo(std::string_view b) {
  const auto at = [&](std::size_t offset, std::string_view tag) {
    return b.size() >= offset + tag.size() && b.substr(offset, tag.size()) == tag;
  };
  // ISO media (MP4, MOV, 3GP): a box of a known type first.
  for (std::string_view box : {"ftyp", "moov", "mdat", "wide", "free", "skip"}) {
    // A box starts with its four-byte size, so its type is at offset 4.
    if (at(4, box)) return true;
  }
  if (at(0, "\x1a\x45\xdf\xa3")) return true;  // Matroska and WebM
  if (at(0, "RIFF") && at(8, "AVI ")) return true;
  if (at(0, "FLV\x01") || at(0, "OggS")) return true;
  // The length is given because the tag begins with zero bytes, at which a plain string would end.
  if (at(0, std::string_view("\0\0\x01\xba", 4))) return true;  // MPEG program stream
  // MPEG transport stream: a sync byte every 188 bytes.
  return b.size() >= 377 && b[0] == 0x47 && b[188] == 0x47 && b[376] == 0x47;
}

bool FileLooksLikeVideo(const std::string& path) {
  struct stat st {};
  // Only regular files are opened, since opening a pipe could wait for a writer.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char head[512] = {};
  const std::size_t n = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  // Just the n bytes read are passed on, so a short file is not judged by the buffer's zeros. The
  // farthest test needs 377 bytes, which 512 cover.
  return LooksLikeVideo(std::string_view(head, n));
}

namespace detail {

bool IsVideo(std::string_view bytes) { return LooksLikeVideo(bytes); }

common::Error DecodeVideo(std::string_view bytes, long long maxPixels, RowSink& sink) {
  VideoFile video;
  if (common::Error e = video.OpenBytes(bytes, maxPixels)) return e;
  return video.FirstFrame(sink);
}

}  // namespace detail

}  // namespace picture
