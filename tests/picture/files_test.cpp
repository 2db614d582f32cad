// The decoders on files: the same photograph in every format, depth and colour
// type against the levels ImageMagick's own reading gives (see
// data/make_fixtures.py), cut and damaged copies of each, and one small file
// for each fault a decoder must handle.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "error_words.h"
#include "picture/picture.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = TEST_DATA_DIR;

std::vector<std::string> RealFixtures() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kData + "/real")) {
    const std::string name = entry.path().filename().string();
    if (name.find(".grey.pgm") == std::string::npos) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A binary PGM's size and levels.
picture::Picture ReadPgm(const std::string& bytes) {
  const picture::DecodeResult r = picture::DecodePicture(bytes);
  EXPECT_FALSE(r.error) << Words(r.error);
  return r.picture;
}

// Colour JPEGs: we take the file's own luminance, ImageMagick colours made
// from it and its upsampled colour planes, rounded and clipped, so the two
// differ a little where colours are strong. ImageMagick widens 5- and 6-bit
// channels by repeating their bits and narrows 16-bit samples by truncating,
// we round: at most one level apart.
int Tolerance(const std::string& name) {
  if (name.rfind("jpeg-", 0) == 0 && name != "jpeg-grey.jpg") return 10;
  if (name == "bmp-565.bmp" || name.find("16") != std::string::npos) return 1;
  return 0;
}

std::string FormatName(const std::string& name) {
  static const std::pair<const char*, const char*> kPrefixes[] = {
      {"jpeg", "JPEG"}, {"png", "PNG"}, {"gif", "GIF"}, {"webp", "WebP"},
      {"bmp", "BMP"},   {"tga", "TGA"}, {"p", "PNM"}};
  for (const auto& [prefix, format] : kPrefixes) {
    if (name.rfind(prefix, 0) == 0) return format;
  }
  return "?";
}

std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

std::string PngChunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  return Be32(static_cast<std::uint32_t>(data.size())) + body +
         Be32(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size()));
}

// A grey PNG of the given size and depth whose every row is zeros, deflated
// as a stream so that a large picture is a small file.
std::string ZeroPng(int width, int height, int depth) {
  const std::string row(1 + static_cast<std::size_t>(width) * depth / 8, '\0');
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  std::string data;
  char buffer[65536];
  for (int y = 0; y < height; ++y) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
    z.avail_in = static_cast<uInt>(row.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, y + 1 == height ? Z_FINISH : Z_NO_FLUSH);
      data.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return "\x89PNG\r\n\x1A\n" +
         PngChunk("IHDR",
                  Be32(width) + Be32(height) + static_cast<char>(depth) + std::string(4, '\0')) +
         PngChunk("IDAT", data) + PngChunk("IEND", "");
}

// A progressive JPEG with `extra` more scans before its end: each a DC
// refinement of the first component, which libjpeg only warns about.
std::string ManyScans(int extra) {
  std::string jpeg = ReadAll(kData + "/real/jpeg-progressive.jpg");
  const std::size_t sof = jpeg.find("\xFF\xC2");
  const char component = jpeg[sof + 10];
  const std::string scan = std::string("\xFF\xDA\x00\x08\x01", 5) + component +
                           std::string("\x00\x00\x00\x10", 4) + std::string(8, '\0');
  std::string scans;
  for (int i = 0; i < extra; ++i) scans += scan;
  return jpeg.insert(jpeg.size() - 2, scans);
}

struct ChildRun {
  int status = -1;
  long maxRssKb = 0;
};

// img2lvx in a child of its own, for its own peak memory.
ChildRun Img2lvx(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string program = IMG2LVX_PATH;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stderr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ChildRun run;
  struct rusage usage {};
  int status = 0;
  if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
    run.maxRssKb = usage.ru_maxrss;
  }
  return run;
}

TEST(PictureFiles, EveryFormatMatchesAReferenceReader) {
  const std::vector<std::string> names = RealFixtures();
  ASSERT_GE(names.size(), 40u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadAll(kData + "/real/" + name);
    const picture::Picture want = ReadPgm(ReadAll(kData + "/real/" + name + ".grey.pgm"));
    const picture::DecodeResult got = picture::DecodePicture(bytes);
    ASSERT_FALSE(got.error) << Words(got.error);
    ASSERT_EQ(got.picture.width, want.width);
    ASSERT_EQ(got.picture.height, want.height);
    int worst = 0, wrong = 0;
    for (std::size_t i = 0; i < want.luma.size(); ++i) {
      const int d = std::abs(got.picture.luma[i] - want.luma[i]);
      worst = std::max(worst, d);
      wrong += d > 0;
    }
    EXPECT_LE(worst, Tolerance(name)) << wrong << " pixels differ";
  }
}

