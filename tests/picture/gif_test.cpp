// GIF as browsers show it: codes past a full table without a clear code,
// frames partly or wholly off the logical screen, frames shown together at
// the first moment, disposal, and our code reader against giflib's.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gif_bytes.h"
#include "picture/animation.h"
#include "picture/picture.h"

namespace {

using gif_bytes::Filled;
using gif_bytes::Frame;
using gif_bytes::kLevels;

// Gives the grey levels a decoded picture should have when its pixels are these palette indices.
// Each index must lie within kLevels; the tests keep to 0 to 3, hence the % 4 on their random
// pixels.
std::vector<std::uint8_t> Levels(const std::vector<std::uint8_t>& indices) {
  std::vector<std::uint8_t> out;
  for (std::uint8_t i : indices) out.push_back(static_cast<std::uint8_t>(kLevels[i]));
  return out;
}

// Rows of level letters: K black, W white, D dark (64), L light (192).
std::vector<std::uint8_t> Rows(const std::string& letters) {
  std::vector<std::uint8_t> out;
  for (char c : letters) {
    // Anything but the four letters is skipped, so the spaces between rows add no pixels: "KKKWWW
    // KWKWWW KKKWWW" gives 18 levels, row after row. A mistyped letter makes the list too short
    // and the comparison fails.
    if (c == 'K') out.push_back(0);
    if (c == 'W') out.push_back(255);
    if (c == 'D') out.push_back(64);
    if (c == 'L') out.push_back(192);
  }
  return out;
}

// What gif->UserData points to while giflib reads: the file's bytes and how far it has got. at
// stays within bytes, which keeps the subtraction in ReadBytes from wrapping.
struct Reading {
  std::string bytes;
  std::size_t at = 0;
};

int ReadBytes(GifFileType* gif, GifByteType* out, int n) {
  Reading& r = *static_cast<Reading*>(gif->UserData);
  // Near the end fewer than n bytes are left; the smaller count returned tells giflib that the
  // file is over.
  const std::size_t have = std::min<std::size_t>(n, r.bytes.size() - r.at);
  std::memcpy(out, r.bytes.data() + r.at, have);
  r.at += have;
  return static_cast<int>(have);
}

// giflib's own reading of the first frame's pixels; empty when it refuses.
std::vector<std::uint8_t> GiflibFirstFrame(const std::string& bytes) {
  // giflib keeps the address of reading, so it has to live until DGifCloseFile.
  Reading reading{bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&reading, ReadBytes, &error);
  if (!gif) return {};
  std::vector<std::uint8_t> out;
  // DGifSlurp also puts interlaced rows back in order, so RasterBits runs top to bottom like our
  // picture. A failed read leaves out empty, which the calling test asserts against.
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
    const SavedImage& image = gif->SavedImages[0];
    // A frame's own palette goes before the file's.
    const ColorMapObject* map =
        image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const int n = image.ImageDesc.Width * image.ImageDesc.Height;
    for (int i = 0; i < n; ++i) {
      const GifColorType& c = map->Colors[image.RasterBits[i]];
      // Adding 500 rounds to the nearest level: pure red is 299 * 255 = 76,245, then 76,745 / 1000
      // = 76. The test wants equal levels, so this has to round as the decoder does.
      out.push_back(
          static_cast<std::uint8_t>((299 * c.Red + 587 * c.Green + 114 * c.Blue + 500) / 1000));
    }
  }
  DGifCloseFile(gif, nullptr);
  return out;
}

// Returning n tells giflib that all was written; it takes another count as a failed write.
int WriteBytes(GifFileType* gif, const GifByteType* data, int n) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), n);
  return n;
}

