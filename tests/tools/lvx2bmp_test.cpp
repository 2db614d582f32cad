/*
 * Runs the lvx2bmp tool through a shell and checks its pictures, exit codes and messages. Load and
 * Rgb turn an output file into pixels for checks of single dots, while one test rebuilds the file
 * with the screen library's calls and compares bytes. Code 0 is success, 1 a fault in what the
 * text holds and 2 a fault in files or options. Other tests watch the file system: what a refused
 * run leaves behind, and which of several inputs in one run get written.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <filesystem>

#include "rgb_reader.h"
#include "screen/geometry.h"
#include "screen/image_file.h"
#include "screen/renderer.h"
#include "tool_run.h"

namespace {

// The shell parses args, so callers quote values like '#000000', whose # would otherwise start a
// comment, and may add redirections.
ToolRun Lvx2bmp(const TempDir& dir, const std::string& args) {
  return Shell(dir, "lvx2bmp " + args);
}

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
};

Picture Load(const std::string& path) {
  const std::string bytes = ReadAll(path);
  RgbImage read = ReadRgb(bytes);
  return {read.w, read.h, std::move(read.rgb)};
}

// The buffer holds exactly the 7 characters of #RRGGBB and the closing NUL. Nothing checks x and y
// against the size, so callers assert the width and height first.
std::string Rgb(const Picture& p, int x, int y) {
  char buf[8];
  const unsigned char* c = &p.rgb[3 * (y * p.w + x)];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c[0], c[1], c[2]);
  return buf;
}

TEST(Lvx2bmp, WritesThePictureAtTheChosenScaleAndColours) {
  TempDir dir;
  WriteAll(dir / "in.lxv", "01\n\r80\r");  // lone LF, lone CR: bands 0, 1 (empty), 2
  ASSERT_EQ(Lvx2bmp(dir, dir / "in.lxv" + " " + dir / "out.bmp").exitCode, 0);
  Picture bmp = Load(dir / "out.bmp");
  ASSERT_EQ(bmp.w, 288);  // default scale: twice
  ASSERT_EQ(bmp.h, 96);
  EXPECT_EQ(Rgb(bmp, 0, 0), "#315800");
  EXPECT_EQ(Rgb(bmp, 1, 1), "#315800");
  EXPECT_EQ(Rgb(bmp, 0, 2), "#58C177");
  // 80 sets bit 7, the lowest dot of its band: dot row 2 * 8 + 7 = 23, which is pixel row 46 at
  // scale 2.
  EXPECT_EQ(Rgb(bmp, 0, 2 * 23), "#315800");  // band 2, dot row 7

  // A plain number is a colour with red in its low byte, so 255 is #FF0000. Without --format the
  // name's ending chooses the format, in capitals or not.
  ASSERT_EQ(Lvx2bmp(dir, "--scale=4 --back '#000000' --word=255 " + dir / "in.lxv" + " " +
                             dir / "out.Png")
                .exitCode,
            0);
  Picture png = Load(dir / "out.Png");
  ASSERT_EQ(png.w, 576);
  ASSERT_EQ(png.h, 192);
  // At scale 4 the dot at (0, 0) fills pixels 0 to 3 both ways: (3, 3) is its last pixel and (4,
  // 0) belongs to the next column.
  EXPECT_EQ(Rgb(png, 3, 3), "#FF0000");
  EXPECT_EQ(Rgb(png, 4, 0), "#000000");
}

// The tool's file is byte for byte what the window's encoder makes of the
// window's draw, in every format and depth.
TEST(Lvx2bmp, TheSameBytesAsTheWindowsPath) {
  TempDir dir;
  const std::string text = "FF0081\r\n\r\n7E";
  WriteAll(dir / "in.lxv", text);
  // scaleIndex counts from 0, one less than the --scale value; the default scale 2 is index 1.
  // Output to - has no name to take a format from and is BMP unless an option says otherwise.
  const struct {
    const char* options;
    screen::ImageFormat format;
    int depth;
    int scaleIndex;
  } cases[] = {{"", screen::ImageFormat::kBmp, 1, 1},
               {"-s 1 -d 24", screen::ImageFormat::kBmp, 24, 0},
               {"--scale=3 --format=png", screen::ImageFormat::kPng, 1, 2},
               {"-s4 -fpng --depth=24", screen::ImageFormat::kPng, 24, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    ASSERT_EQ(
        Lvx2bmp(dir, std::string(c.options) + " " + dir / "in.lxv" + " - >" + dir / "out").exitCode,
        0);
    // The pallet must be filled before DrawScreen uses it, and the surface needs the size that
    // belongs to the scale. The same two colours go into the pallet and to EncodeImage.
    screen::Raster pallet;
    screen::CreateBmpPallet(pallet, screen::kDefaultBackColor, screen::kDefaultWordColor);
    const auto g = screen::GeometryForScale(c.scaleIndex);
    screen::Raster surface(g.displayWidth, g.displayHeight);
    screen::DrawScreen(text, pallet, screen::kDefaultBackColor, surface);
    EXPECT_EQ(ReadAll(dir / "out"),
              screen::EncodeImage(surface, {c.format, c.depth, screen::kDefaultBackColor,
                                            screen::kDefaultWordColor}));
  }
}

// Standard input, standard output, pipes and FIFOs, as a shell script uses them.
TEST(Lvx2bmp, AFilterInPipelines) {
  TempDir dir;
  WriteAll(dir / "in.lxv", "FF00FF");
  ASSERT_EQ(Lvx2bmp(dir, dir / "in.lxv" + " " + dir / "file.bmp").exitCode, 0);
  const std::string expected = ReadAll(dir / "file.bmp");
  ::mkfifo((dir / "fifo").c_str(), 0600);
  const std::string in = dir / "in.lxv";
  const std::string out = dir / "out.bmp";
  // In the last line the writer runs in the background, because opening a FIFO waits for the other
  // end. Where cat or wait comes last the shell returns its status, so there the compared bytes
  // speak for lvx2bmp.
  const std::string lines[] = {
      "cat " + in + " | lvx2bmp - " + out,
      "lvx2bmp - " + out + " <" + in,
      "lvx2bmp " + in + " - | cat >" + out,
      "lvx2bmp --format=bmp - - <" + in + " >" + out,
      "cat " + in + " >" + dir / "fifo" + " & lvx2bmp " + dir / "fifo" + " " + out + "; wait",
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line);
    // Without this, a line that writes nothing would pass on the output of the line before.
    std::filesystem::remove(out);
    const ToolRun run = Shell(dir, line);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadAll(out), expected);
  }
}

TEST(Lvx2bmp, ExitCodesAndMessages) {
  TempDir dir;
  WriteAll(dir / "empty.lxv", "");
  WriteAll(dir / "bad.lxv", "00\r\n0000zz\r\n");
  WriteAll(dir / "good.lxv", "FF");
  WriteAll(dir / "late.lxv", "FF\r\n\r\n\r\n\r\n\r\n\r\n00\r\n00\r\n00x0\r\n");
  std::filesystem::create_directory(dir / "folder");
  ::mkfifo((dir / "fifo.bmp").c_str(), 0600);
  // A device node of our own as root; anyone else reaches one through a link.
  if (::mknod((dir / "null.bmp").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    std::filesystem::create_symlink("/dev/null", dir / "null.bmp");
  }
  // The comma expression creates the file and then yields its path. Resizing gives it a length of
  // 17 MiB without writing that many bytes here.
  std::filesystem::resize_file((WriteAll(dir / "huge", ""), dir / "huge"), 17 << 20);
  const std::string good = dir / "good.lxv";
  const std::string o = " " + dir / "o.bmp";
  // The frame number is checked before the digits: --frame=2 on bad.lxv reports its single frame,
  // not the zz. /dev/zero tells no size in advance, so its limit has to be noticed while reading.
  struct Case {
    std::string args;
    int code;
    std::string err;  // how standard error starts
  } cases[] = {
      {dir / "empty.lxv" + o, 1, "lvx2bmp: " + dir / "empty.lxv" + ": the text is empty\n"},
      {dir / "bad.lxv" + o, 1,
       "lvx2bmp: " + dir / "bad.lxv" + ": line 2, character 5: 'zz' is not a hexadecimal pair\n"},
      {dir / "absent.lxv" + o, 2, "lvx2bmp: " + dir / "absent.lxv" + ": No such file"},
      {dir / "huge" + o, 2, "lvx2bmp: " + dir / "huge" + ": the file is too large"},
      {"/dev/zero" + o, 2, "lvx2bmp: /dev/zero: the file is too large"},
      {dir / "folder" + o, 2, "lvx2bmp: " + dir / "folder" + ": it is a folder"},
      {good + " " + dir / "no/such/o.bmp", 2, "lvx2bmp: " + dir / "no/such/o.bmp" + ": "},
      {good + " " + dir / "fifo.bmp", 2, "lvx2bmp: " + dir / "fifo.bmp" + ": it is a FIFO"},
      {good + " " + dir / "null.bmp", 2, "lvx2bmp: " + dir / "null.bmp" + ": it is a device"},
      {good + " " + dir / "o.jpg", 2,
       "lvx2bmp: " + dir / "o.jpg" + ": give it a .bmp, .png or .gif name"},
      {good + " " + dir / "o", 2, "lvx2bmp: " + dir / "o" + ": give it a .bmp, .png or .gif"},
      {"--scale 5 " + good + o, 2, "lvx2bmp: --scale: must be 1, 2, 3 or 4"},
      {"--back '#12345' " + good + o, 2, "lvx2bmp: --back: '#12345' is not a colour"},
      {"--word=16777216 " + good + o, 2, "lvx2bmp: --word: '16777216' is not a colour"},
      {"--depth=8 " + good + o, 2, "lvx2bmp: --depth: must be 1 or 24"},
      {"--format=tiff " + good + o, 2, "lvx2bmp: --format: must be bmp, png or gif"},
      {"--frame=0 " + good + o, 2, "lvx2bmp: --frame: '0' is not all, N or A-B"},
      {"--frame=1-2 " + good + o, 2,
       "lvx2bmp: " + good + ": a picture is one frame; --sheet or gif"},
      {"--sheet=4001 " + good + o, 2, "lvx2bmp: --sheet: must be 1 to 4000"},
      {"--rate=51 " + good + o, 2, "lvx2bmp: --rate: must be 1 to 50 frames a second"},
      {"--delay=10 " + good + o, 2, "lvx2bmp: --delay: must be 20 to 655350 milliseconds"},
      {"--frame=2 " + good + o, 1, "lvx2bmp: " + good + ": has 1 frame, not frame 2\n"},
      {"--frame=2 " + dir / "bad.lxv" + o, 1, "lvx2bmp: " + dir / "bad.lxv" + ": has 1 frame"},
      {"--sheet=1 " + dir / "late.lxv" + o, 1,
       "lvx2bmp: " + dir / "late.lxv" +
           ": frame 2, line 9, character 3: 'x0' is not a hexadecimal pair\n"},
      {dir / "late.lxv" + " " + dir / "o.gif", 1,
       "lvx2bmp: " + dir / "late.lxv" +
           ": frame 2, line 9, character 3: 'x0' is not a hexadecimal pair\n"},
      {"-o " + dir / "absent " + good, 2, "lvx2bmp: " + dir / "absent" + ": No such file"},
      {"-o " + good + " " + good, 2, "lvx2bmp: " + good + ": is not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    ToolRun run = Lvx2bmp(dir, c.args);
    EXPECT_EQ(run.exitCode, c.code);
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
    EXPECT_FALSE(std::filesystem::exists(dir / "o.bmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "o.gif"));
  }
  // A tool that renames a new file over its target would have turned these two into plain files.
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo.bmp"));
  EXPECT_TRUE(std::filesystem::is_character_file(dir / "null.bmp"));
}

// However the output names the input, the text is kept and nothing written.
TEST(Lvx2bmp, NeverWritesOverItsInput) {
  TempDir dir;
  WriteAll(dir / "in.lxv", "FF");
  ::symlink((dir / "in.lxv").c_str(), (dir / "link.bmp").c_str());
  ::link((dir / "in.lxv").c_str(), (dir / "hard.bmp").c_str());
  WriteAll(dir / "in.bmp", "FF");
  const std::string in = dir / "in.lxv";
  // The links have other names than the input, and standard input has none, so comparing paths
  // would not be enough. With -o the output name is made from the input's stem: in.bmp in its own
  // folder is the input again.
  const std::string lines[] = {
      "lvx2bmp --format=bmp " + in + " " + in,
      "lvx2bmp " + in + " " + dir / "link.bmp",
      "lvx2bmp " + in + " " + dir / "hard.bmp",
      "lvx2bmp - " + dir / "hard.bmp" + " <" + in,
      "lvx2bmp -o " + dir.path().string() + " " + dir / "in.bmp",
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line);
    const ToolRun run = Shell(dir, line);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("is also the output"), std::string::npos) << run.err;
    EXPECT_EQ(ReadAll(in), "FF");
    EXPECT_EQ(ReadAll(dir / "in.bmp"), "FF");
  }
  // Two texts and two links; a fifth entry would be a temporary left behind.
  EXPECT_EQ(dir.FileCount(), 4u);
}

TEST(Lvx2bmp, ManyInputsInOneRun) {
  TempDir dir;
  std::filesystem::create_directories(dir / "a");
  std::filesystem::create_directories(dir / "b");
  std::filesystem::create_directories(dir / "out");
  WriteAll(dir / "a/one.lxv", "FF");
  WriteAll(dir / "a/two.txt", "01");
  WriteAll(dir / "a/three", "80");
  WriteAll(dir / "a/bad.lxv", "0G");
  WriteAll(dir / "b/one.lxv", "7E");
  const std::string out = dir / "out";
  // The path literals end in a space to separate the inputs. The worst fault sets the exit code,
  // so an absent file and a bad text together give 2, and good inputs are still written.
  const struct {
    std::string inputs;
    int code;
    std::vector<std::string> written;
  } cases[] = {
      {dir / "a/one.lxv " + dir / "a/two.txt " + dir / "a/three", 0, {"one", "three", "two"}},
      {dir / "a/bad.lxv " + dir / "a/one.lxv", 1, {"one"}},
      {dir / "a/one.lxv " + dir / "a/absent.lxv " + dir / "a/bad.lxv", 2, {"one"}},
      {"- " + dir / "a/three", 2, {"three"}},
      {dir / "a/one.lxv " + dir / "b/one.lxv", 2, {"one"}},  // a name given twice
  };
  for (const char* format : {"bmp", "png"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(format) + ": " + c.inputs);
      // Files left from the case before would otherwise be listed as written by this one.
      std::filesystem::remove_all(out);
      std::filesystem::create_directory(out);
      const ToolRun run =
          Lvx2bmp(dir, std::string("--format=") + format + " -s1 -o " + out + " " + c.inputs);
      EXPECT_EQ(run.exitCode, c.code) << run.err;
      std::vector<std::string> written;
      for (const auto& entry : std::filesystem::directory_iterator(out)) {
        EXPECT_EQ(entry.path().extension(), std::string(".") + format);
        EXPECT_EQ(Load(entry.path()).w, 144);
        written.push_back(entry.path().stem());
      }
      // directory_iterator gives entries in no fixed order, while the expected names are sorted.
      std::sort(written.begin(), written.end());
      EXPECT_EQ(written, c.written);  // and no temporary
    }
  }
  // Reads what the last case of the png round left, so that case and that format must stay last.
  // FF has bit 0 set and 7E has not, so a dark top dot shows that the first input was kept.
  const Picture first = Load(out + "/one.png");  // from a/one.lxv, not b/one.lxv
  ASSERT_EQ(first.w, 144);
  EXPECT_EQ(Rgb(first, 0, 0), "#315800");
}

// Code 1 with the old bytes still in place shows that the text is judged before the output is
// replaced.
TEST(Lvx2bmp, FaultyTextLeavesAnExistingOutputAlone) {
  TempDir dir;
  WriteAll(dir / "bad.lxv", "0G");
  WriteAll(dir / "o.bmp", "keep me");
  EXPECT_EQ(Lvx2bmp(dir, dir / "bad.lxv" + " " + dir / "o.bmp").exitCode, 1);
  EXPECT_EQ(ReadAll(dir / "o.bmp"), "keep me");
}

}  // namespace
