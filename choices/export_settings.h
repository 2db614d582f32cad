// The code export's last choices, kept in the settings file in a section of
// their own ("export") so that they never disturb the others.
#pragma once

#include <cstdint>
#include <string>

#include "choices/fields.h"
#include "code/export.h"
#include "code/pack.h"
#include "common/ini_store.h"

namespace choices {

using common::IniStore;

// The words the settings file (and lvx2code's options) name the choices by.
constexpr Word<code::CodeFormat> kFormatWords[] = {
    {code::CodeFormat::kC, "c"},         {code::CodeFormat::kAsm, "asm"},
    {code::CodeFormat::kBasic, "basic"}, {code::CodeFormat::kDotText, "text"},
    {code::CodeFormat::kXbm, "xbm"},
};
constexpr Word<code::AsmDialect> kDialectWords[] = {
    {code::AsmDialect::kGnu, "gnu"},
    {code::AsmDialect::kDbH, "db-h"},
    {code::AsmDialect::kDbDollar, "db-dollar"},
    {code::AsmDialect::kDefb, "defb"},
};
constexpr Word<code::BitOrder> kBitOrderWords[] = {
    {code::BitOrder::kLsbTop, "lsb-top"},
    {code::BitOrder::kMsbTop, "msb-top"},
};

// The part of the screen the export dialog writes and the frames it takes.
// kOffered is what it offers at first: the dot editor's selection when there
// is one, else the whole screen.
enum class ExportPart { kOffered, kWhole, kSelection, kDrawn, kNumbers };
constexpr Word<ExportPart> kPartWords[] = {
    {ExportPart::kOffered, "offered"},     {ExportPart::kWhole, "whole"},
    {ExportPart::kSelection, "selection"}, {ExportPart::kDrawn, "drawn"},
    {ExportPart::kNumbers, "numbers"},
};
enum class ExportFrames { kThis, kAll, kRange };
constexpr Word<code::ElementType> kElementTypeWords[] = {
    {code::ElementType::kUnsignedChar, "unsigned-char"},
    {code::ElementType::kUint8, "uint8_t"},
};
constexpr Word<code::AsmLinkage> kLinkageWords[] = {
    {code::AsmLinkage::kNone, "none"},
    {code::AsmLinkage::kElf, "elf"},
    {code::AsmLinkage::kCoff, "coff"},
};
constexpr Word<ExportFrames> kFramesWords[] = {
    {ExportFrames::kThis, "this"},
    {ExportFrames::kAll, "all"},
    {ExportFrames::kRange, "range"},
};

// The exporter's own choices (code/export.h), kept between runs; the settings
// file stores each by its word.
struct ExportChoices {
  using Format = code::CodeFormat;
  using Dialect = code::AsmDialect;
  using BitOrder = code::BitOrder;
  static constexpr Format kC = Format::kC;
  static constexpr Format kAsm = Format::kAsm;
  static constexpr Format kBasic = Format::kBasic;
  static constexpr Format kDotText = Format::kDotText;
  static constexpr Format kXbm = Format::kXbm;
  static constexpr Dialect kGnu = Dialect::kGnu;
  static constexpr Dialect kDbH = Dialect::kDbH;
  static constexpr Dialect kDbDollar = Dialect::kDbDollar;
  static constexpr Dialect kDefb = Dialect::kDefb;
  static constexpr BitOrder kLsbTop = BitOrder::kLsbTop;
  static constexpr BitOrder kMsbTop = BitOrder::kMsbTop;

  Format format = Format::kC;
  Dialect dialect = Dialect::kGnu;
  std::string name = "dots";  // the C array's name or the assembler label
  std::int32_t bytesPerLine = 16;
  std::int32_t basicFirstLine = 1000;
  std::int32_t basicStep = 10;
  bool basicDecimal = false;
  BitOrder bitOrder = BitOrder::kLsbTop;
  bool invert = false;
  bool pictureComment = false;  // the dots drawn in comments above the bytes
  bool binary = false;          // binary values where the format has them
  bool basicStrings = false;    // BASIC's bytes as quoted strings of hex pairs
  bool packRows = false;        // a sprite's rows packed from its own top row
  bool sizeConstants = false;   // the width, height and frame count as constants
  bool frameCounts = false;     // equal frames in a row once, with a table of their counts
  // A table of frames as one packed stream with its decoder (code/pack_code.h).
  bool pack = false;
  std::int32_t keyEvery = 0;  // every Nth frame a key frame; 0: only the first
  std::int32_t budget = 0;    // the most bytes the stream may take; 0: none, exact
  // The part and the frames last written, with the rectangle given in
  // numbers and the range of frames (from 1).
  ExportPart part = ExportPart::kOffered;
  std::int32_t left = 0, top = 0, right = 143, bottom = 47;
  ExportFrames frames = ExportFrames::kThis;
  std::int32_t firstFrame = 1, lastFrame = 1;
  // Rows of 8 dots across a byte instead of columns (code::RowPacking::kAcross).
  bool across = false;
  // How C declares the arrays, and a header of them written beside the
  // source as NAME.h (code/declarations.h).
  code::ElementType elementType = code::ElementType::kUnsignedChar;
  bool staticStorage = false;
  bool constant = true;
  std::string qualifier;
  bool headerPair = false;
  code::AsmLinkage linkage = code::AsmLinkage::kNone;  // GNU as
  std::int32_t org = -1;                               // the DB dialects' ORG; -1: none
  bool crlf = false;
  std::string templatePath;  // not empty: written through this template (code/template_export.h)

  bool operator==(const ExportChoices&) const = default;
};

// The stored choices; a missing or unreadable value reads as its default,
// bytes per line is clamped to 1..kMaxBytesPerLine, the first line to
// 0..kMaxBasicLine and the step to 1..kMaxBasicLine, the key frame interval
// to 0..kMaxPackFrames and the budget to 0..kMaxPackedCodeBytes. The name is
// kept as written; the exporter checks it.
ExportChoices ReadExportChoices(const IniStore& ini);

// Writes the choices only when they differ from the defaults or the section is
// already there, so that a run which never changed them leaves the file as it
// would be without them.
void WriteExportChoices(IniStore& ini, const ExportChoices& choices);

// The exporter's options for the choices.
code::CodeOptions ToCodeOptions(const ExportChoices& choices);
// The packer's options for the choices, for frames columns wide.
code::PackOptions ToPackOptions(const ExportChoices& choices, int columns);

}  // namespace choices