TEST(PictureFiles, PlacingStraightFromTheFileGivesTheSameLevels) {
  // Only JPEG and WebP are reduced while decoding, and only for fit and
  // fill; every other way must give exactly the levels of the whole picture.
  for (const std::string& name : RealFixtures()) {
    const std::string bytes = ReadAll(kData + "/real/" + name);
    const picture::Picture picture = picture::DecodePicture(bytes).picture;
    for (picture::Placement placement :
         {picture::Placement::kFit, picture::Placement::kFill, picture::Placement::kCrop}) {
      SCOPED_TRACE(name + " placement " + std::to_string(static_cast<int>(placement)));
      const picture::PlaceOptions options{placement, 7, 3};
      const picture::PlaceResult placed = picture::PlaceFile(bytes, options);
      ASSERT_FALSE(placed.error) << Words(placed.error);
      EXPECT_EQ(placed.width, picture.width);
      EXPECT_EQ(placed.height, picture.height);
      EXPECT_TRUE(placed.grey == picture::PlacePicture(picture, options));
    }
  }
}

// A progressive JPEG without its refinement scans is smoothed across its
// blocks while decoding; a window cut out of it must still be the whole
// picture's pixels, at every offset, the picture's edges and beyond included.
TEST(PictureFiles, ACropOfASmoothedProgressiveJpegIsTheWholePicturesPixels) {
  const std::string bytes = ReadAll(kData + "/findings/jpeg-progressive-unrefined.jpg");
  const picture::Picture picture = picture::DecodePicture(bytes).picture;
  ASSERT_EQ(picture.width, 91);
  for (int y = -4; y < picture.height; y += 3) {
    for (int x = -4; x < picture.width; x += 5) {
      const picture::PlaceOptions options{picture::Placement::kCrop, x, y};
      const picture::PlaceResult placed = picture::PlaceFile(bytes, options);
      ASSERT_FALSE(placed.error) << Words(placed.error);
      ASSERT_TRUE(placed.grey == picture::PlacePicture(picture, options)) << x << ", " << y;
    }
  }
}

TEST(PictureFiles, CutAndDamagedFilesAreRefusedWithTheFormatNamed) {
  for (const std::string& name : RealFixtures()) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadAll(kData + "/real/" + name);
    const std::string broken = "broken " + FormatName(name) + " file (the file ends early)";
    for (std::size_t keep : {bytes.size() / 3, bytes.size() / 2}) {
      EXPECT_EQ(Words(picture::DecodePicture(bytes.substr(0, keep)).error), broken) << keep;
      EXPECT_EQ(Words(picture::PlaceFile(bytes.substr(0, keep), {}).error), broken) << keep;
    }
  }
  auto patched = [](const std::string& name, std::size_t at, const std::string& with) {
    std::string bytes = ReadAll(kData + "/real/" + name);
    return bytes.replace(at, with.size(), with);
  };
  const std::string jpeg = ReadAll(kData + "/real/jpeg-baseline-420.jpg");
  const std::string png = ReadAll(kData + "/real/png-rgb8.png");
  const std::string gif = ReadAll(kData + "/real/gif.gif");
  struct Case {
    std::string name, bytes, error;
  } cases[] = {
      {"jpeg sample precision 17",
       patched("jpeg-baseline-420.jpg", jpeg.find("\xFF\xC0") + 4, "\x11"),
       "broken JPEG file (Unsupported JPEG data precision 17)"},
      {"png image data changed", patched("png-rgb8.png", png.find("IDAT") + 40, "\xA5\x5A"),
       "broken PNG file ("},
      // The image's separator, after the header and the 256-colour palette.
      {"gif image separator changed",
       patched("gif.gif", gif.find(std::string(",\0\0\0\0", 5), 13 + 768), "X"), "broken GIF file"},
      {"webp lossy start code", patched("webp-lossy.webp", 23, "\x9D\x01\x2B"), "broken WebP file"},
      {"bmp 7 bits a pixel", patched("bmp-24.bmp", 28, "\x07"), "broken BMP file (bad header)"},
      {"tga colour map of 7-bit entries", patched("tga-1-palette.tga", 7, "\x07"),
       "broken TGA file (bad header)"},
      {"pgm sample over its maximum", std::string("P5 2 1 7\n\x07\x08", 11),
       "broken PNM file (bad sample)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Words(picture::DecodePicture(c.bytes).error).substr(0, c.error.size()), c.error)
        << Words(picture::DecodePicture(c.bytes).error);
  }
}

