/*
 * Loads settings text into an IniStore, reads the export choices out of it and compares them with
 * expected ones, then writes choices back and checks the serialized text. Fields that a case does
 * not set keep their defaults, so a missing section or an unknown word must read as the default.
 */
#include "choices/export_settings.h"

#include <gtest/gtest.h>

namespace {

using choices::ExportChoices;

// Section names and words match in either case, and $5 reads as 5. An empty name stays empty
// instead of turning into the default.
TEST(ExportChoices, ReadingRules) {
  ExportChoices basic;
  basic.format = ExportChoices::kBasic;
  basic.basicFirstLine = 100;
  basic.basicStep = 5;
  basic.basicDecimal = true;
  ExportChoices assembler;
  assembler.format = ExportChoices::kAsm;
  assembler.dialect = ExportChoices::kDbDollar;
  assembler.name = "";
  // The text asks for 999, which is brought down to 255.
  assembler.bytesPerLine = 255;
  assembler.bitOrder = ExportChoices::kMsbTop;
  assembler.invert = true;
  ExportChoices clamped;
  clamped.bytesPerLine = 1;
  clamped.basicFirstLine = 65529;
  clamped.basicStep = 1;
  ExportChoices named;
  named.name = "not a name";  // the exporter refuses it, with the name in its message
  struct Case {
    const char* text;
    ExportChoices expected;
  } cases[] = {
      {"", {}},
      {"[export]\nformat=BASIC\nbasic_first_line=100\nbasic_step=$5\nbasic_decimal=1\n", basic},
      {"[Export]\nformat=asm\ndialect=DB-Dollar\nname=\nbytes_per_line=999\n"
       "bit_order=msb-top\ninvert=1\n",
       assembler},
      {"[export]\nbytes_per_line=0\nbasic_first_line=70000\nbasic_step=-3\n", clamped},
      {"[export]\nformat=pascal\ndialect=masm\nbit_order=middle\nbytes_per_line=many\n", {}},
      {"[export]\nname=not a name\n", named},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    common::IniStore ini;
    ini.Load(c.text);
    EXPECT_EQ(choices::ReadExportChoices(ini), c.expected);
  }
}

TEST(ExportChoices, WrittenOnlyOnceTheyDifferFromTheDefaults) {
  common::IniStore ini;
  ini.Load("[view]\nsize=1\n");
  choices::WriteExportChoices(ini, {});
  EXPECT_EQ(ini.Serialize(), "[view]\r\nsize=1\r\n\r\n");

  // Two fields differ from the defaults, yet the whole section is written.
  ExportChoices changed;
  changed.dialect = ExportChoices::kDefb;
  changed.basicStep = 20;
  choices::WriteExportChoices(ini, changed);
  EXPECT_EQ(ini.Serialize(),
            "[view]\r\nsize=1\r\n\r\n"
            "[export]\r\nformat=c\r\ndialect=defb\r\nname=dots\r\nbytes_per_line=16\r\n"
            "basic_first_line=1000\r\nbasic_step=20\r\nbasic_decimal=0\r\nbit_order=lsb-top\r\n"
            "invert=0\r\n\r\n");
  EXPECT_EQ(choices::ReadExportChoices(ini), changed);

  // Back at the defaults, the section already there is brought up to date.
  choices::WriteExportChoices(ini, {});
  EXPECT_EQ(choices::ReadExportChoices(ini), ExportChoices());
  // The section stays once it exists; removing it would also read back as the defaults, so the
  // text itself is checked.
  EXPECT_NE(ini.Serialize().find("dialect=gnu\r\n"), std::string::npos);
}

}  // namespace
