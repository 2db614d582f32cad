/*
 * Follows the settings from file to memory and back, and the choice of where the file lives. A
 * SettingsFile holds the content of its path, hands out its store for reading and changing, and
 * touches the disk again only at Save; if the load failed, Save returns that error and writes
 * nothing. Whole files are compared byte for byte, because the order of keys and the survival of
 * foreign sections count as much as the values. SettingsFilePath decides from four strings alone,
 * while CurrentSettingsLocation fills them from the running process and its environment.
 */
#include "common/settings_io.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "common/common.h"
#include "temp_dir.h"

namespace {

std::string Fixture(const std::string& name) {
  return ReadAll(std::string(TEST_DATA_DIR) + "/" + name);
}

// One run of the program as far as its settings go: read at start, write at
// close with the window at place.
QLVXSetting StartAndClose(const std::string& path, common::WindowPlace place) {
  QLVXSetting s;
  // The temporary SettingsFile lives to the end of this statement, long enough for ReadSettings to
  // use its store.
  common::ReadSettings(common::SettingsFile(path).store(), s);
  // Loads the file a second time, so that sections the program does not know are in the store when
  // it is saved. Writing from an empty store would lose them.
  common::SettingsFile out(path);
  common::WriteSettings(out.store(), s, place);
  EXPECT_FALSE(out.Save());
  return s;
}

// The file does not exist yet, so the values are the defaults, and only the window's place comes
// from the caller. Sections and keys appear in the order in which they were first written.
TEST(Settings, FreshRunWritesExactlyTheseBytes) {
  TempDir dir;
  const QLVXSetting s = StartAndClose(dir / "q_lvx.ini", {106, 192});
  EXPECT_EQ(s.ViewSize, 1);
  EXPECT_EQ(ReadAll(dir / "q_lvx.ini"),
            "[basic]\r\nPosition=0\r\n\r\n"
            "[colors]\r\nback_color=7848280\r\nword_color=22577\r\n\r\n"
            "[window]\r\ntop=106\r\nleft=192\r\n\r\n"
            "[file]\r\nenable=0\r\nlvx_path=\r\nbmp_path=\r\n\r\n"
            "[view]\r\nsize=1\r\n\r\n");
}

// [mine] keeps its place ahead of the program's later sections, because writing changes known keys
// where they stand and leaves the rest alone.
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

// Colours are accepted from 0 to 16777215; 16777216 and -1 both fall back to the default. A size
// of -2 becomes 0, whereas a size that is no number gives the default 1.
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
    // Set beforehand to show that reading the settings leaves the version alone.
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
  // The text "up" is no integer, so the place reads as 0.
  EXPECT_EQ(common::ReadWindowPlace(junk).top, 0);
}

TEST(SettingsFile, UnreadableFileIsNeverSavedOver) {
  TempDir dir;
  std::filesystem::create_directory(dir / "q.ini");  // exists, but cannot be read as a file
  common::SettingsFile file(dir / "q.ini");
  EXPECT_TRUE(file.loadError());
  // Changes the store in memory only. Saving it would replace content that was never read.
  file.store().WriteInteger("view", "size", 2);
  EXPECT_EQ(file.Save().kind, common::ErrorKind::kIsFolder);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "q.ini"));

  // The comma operator creates the empty file first and then yields its path, since resize_file
  // needs a file that exists. Growing it this way writes no data.
  std::filesystem::resize_file((WriteAll(dir / "big.ini", ""), dir / "big.ini"),
                               common::kMaxSettingsFileBytes + 1);
  common::SettingsFile big(dir / "big.ini");
  EXPECT_EQ(big.Save().kind, common::ErrorKind::kTooLarge);
  // The unchanged size shows that Save did not put a short new file in its place.
  EXPECT_EQ(std::filesystem::file_size(dir / "big.ini"), common::kMaxSettingsFileBytes + 1);
}

