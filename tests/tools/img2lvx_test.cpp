/*
 * Runs the img2lvx tool through a shell and checks its output text, exit code and messages. The
 * tests put small pictures built in memory into a TempDir, pass a command line to Shell and
 * compare the result with text from Screen, Band or Inverted. A frame is six lines, one per band
 * of eight dot rows, with two hexadecimal digits per column; the low bit is the top dot and a set
 * bit is dark. Failing runs must end with code 2 and leave no output file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/error.h"
#include "gif_bytes.h"
#include "tool_run.h"

namespace {

// A 144 x 48 grey picture, so that the options alone decide the dots.
std::string Grey(int level) {
  // A binary PGM: the header ends with a single newline, then come 144 * 48 = 6912 bytes, one per
  // pixel, 0 black and 255 white.
  return "P5 144 48 255\n" + std::string(144 * 48, static_cast<char>(level));
}

// Repeats one column's pair over the display: 144 pairs make 288 digits, and six such lines with
// CR LF make 6 * 290 = 1740 bytes. A longer pattern such as AA55 doubles the width, so callers
// must cut the line to 288.
std::string Screen(const std::string& pair) {
  std::string line;
  for (int k = 0; k < 144; ++k) line += pair;
  std::string text;
  for (int band = 0; band < 6; ++band) text += line + "\r\n";
  return text;
}

TEST(Img2lvx, OptionsChooseTheDots) {
  TempDir dir;
  WriteAll(dir / "grey.pgm", Grey(128));
  // One dark pixel at (2, 0) of a 200 x 60 picture.
  std::string dot = "P5 200 60 255\n" + std::string(200 * 60, '\xFF');
  // The pixels are the last 200 * 60 bytes, so this finds pixel 2 of the top row whatever the
  // header's length.
  dot[dot.size() - 200 * 60 + 2] = 0;
  WriteAll(dir / "dot.pgm", dot);
  // Six dark rows on top of 60: fit leaves two white rows above them, fill
  // none.
  WriteAll(dir / "top.pgm",
           "P5 200 60 255\n" + std::string(200 * 6, '\0') + std::string(200 * 54, '\xFF'));
  // Grey 128 sits right at the default threshold, and a pixel is dark when it lies below the
  // threshold: 128 gives 00, 129 gives FF. So a brightness change of one flips the whole screen.
  // Ordered dithering of this grey sets every other dot, AA in one column and 55 in the next.
  struct Case {
    std::string args;
    std::string line;  // the first line of the output, without its CR LF
  } cases[] = {
      {"", Screen("00").substr(0, 288)},
      {"--threshold 129", Screen("FF").substr(0, 288)},
      {"--threshold=129 --invert", Screen("00").substr(0, 288)},
      {"--invert", Screen("FF").substr(0, 288)},
      {"--threshold auto", Screen("00").substr(0, 288)},
      {"--dither=ordered", Screen("AA55").substr(0, 288)},
      {"--dither ordered --threshold=0", Screen("00").substr(0, 288)},
      {"--dither fs --threshold 0", Screen("00").substr(0, 288)},
      {"--dither=none --threshold=255", Screen("FF").substr(0, 288)},
      // Mid grey made lighter or darker before the threshold.
      {"--brightness 1", Screen("00").substr(0, 288)},
      {"--brightness=-1", Screen("FF").substr(0, 288)},
      {"--gamma 0.9", Screen("FF").substr(0, 288)},
      {"--gamma=1.1", Screen("00").substr(0, 288)},
      {"--contrast 100 --threshold 129", Screen("00").substr(0, 288)},
      {"--dither atkinson --threshold 0", Screen("00").substr(0, 288)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = Shell(dir, "$IMG2LVX " + c.args + " " + dir / "grey.pgm" + " -");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(run.out.size(), 6u * 290);
    EXPECT_EQ(run.out.substr(0, 288), c.line);
  }
  // Placement: the dot comes to column 0 when cropped from x = 2; fill and
  // fit shrink the picture differently.
  EXPECT_EQ(Shell(dir, "$IMG2LVX --crop=2,0 " + dir / "dot.pgm" + " -").out.substr(0, 4), "0100");
  EXPECT_EQ(Shell(dir, "$IMG2LVX --crop 3,0 " + dir / "dot.pgm" + " -").out.substr(0, 4), "0000");
  // Fill scales by 48 / 60 = 0.8: the six dark rows become 4.8, seen as five dots from the top,
  // bits 0 to 4 or 1F.
  EXPECT_EQ(Shell(dir, "$IMG2LVX --fill " + dir / "top.pgm" + " -").out.substr(0, 2), "1F");
  // Fit scales by 144 / 200 = 0.72: the picture is about 43 rows high with two white rows above
  // it, and the dark rows become 4.3, seen as four dots, bits 2 to 5 or 3C.
  EXPECT_EQ(Shell(dir, "$IMG2LVX --crop=0,0 --fit " + dir / "top.pgm" + " -").out.substr(0, 2),
            "3C");
}

TEST(Img2lvx, StandardStreamsAndFiles) {
  TempDir dir;
  WriteAll(dir / "grey.pgm", Grey(0));
  const std::string full = Screen("FF");
  EXPECT_EQ(Shell(dir, "$IMG2LVX - - <" + dir / "grey.pgm").out, full);
  // The shell reports the status of the last command in a pipe, here img2lvx.
  EXPECT_EQ(Shell(dir, "cat " + dir / "grey.pgm" + " | $IMG2LVX - " + dir / "out.lxv").exitCode, 0);
  EXPECT_EQ(ReadAll(dir / "out.lxv"), full);
  // The output is replaced as a whole.
  WriteAll(dir / "grey.pgm", Grey(255));
  EXPECT_EQ(Shell(dir, "$IMG2LVX " + dir / "grey.pgm" + " " + dir / "out.lxv").exitCode, 0);
  EXPECT_EQ(ReadAll(dir / "out.lxv"), Screen("00"));
}

// The help's list of formats is the picture table's.
TEST(Img2lvx, HelpNamesTheTablesFormats) {
  TempDir dir;
  EXPECT_NE(Shell(dir, "$IMG2LVX --help")
                .out.find("IN is a " + common::PictureFormatList(", ", " or ") + " picture"),
            std::string::npos);
}

TEST(Img2lvx, BringsBackWhatLvx2bmpDrew) {
  TempDir dir;
  const std::string logo = std::string(TEST_DATA_DIR) + "/real-logo-84x48.lxv";
  for (const char* name : {"logo.png", "logo.bmp"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Shell(dir, "$LVX2BMP --scale 3 " + logo + " " + dir / name).exitCode, 0);
    // Equal bytes need a sample already in the form img2lvx writes. At scale 3 the drawing is 432
    // x 144 and shrinks back by exactly three, a 3 x 3 block for each dot.
    EXPECT_EQ(Shell(dir, "$IMG2LVX " + dir / name + " -").out, ReadAll(logo));
  }
}

TEST(Img2lvx, ExitCodesAndMessages) {
  TempDir dir;
  WriteAll(dir / "grey.pgm", Grey(0));
  WriteAll(dir / "text.txt", "00FF\r\n");
  std::filesystem::create_directory(dir / "folder");
  const std::string in = dir / "grey.pgm", out = dir / "o.lxv";
  struct Case {
    std::string args;
    std::string err;  // the start of standard error
  } cases[] = {
      {dir / "absent.png" + " " + out, "img2lvx: " + dir / "absent.png" + ": "},
      {dir / "text.txt" + " " + out,
       "img2lvx: " + dir / "text.txt" +
           ": not a PNG, BMP, GIF, JPEG, WebP, PNM, video or TGA picture\n"},
      {dir / "folder" + " " + out, "img2lvx: " + dir / "folder" + ": "},
      {in + " " + dir / "no/such/o.lxv", "img2lvx: " + dir / "no/such/o.lxv" + ": "},
      {"--threshold 256 " + in + " " + out, "img2lvx: --threshold: '256' is not 0 to 255 or auto"},
      {"--threshold=-1 " + in + " " + out, "img2lvx: --threshold: '-1'"},
      {"--dither floyd " + in + " " + out,
       "img2lvx: --dither: 'floyd' is not none, fs, ordered or atkinson"},
      {"--crop 3 " + in + " " + out, "img2lvx: --crop: '3' is not X,Y"},
      {"--crop 144,0 " + in + " " + out,
       "img2lvx: " + in + ": the crop lies wholly outside the picture (144 x 48 pixels)\n"},
      {"--brightness 101 " + in + " " + out, "img2lvx: --brightness: '101' is not -100 to 100"},
      {"--contrast=x " + in + " " + out, "img2lvx: --contrast: 'x' is not -100 to 100"},
      {"--gamma 0.09 " + in + " " + out, "img2lvx: --gamma: '0.09' is not a number from 0.1"},
      {"--gamma=1.0001 " + in + " " + out, "img2lvx: --gamma: '1.0001'"},
      {"--gamma=-1 " + in + " " + out, "img2lvx: --gamma: '-1'"},
      {"--crop=1,-2 " + in + " " + out, "img2lvx: --crop: '1,-2'"},
      {in + " " + out + " extra", "img2lvx: expected IN and OUT (see img2lvx --help)\n"},
      {"--invert=yes " + in + " " + out, "img2lvx: --invert: takes no value"},
      {"--rate=0 " + in + " " + out, "img2lvx: --rate: '0' is not 1 to 60 frames a second"},
      {"-r 61 " + in + " " + out, "img2lvx: --rate: '61'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = Shell(dir, "$IMG2LVX " + c.args);
    EXPECT_EQ(run.exitCode, 2);
    // Expected texts ending in a newline pin the whole message; the others stop early, for example
    // where a reason follows the file's name.
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line";
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  // A full disk on standard output is an error too.
  const ToolRun full = Shell(dir, "$IMG2LVX " + in + " -", "/dev/full");
  EXPECT_EQ(full.exitCode, 2);
  EXPECT_EQ(full.err, "img2lvx: -: cannot write to standard output\n");
}

}  // namespace

namespace {

// Every option has a short form that does what the long one does.
TEST(Img2lvx, ShortOptions) {
  TempDir dir;
  WriteAll(dir / "grey.pgm", Grey(128));
  WriteAll(dir / "top.pgm",
           "P5 200 60 255\n" + std::string(200 * 6, '\0') + std::string(200 * 54, '\xFF'));
  const std::string grey = " " + dir / "grey.pgm" + " -", top = " " + dir / "top.pgm" + " -";
  const struct {
    std::string shortForm, longForm;
  } cases[] = {
      {"-t 129" + grey, "--threshold=129" + grey},
      {"-t129 -i" + grey, "--threshold 129 --invert" + grey},
      {"-d ordered" + grey, "--dither=ordered" + grey},
      {"-t auto -d fs" + grey, "--threshold=auto --dither=fs" + grey},
      {"-F" + top, "--fill" + top},
      {"-c 0,3 -f" + top, "--crop=0,3 --fit" + top},
      {"-c 0,3" + top, "--crop=0,3" + top},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shortForm);
    const ToolRun a = Shell(dir, "$IMG2LVX " + c.shortForm);
    EXPECT_EQ(a.exitCode, 0) << a.err;
    // Comparing with the long form keeps expected dots out of the table. The spellings also vary:
    // a value after a space, after = or attached, as in -t129.
    EXPECT_EQ(a.out, Shell(dir, "$IMG2LVX " + c.longForm).out);
  }
}

}  // namespace

namespace {

// Three frames of 144 x 48: white, then a black band 0, then a black band 5.
std::string ThreeFrameGif() {
  // band5 is copied here, before band0 gets its disposal, so that later change does not reach it.
  // Colour 0 draws black and colour 1 white.
  gif_bytes::Frame band0 = gif_bytes::Filled(0, 0, 144, 8, 0), band5 = band0;
  band5.top = 40;
  gif_bytes::Frame white = gif_bytes::Filled(0, 0, 144, 48, 1);
  white.delayCs = band0.delayCs = band5.delayCs = 10;
  band0.disposal = 2;  // back to the white background before band 5
  return gif_bytes::Make(144, 48, {white, band0, band5}, 1);
}

// One frame with the given band dark and the other five white; each line is cut from Screen to its
// 288 digits and gets its CR LF back.
std::string Band(int band) {
  std::string text;
  for (int b = 0; b < 6; ++b) text += Screen(b == band ? "FF" : "00").substr(0, 288) + "\r\n";
  return text;
}

// Swaps 0 and F and lets CR LF pass. This inverts only text of full and empty columns, since other
// digits stay as they are.
std::string Inverted(std::string text) {
  for (char& c : text) c = c == 'F' ? '0' : c == '0' ? 'F' : c;
  return text;
}

TEST(Img2lvx, AllFramesOfAnAnimationAreSixLinesEach) {
  TempDir dir;
  WriteAll(dir / "anim.gif", ThreeFrameGif());
  WriteAll(dir / "grey.pgm", Grey(200));
  const std::string anim = " " + dir / "anim.gif" + " -";
  // Without --all-frames or --rate just the first frame is written. Repeats are rounded frame by
  // frame: 2.5 ticks give 3 each time, nine in all, where rounding a running total would give 3, 2
  // and 3. At 4 a second a frame lasts 0.4 of a tick and still appears once.
  const struct {
    std::string args, out;
  } cases[] = {
      {anim, Screen("00")},
      {"--all-frames" + anim, Screen("00") + Band(0) + Band(5)},
      {"-a" + anim, Screen("00") + Band(0) + Band(5)},
      {"--all-frames --invert" + anim, Screen("FF") + Inverted(Band(0)) + Inverted(Band(5))},
      {"--all-frames " + dir / "grey.pgm" + " -", Screen("00")},
      // Each frame shows 100 ms: once at 10 a second, 2.5 times (rounded up) at 25.
      {"--rate=10" + anim, Screen("00") + Band(0) + Band(5)},
      {"-r 25" + anim, Screen("00") + Screen("00") + Screen("00") + Band(0) + Band(0) + Band(0) +
                           Band(5) + Band(5) + Band(5)},
      {"--rate=4 --all-frames" + anim, Screen("00") + Band(0) + Band(5)},
      {"--rate=1 " + dir / "grey.pgm" + " -", Screen("00")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = Shell(dir, "$IMG2LVX " + c.args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
  }
}

TEST(Img2lvx, ACutAnimationWritesNothing) {
  TempDir dir;
  const std::string whole = ThreeFrameGif();
  // The missing ten bytes break the third frame, so the fault shows after two good frames, and
  // even those must not reach the output.
  WriteAll(dir / "cut.gif", whole.substr(0, whole.size() - 10));
  const ToolRun run =
      Shell(dir, "$IMG2LVX --all-frames " + dir / "cut.gif" + " " + dir / "out.lxv");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err,
            "img2lvx: " + dir / "cut.gif" + ": broken GIF file (the file ends early): frame 3\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "out.lxv"));
}

}  // namespace
