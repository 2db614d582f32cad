/*
 * Runs the lvx2bmp program through the shell and judges it from outside, by its exit code, its
 * standard error and the file it writes. Each test works in a temporary folder of its own;
 * pictures are decoded with stb_image and sampled at single pixels as #RRGGBB text.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "temp_dir.h"

namespace {

struct ToolRun {
  int exitCode;
  std::string err;
};

// args reaches the shell as it stands, so a colour such as '#000000' needs its own quotes: a word
// starting with # would begin a comment.
ToolRun Lvx2bmp(const TempDir& dir, const std::string& args) {
  const std::string errFile = dir / "stderr.txt";
  const std::string command = std::string(LVX2BMP_PATH) + " " + args + " 2>" + errFile;
  const int status = std::system(command.c_str());
  // The exit code is -1 when the command did not exit normally, as when a signal kills it.
  // Standard error is read here because the file is removed next.
  ToolRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(errFile)};
  std::filesystem::remove(errFile);
  return run;
}

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
};

Picture Load(const std::string& path) {
  const std::string bytes = ReadAll(path);
  Picture p;
  int channels = 0;
  unsigned char* px =
      stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()), &p.w, &p.h, &channels, 3);
  // If decoding fails, rgb stays empty, and freeing the null pointer does nothing.
  if (px) p.rgb.assign(px, px + 3 * p.w * p.h);
  stbi_image_free(px);
  return p;
}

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
  // Bit 0 of 01 is the top dot alone, so the second dot row, from pixel row 2 on, is background.
  EXPECT_EQ(Rgb(bmp, 0, 2), "#58C177");
  EXPECT_EQ(Rgb(bmp, 0, 2 * 23), "#315800");  // band 2, dot row 7

  ASSERT_EQ(Lvx2bmp(dir, "--scale 4 --back '#000000' --word 255 " + dir / "in.lxv" + " " +
                             dir / "out.Png")
                .exitCode,
            0);
  Picture png = Load(dir / "out.Png");
  ASSERT_EQ(png.w, 576);
  ASSERT_EQ(png.h, 192);
  // A plain number has red in its low byte, so 255 is red, where #RRGGBB has red first.
  EXPECT_EQ(Rgb(png, 3, 3), "#FF0000");
  EXPECT_EQ(Rgb(png, 4, 0), "#000000");
}

TEST(Lvx2bmp, ExitCodesAndMessages) {
  TempDir dir;
  WriteAll(dir / "empty.lxv", "");
  WriteAll(dir / "bad.lxv", "00\r\n0000zz\r\n");
  WriteAll(dir / "good.lxv", "FF");
  ::mkfifo((dir / "fifo").c_str(), 0600);
  std::filesystem::resize_file((WriteAll(dir / "huge", ""), dir / "huge"), 17 << 20);
  struct Case {
    std::string args;
    // 1 for faults in the text itself, 2 for files and options.
    int code;
    std::string err;  // a part of standard error
  } cases[] = {
      {dir / "empty.lxv" + " " + dir / "o.bmp", 1, "文字列がありません\n"},
      {dir / "bad.lxv" + " " + dir / "o.bmp", 1, "Line:2 Char:5 に不正な文字列が発見されました\n"},
      {dir / "absent.lxv" + " " + dir / "o.bmp", 2, "absent.lxv': No such file"},
      {dir / "fifo" + " " + dir / "o.bmp", 2, "not a regular file"},
      {dir / "huge" + " " + dir / "o.bmp", 2, "too large"},
      {dir / "good.lxv" + " " + dir / "no/such/o.bmp", 2, "o.bmp'"},
      {"--scale 5 " + dir / "good.lxv" + " " + dir / "o.bmp", 2, "--scale"},
      {"--back '#12345' " + dir / "good.lxv" + " " + dir / "o.bmp", 2, "not a colour"},
      {"--word 16777216 " + dir / "good.lxv" + " " + dir / "o.bmp", 2, "not a colour"},
      {dir / "good.lxv", 2, "expected INPUT and OUTPUT"},
      {"--frobnicate " + dir / "good.lxv" + " " + dir / "o.bmp", 2, "unknown option"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    ToolRun run = Lvx2bmp(dir, c.args);
    EXPECT_EQ(run.exitCode, c.code);
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "o.bmp"));
  }
  // Samples the pixel only after a good run, since Rgb would index an empty picture.
  if (Lvx2bmp(dir, "--word '#ABCDEF' " + dir / "good.lxv" + " " + dir / "ok.bmp").exitCode == 0) {
    EXPECT_EQ(Rgb(Load(dir / "ok.bmp"), 0, 0), "#ABCDEF");
  } else {
    ADD_FAILURE() << "a valid run failed";
  }
}

TEST(Lvx2bmp, FaultyTextLeavesAnExistingOutputAlone) {
  TempDir dir;
  WriteAll(dir / "bad.lxv", "0G");
  WriteAll(dir / "o.bmp", "keep me");
  // G is no hexadecimal digit, so the run fails on its text; the old file must survive that byte
  // for byte.
  EXPECT_EQ(Lvx2bmp(dir, dir / "bad.lxv" + " " + dir / "o.bmp").exitCode, 1);
  EXPECT_EQ(ReadAll(dir / "o.bmp"), "keep me");
}

}  // namespace
