// The code export's last choices, kept in the settings file in a section of
// their own ("export") so that they never disturb the others.
#pragma once

#include <cstdint>
#include <string>

#include "common/ini_store.h"

namespace choices {

using common::IniStore;

struct ExportChoices {
  enum Format { kC, kAsm, kBasic, kDotText };
  enum Dialect { kGnu, kDbH, kDbDollar, kDefb };  // .byte 0x.., DB 0..H, DB $.., DEFB &..
  enum BitOrder { kLsbTop, kMsbTop };

  Format format = kC;
  Dialect dialect = kGnu;
  std::string name = "dots";  // the C array's name or the assembler label
  std::int32_t bytesPerLine = 16;
  std::int32_t basicFirstLine = 1000;
  std::int32_t basicStep = 10;
  bool basicDecimal = false;
  BitOrder bitOrder = kLsbTop;
  bool invert = false;

  bool operator==(const ExportChoices&) const = default;
};

// The stored choices; a missing or unreadable value reads as its default,
// bytes per line is clamped to 1..255, the first line to 0..65529 and the
// step to 1..65529. The name is kept as written; the exporter checks it.
ExportChoices ReadExportChoices(const IniStore& ini);

// Writes the choices only when they differ from the defaults or the section is
// already there, so that a run which never changed them leaves the file as it
// would be without them.
void WriteExportChoices(IniStore& ini, const ExportChoices& choices);

}  // namespace choices
