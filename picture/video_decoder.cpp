#include "picture/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "picture/video.h"

namespace picture {
namespace {

using common::ErrorKind;
using common::PictureFault;
using common::PictureFormat;
using Clock = std::chrono::steady_clock;

// The probe reads at most this much of a file and this long of its streams
// before it settles what they are.
constexpr std::int64_t kProbeBytes = 5'000'000;
constexpr std::int64_t kAnalyzeMicros = 5'000'000;

common::Error VideoError(ErrorKind kind) {
  common::Error error{kind};
  error.format = PictureFormat::kVideo;
  return error;
}

common::Error Broken(PictureFault fault, std::string detail = {}) {
  common::Error error = VideoError(ErrorKind::kBrokenPicture);
  error.fault = fault;
  error.detail = std::move(detail);
  return error;
}

// A frame size the decoder may not take, checked before it starts.
common::Error CheckSize(long long width, long long height, long long maxPixels) {
  if (width <= 0 || height <= 0) return Broken(PictureFault::kBadHeader);
  if (width > maxPixels || height > maxPixels || width * height > maxPixels) {
    common::Error error = VideoError(ErrorKind::kPictureTooLarge);
    error.width = width;
    error.height = height;
    error.limit = static_cast<std::uint64_t>(maxPixels);
    return error;
  }
  return {};
}

std::string LibraryWords(int code) {
  char words[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, words, sizeof words);
  return words;
}

// The libraries' own log stays quiet: every fault comes back as an error.
void QuietLibraries() {
  static const bool quiet = [] {
    av_log_set_level(AV_LOG_QUIET);
    return true;
  }();
  (void)quiet;
}

// Bytes already in memory, as the libraries' input.
struct Memory {
  std::string_view bytes;
  std::int64_t at = 0;
};

int ReadMemory(void* opaque, std::uint8_t* buffer, int size) {
  auto* memory = static_cast<Memory*>(opaque);
  const std::int64_t left = static_cast<std::int64_t>(memory->bytes.size()) - memory->at;
  if (left <= 0) return AVERROR_EOF;
  const int n = static_cast<int>(std::min<std::int64_t>(left, size));
  std::memcpy(buffer, memory->bytes.data() + memory->at, static_cast<std::size_t>(n));
  memory->at += n;
  return n;
}

std::int64_t SeekMemory(void* opaque, std::int64_t offset, int whence) {
  auto* memory = static_cast<Memory*>(opaque);
  const auto size = static_cast<std::int64_t>(memory->bytes.size());
  if (whence == AVSEEK_SIZE) return size;
  std::int64_t to = offset;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
      break;
    case SEEK_CUR:
      to += memory->at;
      break;
    case SEEK_END:
      to += size;
      break;
    default:
      return AVERROR(EINVAL);
  }
  if (to < 0 || to > size) return AVERROR(EINVAL);
  memory->at = to;
  return to;
}

}  // namespace

class Decoder final : public detail::VideoDecoder {
 public:
  ~Decoder() override { Close(); }
  common::Error Open(const std::string& path, long long maxPixels) override;
  common::Error OpenBytes(std::string_view bytes, long long maxPixels) override;
  common::Error OpenReader(const std::function<int(std::uint8_t*, int)>* reader,
                           long long maxPixels) override;
  void SetStallBudget(long long ms) override { stallMs = ms; }
  void Info(VideoInfo& out) const override { out = info; }
  common::Error Read(const VideoTicks& ticks, detail::TickSink& sink,
                     const std::atomic<bool>* cancel) override;
  common::Error FirstFrame(detail::RowSink& sink) override;

  void Close() {
    sws_freeContext(sws);
    sws = nullptr;
    av_frame_free(&frame);
    av_frame_free(&held);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }

  // The interrupt callback: the budget runs out when nothing came for
  // stallMs, or the caller cancels.
  static int Interrupt(void* opaque) {
    auto* state = static_cast<Decoder*>(opaque);
    if (state->cancel && state->cancel->load()) return 1;
    if (Clock::now() > state->deadline) {
      state->stalled = true;
      return 1;
    }
    return 0;
  }
  void Progress() { deadline = Clock::now() + std::chrono::milliseconds(stallMs); }
  // The budget run out, in whole seconds as the message gives it.
  common::Error Stalled() const {
    common::Error error = VideoError(ErrorKind::kVideoStalled);
    error.limit = static_cast<std::uint64_t>((stallMs + 999) / 1000);
    return error;
  }
  // A reader's piece: FFmpeg asks a caller's source once, so the wait for
  // one that has nothing yet, under the same budget, is ours.
  static int ReadReader(void* opaque, std::uint8_t* buffer, int size) {
    auto* state = static_cast<Decoder*>(opaque);
    for (;;) {
      const int n = (*state->reader)(buffer, size);
      if (n > 0) return n;
      if (n == 0) return AVERROR_EOF;
      if (n != kVideoWaiting) return AVERROR(EIO);
      if (Interrupt(state)) return AVERROR_EXIT;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // The libraries reading through read (and seek, where the source can).
  common::Error OpenCustom(int (*read)(void*, std::uint8_t*, int),
                           std::int64_t (*seek)(void*, std::int64_t, int), void* opaque,
                           long long maxPixels);
  // The format that either way of opening reads through: stopped by the
  // cancel or the stall budget, with the probe's limits; false when out of
  // memory.
  bool NewFormat() {
    format = avformat_alloc_context();
    if (!format) return false;
    format->interrupt_callback = {&Decoder::Interrupt, this};
    format->probesize = kProbeBytes;
    format->max_analyze_duration = kAnalyzeMicros;
    return true;
  }
  // The input opened with only the named protocols allowed, the stall
  // budget started afresh; FFmpeg's result.
  int OpenInput(const char* url, const char* protocols) {
    stalled = false;
    Progress();
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", protocols, 0);
    const int opened = avformat_open_input(&format, url, nullptr, &options);
    av_dict_free(&options);
    return opened;
  }

  common::Error Start(long long maxPixels);
  common::Error Seek(long long ms);
  long long FrameMs(const AVFrame* f) const;
  // The next decoded frame into frame: 1, 0 at the end, or an error.
  int NextFrame(common::Error& error, const VideoTicks* ticks);
  bool Shown(const AVPacket* p, const VideoTicks* ticks) const;
  bool Referred(const AVPacket* p) const;
  // Whether the stream's index (an MP4's, read before the frames) places
  // its last frame past the file's end: a read that fails there fails
  // because the file was cut, not because its data is bad.
  bool CutShort() const {
    if (!format->pb || stream < 0) return false;
    const AVStream* s = format->streams[stream];
    const int entries = avformat_index_get_entries_count(s);
    const std::int64_t size = avio_size(format->pb);
    if (entries <= 0 || size <= 0) return false;
    const AVIndexEntry* last = avformat_index_get_entry(const_cast<AVStream*>(s), entries - 1);
    return last && last->pos + last->size > size;
  }
  common::Error Rows(const AVFrame* f, detail::RowSink& sink);
  common::Error Where(common::Error error, int frame, long long ms) const;

  Memory memory;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  AVFrame* held = nullptr;
  SwsContext* sws = nullptr;
  int stream = -1;
  int nalLengthSize = 0;  // H.264 in MP4 or Matroska: the NAL length's bytes
  const AVCodec* decoderCodec = nullptr;
  long long pixelCap = kMaxVideoPixels;
  int lowres = 0;  // the decoder's reduction: a side divided by 2 to this
  common::Error OpenCodec(int reduced);
  common::Error ReduceFor(detail::RowSink& sink);
  bool draining = false;
  bool ended = false;
  bool stalled = false;
  const std::atomic<bool>* cancel = nullptr;
  Clock::time_point deadline;
  long long stallMs = kVideoStallSeconds * 1000LL;
  const std::function<int(std::uint8_t*, int)>* reader = nullptr;
  long long lastPacketMs = 0;
  VideoInfo info;
};

namespace {

std::int64_t ToStream(long long ms, AVRational base) {
  return av_rescale_q(ms, AVRational{1, 1000}, base);
}

}  // namespace

common::Error Decoder::OpenCodec(int reduced) {
  avcodec_free_context(&codec);
  const AVStream* s = format->streams[stream];
  codec = avcodec_alloc_context3(decoderCodec);
  if (!codec) return {ErrorKind::kOutOfMemory};
  if (avcodec_parameters_to_context(codec, s->codecpar) < 0) {
    return Broken(PictureFault::kBadHeader);
  }
  codec->thread_count = 0;
  codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  codec->max_pixels = pixelCap;
  codec->pkt_timebase = s->time_base;
  codec->lowres = reduced;
  lowres = reduced;
  if (avcodec_open2(codec, decoderCodec, nullptr) < 0) {
    common::Error error = VideoError(ErrorKind::kNoDecoder);
    error.detail = info.codec;
    return error;
  }
  return {};
}

// Codecs that can decode at a half, a quarter or an eighth (MJPEG among
// them) do so where the placement averages that much anyway; the decoder is
// opened again, and the file read again from the start, when that changes.
common::Error Decoder::ReduceFor(detail::RowSink& sink) {
  const int most = decoderCodec ? decoderCodec->max_lowres : 0;
  if (most <= 0 || info.width <= 0 || info.height <= 0) return {};
  const int reduction = sink.Reduction(info.width, info.height, 8);
  int reduced = 0;
  while (reduced < most && (2 << reduced) <= reduction) ++reduced;
  if (reduced == lowres) return {};
  if (common::Error e = OpenCodec(reduced)) return e;
  return Seek(0);
}

common::Error Decoder::Start(long long maxPixels) {
  QuietLibraries();
  format->interrupt_callback = {&Decoder::Interrupt, this};
  format->probesize = kProbeBytes;
  format->max_analyze_duration = kAnalyzeMicros;
  format->flags |= AVFMT_FLAG_GENPTS;
  Progress();
  // A frame size the container declares is refused before the probe
  // decodes a frame of it.
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVCodecParameters* declared = format->streams[i]->codecpar;
    if (declared->codec_type != AVMEDIA_TYPE_VIDEO || declared->width <= 0 ||
        declared->height <= 0) {
      continue;
    }
    if (common::Error e =
            CheckSize(declared->width, declared->height, std::min(maxPixels, kMaxVideoPixels))) {
      info.width = declared->width;
      info.height = declared->height;
      return e;
    }
  }
  std::vector<AVDictionary*> probeOptions(format->nb_streams, nullptr);
  const std::string cap = std::to_string(std::min(maxPixels, kMaxVideoPixels));
  for (AVDictionary*& o : probeOptions) av_dict_set(&o, "max_pixels", cap.c_str(), 0);
  const int found =
      avformat_find_stream_info(format, probeOptions.empty() ? nullptr : probeOptions.data());
  for (AVDictionary*& o : probeOptions) av_dict_free(&o);
  if (found < 0) {
    if (stalled) return Stalled();
    return Broken(PictureFault::kBadHeader);
  }
  stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (stream < 0) return VideoError(ErrorKind::kNoVideoStream);
  AVStream* s = format->streams[stream];
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    if (static_cast<int>(i) != stream) format->streams[i]->discard = AVDISCARD_ALL;
  }
  const AVCodecParameters* par = s->codecpar;
  info.width = par->width;
  info.height = par->height;
  info.codec = avcodec_get_name(par->codec_id);
  if (common::Error e = CheckSize(par->width, par->height, std::min(maxPixels, kMaxVideoPixels))) {
    return e;
  }
  const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
  if (!decoder) {
    common::Error error = VideoError(ErrorKind::kNoDecoder);
    error.detail = info.codec;
    return error;
  }
  decoderCodec = decoder;
  pixelCap = std::min(maxPixels, kMaxVideoPixels);
  if (common::Error e = OpenCodec(0)) return e;
  if (par->codec_id == AV_CODEC_ID_H264 && par->extradata_size >= 7 && par->extradata[0] == 1) {
    nalLengthSize = (par->extradata[4] & 3) + 1;
  }
  const AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
  info.fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
  if (s->duration != AV_NOPTS_VALUE && s->duration > 0) {
    info.durationMs = av_rescale_q(s->duration, s->time_base, AVRational{1, 1000});
  } else if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
    info.durationMs = format->duration / 1000;
  }
  packet = av_packet_alloc();
  frame = av_frame_alloc();
  held = av_frame_alloc();
  if (!packet || !frame || !held) return {ErrorKind::kOutOfMemory};
  return {};
}