TEST(PictureFiles, EachFindingGivesTheRightPixelsOrRefusal) {
  struct Case {
    std::string file;
    int width, height;
    std::vector<int> levels;
    std::string error;  // instead of the levels
  } cases[] = {
      {"bmp-top-down.bmp", 2, 2, {0, 255, 255, 0}, ""},
      {"bmp-index-past-palette.bmp", 2, 1, {255, 0}, ""},
      {"bmp-os2-v1.bmp", 2, 1, {128, 255}, ""},
      {"bmp-os2-v2.bmp", 2, 1, {76, 255}, ""},
      {"bmp-v3-argb4444.bmp", 2, 1, {76, 255}, ""},
      {"bmp-24-palette-short.bmp", 1, 2, {0, 255}, ""},
      {"bmp-rle8.bmp", 0, 0, {}, "unsupported BMP file (run-length compressed)"},
      {"tga-map-start.tga", 3, 1, {128, 255, 0}, ""},
      {"tga-unused-map.tga", 1, 1, {76}, ""},
      {"tga-rle-cut.tga", 0, 0, {}, "broken TGA file (the file ends early)"},
      {"png-cgbi.png", 0, 0, {}, "broken PNG file (an Apple CgBI file, not a standard PNG)"},
      {"png-bad-crc.png", 0, 0, {}, "broken PNG file (checksum error)"},
      {"png-bad-adler.png", 0, 0, {}, "broken PNG file (checksum error)"},
      {"png-cut-in-iend.png", 2, 1, {0, 255}, ""},
      {"gif-no-clear-no-trailer.gif", 2, 1, {0, 255}, ""},
      {"gif-frame-past-screen.gif", 4, 2, {255, 255, 255, 255, 255, 255, 255, 0}, ""},
      {"gif-background-transparent.gif", 4, 2, {0, 255, 255, 255, 255, 255, 255, 255}, ""},
      {"gif-control-block-too-long.gif", 2, 1, {255, 0}, ""},
      {"bmp-v5-1555-alpha-zero.bmp", 2, 1, {76, 255}, ""},
      {"bmp-v5-1555-alpha.bmp", 2, 1, {255, 255}, ""},
      {"bmp-bare-dib.dib", 2, 1, {128, 255}, ""},
      {"tga-right-bottom.tga", 3, 1, {0, 128, 255}, ""},
      {"tga-right-top.tga", 3, 1, {0, 128, 255}, ""},
      {"tga-rle32-attribute-zero.tga", 3, 1, {0, 128, 128}, ""},
      {"tga-map-16bit.tga", 3, 1, {76, 150, 29}, ""},
      {"tga-unused-map-16bit.tga", 3, 1, {0, 128, 255}, ""},
      {"png-chunk-claims-gigabyte.png", 0, 0, {}, "broken PNG file (the file ends early)"},
      {"png-chunk-after-image-claims-gigabyte.png", 1, 1, {128}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const picture::DecodeResult r = picture::DecodePicture(ReadAll(kData + "/findings/" + c.file));
    if (!c.error.empty()) {
      EXPECT_EQ(Words(r.error).substr(0, c.error.size()), c.error) << Words(r.error);
      continue;
    }
    ASSERT_FALSE(r.error) << Words(r.error);
    EXPECT_EQ(r.picture.width, c.width);
    EXPECT_EQ(r.picture.height, c.height);
    EXPECT_EQ(std::vector<int>(r.picture.luma.begin(), r.picture.luma.end()), c.levels);
  }
  // Thousands of scans would take minutes; a few hundred more are fine.
  EXPECT_FALSE(picture::DecodePicture(ManyScans(500)).error);
  EXPECT_EQ(Words(picture::DecodePicture(ManyScans(10000)).error),
            "broken JPEG file (too many progressive scans)");
}

TEST(PictureFiles, LargePicturesCostLittleMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's own memory would be counted";
#endif
  TempDir dir;
  // A header claiming 60 megapixels: refused before any pixel memory.
  WriteAll(dir / "60mp.png", ZeroPng(10000, 6000, 1));
  // 49 megapixels of 16-bit grey, 98 MB of samples in a small file: taken
  // row by row.
  WriteAll(dir / "16bit.png", ZeroPng(7000, 7000, 16));
  const ChildRun refused = Img2lvx({dir / "60mp.png", dir / "out.lxv"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_LT(refused.maxRssKb, 16 * 1024);
  // A 46-byte PNG whose text chunk claims a gigabyte: refused unread.
  const ChildRun claims =
      Img2lvx({kData + "/findings/png-chunk-claims-gigabyte.png", dir / "out.lxv"});
  EXPECT_EQ(claims.status, 2);
  EXPECT_LT(claims.maxRssKb, 16 * 1024);
  const ChildRun streamed = Img2lvx({"--fill", dir / "16bit.png", dir / "out.lxv"});
  EXPECT_EQ(streamed.status, 0);
  EXPECT_LT(streamed.maxRssKb, 24 * 1024);
  std::string black;
  for (int band = 0; band < 6; ++band) black += std::string(288, 'F') + "\r\n";
  EXPECT_EQ(ReadAll(dir / "out.lxv"), black);
}

}  // namespace
