/*
 * Checks how the editor's choices are read from an INI store and written to it. One test compares
 * whole structs, so a field that a case leaves out must come back at its default. The other takes
 * a single store through three writes, each working on what the last one left.
 */
#include "choices/editor_settings.h"

#include <gtest/gtest.h>

namespace {

using choices::EditorChoices;

TEST(EditorChoices, ReadingRules) {
  EditorChoices placed;
  placed.left = -20;
  placed.top = 30;
  placed.width = 800;
  // The case's text gives this height as $1F4, which is hexadecimal: 256 + 240 + 4 = 500.
  placed.height = 500;
  placed.zoom = 12;
  placed.open = true;
  // An out-of-range zoom goes to the nearest limit, not to the default 8: 99 reads as 16, and 1 in
  // the next case as 2.
  EditorChoices clamped;
  clamped.zoom = 16;
  clamped.grid = false;
  clamped.guides = false;
  EditorChoices small;
  small.zoom = 2;
  struct Case {
    const char* text;
    EditorChoices expected;
  } cases[] = {
      {"", {}},
      {"[editor]\nleft=-20\ntop=30\nwidth=800\nheight=$1F4\nzoom=12\nopen=1\n", placed},
      {"[EDITOR]\nzoom=99\ngrid=0\nguides=0\n", clamped},
      {"[editor]\nzoom=1\nwidth=-5\nheight=-1\n", small},
      {"[editor]\nzoom=big\ngrid=yes\nopen=maybe\nleft=x\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    common::IniStore ini;
    ini.Load(c.text);
    EXPECT_EQ(choices::ReadEditorChoices(ini), c.expected);
  }
}

TEST(EditorChoices, WrittenOnlyOnceTheyDifferFromTheDefaults) {
  common::IniStore ini;
  ini.Load("[view]\nsize=1\n");
  choices::WriteEditorChoices(ini, {});
  EXPECT_EQ(ini.Serialize(), "[view]\r\nsize=1\r\n\r\n");

  EditorChoices changed;
  changed.zoom = 4;
  changed.grid = false;
  choices::WriteEditorChoices(ini, changed);
  EXPECT_EQ(ini.Serialize(),
            "[view]\r\nsize=1\r\n\r\n"
            "[editor]\r\nleft=0\r\ntop=0\r\nwidth=0\r\nheight=0\r\nzoom=4\r\ngrid=0\r\n"
            "guides=1\r\nopen=0\r\n\r\n");
  EXPECT_EQ(choices::ReadEditorChoices(ini), changed);

  // Back at the defaults, the section already there is brought up to date.
  choices::WriteEditorChoices(ini, {});
  EXPECT_EQ(choices::ReadEditorChoices(ini), EditorChoices());
  EXPECT_NE(ini.Serialize().find("zoom=8\r\n"), std::string::npos);
}

}  // namespace
