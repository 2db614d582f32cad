/*
 * Takes pictures through each stage from file bytes to text: telling the format, decoding to grey
 * levels, placing on the 144 x 48 screen, adjusting levels, turning them into dots and writing the
 * dots as hex. Decoder tests use fixture files, the same files cut or patched at known offsets,
 * and PNGs put together chunk by chunk. The later stages get drawn pictures and even grey screens
 * instead, so a failure there points at one stage and not at a decoder. The tests share no
 * changing state and can run in any order. Many expected counts rest on the screen's 6912 dots.
 */
#include "picture/picture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "error_words.h"
#include "picture/formats.h"
#include "temp_dir.h"

namespace {

using picture::DotOptions;
using picture::GreyScreen;
using picture::Picture;
using picture::Placement;
using picture::PlaceOptions;

std::string Fixture(const std::string& name) {
  return ReadAll(std::string(TEST_DATA_DIR) + "/" + name);
}

// Calls level once for each pixel, row by row, and stores the result at y * w + x. The int is
// narrowed to a byte, so level has to return 0 to 255.
Picture Draw(int w, int h, const std::function<int(int, int)>& level) {
  Picture p{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) p.luma[static_cast<std::size_t>(y) * w + x] = level(x, y);
  }
  return p;
}

GreyScreen Uniform(int level) {
  GreyScreen g;
  g.fill(static_cast<std::uint8_t>(level));
  return g;
}

// Each byte holds eight dots, so a full screen of 864 bytes counts 6912.
int DotCount(const screen::DotScreen& dots) {
  int n = 0;
  for (std::uint8_t b : dots) n += __builtin_popcount(b);
  return n;
}

// The screen is stored as six bands of eight rows, a byte for each column, with the lowest bit at
// the top. Dot (1, 9) is bit 1 of byte 145; the last dot, (143, 47), is bit 7 of byte 863.
bool IsDot(const screen::DotScreen& dots, int x, int y) {
  return dots[(y / 8) * 144 + x] >> (y % 8) & 1;
}

// tail must not exceed the size: the subtraction would wrap round and nothing would be cut.
std::string Cut(std::string bytes, std::size_t tail) {
  return bytes.substr(0, bytes.size() - tail);
}

// Overwrites bytes without changing the length, so that later offsets in the file still hold. A
// patch containing zero bytes must come as a string built with its length, since a plain literal
// would end at the first of them.
std::string Patched(std::string bytes, std::size_t at, const std::string& with) {
  return bytes.replace(at, with.size(), with);
}

// PNG stores lengths, sizes and checksums with the high byte first: 10000 becomes 00 00 27 10.
std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// `times` copies of raw, deflated in a stream (so a large output needs no large
// input), with a zlib header and checksum or, for Apple's CgBI files, without.
std::string Deflated(const std::string& raw, int times = 1, bool headerless = false) {
  z_stream z{};
  // Negative window bits make zlib leave out its header and checksum.
  EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, headerless ? -MAX_WBITS : MAX_WBITS, 8,
                         Z_DEFAULT_STRATEGY),
            Z_OK);
  std::string out;
  char buffer[16384];
  for (int i = 0; i < times; ++i) {
    // deflate moves next_in forward as it reads, so each copy has to point it back to the start of
    // raw.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = static_cast<uInt>(raw.size());
    // Only the last copy finishes the stream; finishing sooner would end it before the other
    // copies. With times at 0 nothing would be written at all.
    const int flush = i + 1 == times ? Z_FINISH : Z_NO_FLUSH;
    // A buffer filled to the brim may mean that more output is waiting, so deflate is called again
    // until it leaves room. By then it has taken all its input and, on the last copy, written the
    // end of the stream.
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, flush);
      out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

// The checksum covers the type and the data but not the length, so a test can patch the length
// without touching the checksum.
std::string PngChunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  return Be32(static_cast<std::uint32_t>(data.size())) + body +
         Be32(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size()));
}

// The fields go into IHDR as they are. colour is PNG's colour type: 0 grey, 2 RGB, 3 palette, 4
// grey with alpha, 6 RGB with alpha.
struct PngHeader {
  int width, height, depth, colour;
  bool interlaced;
};

// A PNG with the given header and data chunks; a palette picture gets a
// palette of one black colour.
std::string MakePng(const PngHeader& h, const std::vector<std::string>& data, bool cgbi = false) {
  std::string png = "\x89PNG\r\n\x1A\n";
  if (cgbi) png += PngChunk("CgBI", std::string(4, '\0'));
  // The two zero bytes are the compression and filter methods, for which PNG has no other value;
  // the last byte is 1 for Adam7 interlacing.
  png += PngChunk("IHDR", Be32(h.width) + Be32(h.height) + static_cast<char>(h.depth) +
                              static_cast<char>(h.colour) + std::string(2, '\0') +
                              static_cast<char>(h.interlaced));
  if (h.colour == 3) png += PngChunk("PLTE", std::string(3, '\0'));
  // Each string becomes a chunk of its own, unchecked and with a right checksum, so broken or
  // split image data reaches the inflating step instead of failing earlier.
  for (const std::string& d : data) png += PngChunk("IDAT", d);
  return png + PngChunk("IEND", "");
}

