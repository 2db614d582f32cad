// Animated GIF and WebP into frames: each frame over what the one before
// left, the delays, the limits refused before a frame is decoded, and a
// file cut in a later frame refused with that frame named.
#include "picture/animation.h"

#include <gtest/gtest.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <string>
#include <vector>

#include "gif_bytes.h"
#include "tools/words.h"

namespace {

using gif_bytes::Filled;
using gif_bytes::Frame;

struct Frames {
  std::vector<std::vector<std::uint8_t>> levels;
  std::vector<int> delays;
  common::Error error;
};

Frames Decode(const std::string& bytes) {
  Frames out;
  out.error = picture::DecodeAnimationFrames(bytes, [&](const picture::Picture& p, int delayMs) {
    out.levels.push_back(p.luma);
    out.delays.push_back(delayMs);
  });
  return out;
}

std::vector<std::uint8_t> Uniform(std::size_t n, int level) {
  return std::vector<std::uint8_t>(n, static_cast<std::uint8_t>(level));
}

Frame With(Frame f, int delayCs, int disposal = 0) {
  f.delayCs = delayCs;
  f.disposal = disposal;
  return f;
}

TEST(GifAnimation, EveryFrameOverWhatTheOneBeforeLeft) {
  // 4 x 1: black, then a dark dot at x 1 (put back after), then a light dot
  // at x 3 (cleared after: the file's light background colour is not
  // drawn), then white at x 0.
  const std::string bytes =
      gif_bytes::Make(4, 1,
                      {With(Filled(0, 0, 4, 1, 0), 10), With(Filled(1, 0, 1, 1, 2), 0, 3),
                       With(Filled(3, 0, 1, 1, 3), 25, 2), With(Filled(0, 0, 1, 1, 1), 7)},
                      3);
  const Frames f = Decode(bytes);
  ASSERT_FALSE(f.error);
  const std::vector<std::vector<std::uint8_t>> expected = {
      {0, 0, 0, 0}, {0, 64, 0, 0}, {0, 0, 0, 192}, {255, 0, 0, 255}};
  EXPECT_EQ(f.levels, expected);
  EXPECT_EQ(f.delays, (std::vector<int>{100, 0, 250, 70}));
}

TEST(GifAnimation, DotsForEveryFrameAsASinglePictureGetsThem) {
  const std::string bytes = gif_bytes::Make(
      144, 48, {With(Filled(0, 0, 144, 48, 1), 10), With(Filled(8, 8, 8, 8, 0), 10)});
  const picture::AnimationDots dots = picture::AnimationToDots(bytes, {}, {});
  ASSERT_FALSE(dots.error);
  ASSERT_EQ(dots.frames.size(), 2u);
  EXPECT_EQ(dots.frames[0], picture::ToDots(picture::PlaceFile(bytes, {}).grey, {}));
  EXPECT_EQ(dots.frames[1][screen::ByteIndex(1, 8)], 0xFF);
  EXPECT_EQ(dots.frames[1][screen::ByteIndex(1, 16)], 0x00);
  EXPECT_EQ(dots.delaysMs, (std::vector<int>{100, 100}));
}

TEST(GifAnimation, AStillPictureIsOneFrame) {
  const std::string bytes = gif_bytes::Make(3, 1, {Filled(0, 0, 3, 1, 2)});
  const Frames f = Decode(bytes);
  ASSERT_FALSE(f.error);
  EXPECT_EQ(f.levels, (std::vector<std::vector<std::uint8_t>>{Uniform(3, 64)}));
}

TEST(GifAnimation, ACutLaterFrameIsNamedAndNoFrameIsGiven) {
  const std::vector<Frame> frames = {With(Filled(0, 0, 40, 40, 0), 10),
                                     With(Filled(0, 0, 40, 40, 1), 10),
                                     With(Filled(0, 0, 40, 40, 2), 10)};
  const std::string whole = gif_bytes::Make(40, 40, frames);
  const std::string cut = whole.substr(0, whole.size() - 10);  // in frame 3's codes
  const picture::AnimationDots dots = picture::AnimationToDots(cut, {}, {});
  EXPECT_EQ(dots.error.kind, common::ErrorKind::kBrokenPicture);
  EXPECT_EQ(dots.error.fault, common::PictureFault::kTruncated);
  EXPECT_EQ(cli::EnglishReason(dots.error), "broken GIF file (the file ends early): frame 3");
  EXPECT_TRUE(dots.frames.empty());
  // The single picture, shown before the cut frame, is still read.
  EXPECT_FALSE(picture::PlaceFile(cut, {}).error);
}

// A file cut in a later frame, in its codes or in its blocks before them,
// still holds the whole frames before it: KeepComplete gives those, the cut
// frame left out. Cut in the first frame there is nothing whole to keep.
TEST(GifAnimation, TheWholeFramesBeforeACutCanBeKept) {
  const std::vector<Frame> frames = {With(Filled(0, 0, 40, 40, 0), 10),
                                     With(Filled(0, 0, 40, 40, 1), 20),
                                     With(Filled(0, 0, 40, 40, 2), 10)};
  const std::string whole = gif_bytes::Make(40, 40, frames);
  const std::size_t thirdControl = whole.rfind("\x21\xF9");
  const std::size_t firstControl = whole.find("\x21\xF9");
  const struct {
    const char* name;
    std::size_t size;
    int cutFrame;
  } cases[] = {
      {"in frame 3's codes", whole.size() - 10, 3},
      {"in frame 3's control block", thirdControl + 4, 3},
      {"in frame 3's descriptor", thirdControl + 8 + 4, 3},
      {"in frame 1's descriptor", firstControl + 8 + 4, 0},
  };
  const picture::AnimationDots all = picture::AnimationToDots(whole, {}, {});
  ASSERT_FALSE(all.error);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    picture::AnimationDots cut = picture::AnimationToDots(whole.substr(0, c.size), {}, {});
    EXPECT_EQ(cut.error.fault, common::PictureFault::kTruncated);
    EXPECT_TRUE(cut.frames.empty());
    EXPECT_EQ(cut.cutFrame, c.cutFrame);
    if (c.cutFrame > 1) {
      EXPECT_EQ(cli::EnglishReason(cut.error), "broken GIF file (the file ends early): frame 3");
    }
    const picture::AnimationDots kept = picture::KeepComplete(std::move(cut));
    if (c.cutFrame == 0) {
      EXPECT_TRUE(kept.error);
      EXPECT_TRUE(kept.frames.empty());
      continue;
    }
    EXPECT_FALSE(kept.error);
    EXPECT_EQ(kept.frames, (std::vector(all.frames.begin(), all.frames.begin() + 2)));
    EXPECT_EQ(kept.delaysMs, (std::vector<int>{100, 200}));
  }
}

