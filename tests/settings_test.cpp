/*
 * Checks how settings travel between an ini file, its in-memory store and a QLVXSetting, and how a
 * program's version text is read from its binary. Most file cases run in a TempDir of their own
 * and compare the saved file byte for byte, so line ends, section order and blank lines count too.
 * A SettingsFile loads its path on construction and touches the disk again at Save, whose empty
 * result means success. Cases that only concern parsing load an IniStore straight from text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "common.h"
#include "settings_io.h"
#include "temp_dir.h"

namespace {

std::string Fixture(const std::string& name) {
  return ReadAll(std::string(TEST_DATA_DIR) + "/" + name);
}

// One run of the program as far as its settings go: read at start, write at
// close with the window at place.
QLVXSetting StartAndClose(const std::string& path, common::WindowPlace place) {
  QLVXSetting s;
  common::ReadSettings(common::SettingsFile(path).store(), s);
  // The file is loaded a second time so that Save writes back what the store already held, such as
  // a user's own section, along with the new values.
  common::SettingsFile out(path);
  common::WriteSettings(out.store(), s, place);
  EXPECT_EQ(out.Save(), "");
  return s;
}

TEST(Settings, FreshRunWritesExactlyTheseBytes) {
  TempDir dir;
  const QLVXSetting s = StartAndClose(dir / "q_lvx.ini", {106, 192});
  EXPECT_EQ(s.ViewSize, 1);
  // Colours are stored in decimal with red in the low byte: 7848280 is 0x77C158, so red 0x58,
  // green 0xC1, blue 0x77.
  EXPECT_EQ(ReadAll(dir / "q_lvx.ini"),
            "[basic]\r\nPosition=0\r\n\r\n"
            "[colors]\r\nback_color=7848280\r\nword_color=22577\r\n\r\n"
            "[window]\r\ntop=106\r\nleft=192\r\n\r\n"
            "[file]\r\nenable=0\r\nlvx_path=\r\nbmp_path=\r\n\r\n"
            "[view]\r\nsize=1\r\n\r\n");
}

TEST(Settings, UserSectionSurvivesAndCommentDoesNot) {
  TempDir dir;
  WriteAll(dir / "q.ini", Fixture("comment-and-user-section.ini"));
  StartAndClose(dir / "q.ini", {1, 2});
  EXPECT_EQ(ReadAll(dir / "q.ini"),
            "[basic]\r\nPosition=0\r\n\r\n"
            "[mine]\r\nmy key=my value\r\n\r\n"
            "[colors]\r\nback_color=7848280\r\nword_color=22577\r\n\r\n"
            "[window]\r\ntop=1\r\nleft=2\r\n\r\n"
            "[file]\r\nenable=0\r\nlvx_path=\r\nbmp_path=\r\n\r\n"
            "[view]\r\nsize=1\r\n\r\n");
}

// Out-of-range values are not all treated alike: a size of -2 becomes 0, while a colour outside 0
// to 16777215 (0xFFFFFF) falls back to its default, as does a size that is no number. Both ends of
// the colour range are accepted, so 0 counts as a real value and not as unset.
TEST(Settings, ReadingRules) {
  struct Case {
    std::string text;
    bool position;
    std::int32_t back, word, size;
  } cases[] = {
      {Fixture("case-and-hex.ini"), false, 255, 0xFF00, 3},
      {"[view]\nsize=-2\n", false, 7848280, 22577, 0},
      {"[view]\nsize=abc\n", false, 7848280, 22577, 1},
      {"[basic]\nPosition=1\n[colors]\nback_color=16777216\nword_color=-1\n", true, 7848280, 22577,
       1},
      {"[colors]\nback_color=16777215\nword_color=0\n", false, 16777215, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    common::IniStore ini;
    ini.Load(c.text);
    QLVXSetting s;
    // Set beforehand to show that ReadSettings leaves Version as it found it.
    s.Version = "kept";
    common::ReadSettings(ini, s);
    EXPECT_EQ(s.PositionFlg, c.position);
    EXPECT_EQ(s.BackColor, c.back);
    EXPECT_EQ(s.WordColor, c.word);
    EXPECT_EQ(s.ViewSize, c.size);
    EXPECT_EQ(s.Version, "kept");
  }
}

TEST(Settings, StoredPlaceReadsBackAndJunkReadsAsZero) {
  TempDir dir;
  WriteAll(dir / "q.ini", "[basic]\r\nPosition=1\r\n[window]\r\ntop=50\r\nleft=60\r\n");
  common::SettingsFile file(dir / "q.ini");
  const common::WindowPlace place = common::ReadWindowPlace(file.store());
  EXPECT_EQ(place.top, 50);
  EXPECT_EQ(place.left, 60);
  common::IniStore junk;
  junk.Load("[window]\ntop=up\n");
  EXPECT_EQ(common::ReadWindowPlace(junk).top, 0);
}

TEST(SettingsFile, UnreadableFileIsNeverSavedOver) {
  TempDir dir;
  std::filesystem::create_directory(dir / "q.ini");  // exists, but cannot be read as a file
  common::SettingsFile file(dir / "q.ini");
  EXPECT_NE(file.loadError(), "");
  // A changed value gives Save something to write, so its refusal comes from the failed load.
  file.store().WriteInteger("view", "size", 2);
  EXPECT_NE(file.Save().find("q.ini"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "q.ini"));

  // The comma operator creates the empty file first, since resize_file needs an existing one; it
  // is then stretched to one byte over the limit.
  std::filesystem::resize_file((WriteAll(dir / "big.ini", ""), dir / "big.ini"),
                               common::kMaxSettingsFileBytes + 1);
  common::SettingsFile big(dir / "big.ini");
  EXPECT_NE(big.Save(), "");
  // An unchanged size shows that the refused save did not truncate the file.
  EXPECT_EQ(std::filesystem::file_size(dir / "big.ini"), common::kMaxSettingsFileBytes + 1);
}

TEST(SettingsFile, PathBesideTheExecutableOrInTheConfigFolder) {
  TempDir dir;
  EXPECT_EQ(common::SettingsFilePath(dir / "q_lvx"), dir / "q_lvx.ini");
  EXPECT_EQ(common::SettingsFilePath(dir / "Q_LVX.exe"), dir / "Q_LVX.ini");
  std::filesystem::create_directory(dir / ".hidden");
  // The dot in the folder's name must not be taken for the start of an extension; only a suffix of
  // the last component, like .exe above, is replaced.
  EXPECT_EQ(common::SettingsFilePath(dir / ".hidden/q_lvx"), dir / ".hidden/q_lvx.ini");

  // A folder that cannot be written (/proc refuses even root) sends the file
  // to the config folder, which is made at the first save.
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  // The variable matters only while the path is worked out; the later load and save use the
  // finished path.
  const std::string path = common::SettingsFilePath("/proc/q_lvx");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(path, dir / "config/q_lvx/q_lvx.ini");
  common::SettingsFile file(path);
  file.store().WriteInteger("view", "size", 3);
  EXPECT_EQ(file.Save(), "");
  EXPECT_EQ(ReadAll(path), "[view]\r\nsize=3\r\n\r\n");
}

TEST(VersionText, FromTheBuiltProgramAndNeverFromOtherFiles) {
  EXPECT_EQ(ReadFileVersionText(LVX2BMP_PATH), QLVX_VERSION);
  EXPECT_EQ(ReadFileVersionText(std::string(TEST_DATA_DIR) + "/../../fuzz/corpus/version/note.elf"),
            QLVX_VERSION);
  TempDir dir;
  const std::string program = ReadAll(LVX2BMP_PATH);
  // The first 200 bytes still begin like a real program, so the reader must cope with a file that
  // ends too early.
  WriteAll(dir / "truncated", program.substr(0, 200));
  WriteAll(dir / "text", "hello");
  const std::string noNote[] = {dir / "truncated",   dir / "text", dir / "absent",
                                dir.path().string(), "/bin/sh",    "/dev/null"};
  // Whatever the obstacle, the answer is an empty string: a cut or foreign program, plain text, an
  // absent path, a folder or a device.
  for (const auto& path : noNote) EXPECT_EQ(ReadFileVersionText(path), "") << path;
}

}  // namespace