// Every format, every bit depth: red, green, blue / black, grey 128, white
// weighed 299:587:114 in whole numbers.
const std::vector<int> kColourLevels = {76, 150, 29, 0, 128, 255};
// Rows of black, white, white and white, black, black. In PBM a 1 is black, so the digits 100011
// give these levels, and so do the top three bits of the bytes 0x80 and 0x60.
const std::vector<int> kBilevel = {0, 255, 255, 255, 0, 0};

// The one table gives the file dialog's patterns and every message's list of
// names, and tells each format from its first bytes; a bare DIB is a BMP.
TEST(PictureFormats, OneTableForDetectionPatternsAndNames) {
  EXPECT_EQ(picture::PictureFilePatterns(),
            "*.png *.bmp *.gif *.jpg *.jpeg *.webp *.pbm *.pgm *.ppm *.pnm *.mp4 *.m4v *.mov *.mkv "
            "*.webm *.avi *.flv *.ogv *.mpg *.ts *.tga");
  EXPECT_EQ(common::PictureFormatList(", ", " or "),
            "PNG, BMP, GIF, JPEG, WebP, PNM, video or TGA");
  using common::PictureFormat;
  // The first 14 bytes are the BMP file header; without them the bare DIB is left.
  const std::string bmp = Fixture("colours-3x2-24bit.bmp");
  // Detection goes by the first bytes and says nothing of whether the rest decodes: "BMP is not
  // this" counts as a BMP. A bare DIB needs more than its header size of 40 (0x28), so the same
  // size followed by zeros stays unknown.
  const struct {
    std::string bytes;
    PictureFormat format;
  } cases[] = {
      {Fixture("colours-3x2.png"), PictureFormat::kPng},
      {bmp, PictureFormat::kBmp},
      {bmp.substr(14), PictureFormat::kBmp},
      {Fixture("colours-3x2.gif"), PictureFormat::kGif},
      {Fixture("colours-3x2.jpg"), PictureFormat::kJpeg},
      {std::string("\xFF\xFF\xD8", 3), PictureFormat::kJpeg},
      {Fixture("real/webp-lossy.webp"), PictureFormat::kWebp},
      {"P5 1 1 255\n\x80", PictureFormat::kPnm},
      {Fixture("colours-3x2-24bit.tga"), PictureFormat::kTga},
      {"BMP is not this", PictureFormat::kBmp},
      {"plain text", PictureFormat::kUnknown},
      {std::string("\x28\0\0\0", 4) + std::string(36, '\0'), PictureFormat::kUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 8));
    EXPECT_EQ(picture::DetectPictureFormat(c.bytes), c.format);
    if (c.format != PictureFormat::kUnknown) {
      // The name in the table's row and the name used in messages have to agree.
      EXPECT_EQ(picture::PictureFormatRowOf(c.format).name, common::PictureFormatName(c.format));
    }
  }
}

