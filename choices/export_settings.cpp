#include "choices/export_settings.h"

#include <algorithm>
#include <string>

namespace choices {

using common::WordIndex;
namespace {

constexpr const char* kSection = "export";
constexpr const char* kFormats[] = {"c", "asm", "basic", "text"};
constexpr const char* kDialects[] = {"gnu", "db-h", "db-dollar", "defb"};
constexpr const char* kBitOrders[] = {"lsb-top", "msb-top"};

}  // namespace

ExportChoices ReadExportChoices(const IniStore& ini) {
  const ExportChoices defaults;
  ExportChoices c;
  c.format = static_cast<ExportChoices::Format>(
      WordIndex(ini.ReadString(kSection, "format", ""), kFormats, defaults.format));
  c.dialect = static_cast<ExportChoices::Dialect>(
      WordIndex(ini.ReadString(kSection, "dialect", ""), kDialects, defaults.dialect));
  c.name = ini.ReadString(kSection, "name", defaults.name);
  c.bytesPerLine =
      std::clamp(ini.ReadInteger(kSection, "bytes_per_line", defaults.bytesPerLine), 1, 255);
  c.basicFirstLine =
      std::clamp(ini.ReadInteger(kSection, "basic_first_line", defaults.basicFirstLine), 0, 65529);
  c.basicStep = std::clamp(ini.ReadInteger(kSection, "basic_step", defaults.basicStep), 1, 65529);
  c.basicDecimal = ini.ReadBool(kSection, "basic_decimal", defaults.basicDecimal);
  c.bitOrder = static_cast<ExportChoices::BitOrder>(
      WordIndex(ini.ReadString(kSection, "bit_order", ""), kBitOrders, defaults.bitOrder));
  c.invert = ini.ReadBool(kSection, "invert", defaults.invert);
  return c;
}

void WriteExportChoices(IniStore& ini, const ExportChoices& c) {
  if (c == ExportChoices() && !ini.HasSection(kSection)) return;
  ini.WriteString(kSection, "format", kFormats[c.format]);
  ini.WriteString(kSection, "dialect", kDialects[c.dialect]);
  ini.WriteString(kSection, "name", c.name);
  ini.WriteInteger(kSection, "bytes_per_line", c.bytesPerLine);
  ini.WriteInteger(kSection, "basic_first_line", c.basicFirstLine);
  ini.WriteInteger(kSection, "basic_step", c.basicStep);
  ini.WriteBool(kSection, "basic_decimal", c.basicDecimal);
  ini.WriteString(kSection, "bit_order", kBitOrders[c.bitOrder]);
  ini.WriteBool(kSection, "invert", c.invert);
}

}  // namespace choices
