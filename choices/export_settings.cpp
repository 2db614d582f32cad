/*
 * Keeps the code export's choices in the settings file and turns them into the options of the
 * exporter and the packer. One table serves reading and writing, so both use the same keys, words
 * and limits. The two converters work on the choices alone and never touch the file. Neither
 * passes on the part, the frames or the template path, so the exporting code has to take those
 * from ExportChoices itself.
 */
#include "choices/export_settings.h"

#include "choices/fields.h"
#include "code/declarations.h"
#include "code/pack_code.h"
#include "screen/frames.h"

namespace choices {
namespace {

constexpr const char* kSection = "export";

using E = ExportChoices;
// Limits are given as two numbers or as a braced pair; the rows with Written::kOnceSet use the
// pair, as it leaves the next place free. A corner is limited by itself and not against its
// opposite: left 100 and right 20 are both within 0..143. The org starts at -1 so that "none" can
// be stored too.
const Field<E> kFields[] = {
    {"format", WordsOf<&E::format, kFormatWords>()},
    {"dialect", WordsOf<&E::dialect, kDialectWords>()},
    {"name", &E::name},  // kept as written; the exporter checks it
    {"bytes_per_line", &E::bytesPerLine, 1, code::kMaxBytesPerLine},
    {"basic_first_line", &E::basicFirstLine, 0, code::kMaxBasicLine},
    {"basic_step", &E::basicStep, 1, code::kMaxBasicLine},
    {"basic_decimal", &E::basicDecimal},
    {"bit_order", WordsOf<&E::bitOrder, kBitOrderWords>()},
    {"invert", &E::invert},
    {"picture_comment", &E::pictureComment},
    {"binary", &E::binary},
    {"basic_strings", &E::basicStrings},
    // Added later than the others: written once one of them is changed.
    {"pack_rows", &E::packRows, kAnyInteger, Written::kOnceSet},
    {"size_constants", &E::sizeConstants, kAnyInteger, Written::kOnceSet},
    {"frame_counts", &E::frameCounts, kAnyInteger, Written::kOnceSet},
    // Named as lvx2code's --pack, --key-every and --budget.
    {"pack", &E::pack, kAnyInteger, Written::kOnceSet},
    {"key_every", &E::keyEvery, {0, code::kMaxPackFrames}, Written::kOnceSet},
    {"budget",
     &E::budget,
     {0, static_cast<std::int32_t>(code::kMaxPackedCodeBytes)},
     Written::kOnceSet},
    {"part", WordsOf<&E::part, kPartWords>(), kAnyInteger, Written::kOnceSet},
    {"left", &E::left, {0, 143}, Written::kOnceSet},
    {"top", &E::top, {0, 47}, Written::kOnceSet},
    {"right", &E::right, {0, 143}, Written::kOnceSet},
    {"bottom", &E::bottom, {0, 47}, Written::kOnceSet},
    {"frames", WordsOf<&E::frames, kFramesWords>(), kAnyInteger, Written::kOnceSet},
    {"first_frame", &E::firstFrame, {1, screen::kMaxFrames}, Written::kOnceSet},
    {"last_frame", &E::lastFrame, {1, screen::kMaxFrames}, Written::kOnceSet},
    // Named as lvx2code's options.
    {"across", &E::across, kAnyInteger, Written::kOnceSet},
    {"element_type", WordsOf<&E::elementType, kElementTypeWords>(), kAnyInteger, Written::kOnceSet},
    {"static", &E::staticStorage, kAnyInteger, Written::kOnceSet},
    {"const", &E::constant, kAnyInteger, Written::kOnceSet},
    {"qualifier", &E::qualifier, kAnyInteger, Written::kOnceSet},  // the exporter checks it
    {"header", &E::headerPair, kAnyInteger, Written::kOnceSet},
    {"linkable", WordsOf<&E::linkage, kLinkageWords>(), kAnyInteger, Written::kOnceSet},
    {"org", &E::org, {-1, code::kMaxOrg}, Written::kOnceSet},
    {"crlf", &E::crlf, kAnyInteger, Written::kOnceSet},
    {"template", &E::templatePath, kAnyInteger, Written::kOnceSet},
};

}  // namespace

ExportChoices ReadExportChoices(const IniStore& ini) {
  return ReadFields<E>(ini, kSection, kFields);
}

void WriteExportChoices(IniStore& ini, const ExportChoices& choices) {
  WriteFields<E>(ini, kSection, kFields, choices);
}

// Most choices go over unchanged; packing and headerName depend on more than one of them. A header
// switch left on from a C export has no effect on another format, as headerName is then not set.
// With kC and the name "dots" it becomes "dots.h".
code::CodeOptions ToCodeOptions(const ExportChoices& c) {
  code::CodeOptions o;
  o.format = c.format;
  o.dialect = c.dialect;
  o.name = c.name;
  o.bytesPerLine = c.bytesPerLine;
  o.basicFirstLine = c.basicFirstLine;
  o.basicStep = c.basicStep;
  o.basicDecimal = c.basicDecimal;
  o.bitOrder = c.bitOrder;
  o.invert = c.invert;
  o.pictureComment = c.pictureComment;
  o.binary = c.binary;
  o.basicStrings = c.basicStrings;
  // Two stored switches make one of three packings. This line settles rows or bands without
  // looking at across.
  o.packing = c.packRows ? code::RowPacking::kRows : code::RowPacking::kBands;
  o.sizeConstants = c.sizeConstants;
  o.frameCounts = c.frameCounts;
  // Has to come after the packing is first set, or that line would overwrite it. Rows win when
  // both switches are on: across alone gives kAcross, across with packRows stays kRows.
  if (c.across && !c.packRows) o.packing = code::RowPacking::kAcross;
  o.elementType = c.elementType;
  o.staticStorage = c.staticStorage;
  o.constant = c.constant;
  o.qualifier = c.qualifier;
  // The header is named after the array, beside the source.
  if (c.headerPair && c.format == code::CodeFormat::kC) o.headerName = c.name + ".h";
  o.linkage = c.linkage;
  o.org = c.org;
  o.crlf = c.crlf;
  return o;
}

// The width is a parameter because the choices hold none.
code::PackOptions ToPackOptions(const ExportChoices& c, int columns) {
  code::PackOptions o;
  o.columns = columns;
  o.keyEvery = c.keyEvery;
  // A budget of 0 means no limit, so the packer's own default is left in place. The test also
  // keeps a negative number from the cast, where -1 would turn into a huge size.
  if (c.budget > 0) o.budget = static_cast<std::size_t>(c.budget);
  return o;
}

}  // namespace choices
