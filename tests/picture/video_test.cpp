// Videos into frames: the ticks a range and rate give, each tick's dots
// against the still-picture path for the same decoded picture (as ffmpeg
// decodes it on its own), steady dots on a still clip, and the faults each
// refused with a clear reason and, where it broke, the place.
#include "picture/video.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "picture/formats.h"
#include "picture/steady.h"
#include "temp_dir.h"
#include "tools/words.h"
#include "video_clips.h"

namespace {

using picture::VideoFile;

int DotsChanged(const screen::DotScreen& a, const screen::DotScreen& b) {
  int changed = 0;
  for (std::size_t i = 0; i < a.size(); ++i) changed += __builtin_popcount(a[i] ^ b[i]);
  return changed;
}

picture::VideoDots Dots(const std::string& path, const picture::VideoRange& range,
                        const picture::DotOptions& dots = {}, bool steady = false) {
  VideoFile video;
  picture::VideoDots out;
  out.error = video.Open(path);
  if (out.error) return out;
  return picture::VideoToDots(video, video.Plan(range), {}, dots, steady);
}

TEST(VideoTimes, ReadAndWritten) {
  const struct {
    const char* text;
    long long ms;  // -1: refused
  } kCases[] = {
      {"0", 0},       {"12.5", 12'500},     {"1:05.25", 65'250}, {"1:02:03.004", 3'723'004},
      {"90", 90'000}, {"0:59.999", 59'999}, {"1:60", -1},        {"1:5", -1},
      {"", -1},       {"-1", -1},           {"1.2345", -1},      {"1:00:00:00", -1},
      {"a", -1},      {"1.", -1},           {":30", -1},
  };
  for (const auto& c : kCases) {
    const auto ms = picture::ParseVideoTime(c.text);
    EXPECT_EQ(ms.value_or(-1), c.ms) << c.text;
  }
  EXPECT_EQ(picture::VideoTimeText(65'250), "1:05.250");
  EXPECT_EQ(picture::VideoTimeText(3'723'004), "1:02:03.004");
  EXPECT_EQ(picture::DefaultVideoRate(59.94), 30);
  EXPECT_EQ(picture::DefaultVideoRate(12), 12);
  EXPECT_EQ(picture::DefaultVideoRate(0), 30);
}

TEST(VideoFrames, ARangeAtARateGivesItsTicks) {
  const std::string clip = MovingClip("mkv");
  ASSERT_FALSE(clip.empty());
  const struct {
    long long startMs, endMs;
    int rate;
    std::size_t frames;
  } kCases[] = {
      {0, -1, 0, 30},       // the clip's own 10 a second, to its end
      {0, -1, 4, 12},       // 3 s at 4 a second
      {1000, 2100, 4, 5},   // 1.1 s: the last tick at 2.0 s
      {500, -1, 30, 75},    // 2.5 s at 30 a second
      {0, 60'000, 10, 30},  // an end past the clip's is its end
      {2950, -1, 1, 1},     // a sliver still has its one tick
  };
  for (const auto& c : kCases) {
    const picture::VideoDots made = Dots(clip, {c.startMs, c.endMs, c.rate});
    EXPECT_FALSE(made.error) << cli::EnglishReason(made.error);
    EXPECT_EQ(made.frames.size(), c.frames) << c.startMs << " " << c.endMs << " " << c.rate;
  }
}

// At 30 a second over a clip of 10, each decoded picture shows three ticks
// running, and they are the same dots, so a pause codes as holds.
TEST(VideoFrames, ATickOnTheSamePictureRepeatsItsDots) {
  const picture::VideoDots made =
      Dots(MovingClip("mkv"), {0, 1000, 30}, {128, false, picture::Dither::kFloydSteinberg});
  ASSERT_EQ(made.frames.size(), 30u);
  for (std::size_t k = 0; k < 30; k += 3) {
    EXPECT_EQ(made.frames[k], made.frames[k + 1]) << k;
    EXPECT_EQ(made.frames[k], made.frames[k + 2]) << k;
    if (k > 0) {
      EXPECT_NE(made.frames[k], made.frames[k - 1]) << k;
    }
  }
}

// Each container and a codec it often holds, told by its first bytes.
TEST(VideoFrames, EveryContainerIsRead) {
  const struct {
    const char* name;
    const char* codec;
  } kCases[] = {
      {"moving.avi", "-c:v mjpeg"},     {"moving.mov", "-c:v mpeg4"},
      {"moving.ts", "-c:v libx264"},    {"moving.flv", "-c:v flv1"},
      {"moving.ogv", "-c:v libtheora"}, {"moving.mpg", "-c:v mpeg2video"},
      {"moving.m4v", "-c:v libx264"},
  };
  for (const auto& c : kCases) {
    const std::string clip = VideoClip(c.name, "testsrc2=size=320x180:rate=10:duration=3", c.codec);
    ASSERT_FALSE(clip.empty()) << c.name;
    EXPECT_EQ(picture::DetectPictureFormat(ReadAll(clip)), common::PictureFormat::kVideo) << c.name;
    const picture::VideoDots made = Dots(clip, {0, 2000, 5});
    EXPECT_FALSE(made.error) << c.name << ": " << cli::EnglishReason(made.error);
    EXPECT_EQ(made.frames.size(), 10u) << c.name;
  }
}

// At a lower rate, frames no tick shows are skipped (H.264 frames nothing
// refers to are not even decoded); the ticks that remain show what they
// showed at the full rate.
TEST(VideoFrames, SkippedFramesChangeNoTick) {
  const std::string source = "testsrc2=size=320x180:rate=10:duration=3";
  const std::string clips[] = {MovingClip("mp4"), MovingClip("mkv"), MovingClip("webm"),
                               // Skipped by their decoders: MPEG-4 Part 2 B-frames, H.264 in a
                               // transport stream.
                               VideoClip("bframes.mov", source, "-c:v mpeg4 -bf 2"),
                               VideoClip("moving.ts", source, "-c:v libx264")};
  for (const std::string& clip : clips) {
    const std::string extension = clip;
    const picture::DotOptions dots{128, false, picture::Dither::kFloydSteinberg};
    const picture::VideoDots full = Dots(clip, {0, -1, 10}, dots);
    ASSERT_EQ(full.frames.size(), 30u);
    for (const int rate : {5, 3, 2, 1}) {
      const picture::VideoDots fewer = Dots(clip, {0, -1, rate}, dots);
      ASSERT_EQ(fewer.frames.size(), static_cast<std::size_t>(3 * rate)) << extension;
      for (std::size_t k = 0; k < fewer.frames.size(); ++k) {
        EXPECT_EQ(fewer.frames[k], full.frames[k * 10 / rate])
            << extension << " " << rate << " " << k;
      }
    }
  }
}

// ffmpeg's own decoding of frame 7, as a full-range grey picture, imported
// as a still picture, gives the dots of tick 7 (at the clip's rate).
TEST(VideoFrames, AFrameIsTheStillImportOfTheSamePicture) {
  const TempDir dir;
  for (const char* extension : {"mkv", "mp4", "webm"}) {
    const std::string clip = MovingClip(extension);
    ASSERT_FALSE(clip.empty());
    const std::string still = dir / "frame.pgm";
    const std::string command = "ffmpeg -nostdin -v error -y -i '" + clip +
                                "' -vf 'select=eq(n\\,7),scale=out_range=full,format=gray' "
                                "-frames:v 1 '" +
                                still + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string bytes = ReadAll(still);
    for (const picture::Dither dither :
         {picture::Dither::kNone, picture::Dither::kFloydSteinberg, picture::Dither::kOrdered}) {
      for (const picture::Placement placement :
           {picture::Placement::kFit, picture::Placement::kFill}) {
        picture::DotOptions dots;
        dots.dither = dither;
        picture::PlaceOptions place;
        place.placement = placement;
        const picture::PlaceResult placed = picture::PlaceFile(bytes, place);
        ASSERT_FALSE(placed.error);
        VideoFile video;
        ASSERT_FALSE(video.Open(clip));
        const picture::VideoDots made =
            picture::VideoToDots(video, video.Plan({0, -1, 0}), place, dots, false);
        ASSERT_EQ(made.frames.size(), 30u) << extension;
        EXPECT_EQ(made.frames[7], picture::ToDots(placed.grey, dots))
            << extension << " dither " << static_cast<int>(dither) << " placement "
            << static_cast<int>(placement);
      }
    }
  }
}

// MJPEG decodes at an eighth where fit averages that much anyway: the levels
// stay those of the whole picture but for rounding, so that a threshold
// gives the same dots but for a few on edges (error diffusion would carry
// any difference on across the screen).
TEST(VideoFrames, AReducedDecodeKeepsTheDots) {
  const TempDir dir;
  const std::string clip =
      VideoClip("large.avi", "testsrc2=size=1280x720:rate=10:duration=1", "-c:v mjpeg -q:v 3");
  ASSERT_FALSE(clip.empty());
  const std::string still = dir / "frame.pgm";
  const std::string command = "ffmpeg -nostdin -v error -y -i '" + clip +
                              "' -vf 'select=eq(n\\,4),scale=out_range=full,format=gray' "
                              "-frames:v 1 '" +
                              still + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const picture::DotOptions dots;
  const picture::PlaceResult placed = picture::PlaceFile(ReadAll(still), {});
  ASSERT_FALSE(placed.error);
  const picture::VideoDots made = Dots(clip, {0, -1, 10}, dots);
  ASSERT_EQ(made.frames.size(), 10u);
  EXPECT_LT(DotsChanged(made.frames[4], picture::ToDots(placed.grey, dots)), 144 * 48 / 50);
}

TEST(VideoFrames, AVideoAsAStillPictureIsItsFirstFrame) {
  const std::string clip = MovingClip("webm");
  const std::string bytes = ReadAll(clip);
  EXPECT_EQ(picture::DetectPictureFormat(bytes), common::PictureFormat::kVideo);
  const picture::PlaceResult placed = picture::PlaceFile(bytes, {});
  ASSERT_FALSE(placed.error) << cli::EnglishReason(placed.error);
  const picture::VideoDots made = Dots(clip, {0, -1, 0});
  ASSERT_FALSE(made.frames.empty());
  EXPECT_EQ(made.frames[0], picture::ToDots(placed.grey, {}));
}

TEST(SteadyDots, TheFirstFrameIsToDotsAndAStillClipHoldsEveryDot) {
  const std::string clip = StillClip();
  ASSERT_FALSE(clip.empty());
  for (const picture::Dither dither : {picture::Dither::kNone, picture::Dither::kFloydSteinberg,
                                       picture::Dither::kOrdered, picture::Dither::kAtkinson}) {
    picture::DotOptions dots;
    dots.dither = dither;
    const picture::VideoDots plain = Dots(clip, {0, -1, 0}, dots, false);
    const picture::VideoDots steady = Dots(clip, {0, -1, 0}, dots, true);
    ASSERT_EQ(steady.frames.size(), 20u);
    ASSERT_EQ(plain.frames.size(), 20u);
    EXPECT_EQ(steady.frames[0], plain.frames[0]) << static_cast<int>(dither);
    int changed = 0;
    for (std::size_t k = 1; k < steady.frames.size(); ++k) {
      changed += DotsChanged(steady.frames[k - 1], steady.frames[k]);
    }
    EXPECT_EQ(changed, 0) << static_cast<int>(dither);
  }
  // Without it the noise makes error diffusion shimmer: what the option is for.
  const picture::VideoDots plain =
      Dots(clip, {0, -1, 0}, {128, false, picture::Dither::kFloydSteinberg}, false);
  EXPECT_GT(DotsChanged(plain.frames[1], plain.frames[2]), 100);
}

TEST(SteadyDots, AChangeBeyondTheMarginShows) {
  picture::GreyScreen grey;
  grey.fill(100);
  for (const picture::Dither dither : {picture::Dither::kNone, picture::Dither::kFloydSteinberg}) {
    picture::SteadyDots steady;
    picture::DotOptions dots;
    dots.dither = dither;
    EXPECT_EQ(steady.Next(grey, dots), picture::ToDots(grey, dots));
    picture::GreyScreen moved = grey;
    for (int x = 0; x < 40; ++x) moved[x] = 250;  // the top row's left turns white
    EXPECT_EQ(steady.Next(moved, dots)[0] & 1, 0) << static_cast<int>(dither);
  }
}

TEST(VideoFaults, EachRefusedWithItsReason) {
  const TempDir dir;
  const std::string clip = MovingClip("mkv");
  const std::string bytes = ReadAll(clip);
  WriteAll(dir / "cut.mkv", bytes.substr(0, bytes.size() / 2));
  WriteAll(dir / "cut.webm", ReadAll(MovingClip("webm")).substr(0, 20'000));
  WriteAll(dir / "noise.mkv", std::string("\x1a\x45\xdf\xa3", 4) + std::string(5000, 'x'));
  const std::string mp4 = ReadAll(MovingClip("mp4"));
  WriteAll(dir / "cut.mp4", mp4.substr(0, mp4.size() - 500));
  ::mkfifo((dir / "fifo.mkv").c_str(), 0600);  // never opened, so never waited on
  const struct {
    std::string path;
    picture::VideoRange range;
    const char* words;
  } kCases[] = {
      {SoundClip(), {}, "the file holds no video stream"},
      {dir / "cut.mkv", {}, "broken video file (the file ends early) at frame "},
      {dir / "cut.webm", {}, "broken video file (the file ends early) at frame "},
      {dir / "cut.mp4", {}, "broken video file"},
      {dir / "noise.mkv", {}, "broken video file"},
      {clip, {5000, -1, 0}, "the range is empty: it starts at or past the video's end"},
      {dir / "missing.mkv", {}, "No such file or directory"},
      {dir.path().string(), {}, "it is a folder, not a file"},
      {dir / "fifo.mkv", {}, "it is a FIFO (named pipe), not a regular file"},
  };
  for (const auto& c : kCases) {
    const picture::VideoDots made = Dots(c.path, c.range);
    EXPECT_TRUE(made.frames.empty()) << c.path;
    EXPECT_NE(cli::EnglishReason(made.error).find(c.words), std::string::npos)
        << c.path << ": " << cli::EnglishReason(made.error);
  }
  // A cut file names a frame and a time inside what was there.
  const picture::VideoDots cut = Dots(dir / "cut.mkv", {});
  EXPECT_GT(cut.error.value, 1u);
  EXPECT_GT(cut.error.millis, 0);
  EXPECT_LT(cut.error.millis, 3000);
}

// A source that stops giving bytes runs out of its budget (a short one here,
// ten seconds by default) with the budget in the reason; one that only
// pauses within it is read whole.
TEST(VideoFaults, AStalledSourceRunsOutOfItsBudget) {
  const std::string clip = ReadAll(MovingClip("mkv"));
  ASSERT_FALSE(clip.empty());
  struct Source {
    std::size_t given = 0;  // bytes of the clip given before it only waits
    bool pauses = false;    // waits once before every piece
  };
  const struct {
    const char* name;
    Source source;
    long long budgetMs;
    const char* words;  // empty: the whole clip comes in
  } kCases[] = {
      {"nothing ever comes", {0}, 200, "the video gave no frame for 1 second"},
      {"a header, then nothing", {2000}, 200, "the video gave no frame for 1 second"},
      {"half, then nothing", {clip.size() / 2}, 1500, "the video gave no frame for 2 seconds"},
      {"pauses within the budget", {clip.size(), true}, 5000, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::size_t at = 0;
    bool waited = false;
    const Source source = c.source;
    VideoFile video;
    video.SetStallBudget(c.budgetMs);
    common::Error error = video.OpenReader([&](std::uint8_t* buffer, int size) {
      if (source.pauses && !waited) {
        waited = true;
        return picture::kVideoWaiting;
      }
      waited = false;
      if (at >= source.given) return at >= clip.size() ? 0 : picture::kVideoWaiting;
      const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size),
                                                  std::min<std::size_t>(4096, source.given - at));
      std::memcpy(buffer, clip.data() + at, n);
      at += n;
      return static_cast<int>(n);
    });
    std::size_t frames = 0;
    if (!error) {
      const picture::VideoDots made = picture::VideoToDots(video, video.Plan({}), {}, {}, false);
      error = made.error;
      frames = made.frames.size();
    }
    if (*c.words == 0) {
      EXPECT_FALSE(error) << cli::EnglishReason(error);
      EXPECT_EQ(frames, 30u);
    } else {
      EXPECT_EQ(error.kind, common::ErrorKind::kVideoStalled) << cli::EnglishReason(error);
      EXPECT_NE(cli::EnglishReason(error).find(c.words), std::string::npos)
          << cli::EnglishReason(error);
    }
  }
}

TEST(VideoFaults, LimitsAreCheckedBeforeDecoding) {
  const std::string clip = MovingClip("mkv");
  VideoFile small;
  const common::Error large = small.Open(clip, 320 * 180 - 1);
  EXPECT_EQ(large.kind, common::ErrorKind::kPictureTooLarge);
  EXPECT_EQ(large.width, 320);
  VideoFile video;
  ASSERT_FALSE(video.Open(clip));
  const picture::VideoTicks ticks = video.Plan({0, -1, 60}, 100);
  EXPECT_EQ(cli::EnglishReason(ticks.error),
            "0:03 at 60 frames a second is 180 frames; the text holds 100: choose a lower rate "
            "or a shorter range");
  const picture::VideoTicks fits = video.Plan({0, -1, 30}, 100);
  EXPECT_FALSE(fits.error);
  EXPECT_EQ(fits.count, 90);
}

// A stream that tells no end is read until the text's frames run out.
TEST(VideoFaults, AStreamWithNoEndStopsAtTheFrameLimit) {
  const std::string clip = VideoClip("endless.mkv", "testsrc2=size=32x18:rate=60:duration=70",
                                     "-c:v libx264 -preset ultrafast -live 1");
  VideoFile video;
  ASSERT_FALSE(video.Open(clip));
  EXPECT_EQ(video.info().durationMs, -1);
  const picture::VideoTicks ticks = video.Plan({0, -1, 60});
  EXPECT_EQ(ticks.count, -1);
  const picture::VideoDots made = picture::VideoToDots(video, ticks, {}, {}, false);
  EXPECT_TRUE(made.frames.empty());
  EXPECT_EQ(made.error.kind, common::ErrorKind::kTooManyFrames);
  EXPECT_EQ(made.error.value, 4001u);
  // At a rate that fits, every tick to the end.
  EXPECT_EQ(picture::VideoToDots(video, video.Plan({0, -1, 10}), {}, {}, false).frames.size(),
            701u);
}

TEST(VideoFaults, CancelStopsWithNoFrames) {
  const std::string clip = MovingClip("mkv");
  VideoFile video;
  ASSERT_FALSE(video.Open(clip));
  const picture::VideoDots made =
      picture::VideoToDots(video, video.Plan({}), {}, {}, false, [](int done) { return done < 5; });
  EXPECT_TRUE(made.stopped);
  EXPECT_FALSE(made.error);
  EXPECT_TRUE(made.frames.empty());
}

}  // namespace