long long Decoder::FrameMs(const AVFrame* f) const {
  const AVStream* s = format->streams[stream];
  std::int64_t pts = f->best_effort_timestamp;
  if (pts == AV_NOPTS_VALUE) pts = f->pts;
  if (pts == AV_NOPTS_VALUE) return lastPacketMs;
  if (s->start_time != AV_NOPTS_VALUE) pts -= s->start_time;
  return std::max<long long>(0, av_rescale_q(pts, s->time_base, AVRational{1, 1000}));
}

common::Error Decoder::Seek(long long ms) {
  const AVStream* s = format->streams[stream];
  std::int64_t to = ToStream(ms, s->time_base);
  if (s->start_time != AV_NOPTS_VALUE) to += s->start_time;
  if (av_seek_frame(format, stream, to, AVSEEK_FLAG_BACKWARD) < 0 && ms > 0) {
    // Some files cannot seek; reading from the start still finds the frame.
    avio_seek(format->pb, 0, SEEK_SET);
    av_seek_frame(format, stream, INT64_MIN, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
  }
  avcodec_flush_buffers(codec);
  draining = false;
  ended = false;
  lastPacketMs = 0;
  return {};
}

// Whether a tick may show the frame of packet p: one falls within its time,
// or its time is not known.
bool Decoder::Shown(const AVPacket* p, const VideoTicks* ticks) const {
  if (!ticks || p->duration <= 0 || p->pts == AV_NOPTS_VALUE) return true;
  const AVStream* s = format->streams[stream];
  std::int64_t pts = p->pts;
  if (s->start_time != AV_NOPTS_VALUE) pts -= s->start_time;
  const long long from = av_rescale_q(pts, s->time_base, AVRational{1, 1000});
  const long long to = av_rescale_q(pts + p->duration, s->time_base, AVRational{1, 1000});
  // The first tick at or after from; a millisecond either way counts.
  const long long rel = std::max(0LL, from - ticks->startMs);
  const long long k = (rel * ticks->rate + 999) / 1000;
  const long long tickMs = ticks->startMs + k * 1000 / ticks->rate;
  return from <= ticks->startMs || tickMs <= to;
}

// Whether another picture may refer to the H.264 picture in packet p: false
// only when every slice's nal_ref_idc is 0. Such a packet that no tick shows
// need not even reach the decoder.
bool Decoder::Referred(const AVPacket* p) const {
  if (nalLengthSize == 0) return true;
  const std::uint8_t* at = p->data;
  const std::uint8_t* end = p->data + p->size;
  bool anySlice = false;
  while (end - at >= nalLengthSize) {
    std::uint32_t length = 0;
    for (int i = 0; i < nalLengthSize; ++i) length = length << 8 | at[i];
    at += nalLengthSize;
    if (length == 0 || length > static_cast<std::uint32_t>(end - at)) return true;
    const int type = at[0] & 0x1f;
    const int refIdc = (at[0] >> 5) & 3;
    if (type == 5 || (type == 1 && refIdc != 0)) return true;
    if (type == 1) anySlice = true;
    at += length;
  }
  return !anySlice;
}

int Decoder::NextFrame(common::Error& error, const VideoTicks* ticks) {
  for (;;) {
    const int got = avcodec_receive_frame(codec, frame);
    if (got == 0) {
      Progress();
      return 1;
    }
    if (got == AVERROR_EOF) return 0;
    if (got != AVERROR(EAGAIN)) {
      // A cut file's last packet comes short, and its decoder says so.
      error = CutShort() ? Broken(PictureFault::kTruncated)
                         : Broken(PictureFault::kCorruptData, LibraryWords(got));
      return -1;
    }
    if (draining) return 0;
    const int read = av_read_frame(format, packet);
    if (read < 0 && cancel && cancel->load()) {
      error = {};
      return -2;
    }
    if (read == AVERROR_EOF || (read < 0 && format->pb && avio_feof(format->pb) && !stalled &&
                                !(cancel && cancel->load()))) {
      draining = true;
      ended = true;
      avcodec_send_packet(codec, nullptr);
      continue;
    }
    if (read < 0) {
      if (cancel && cancel->load()) {
        error = {};
        return -2;
      }
      if (stalled) {
        error = Stalled();
      } else if (CutShort()) {
        error = Broken(PictureFault::kTruncated);
      } else {
        error = Broken(PictureFault::kCorruptData, LibraryWords(read));
      }
      return -1;
    }
    if (packet->stream_index == stream) {
      const AVStream* s = format->streams[stream];
      if (packet->pts != AV_NOPTS_VALUE) {
        std::int64_t pts = packet->pts;
        if (s->start_time != AV_NOPTS_VALUE) pts -= s->start_time;
        lastPacketMs = std::max<long long>(0, av_rescale_q(pts, s->time_base, {1, 1000}));
      }
      // A frame no tick shows is left undecoded where nothing refers to it:
      // H.264's is not sent at all, any other codec's is skipped by its
      // decoder where it can tell (frame threads take the setting with the
      // packet).
      const bool shown = Shown(packet, ticks);
      codec->skip_frame = shown ? AVDISCARD_DEFAULT : AVDISCARD_NONREF;
      if (shown || Referred(packet)) {
        const int sent = avcodec_send_packet(codec, packet);
        if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
          av_packet_unref(packet);
          error = Broken(PictureFault::kCorruptData, LibraryWords(sent));
          return -1;
        }
      }
    }
    av_packet_unref(packet);
  }
}

