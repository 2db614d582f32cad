// examples/ as its README runs it: lvx2code packs the walk into C, sdcc
// builds the player, sz80 plays it; every line it prints must be the bytes
// of that frame of walk.lxv, as the plain export would write them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "code/export.h"
#include "device_run.h"
#include "screen/frames.h"
#include "temp_dir.h"

namespace {

TEST(PackedExample, ThePlayerPrintsEveryFrameOfTheWalk) {
  if (PACK_MAKE[0] == '\0' || PACK_SDCC[0] == '\0' || PACK_SDASZ80[0] == '\0' ||
      PACK_SZ80[0] == '\0')
    GTEST_SKIP() << "no make, sdcc, sdasz80 or sz80 (packages make, sdcc, sdcc-ucsim)";
  TempDir dir;
  for (const char* file : {"Makefile", "walk.lxv", "player.c", "crt0.s"}) {
    std::filesystem::copy_file(std::filesystem::path(PACK_EXAMPLES_DIR) / file, dir.path() / file);
  }
  const std::string command = std::string(PACK_MAKE) + " -s -C " + dir.path().string() +
                              " LVX2CODE=" + LVX2CODE_PATH + " SDCC=" + PACK_SDCC +
                              " SDASZ80=" + PACK_SDASZ80 + " SZ80=" + PACK_SZ80 + " >" +
                              dir / "out.txt 2>" + dir / "err.txt";
  ASSERT_EQ(pack_device::Exit(command), 0) << ReadAll(dir / "err.txt");
  // lvx2code's figures are all that comes on standard error.
  EXPECT_EQ(
      ReadAll(dir / "err.txt").rfind("lvx2code: walk.lxv: 8 frames of 32 bytes: 256 raw, ", 0), 0u)
      << ReadAll(dir / "err.txt");

  const screen::FramesRead read = screen::ReadFrames(ReadAll(dir / "walk.lxv"));
  ASSERT_TRUE(read.faults.empty());
  ASSERT_GT(read.frames.size(), 1u);
  std::string want;
  for (const screen::DotScreen& frame : read.frames) {
    want += pack_device::Hex(code::RegionBytes(frame, code::BandRect(0, 15, 0, 1),
                                               code::BitOrder::kLsbTop, false)) +
            "\n";
  }
  EXPECT_EQ(ReadAll(dir / "out.txt"), want);
}

}  // namespace