TEST(DecodePicture, EveryFormatGivesTheSameLevels) {
  const std::string ppm =
      "P3\n# a comment\n3 2\n255\n255 0 0  0 255 0  0 0 255\n0 0 0  128 128 128  255 255 255\n";
  // Samples are scaled to 0 to 255 and rounded: 7 of at most 15 gives 119, and 0x8000 of at most
  // 65535 gives 127.502, so 128. Binary samples with zero bytes are given with their length, which
  // has to be changed along with the bytes.
  struct Case {
    std::string name, bytes;
    int width, height;
    std::vector<int> levels;
    // Zero means exact levels; the two JPEG cases allow 12, as its compression loses detail.
    int tolerance = 0;
  } cases[] = {
      {"png rgb", Fixture("colours-3x2.png"), 3, 2, kColourLevels},
      {"png palette", Fixture("colours-3x2-palette.png"), 3, 2, kColourLevels},
      {"png interlaced", Fixture("colours-3x2-interlaced.png"), 3, 2, kColourLevels},
      {"gif", Fixture("colours-3x2.gif"), 3, 2, kColourLevels},
      {"bmp 24-bit", Fixture("colours-3x2-24bit.bmp"), 3, 2, kColourLevels},
      {"bmp 32-bit", Fixture("colours-3x2-32bit.bmp"), 3, 2, kColourLevels},
      {"bmp 8-bit", Fixture("colours-3x2-8bit.bmp"), 3, 2, kColourLevels},
      {"bmp 4-bit", Fixture("colours-3x2-4bit.bmp"), 3, 2, kColourLevels},
      {"tga", Fixture("colours-3x2-24bit.tga"), 3, 2, kColourLevels},
      {"tga run-length", Fixture("colours-3x2-rle.tga"), 3, 2, kColourLevels},
      {"jpeg", Fixture("colours-3x2.jpg"), 3, 2, kColourLevels, 12},
      {"jpeg after fill bytes", "\xFF\xFF" + Fixture("colours-3x2.jpg"), 3, 2, kColourLevels, 12},
      {"ppm plain", ppm, 3, 2, kColourLevels},
      {"ppm", std::string("P6 3 2 255\n\xFF\0\0\0\xFF\0\0\0\xFF\0\0\0\x80\x80\x80\xFF\xFF\xFF", 29),
       3, 2, kColourLevels},
      {"bmp 1-bit", Fixture("bilevel-3x2-1bit.bmp"), 3, 2, kBilevel},
      {"png 1-bit", Fixture("bilevel-3x2-1bit.png"), 3, 2, kBilevel},
      {"pbm plain, digits run together", "P1\n# dots\n3 2\n100011", 3, 2, kBilevel},
      {"pbm", std::string("P4\n3 2\n\x80\x60", 9), 3, 2, kBilevel},
      {"pgm plain, maximum 15", "P2 3 1 15\n0 15 7\n", 3, 1, {0, 255, 119}},
      {"pgm, 16-bit samples", std::string("P5 2 1 65535\n\xFF\xFF\x80\x00", 17), 2, 1, {255, 128}},
      {"pgm, maximum 1", std::string("P5 2 1 1\n\x01\x00", 11), 2, 1, {255, 0}},
      // Transparent, opaque and half transparent black over white.
      {"png alpha", Fixture("alpha-3x1.png"), 3, 1, {255, 0, 127}},
      {"gif transparency", Fixture("alpha-3x1.gif"), 3, 1, {255, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const picture::DecodeResult r = picture::DecodePicture(c.bytes);
    ASSERT_FALSE(r.error) << Words(r.error);
    ASSERT_EQ(r.picture.width, c.width);
    ASSERT_EQ(r.picture.height, c.height);
    // Stops here on a wrong size, so that the loop does not read past the decoded pixels.
    ASSERT_EQ(r.picture.luma.size(), c.levels.size());
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
      EXPECT_NEAR(r.picture.luma[i], c.levels[i], c.tolerance) << "pixel " << i;
    }
  }
}

TEST(DecodePicture, RefusesBrokenTruncatedAndOversizedFiles) {
  const std::string png = Fixture("colours-3x2.png");
  const std::string bmp = Fixture("colours-3x2-24bit.bmp");
  const std::string gif = Fixture("colours-3x2.gif");
  const std::string jpeg = Fixture("colours-3x2.jpg");
  // Start of the baseline frame header. Two bytes of marker, two of length and one of precision
  // come before the height and width, so sof + 5 is the height: 0x1771 = 6001, then 0x2710 =
  // 10000.
  const std::size_t sof = jpeg.find("\xFF\xC0");
  // Start of the first Huffman table. Its 16 counts of codes per length sit at offsets 5 to 20, so
  // huffman + 19 overwrites the last two with 255 each, which makes at least 510 codes.
  const std::size_t huffman = jpeg.find("\xFF\xC4");
  // Points at the chunk's type; its length is the four bytes before, hence idat - 4.
  const std::size_t idat = png.find("IDAT");
  // These must stop the test: npos + 5 wraps round to 4, and the patch would quietly land in the
  // wrong place.
  ASSERT_NE(sof, std::string::npos);
  ASSERT_NE(huffman, std::string::npos);
  ASSERT_NE(idat, std::string::npos);
  // In a BMP, offset 18 holds the width and height, four bytes each with the low byte first, and
  // offset 30 the compression, where 1 is run-length. In a GIF, width and height are two bytes
  // each from offset 6. Cutting 17 bytes off the PNG takes the 12 of IEND, the four of the data's
  // checksum and one of the data.
  struct Case {
    std::string name, bytes, error;
  } cases[] = {
      {"empty", "", "not a PNG"},
      {"text", "00FF00FF\r\n", "not a PNG, BMP, GIF, JPEG, WebP, PNM, video or TGA picture"},
      {"png signature only", png.substr(0, 8), "broken PNG file"},
      {"bmp header only", bmp.substr(0, 20), "broken BMP file"},
      {"jpeg start then noise", "\xFF\xD8\xFF\x01noise", "broken JPEG file"},
      {"pnm without size", "P5 x\n", "broken PNM file (bad header)"},
      {"pnm sample over maximum", "P2 1 1 7 8\n", "broken PNM file (bad sample)"},
      {"pbm sample not a bit", "P1 2 1 02", "broken PNM file (bad sample)"},
      {"bmp run-length", Patched(Fixture("colours-3x2-8bit.bmp"), 30, "\x01"),
       "unsupported BMP file (run-length compressed)"},
      // A decoder that trusts these overruns its tables or allocates
      // gigabytes for a few bytes.
      {"jpeg Huffman table of 510 codes", Patched(jpeg, huffman + 19, "\xFF\xFF"),
       "broken JPEG file (Bogus Huffman table definition)"},
      {"jpeg scan using a table never defined", Fixture("progressive-undefined-ac-table.jpg"),
       "broken JPEG file (Huffman table 0x00 was not defined)"},
      {"png data chunk claiming 2 GB", Patched(png, idat - 4, "\x7F\xFF\xFF\xF0"),
       "broken PNG file (the file ends early)"},
      {"png cut in its image data", Cut(png, 17), "broken PNG file (the file ends early)"},
      // Image data that a decoder inflating it whole would hold in memory
      // (64 MiB from 64 KiB for one pixel), or cannot inflate.
      {"png of one pixel inflating to 64 MiB",
       MakePng({1, 1, 8, 0, false}, {Deflated(std::string(65536, '\0'), 1024)}),
       "broken PNG file (image data larger than its size says)"},
      {"png data of a bad block type", MakePng({1, 1, 8, 0, false}, {"\x78\x9C\xFF\xFF"}),
       "broken PNG file (corrupt image data)"},
      {"png data with a bad zlib header", MakePng({1, 1, 8, 0, false}, {"\x78\x9D\x63\x60"}),
       "broken PNG file (corrupt image data)"},
      {"png data cut short",
       MakePng({1, 1, 8, 0, false}, {Deflated(std::string(2, '\0')).substr(0, 4)}),
       "broken PNG file (the file ends early)"},
      {"bmp", Cut(bmp, 4), "broken BMP file (the file ends early)"},
      {"gif", Cut(gif, 8), "broken GIF file (the file ends early)"},
      {"jpeg", Cut(jpeg, 4), "broken JPEG file (the file ends early)"},
      {"tga", Cut(Fixture("colours-3x2-24bit.tga"), 4), "broken TGA file (the file ends early)"},
      {"pgm", "P5 3 2 255\n\1\2\3\4\5", "broken PNM file (the file ends early)"},
      {"pgm plain", "P2 3 2 255\n1 2 3 4 5    ", "broken PNM file (the file ends early)"},
      // Exactly 50 megapixels may be read; one row more may not.
      {"pbm at the cap", "P4\n10000 5000\n", "broken PNM file (the file ends early)"},
      {"pbm over the cap", "P4\n10000 5001\n", "picture too large: 10000 x 5001 pixels"},
      {"png", MakePng({10000, 6001, 8, 0, false}, {"x"}),
       "picture too large: 10000 x 6001 pixels (at most 50 megapixels)"},
      {"bmp", Patched(bmp, 18, std::string("\x10\x27\0\0\x71\x17\0\0", 8)),
       "picture too large: 10000 x 6001"},
      {"gif", Patched(gif, 6, "\x10\x27\x71\x17"), "picture too large: 10000 x 6001"},
      {"jpeg", Patched(jpeg, sof + 5, "\x17\x71\x27\x10"), "picture too large: 10000 x 6001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.error);
    const picture::DecodeResult r = picture::DecodePicture(c.bytes);
    // Compares only as much of the message as the case gives, so a short text such as "broken BMP
    // file" accepts whatever detail follows it.
    EXPECT_EQ(Words(r.error).substr(0, c.error.size()), c.error) << Words(r.error);
    // A refused file leaves no pixels behind, not even the rows read before the fault.
    EXPECT_EQ(r.picture.luma.size(), 0u);
  }
}

TEST(DecodePicture, PngImageDataIsExactlyWhatTheHeaderNeeds) {
  // Filter byte and packed pixels per row, by hand; interlaced pictures add
  // up Adam7's seven passes, of which the smallest pictures leave some empty.
  struct Case {
    std::string name;
    PngHeader header;
    // For 1-bit grey 10 x 3 interlaced, passes 1, 2, 4 and 5 have one row each of at most five
    // pixels: a filter byte and a data byte, 2 each. Pass 6 has two such rows, 4 bytes, and pass 7
    // one row of ten pixels, 3 bytes. Pass 3 starts at row 4 and is empty, which makes 15 in all,
    // without a filter byte for the empty pass.
    std::size_t bytes;
  } cases[] = {
      {"rgb 3 x 2", {3, 2, 8, 2, false}, 2 * (1 + 9)},
      {"rgb 3 x 2 interlaced: passes 1, 4, 6, 7", {3, 2, 8, 2, true}, 4 + 4 + 4 + (1 + 9)},
      {"1-bit grey, ten pixels a row", {10, 1, 1, 0, false}, 1 + 2},
      {"1-bit grey 10 x 3 interlaced: no pass 3", {10, 3, 1, 0, true}, 2 + 2 + 2 + 2 + 4 + 3},
      {"4-bit palette 5 x 5 interlaced", {5, 5, 4, 3, true}, 2 + 2 + 2 + 4 + 3 + 6 + 8},
      {"16-bit rgba", {2, 1, 16, 6, false}, 1 + 16},
      {"grey and alpha, one pixel interlaced: pass 1 only", {1, 1, 8, 4, true}, 1 + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Zeros are valid for each header here: filter type 0 on each row, and index 0 in the palette
    // of one colour. So the number of bytes alone decides whether the file is read.
    const auto png = [&c](std::size_t bytes) {
      return MakePng(c.header, {Deflated(std::string(bytes, '\0'))});
    };
    const picture::DecodeResult exact = picture::DecodePicture(png(c.bytes));
    EXPECT_FALSE(exact.error) << Words(exact.error);
    EXPECT_EQ(exact.picture.width, c.header.width);
    EXPECT_EQ(exact.picture.height, c.header.height);
    // A little trailing data is taken, as decoders commonly do; more is not.
    constexpr std::size_t kAllowed = 64 * 1024;
    // The limit is tested on both sides: 64 KiB over is read, one byte more is refused. At the
    // lower end a single missing byte is enough to be refused.
    EXPECT_FALSE(picture::DecodePicture(png(c.bytes + kAllowed)).error);
    EXPECT_EQ(Words(picture::DecodePicture(png(c.bytes + kAllowed + 1)).error),
              "broken PNG file (image data larger than its size says)");
    EXPECT_EQ(Words(picture::DecodePicture(png(c.bytes - 1)).error),
              "broken PNG file (the file ends early)");
    // The data may be split anywhere over several chunks, even in its header.
    const std::string data = Deflated(std::string(c.bytes, '\0'));
    // The first chunk holds one byte of the two-byte zlib header, and an empty chunk stands
    // between it and the rest.
    EXPECT_EQ(
        Words(picture::DecodePicture(MakePng(c.header, {data.substr(0, 1), "", data.substr(1)}))
                  .error),
        "");
  }
}

// A point on the placed screen, counted from the top left, and the exact level it should have.
struct Probe {
  int x, y, level;
};

TEST(PlacePicture, FitFillAndCropGeometry) {
  const auto black = [](int, int) { return 0; };
  // Fit takes the smaller scale and centres the rest in white: 288 x 48 halves to 144 x 24 with 12
  // white rows above and below, and 100 x 100 becomes 48 x 48 from column 48 to 95. Fill takes the
  // larger scale and cuts: 96 x 16 is enlarged three times to 288 x 48, of which source columns 24
  // to 71 stay, so column 24 covers screen columns 0 to 2.
  struct Case {
    std::string name;
    Picture picture;
    // Left empty this means fit. For crop the two numbers are the picture pixel that comes to the
    // top left: from (190, 95) a 200 x 100 picture has 10 columns and 5 rows left, and the rest is
    // white.
    PlaceOptions options;
    // The probes sit in pairs on both sides of an edge where there is one, so that a shift by a
    // single dot is noticed.
    std::vector<Probe> probes;
  } cases[] = {
      {"fit: 6:1 is letterboxed to 24 rows",
       Draw(288, 48, black),
       {},
       {{0, 11, 255}, {0, 12, 0}, {143, 35, 0}, {143, 36, 255}}},
      {"fit: a square is pillarboxed to 48 columns",
       Draw(100, 100, black),
       {},
       {{47, 0, 255}, {48, 0, 0}, {95, 47, 0}, {96, 47, 255}}},
      {"fit: 2 x 1 is enlarged to 96 x 48",
       Draw(2, 1, [](int x, int) { return x ? 255 : 0; }),
       {},
       {{23, 0, 255}, {24, 0, 0}, {71, 47, 0}, {72, 0, 255}, {119, 47, 255}}},
      {"fill: 6:1 keeps its middle half, enlarged three times",
       Draw(96, 16, [](int x, int) { return x == 24 ? 0 : 255; }),
       {Placement::kFill},
       {{0, 0, 0}, {2, 47, 0}, {3, 0, 255}}},
      {"fill: 1:3 keeps its middle ten rows",
       Draw(30, 90, [](int, int y) { return y >= 40 && y < 50 ? 0 : 255; }),
       {Placement::kFill},
       {{0, 0, 0}, {143, 0, 0}, {0, 47, 0}, {143, 47, 0}}},
      {"crop: the offset pixel comes to the top left",
       Draw(200, 100, [](int x, int y) { return x == 10 && y == 5 ? 0 : 255; }),
       {Placement::kCrop, 10, 5},
       {{0, 0, 0}, {1, 0, 255}, {0, 1, 255}}},
      {"crop: past the picture's edge is white",
       Draw(200, 100, black),
       {Placement::kCrop, 190, 95},
       {{9, 4, 0}, {10, 0, 255}, {0, 5, 255}, {143, 47, 255}}},
      {"crop: a small picture sits at the top left",
       Draw(3, 2, black),
       {Placement::kCrop},
       {{2, 1, 0}, {3, 0, 255}, {0, 2, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GreyScreen g = picture::PlacePicture(c.picture, c.options);
    for (const Probe& p : c.probes) {
      EXPECT_EQ(g[p.y * 144 + p.x], p.level) << "at " << p.x << "," << p.y;
    }
  }
}

TEST(PlacePicture, ShrinkingAveragesAreas) {
  // Single-pixel stripes average to grey; picking pixels would give black or
  // white. The size is no whole multiple of the screen's.
  const Picture stripes = Draw(1440, 481, [](int x, int y) { return (x + y) % 2 ? 255 : 0; });
  for (Placement placement : {Placement::kFit, Placement::kFill}) {
    SCOPED_TRACE(static_cast<int>(placement));
    const GreyScreen g = picture::PlacePicture(stripes, {placement});
    const auto [low, high] = std::minmax_element(g.begin(), g.end());
    // The true average is 127.5; the bounds leave room for areas that cut through pixels, since
    // 481 rows do not divide by 48. Fit works out at 143.7 columns, which has to become the full
    // 144: a white column at the side would break the upper bound.
    EXPECT_GE(*low, 126);
    EXPECT_LE(*high, 129);
  }
  // A left-to-right ramp stays a ramp after shrinking.
  const GreyScreen ramp =
      picture::PlacePicture(Draw(1440, 480, [](int x, int) { return x * 255 / 1439; }), {});
  // Each dot averages ten columns and is about 1.8 levels lighter than the one before, so the
  // levels must rise at each step even after rounding.
  for (int x = 1; x < 144; ++x) EXPECT_LT(ramp[x - 1], ramp[x]) << x;
  EXPECT_LE(ramp[0], 1);
  // The last ten columns hold 253 four times, 254 five times and 255 once. Their average of 253.7
  // reaches 254 only when it is rounded, not cut off.
  EXPECT_GE(ramp[143], 254);
}

TEST(PlacePicture, WholeMultiplesAreSampledDotForDot) {
  // Each 4 x 4 block is dark inside with a light ring, as a viewer that
  // smooths block edges might leave it: still one dark dot per block.
  const Picture soft = Draw(576, 192, [](int x, int y) {
    // Averaging a block would give (12 * 200 + 4 * 66) / 16 = 166.5, so a screen of exactly 66
    // shows that one inner pixel was taken for each block.
    return (x % 4 == 0 || x % 4 == 3 || y % 4 == 0 || y % 4 == 3) ? 200 : 66;
  });
  for (Placement placement : {Placement::kFit, Placement::kFill}) {
    const GreyScreen g = picture::PlacePicture(soft, {placement});
    EXPECT_EQ(std::count(g.begin(), g.end(), 66), 144 * 48);
  }
}

TEST(ToDots, ThresholdEdges) {
  // A dot is set where the level is below the threshold, not equal to it: 99 at 100 gives dots,
  // 100 at 100 none. So threshold 0 sets nothing, and white stays clear even at 255. Inverting
  // swaps the two outcomes.
  struct Case {
    int level, threshold;
    bool invert;
    int dots;
  } cases[] = {
      {0, 0, false, 0},       {0, 1, false, 6912},  {254, 255, false, 6912},
      {255, 255, false, 0},   {100, 100, false, 0}, {99, 100, false, 6912},
      {100, 100, true, 6912}, {99, 100, true, 0},   {128, 128, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " threshold " << c.threshold
                                    << (c.invert ? " inverted" : ""));
    DotOptions options;
    options.threshold = c.threshold;
    options.invert = c.invert;
    EXPECT_EQ(DotCount(picture::ToDots(Uniform(c.level), options)), c.dots);
  }
}

TEST(ToDots, AutoThresholdSplitsTwoGroups) {
  struct Case {
    std::string name;
    int dark, light, darkShare;  // darkShare: percent of the dots
    int noise;
  } cases[] = {
      {"saved default colours", 66, 153, 50, 0},
      {"noisy copy", 66, 153, 50, 6},
      {"few dark", 40, 200, 10, 0},
      {"mostly dark", 20, 90, 90, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GreyScreen g;
    for (int i = 0; i < 144 * 48; ++i) {
      // Gives a repeatable wobble from -noise to +noise: with noise 6 it is a remainder of 13,
      // less 6. The cases keep level and wobble within 0 to 255, so the byte does not wrap.
      const int wobble = c.noise ? (i * 7919 % (2 * c.noise + 1)) - c.noise : 0;
      g[i] = static_cast<std::uint8_t>((i % 100 < c.darkShare ? c.dark : c.light) + wobble);
    }
    const int t = picture::OtsuThreshold(g);
    // As a dot needs a level below the threshold, it must lie above the lightest dark level and
    // may equal the darkest light one: for the noisy copy that is 73 to 147.
    EXPECT_GT(t, c.dark + c.noise);
    EXPECT_LE(t, c.light - c.noise);
    DotOptions options;
    options.autoThreshold = true;
    // Used as a threshold, 0 would set no dots at all, so the check below would notice if it were
    // not ignored.
    options.threshold = 0;  // ignored
    const screen::DotScreen dots = picture::ToDots(g, options);
    for (int i = 0; i < 144 * 48; ++i) {
      ASSERT_EQ(IsDot(dots, i % 144, i / 144), i % 100 < c.darkShare) << i;
    }
  }
  // An even screen has no two groups to split, so the middle, 128, is returned.
  EXPECT_EQ(picture::OtsuThreshold(Uniform(30)), 128);
}

TEST(ToDots, OrderedDitherIsBayersPattern) {
  DotOptions options;
  options.dither = picture::Dither::kOrdered;
  // Mid grey is a checkerboard: columns alternate rows 1,3,5,7 and 0,2,4,6.
  const screen::DotScreen mid = picture::ToDots(Uniform(128), options);
  for (int band = 0; band < 6; ++band) {
    for (int x = 0; x < 144; ++x) ASSERT_EQ(mid[band * 144 + x], x % 2 ? 0x55 : 0xAA) << x;
  }
  // Dots per 4 x 4 tile follow the level; the threshold moves the level.
  struct Case {
    // Raising the threshold acts like darkening the picture by the same amount: level 128 at
    // threshold 192 gives 12 dots a tile, just as level 64 does at 128.
    int level, threshold, dotsPerTile;
  } cases[] = {{0, 128, 16},  {64, 128, 12},  {128, 128, 8}, {192, 128, 4},
               {255, 128, 0}, {128, 192, 12}, {128, 64, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << " at " << c.threshold);
    options.threshold = c.threshold;
    // There are 36 x 12 tiles of 4 x 4 dots on the screen, so 16 dots a tile makes the full 6912.
    EXPECT_EQ(DotCount(picture::ToDots(Uniform(c.level), options)), c.dotsPerTile * 36 * 12);
  }
}

TEST(ToDots, FloydSteinbergKeepsTheTone) {
  DotOptions options;
  options.dither = picture::Dither::kFloydSteinberg;
  for (int level : {0, 32, 64, 128, 192, 224, 255}) {
    SCOPED_TRACE(level);
    const int dots = DotCount(picture::ToDots(Uniform(level), options));
    // The share of dots should equal the share of darkness: level 64 expects 6912 * 191 / 255,
    // about 5177, give or take 69.
    const double expected = 6912.0 * (255 - level) / 255;
    EXPECT_NEAR(dots, expected, 6912 * 0.01);
    options.invert = true;
    // Inverting must give exactly the dots left clear before, not merely a similar tone.
    EXPECT_EQ(DotCount(picture::ToDots(Uniform(level), options)), 6912 - dots);
    // options is kept between levels, so it has to be set back before the next one.
    options.invert = false;
  }
  // Error flows right and down only: a grey band among white rows keeps its
  // dots inside and below, never above.
  GreyScreen g = Uniform(255);
  // Fills rows 20 to 27. Rows above must stay clear; those below are not checked, as error from
  // the band may flow into them.
  std::fill(g.begin() + 20 * 144, g.begin() + 28 * 144, 128);
  const screen::DotScreen dots = picture::ToDots(g, options);
  int inBand = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 144; ++x) {
      if (y < 20) {
        ASSERT_FALSE(IsDot(dots, x, y)) << x << "," << y;
      } else if (y < 28) {
        inBand += IsDot(dots, x, y);
      }
    }
  }
  // Half of the band's 1152 dots are expected, within 57. Some of the error leaves the band at the
  // bottom, so the count need not be exact.
  EXPECT_NEAR(inBand, 8 * 144 / 2, 8 * 144 / 20);
}

TEST(ToDots, AtkinsonKeepsTheToneButLetsAQuarterOfTheErrorGo) {
  DotOptions options;
  options.dither = picture::Dither::kAtkinson;
  // Mid grey keeps its tone; the error let go pushes other greys towards
  // black or white (more contrast than error diffusion), and leaves levels
  // near them clean.
  EXPECT_NEAR(DotCount(picture::ToDots(Uniform(128), options)), 6912 / 2, 6912 * 0.03);
  // Starts at the most dots there can be, so the first comparison holds for any count. From then
  // on a lighter level may not give more dots than the darker one before it.
  int before = 6912;
  for (int level = 0; level <= 255; level += 15) {
    SCOPED_TRACE(level);
    const int dots = DotCount(picture::ToDots(Uniform(level), options));
    EXPECT_LE(dots, before);
    const double tone = 6912.0 * (255 - level) / 255;
    // Each side is bounded in one direction only: dark levels may have more dots than their tone
    // asks and light levels fewer, as that is the added contrast. The 69 is one per cent of the
    // screen.
    EXPECT_TRUE(level < 128 ? dots >= tone - 69 : dots <= tone + 69) << dots << " for " << tone;
    before = dots;
  }
  // Near white the picture stays without a single dot, and near black without a single gap.
  EXPECT_EQ(DotCount(picture::ToDots(Uniform(250), options)), 0);
  EXPECT_EQ(DotCount(picture::ToDots(Uniform(5), options)), 6912);
  // Error goes right and down only.
  GreyScreen g = Uniform(255);
  std::fill(g.begin() + 20 * 144, g.begin() + 28 * 144, 128);
  const screen::DotScreen dots = picture::ToDots(g, options);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 144; ++x) ASSERT_FALSE(IsDot(dots, x, y)) << x << "," << y;
  }
}

TEST(AdjustLevels, DefaultsChangeNothingAndEachChoiceMovesTheLevels) {
  GreyScreen ramp;
  // All 256 levels occur in the ramp, so the comparison below covers each of them.
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint8_t>(i % 256);
  EXPECT_EQ(picture::AdjustLevels(ramp, {}), ramp);
  struct Case {
    std::string name;
    // The numbers fit steps of 2.55 levels for brightness and a centre of 127.5 for contrast.
    // Brightness -50 takes 127.5 from 200, and 72.5 rounds to 73; contrast +50 doubles the
    // distance of 96 from the centre, and 127.5 - 63 = 64.5 rounds to 65.
    int brightness, contrast;
    // The exponent is 1 / gamma on levels scaled to 0 to 1: for gamma 2, 255 * sqrt(128 / 255) is
    // 180.7, so 181. Black and white are 0 and 1 there and stay put.
    double gamma;
    int from, to;  // a level and what it becomes
  } cases[] = {
      {"brightness +100: all white", 100, 0, 1.0, 0, 255},
      {"brightness -50", -50, 0, 1.0, 200, 73},
      {"contrast +50 doubles the distance from mid grey", 0, 50, 1.0, 96, 65},
      {"contrast -100: all mid grey", 0, -100, 1.0, 0, 128},
      {"contrast +100: a hard threshold", 0, 100, 1.0, 127, 0},
      {"gamma 2 lightens mid grey", 0, 0, 2.0, 128, 181},
      {"gamma 0.5 darkens it", 0, 0, 0.5, 128, 64},
      {"gamma keeps black and white", 0, 0, 3.0, 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DotOptions options;
    options.brightness = c.brightness;
    options.contrast = c.contrast;
    options.gamma = c.gamma;
    EXPECT_EQ(picture::AdjustLevels(Uniform(c.from), options)[0], c.to);
  }
}

TEST(DotsToText, SixLinesOfUpperCaseHexInBandOrder) {
  GreyScreen g = Uniform(255);
  g[9 * 144 + 1] = 0;                            // band 1, column 1, bit 1
  g[47 * 144 + 143] = 0;                         // band 5, last column, bit 7
  // Rows 0, 1, 3, 5 and 7 set bits 1 + 2 + 8 + 32 + 128 = 171, which is 0xAB. With both a letter
  // and an uneven pattern, lower-case digits or a reversed bit order would show.
  for (int y : {0, 1, 3, 5, 7}) g[y * 144] = 0;  // column 0: 0xAB
  const std::string text = screen::DotsToText(picture::ToDots(g, {}));
  // A line has 144 bytes, 288 digits; 286 zeros leave room for the one byte that is spelt out. In
  // the second line that byte is column 1, so two zeros go before it and 284 after.
  const std::string zeros(286, '0');
  EXPECT_EQ(text, "AB" + zeros + "\r\n" + "0002" + zeros.substr(2) + "\r\n" + zeros + "00\r\n" +
                      zeros + "00\r\n" + zeros + "00\r\n" + zeros + "80\r\n");
}

}  // namespace