namespace {

bool FullRange(const AVFrame* f) {
  const auto fmt = static_cast<AVPixelFormat>(f->format);
  return f->color_range == AVCOL_RANGE_JPEG || fmt == AV_PIX_FMT_YUVJ420P ||
         fmt == AV_PIX_FMT_YUVJ422P || fmt == AV_PIX_FMT_YUVJ444P || fmt == AV_PIX_FMT_YUVJ440P;
}

}  // namespace

// The frame as luminance at the size the sink takes: swscale's area average
// brings it down and to full-range grey in one pass.
common::Error Decoder::Rows(const AVFrame* f, detail::RowSink& sink) {
  // The frame's own size (a container may say another), or where the
  // decoder reduced it, the size it was reduced from.
  const int fullW = lowres > 0 ? info.width : f->width;
  const int fullH = lowres > 0 ? info.height : f->height;
  const int reduction = sink.Reduction(fullW, fullH, 8);
  const int w = (fullW + reduction - 1) / reduction;
  const int h = (fullH + reduction - 1) / reduction;
  if (common::Error e = sink.Begin(w, h)) return e;
  sws = sws_getCachedContext(sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), w, h,
                             AV_PIX_FMT_GRAY8, SWS_AREA, nullptr, nullptr, nullptr);
  if (!sws) return Broken(PictureFault::kBadHeader, "no conversion to grey");
  const int* table = sws_getCoefficients(SWS_CS_DEFAULT);
  sws_setColorspaceDetails(sws, table, FullRange(f) ? 1 : 0, table, 1, 0, 1 << 16, 1 << 16);
  const int first = std::clamp(sink.rowBegin, 0, h);
  const int last = std::clamp(sink.rowEnd, 0, h);
  std::vector<std::uint8_t> luma(static_cast<std::size_t>(w) * h);
  std::uint8_t* planes[4] = {luma.data(), nullptr, nullptr, nullptr};
  int strides[4] = {w, 0, 0, 0};
  sws_scale(sws, f->data, f->linesize, 0, f->height, planes, strides);
  for (int y = first; y < last; ++y) sink.Row(y, luma.data() + static_cast<std::size_t>(y) * w);
  return {};
}