// giflib's encoder: real LZW strings, a palette of any size.
std::string GiflibEncode(int w, int h, int colours, bool interlaced, std::mt19937& random) {
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteBytes, &error);
  // giflib makes a map for powers of two up to 256, so colours must be one of those.
  ColorMapObject* map = GifMakeMapObject(colours, nullptr);
  for (int i = 0; i < colours; ++i) {
    // Values in braces are evaluated left to right, so a seeded generator gives the same palette
    // on each run.
    map->Colors[i] = {static_cast<GifByteType>(random()), static_cast<GifByteType>(random()),
                      static_cast<GifByteType>(random())};
  }
  EGifPutScreenDesc(gif, w, h, 8, 0, map);
  // The flag marks the frame as interlaced, but giflib does not reorder the lines put after it:
  // line y below is the y-th stored, not the y-th shown. The picture comes out shuffled, equally
  // for both readers, which is all the comparison needs.
  EGifPutImageDesc(gif, 0, 0, w, h, interlaced, nullptr);
  std::vector<GifPixelType> row(static_cast<std::size_t>(w));
  // Runs and noise both, so that long strings and KwKwK codes come.
  std::uniform_int_distribution<int> index(0, colours - 1);
  for (int y = 0; y < h; ++y) {
    // Rows 0, 3, 6 and so on are runs of seven equal pixels; the others are noise.
    for (int x = 0; x < w; ++x)
      row[x] = static_cast<GifPixelType>(y % 3 == 0 ? (x / 7) % colours : index(random));
    EGifPutLine(gif, row.data(), w);
  }
  // Closing writes the trailer byte, so out is a whole file only after this.
  EGifCloseFile(gif, &error);
  // EGifPutScreenDesc took its own copy of the map, so this one is still ours to free.
  GifFreeMapObject(map);
  return out;
}

TEST(GifCodes, OurReaderGivesGiflibsPixelsOnWellFormedFiles) {
  std::mt19937 random(7);
  // The interlaced cases have 61 and 129 rows, no multiples of eight, so the four passes end
  // unevenly: 61 rows split into 8, 8, 15 and 30.
  const struct {
    int w, h, colours;
    bool interlaced;
  } kCases[] = {{1, 1, 2, false},      {13, 7, 2, false},     {97, 61, 4, true},
                {300, 200, 16, false}, {257, 129, 256, true}, {640, 480, 256, false},
                {33, 1000, 128, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + ", " +
                 std::to_string(c.colours));
    // The cases draw from one generator in turn, so adding or moving a case changes the bytes of
    // those after it.
    const std::string bytes = GiflibEncode(c.w, c.h, c.colours, c.interlaced, random);
    const std::vector<std::uint8_t> theirs = GiflibFirstFrame(bytes);
    ASSERT_FALSE(theirs.empty());
    const picture::DecodeResult ours = picture::DecodePicture(bytes);
    ASSERT_FALSE(ours.error) << static_cast<int>(ours.error.kind);
    EXPECT_EQ(ours.picture.luma, theirs);
  }
}

TEST(GifCodes, AFullTableGoesOnWithoutAClearCode) {
  // 40,000 random pixels take about 8,000 codes: the table fills halfway
  // and its strings go on being used.
  std::mt19937 random(3);
  Frame f = Filled(0, 0, 200, 200, 0);
  for (std::uint8_t& p : f.pixels) p = static_cast<std::uint8_t>(random() % 4);
  for (const bool deferred : {false, true}) {
    SCOPED_TRACE(deferred ? "deferred clear" : "clear when full");
    // Both ways of writing the codes carry the same pixels, so both must give the same levels.
    f.deferredClear = deferred;
    const std::string bytes = gif_bytes::Make(200, 200, {f});
    const picture::DecodeResult ours = picture::DecodePicture(bytes);
    ASSERT_FALSE(ours.error);
    EXPECT_EQ(ours.picture.luma, Levels(f.pixels));
  }
}

TEST(GifCodes, CorruptAndShortCodesAreRefusedWithTheFormatNamed) {
  const std::string good = gif_bytes::Make(4, 2, {Filled(0, 0, 4, 2, 2)});
  // The codes start after the descriptor: 13 + 12 palette + 8 control + 10 + 1.
  const std::size_t codes = 13 + 12 + 8 + 10 + 1;
  // The offset above lands on the length byte of the first data block. So codes + 1 is the first
  // byte of codes, and a cut at codes + 2 leaves a single one of the bytes that the length
  // promises.
  std::string badCode = good;
  badCode[codes + 1] = '\xFF';  // a code far past the table
  const struct {
    const char* name;
    std::string bytes;
    common::PictureFault fault;
  } kCases[] = {
      {"a code past the table", badCode, common::PictureFault::kCorruptData},
      {"cut in the codes", good.substr(0, codes + 2), common::PictureFault::kTruncated},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const picture::DecodeResult r = picture::DecodePicture(c.bytes);
    EXPECT_EQ(r.error.kind, common::ErrorKind::kBrokenPicture);
    EXPECT_EQ(r.error.format, common::PictureFormat::kGif);
    EXPECT_EQ(r.error.fault, c.fault);
  }
}