// The order of choice: beside the executable if that folder can be written and is not the install
// folder, then XDG_CONFIG_HOME if it is absolute and valid UTF-8, then .config under the home
// folder. With neither of those two, an absolute executable path is used after all, and otherwise
// the result is empty.
TEST(SettingsFile, WhereEachCopyKeepsItsSettings) {
  TempDir dir;
  namespace fs = std::filesystem;
  for (const char* folder :
       {"bin", "portable", ".hidden", "\xE3\x82\x82\xE3\x81\x98", "\xFF\xFE"}) {
    // The folders really exist, so when the one named FF FE is passed over, the cause is its name,
    // which is not UTF-8, and not its absence.
    fs::create_directory(dir / folder);
  }
  // Names the install folder by another path; the comparison has to see through the link to
  // recognise the copy in bin as installed.
  fs::create_directory_symlink(dir / "bin", dir / "bin-link");
  // Lies beside the executable of the last case, where portable is the install folder: an ini file
  // already there does not make an installed copy portable.
  WriteAll(dir / "portable/kept.ini", "");
  // Neither this folder nor home is created. Only the path is worked out here, and the folders
  // need not exist for that.
  const std::string xdg = dir / "xdg";
  const std::string home = dir / "home";
  const std::string xdgFile = xdg + "/q_lvx/q_lvx.ini";
  const std::string homeFile = home + "/.config/q_lvx/q_lvx.ini";

  struct Case {
    std::string exe, bin, xdg, home, expected;
  } cases[] = {
      // A portable copy: beside itself, extension replaced.
      {dir / "portable/q_lvx", dir / "bin", xdg, home, dir / "portable/q_lvx.ini"},
      {dir / "portable/Q_LVX.exe", dir / "bin", xdg, home, dir / "portable/Q_LVX.ini"},
      {dir / ".hidden/q_lvx", dir / "bin", xdg, home, dir / ".hidden/q_lvx.ini"},
      {dir / "\xE3\x82\x82\xE3\x81\x98/q_lvx", dir / "bin", xdg, home,
       dir / "\xE3\x82\x82\xE3\x81\x98/q_lvx.ini"},
      // A folder that cannot be written (/proc refuses even root).
      {"/proc/q_lvx", dir / "bin", xdg, home, xdgFile},
      {"/proc/q_lvx", dir / "bin", "", home, homeFile},
      {"/proc/q_lvx", dir / "bin", "relative/xdg", home, homeFile},
      {"/proc/q_lvx", dir / "bin", "", "", "/proc/q_lvx.ini"},
      // The executable's own path unknown or unusable: never a relative file.
      {"", dir / "bin", xdg, home, xdgFile},
      {"q_lvx", dir / "bin", xdg, home, xdgFile},
      {"./q_lvx", dir / "bin", "", home, homeFile},
      {dir / "\xFF\xFE/q_lvx", dir / "bin", xdg, home, xdgFile},
      {dir / "bin/\xC0\xAF", "", xdg, home, xdgFile},      // overlong "/"
      {dir / "bin/\xED\xA0\x80", "", xdg, home, xdgFile},  // a surrogate
      {dir / "bin/\xE3\x82", "", xdg, home, xdgFile},      // cut short
      {"", dir / "bin", "", "", ""},
      {"", dir / "bin", dir / "\xFF\xFE", home, homeFile},
      {"", dir / "bin", "", dir / "\xFF\xFE", ""},
      // An installed copy, also reached through a link and run as root.
      {dir / "bin/q_lvx", dir / "bin", xdg, home, xdgFile},
      {dir / "bin/q_lvx", dir / "bin-link", "", home, homeFile},
      {dir / "bin/q_lvx", dir / "bin/", xdg, home, xdgFile},
      {dir / "portable/kept", dir / "portable", xdg, home, xdgFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exe + " | " + c.bin + " | " + c.xdg + " | " + c.home);
    EXPECT_EQ(common::SettingsFilePath({c.exe, c.bin, c.xdg, c.home}), c.expected);
  }
}

// Neither config nor q_lvx inside it exists beforehand, so Save has to make both. A file that is
// merely absent is no load error, or Save would refuse.
TEST(SettingsFile, TheConfigFolderIsMadeAtTheFirstSave) {
  TempDir dir;
  const std::string path = common::SettingsFilePath({"", "", dir / "config", ""});
  common::SettingsFile file(path);
  file.store().WriteInteger("view", "size", 3);
  EXPECT_FALSE(file.Save());
  EXPECT_EQ(ReadAll(dir / "config/q_lvx/q_lvx.ini"), "[view]\r\nsize=3\r\n\r\n");
}

TEST(SettingsFile, LocationOfThisProcess) {
  // The link in /proc leads to the running test program, and canonical resolves it to the full
  // path expected below.
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  // A null pointer means that the variable is unset. HOME unset and HOME empty are treated alike:
  // the folder then comes from the password database.
  struct Case {
    const char* xdg;
    const char* home;
    std::string expectedHome;
  } cases[] = {
      {"/x", "/h", "/h"},
      {nullptr, "", std::filesystem::path(::getpwuid(::getuid())->pw_dir).string()},
      {nullptr, nullptr, std::filesystem::path(::getpwuid(::getuid())->pw_dir).string()},
  };
  const char* savedHome = std::getenv("HOME");
  // Copied because setenv may invalidate what getenv returned. After the loop the old pointer only
  // tells whether HOME was set.
  const std::string home = savedHome ? savedHome : "";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expectedHome);
    c.xdg ? ::setenv("XDG_CONFIG_HOME", c.xdg, 1) : ::unsetenv("XDG_CONFIG_HOME");
    c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
    const common::SettingsLocation where = common::CurrentSettingsLocation("/usr/bin");
    EXPECT_EQ(where.exePath, self);
    EXPECT_EQ(where.installBinDir, "/usr/bin");
    EXPECT_EQ(where.xdgConfigHome, c.xdg ? c.xdg : "");
    EXPECT_EQ(where.home, c.expectedHome);
  }
  ::unsetenv("XDG_CONFIG_HOME");
  savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

// The text must come from the program itself; anything without it gives an empty string, not an
// error.
TEST(VersionText, FromTheBuiltProgramAndNeverFromOtherFiles) {
  EXPECT_EQ(ReadFileVersionText(LVX2BMP_PATH), QLVX_VERSION);
  EXPECT_EQ(ReadFileVersionText(std::string(TEST_DATA_DIR) + "/../../fuzz/corpus/version/note.elf"),
            QLVX_VERSION);
  TempDir dir;
  const std::string program = ReadAll(LVX2BMP_PATH);
  // The first 200 bytes still begin like the real program, but what the beginning refers to
  // further on is cut away.
  WriteAll(dir / "truncated", program.substr(0, 200));
  WriteAll(dir / "text", "hello");
  // A cut program, plain text, a missing file, a folder, another program and an empty device.
  const std::string noNote[] = {dir / "truncated",   dir / "text", dir / "absent",
                                dir.path().string(), "/bin/sh",    "/dev/null"};
  for (const auto& path : noNote) EXPECT_EQ(ReadFileVersionText(path), "") << path;
}

}  // namespace