common::Error Decoder::Where(common::Error error, int frame, long long ms) const {
  error.value = static_cast<std::uint64_t>(frame);
  error.millis = ms;
  return error;
}

common::Error Decoder::Open(const std::string& path, long long maxPixels) {
  Close();
  try {
    QuietLibraries();
    if (!NewFormat()) return {ErrorKind::kOutOfMemory};
    // Only files: no protocol another file could name (a playlist's
    // entries, a network address) is opened.
    const int opened = OpenInput(path.c_str(), "file");
    if (opened < 0) {
      if (opened == AVERROR(EACCES)) {
        common::Error error{ErrorKind::kPermission};
        error.path = path;
        error.err = EACCES;
        return error;
      }
      // It starts as a video (or it would not be here) but its index cannot
      // be read: an MP4 cut before its index at the end, most often.
      return Broken(PictureFault::kBadHeader, LibraryWords(opened));
    }
    return Start(maxPixels);
  } catch (const std::bad_alloc&) {
    return {ErrorKind::kOutOfMemory};
  }
}

common::Error Decoder::OpenBytes(std::string_view bytes, long long maxPixels) {
  Close();
  memory = {bytes, 0};
  return OpenCustom(&ReadMemory, &SeekMemory, &memory, maxPixels);
}

common::Error Decoder::OpenReader(const std::function<int(std::uint8_t*, int)>* source,
                                  long long maxPixels) {
  Close();
  reader = source;
  return OpenCustom(&Decoder::ReadReader, nullptr, this, maxPixels);
}