// Frames whose codes are all broken: a limit refused before decoding is
// the limit's error, not the codes'.
std::string BrokenFrames(int width, int height, int count) {
  std::vector<Frame> frames(static_cast<std::size_t>(count), With(Filled(0, 0, 1, 1, 0), 1));
  std::string bytes = gif_bytes::Make(width, height, frames);
  const std::string descriptor(",\0\0\0\0\1\0\1\0\0\2", 11);
  for (std::size_t at = bytes.find(descriptor); at != std::string::npos;
       at = bytes.find(descriptor, at + 1)) {
    bytes[at + 12] = '\xFF';  // the first code: far past the table
  }
  return bytes;
}

TEST(GifAnimation, LimitsAreRefusedBeforeAnyFrameIsDecoded) {
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } kCases[] = {
      {"frame count", BrokenFrames(1, 1, picture::kMaxAnimationFrames + 1),
       "unsupported GIF file (more than 4000 frames)"},
      {"frames times canvas", BrokenFrames(5000, 5000, 11),
       "unsupported GIF file (11 frames of 5000 x 5000 pixels, over 250 megapixels in all)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cli::EnglishReason(Decode(c.bytes).error), c.reason);
  }
  // At the limits themselves the codes are read, and found broken.
  EXPECT_EQ(Decode(BrokenFrames(1, 1, picture::kMaxAnimationFrames)).error.fault,
            common::PictureFault::kCorruptData);
}

// An animated WebP made by libwebp's own encoder, lossless so that the
// levels are exact.
std::string AnimatedWebp(int w, int h, const std::vector<std::uint32_t>& colours, int durationMs) {
  WebPAnimEncoderOptions options;
  WebPAnimEncoderOptionsInit(&options);
  options.allow_mixed = 0;
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(w, h, &options);
  WebPConfig config;
  WebPConfigInit(&config);
  config.lossless = 1;
  int timestamp = 0;
  for (std::uint32_t argb : colours) {
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.use_argb = 1;
    picture.width = w;
    picture.height = h;
    WebPPictureAlloc(&picture);
    for (int i = 0; i < w * h; ++i) picture.argb[i] = argb;
    WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
    WebPPictureFree(&picture);
    timestamp += durationMs;
  }
  WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr);
  WebPData data;
  WebPDataInit(&data);
  WebPAnimEncoderAssemble(encoder, &data);
  std::string out(reinterpret_cast<const char*>(data.bytes), data.size);
  WebPDataClear(&data);
  WebPAnimEncoderDelete(encoder);
  return out;
}

TEST(WebpAnimation, EveryFrameWithItsDelay) {
  const std::string bytes =
      AnimatedWebp(4, 2, {0xFF000000, 0xFFFFFFFF, 0xFF404040, 0x00000000}, 120);
  const Frames f = Decode(bytes);
  ASSERT_FALSE(f.error);
  EXPECT_EQ(f.levels, (std::vector<std::vector<std::uint8_t>>{Uniform(8, 0), Uniform(8, 255),
                                                              Uniform(8, 64), Uniform(8, 255)}));
  EXPECT_EQ(f.delays, (std::vector<int>{120, 120, 120, 120}));
}

// The extended header's canvas made 4,001 x 4,001, past the canvas limit.
std::string WideCanvas(std::string bytes) {
  for (int at : {24, 27}) {
    bytes[at] = static_cast<char>(4000 & 0xFF);
    bytes[at + 1] = static_cast<char>(4000 >> 8);
    bytes[at + 2] = 0;
  }
  return bytes;
}

TEST(WebpAnimation, LimitsAndCutsAreRefused) {
  std::vector<std::uint32_t> many;
  for (int i = 0; i <= picture::kMaxAnimationFrames; ++i)
    many.push_back(i % 2 ? 0xFF000000 : 0xFFFFFFFF);
  const std::string whole = AnimatedWebp(8, 8, {0xFF000000, 0xFFFFFFFF}, 100);
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } kCases[] = {
      {"frame count", AnimatedWebp(1, 1, many, 10),
       "unsupported WebP file (more than 4000 frames)"},
      {"canvas", WideCanvas(whole), "unsupported WebP file (animation canvas over 16 megapixels)"},
      {"cut", whole.substr(0, whole.size() - 10), "broken WebP file (the file ends early)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cli::EnglishReason(Decode(c.bytes).error), c.reason);
  }
}

}  // namespace