// GIF allows minimum code sizes up to 11 (the codes still within 12 bits),
// which giflib refuses: they are read as a first frame and as a later one
// alike. Past 11, and a first code past any palette, are refused.
TEST(GifCodes, MinimumCodeSizesUpTo11AreRead) {
  std::mt19937 random(5);
  Frame f = Filled(0, 0, 120, 90, 0);
  for (std::uint8_t& p : f.pixels) p = static_cast<std::uint8_t>(random() % 4);
  // The pixels use indices 0 to 3 at each size; a larger size only makes the codes wider. At 11
  // the very first code has 12 bits, clear is 2048, end is 2049 and new strings start at 2050.
  for (const int size : {2, 8, 9, 10, 11}) {
    SCOPED_TRACE(size);
    f.minCodeSize = size;
    const std::string still = gif_bytes::Make(120, 90, {f});
    const picture::DecodeResult ours = picture::DecodePicture(still);
    ASSERT_FALSE(ours.error);
    EXPECT_EQ(ours.picture.luma, Levels(f.pixels));
    Frame first = Filled(0, 0, 120, 90, 1);
    // Both frames need a delay: a first frame without one would be shown together with the second,
    // and the callback would not get two pictures.
    first.delayCs = f.delayCs = 10;
    std::vector<std::vector<std::uint8_t>> frames;
    const common::Error error = picture::DecodeAnimationFrames(
        gif_bytes::Make(120, 90, {first, f}),
        [&](const picture::Picture& p, int) { frames.push_back(p.luma); });
    ASSERT_FALSE(error);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], Levels(f.pixels));
  }
  // A minimum of 12 would need codes of 13 bits, one more than GIF has.
  f.minCodeSize = 12;
  EXPECT_EQ(picture::DecodePicture(gif_bytes::Make(120, 90, {f})).error.kind,
            common::ErrorKind::kBrokenPicture);
  // A 1 x 1 frame of minimum code size 9 whose one code is 300: clear (512),
  // 300, end (513), ten bits each.
  Frame one = Filled(0, 0, 1, 1, 0);
  one.minCodeSize = 9;
  const std::string good = gif_bytes::Make(1, 1, {one});
  // Codes are packed from the low bit up: 0x200 | 0x4B000 | 0x20100000 = 0x2014B200, written low
  // byte first as 00 B2 14 20. The 4 that starts the block is its length.
  const std::uint32_t codes = 512u | 300u << 10 | 513u << 20;
  std::string blocks = "\x04";
  for (int i = 0; i < 4; ++i) blocks.push_back(static_cast<char>(codes >> (8 * i) & 0xFF));
  // Keeps the good file up to its minimum code size byte, so that the codes are read ten bits
  // wide, then adds the block, the empty block that ends the data, and the trailer. '\0' has to be
  // a char: as a string literal it would add nothing.
  const std::string pastPalette = good.substr(0, 13 + 12 + 8 + 10 + 1) + blocks + '\0' + ';';
  // The file with its own codes decodes, so the refusal below comes from the code 300 and not from
  // the size 9.
  EXPECT_FALSE(picture::DecodePicture(good).error);
  EXPECT_EQ(picture::DecodePicture(pastPalette).error.fault, common::PictureFault::kCorruptData);
}

struct ScreenCase {
  const char* name;
  std::vector<Frame> frames;
  int background;
  const char* rows;  // the picture as it is shown first, 6 x 3
};

class GifFirstMoment : public testing::TestWithParam<ScreenCase> {};

TEST_P(GifFirstMoment, ShowsWhatABrowserShows) {
  const ScreenCase& c = GetParam();
  const std::string bytes = gif_bytes::Make(6, 3, c.frames, c.background);
  const picture::DecodeResult r = picture::DecodePicture(bytes);
  ASSERT_FALSE(r.error);
  EXPECT_EQ(r.picture.luma, Rows(c.rows));
}

// Takes a copy, so that a frame can be changed inside the list of cases. It sets all three fields,
// whatever f held in them; -1 equals no pixel's index, so nothing is transparent.
Frame Delayed(Frame f, int delayCs, int disposal = 0, int transparent = -1) {
  f.delayCs = delayCs;
  f.disposal = disposal;
  f.transparent = transparent;
  return f;
}

