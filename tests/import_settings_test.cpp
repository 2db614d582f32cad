/*
 * Checks how the picture import choices are read from and written to the [import] section of an
 * IniStore. Reading never fails: numbers out of range are clamped, and values that can't be
 * understood give the default. Writing depends on what the store already holds, so the second test
 * runs its writes in order on one store.
 */
#include "choices/import_settings.h"

#include <gtest/gtest.h>

namespace {

using choices::ImportChoices;

TEST(ImportChoices, ReadingRules) {
  ImportChoices cropped;
  cropped.placement = ImportChoices::kCrop;
  cropped.cropX = 10;
  cropped.cropY = 20;
  ImportChoices dithered;
  dithered.threshold = 255;
  dithered.autoThreshold = true;
  dithered.dither = ImportChoices::kOrdered;
  dithered.invert = true;
  ImportChoices clamped;
  clamped.threshold = 0;
  clamped.placement = ImportChoices::kFill;
  ImportChoices adjusted;
  adjusted.dither = ImportChoices::kAtkinson;
  adjusted.brightness = -100;
  adjusted.contrast = 25;
  adjusted.gamma = 1000;
  // Names and words match in any case, and $14 is hexadecimal for 20. Threshold 300 becomes 255,
  // brightness -400 becomes -100, gamma 5000 becomes 1000 and crop_x -3 becomes 0. Unknown words
  // such as "stretch", and "yes" for a flag, leave the default.
  struct Case {
    const char* text;
    ImportChoices expected;
  } cases[] = {
      {"", {}},
      {"[import]\nplacement=crop\ncrop_x=10\ncrop_y=$14\n", cropped},
      {"[IMPORT]\nthreshold=300\nauto_threshold=1\ndither=Ordered\ninvert=1\n", dithered},
      {"[import]\nthreshold=-5\nplacement=FILL\ncrop_x=-3\n", clamped},
      {"[import]\nplacement=stretch\ndither=floyd\nthreshold=dark\ninvert=yes\n", {}},
      {"[import]\ndither=atkinson\nbrightness=-400\ncontrast=25\ngamma_percent=5000\n", adjusted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    common::IniStore ini;
    ini.Load(c.text);
    EXPECT_EQ(choices::ReadImportChoices(ini), c.expected);
  }
}

TEST(ImportChoices, WrittenOnlyOnceTheyDifferFromTheDefaults) {
  common::IniStore ini;
  ini.Load("[view]\nsize=1\n");
  choices::WriteImportChoices(ini, {});
  // With no [import] section in the store, writing the defaults adds nothing. Serialize only turns
  // the line ends into CR LF and puts an empty line after the section.
  EXPECT_EQ(ini.Serialize(), "[view]\r\nsize=1\r\n\r\n");

  ImportChoices changed;
  changed.dither = ImportChoices::kFloydSteinberg;
  changed.cropY = 7;
  choices::WriteImportChoices(ini, changed);
  EXPECT_EQ(ini.Serialize(),
            "[view]\r\nsize=1\r\n\r\n"
            "[import]\r\nplacement=fit\r\ncrop_x=0\r\ncrop_y=7\r\nthreshold=128\r\n"
            "auto_threshold=0\r\ndither=fs\r\ninvert=0\r\n\r\n");
  EXPECT_EQ(choices::ReadImportChoices(ini), changed);

  // Back at the defaults, the section already there is brought up to date.
  choices::WriteImportChoices(ini, {});
  // The section exists by now, so the defaults must be written over it; skipping them would leave
  // dither=fs and crop_y=7 to be read back.
  EXPECT_EQ(choices::ReadImportChoices(ini), ImportChoices());
  EXPECT_NE(ini.Serialize().find("dither=none\r\n"), std::string::npos);
  // Brightness, contrast and gamma are written only once one of them is
  // changed, and then kept.
  EXPECT_EQ(ini.Serialize().find("gamma"), std::string::npos);
  changed = {};
  changed.gamma = 220;
  choices::WriteImportChoices(ini, changed);
  EXPECT_NE(ini.Serialize().find("gamma_percent=220\r\n"), std::string::npos);
  // Changing gamma alone does not bring in the brightness key.
  EXPECT_EQ(ini.Serialize().find("brightness"), std::string::npos);
  choices::WriteImportChoices(ini, {});
  EXPECT_NE(ini.Serialize().find("gamma_percent=100\r\n"), std::string::npos);
}

}  // namespace