common::Error Decoder::OpenCustom(int (*read)(void*, std::uint8_t*, int),
                                  std::int64_t (*seek)(void*, std::int64_t, int), void* opaque,
                                  long long maxPixels) {
  try {
    QuietLibraries();
    constexpr int kBuffer = 64 * 1024;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBuffer));
    if (!buffer) return {ErrorKind::kOutOfMemory};
    io = avio_alloc_context(buffer, kBuffer, 0, opaque, read, nullptr, seek);
    if (!io) {
      av_free(buffer);
      return {ErrorKind::kOutOfMemory};
    }
    if (!NewFormat()) return {ErrorKind::kOutOfMemory};
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    const int opened = OpenInput(nullptr, "none");
    if (opened < 0) {
      if (stalled) return Stalled();
      return Broken(PictureFault::kBadHeader, LibraryWords(opened));
    }
    return Start(maxPixels);
  } catch (const std::bad_alloc&) {
    return {ErrorKind::kOutOfMemory};
  }
}

common::Error Decoder::Read(const VideoTicks& ticks, detail::TickSink& sink,
                            const std::atomic<bool>* cancel) {
  Decoder& s = *this;
  if (!s.codec) return {ErrorKind::kNotPicture};
  if (ticks.error) return ticks.error;
  s.cancel = cancel;
  s.stalled = false;
  s.Progress();
  if (common::Error e = s.ReduceFor(sink.Rows())) return e;
  if (ticks.startMs > 0 || s.lastPacketMs != 0 || s.ended || s.draining) s.Seek(ticks.startMs);
  const long long limit = ticks.count >= 0 ? ticks.count : screen::kMaxFrames + 1LL;
  const auto tickMs = [&](long long k) { return ticks.startMs + k * 1000 / ticks.rate; };
  long long k = 0;
  bool haveHeld = false, stop = false;
  long long heldMs = 0;
  int placedSerial = -1, heldSerial = 0;
  // Tick k shows the held frame, converted once however many ticks show it.
  const auto emit = [&]() -> common::Error {
    if (k >= screen::kMaxFrames && ticks.count < 0) {
      return CheckVideoFrames(k + 1, tickMs(k + 1) - ticks.startMs, ticks.rate, screen::kMaxFrames);
    }
    const bool same = placedSerial == heldSerial;
    if (!same) {
      if (common::Error e = s.Rows(s.held, sink.Rows())) return e;
      placedSerial = heldSerial;
    }
    if (!sink.Tick(static_cast<int>(k), same)) stop = true;
    ++k;
    return {};
  };
  const auto stopped = [&] { return stop || (cancel && cancel->load()); };
  while (k < limit && !stopped()) {
    common::Error error;
    const int got = s.NextFrame(error, &ticks);
    if (got == -2) return {};
    if (got < 0) return s.Where(error, static_cast<int>(k + 1), tickMs(k));
    if (got == 0) break;
    const long long ms = s.FrameMs(s.frame);
    // The frame held so far shows at every tick before this one starts; the
    // first frame also stands in for ticks before it.
    if (haveHeld) {
      while (k < limit && tickMs(k) < ms && !stopped()) {
        if (common::Error e = emit()) return s.Where(e, static_cast<int>(k + 1), tickMs(k));
      }
    }
    av_frame_unref(s.held);
    av_frame_move_ref(s.held, s.frame);
    haveHeld = true;
    heldMs = ms;
    ++heldSerial;
  }
  if (stopped()) return {};
  if (k < limit) {
    if (!haveHeld) return s.Where(Broken(PictureFault::kTruncated), 1, ticks.startMs);
    // A file that ends well before its container said it would is cut.
    const double frameMs = s.info.fps > 0 ? 1000.0 / s.info.fps : 100.0;
    if (ticks.count >= 0 && s.info.durationMs >= 0 &&
        heldMs + 2 * frameMs + 100 < std::min(ticks.endMs, s.info.durationMs)) {
      // The first tick past the last frame that came is where it broke.
      const long long n = std::max(0LL, heldMs - ticks.startMs) * ticks.rate / 1000 + 1;
      return s.Where(Broken(PictureFault::kTruncated), static_cast<int>(n + 1), tickMs(n));
    }
    // The last frame shows until the range's end (once where it is unknown).
    const long long end = ticks.count >= 0 ? ticks.count : k + 1;
    while (k < end && !stopped()) {
      if (common::Error e = emit()) return s.Where(e, static_cast<int>(k + 1), tickMs(k));
    }
  }
  return {};
}

common::Error Decoder::FirstFrame(detail::RowSink& sink) {
  Decoder& s = *this;
  if (!s.codec) return {ErrorKind::kNotPicture};
  if (common::Error e = s.ReduceFor(sink)) return e;
  common::Error error;
  const int got = s.NextFrame(error, nullptr);
  if (got < 0) return s.Where(error, 1, 0);
  if (got == 0) return Broken(PictureFault::kTruncated);
  return s.Rows(s.frame, sink);
}

}  // namespace picture

extern "C" __attribute__((visibility("default"))) picture::detail::VideoDecoder*
qlvx_make_video_decoder() {
  return new (std::nothrow) picture::Decoder;
}