// The first moment ends with the first frame that has a delay: in "up to the first delay" the
// second frame's delay shuts out the third, and the last two columns stay white. Disposal still
// counts between frames shown together: a black frame disposed to the background is gone before
// the next one draws its two dark dots.
INSTANTIATE_TEST_SUITE_P(
    Cases, GifFirstMoment,
    testing::Values(
        ScreenCase{
            "partly off the right and bottom", {Filled(4, 1, 4, 4, 0)}, 3, "WWWWWW WWWWKK WWWWKK"},
        ScreenCase{"wholly off the screen", {Filled(9, 5, 2, 2, 0)}, 3, "WWWWWW WWWWWW WWWWWW"},
        ScreenCase{"interlaced, partly off",
                   {[] {
                     Frame f = Filled(3, 0, 4, 9, 0);
                     f.interlaced = true;
                     // Makes row 1 dark. An interlaced frame of nine rows stores them as 0, 8, 4,
                     // 2, 6, 1, 3, 5, 7, so a reader that kept the stored order would put this row
                     // at row 5, below the screen.
                     for (int x = 0; x < 4; ++x) f.pixels[4 + x] = 2;
                     return f;
                   }()},
                   3,
                   "WWWKKK WWWDDD WWWKKK"},
        // The file's background colour (light) is not drawn: around a
        // smaller frame and under its transparent pixels the screen is clear.
        ScreenCase{"a transparent pixel shows what the screen around shows",
                   {[] {
                     Frame f = Filled(0, 0, 3, 3, 0);
                     // Index 4 is the centre of the 3 x 3 frame. White is expected there, neither
                     // the dark of its palette entry nor the light of the background.
                     f.pixels[4] = 2;
                     f.transparent = 2;
                     return f;
                   }()},
                   3,
                   "KKKWWW KWKWWW KKKWWW"},
        ScreenCase{"frames without delay shown together",
                   {Filled(0, 0, 3, 3, 0), Filled(3, 0, 3, 3, 2)},
                   1,
                   "KKKDDD KKKDDD KKKDDD"},
        ScreenCase{
            "up to the first delay",
            {Filled(0, 0, 2, 3, 0), Delayed(Filled(2, 0, 2, 3, 2), 10), Filled(4, 0, 2, 3, 0)},
            1,
            "KKDDWW KKDDWW KKDDWW"},
        ScreenCase{"a delay on the first frame keeps it alone",
                   {Delayed(Filled(0, 0, 3, 3, 0), 5), Filled(3, 0, 3, 3, 2)},
                   1,
                   "KKKWWW KKKWWW KKKWWW"},
        ScreenCase{"a transparent index lets the frame before show",
                   {Filled(0, 0, 6, 3, 2), Delayed(Filled(0, 1, 6, 1, 3), 0, 0, 3)},
                   1,
                   "DDDDDD DDDDDD DDDDDD"},
        ScreenCase{"disposal to the background between frames shown together",
                   {Delayed(Filled(0, 0, 6, 3, 0), 0, 2), Filled(0, 0, 2, 1, 2)},
                   3,
                   "DDWWWW WWWWWW WWWWWW"},
        ScreenCase{
            "disposal to what was before",
            {Filled(0, 0, 6, 3, 2), Delayed(Filled(0, 0, 6, 1, 0), 0, 3), Filled(5, 2, 1, 1, 1)},
            3,
            "DDDDDD DDDDDD DDDDDW"},
        ScreenCase{"a later frame that does not decode ends them",
                   {Filled(0, 0, 6, 3, 2),
                    [] {
                      // Two pixels of the 18 are given. The picture keeps what the frame before it
                      // drew and reports no error.
                      Frame f = Filled(0, 0, 6, 3, 0);
                      f.pixels.resize(2);  // fewer codes than pixels
                      return f;
                    }()},
                   3,
                   "DDDDDD DDDDDD DDDDDD"}),
    [](const testing::TestParamInfo<ScreenCase>& info) {
      std::string name;
      // gtest takes letters, digits and underscores in a test's name, so spaces and commas are
      // replaced. The names must still differ from each other afterwards.
      for (const char* p = info.param.name; *p; ++p) name += std::isalnum(*p) ? *p : '_';
      return name;
    });

}  // namespace
