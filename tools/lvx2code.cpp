// lvx2code: writes the dots of dot-pattern text as C, assembler or BASIC data
// for a program of one's own, and with -r reads such code back into
// dot-pattern text. Links no toolkit so that it starts at once.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "choices/export_settings.h"
#include "code/declarations.h"
#include "code/glyph_table.h"
#include "code/import.h"
#include "code/pack_code.h"
#include "code/readable.h"
#include "code/sections.h"
#include "code/template_export.h"
#include "code/tiles.h"
#include "common/file_io.h"
#include "drawing/font_sheet.h"
#include "screen/frames.h"
#include "tools/cli.h"
#include "tools/glyph_source.h"
#include "tools/sheet_command.h"
#include "tools/words.h"

namespace {

// This is 16,777,216 bytes, the ceiling Convert hands to common::ReadInputFile for an INPUT; the
// reader's error then becomes kFailed. The template has its own limit, code::kMaxTemplateBytes.
constexpr std::size_t kMaxInputBytes = 16 * 1024 * 1024;

// The limits in this text are typed out (0 to 143, 1 to 32, 0xFFFF), while the Take functions
// mostly test against named constants. Changing a constant means changing the text here and the
// matching error message too.
constexpr const char* kUsage =
    "usage: lvx2code [OPTION]... INPUT OUTPUT\n"
    "       lvx2code [OPTION]... -o DIR INPUT...\n"
    "       lvx2code -r [OPTION]... INPUT OUTPUT\n"
    "       lvx2code -g TEXT [OPTION]... OUTPUT\n"
    "       lvx2code -y WxH (-g TEXT | -W A-B) [OPTION]... [SHEET] OUTPUT\n"
    "Writes the dots of dot-pattern text as C, assembler or BASIC data, or reads\n"
    "such code back into dot-pattern text (-r).\n"
    "INPUT - reads standard input; OUTPUT - writes standard output.\n"
    "\n"
    "  -f, --format=FORMAT     c, asm, basic, text or xbm (default: OUTPUT's extension,\n"
    "                          else c);\n"
    "                          with -r also list, and the default is to recognise it\n"
    "  -a, --dialect=DIALECT   gnu (.byte 0x3C, the default), db-h (DB 03CH),\n"
    "                          db-dollar (DB $3C) or defb (DEFB &3C)\n"
    "  -n, --name=NAME         the C array's name or the assembler label (default dots)\n"
    "  -x, --columns=X0[-X1]   columns 0 to 143 (default all)\n"
    "  -b, --bands=B0[-B1]     bands of 8 dot rows, 0 to 5 (default all)\n"
    "  -R, --rect=X0,Y0,X1,Y1  a rectangle of dots; the bands it touches are written,\n"
    "                          the dots outside it off\n"
    "  -l, --per-line=N        bytes per line, 1 to 255 (default 16)\n"
    "  -L, --first-line=N      BASIC's first line number (default 1000)\n"
    "  -S, --step=N            BASIC's line number step (default 10)\n"
    "  -d, --decimal           BASIC values in decimal; with -r, a list's bare numbers\n"
    "  -m, --msb-top           bit 7 is a column's top dot (default bit 0, as the screen)\n"
    "  -i, --invert            dots off and the rest on\n"
    "  -N, --no-comment        no comment giving the size (a REM line in BASIC)\n"
    "  -p, --picture-comment   the dots drawn with # and . in comments above the bytes\n"
    "  -B, --binary            binary values: 0b01000001 in C and gnu, 01000001B in db-h,\n"
    "                          %01000001 in db-dollar and defb (BASIC keeps &H or decimal)\n"
    "  -s, --basic-strings     BASIC: each band's bytes as quoted hex pairs, DATA \"3E41\"\n"
    "  -k, --frames=WHICH      all, N or A-B: the frames (6 lines each, from 1) written;\n"
    "                          a range or all as one table, frame by frame (default 1)\n"
    "  -P, --sprite            rows packed from the rectangle's own top row, 8 to a byte,\n"
    "                          instead of whole 8-row bands\n"
    "  -c, --crop              the smallest rectangle holding every set dot of the frames\n"
    "                          written (within --rect, --columns and --bands)\n"
    "  -C, --constants         the width, height and frame count as constants\n"
    "  -K, --counts            equal frames in a row written once, with NAME_counts: how\n"
    "                          many ticks each shows (a table of frames only; -C adds\n"
    "                          NAME_TICKS, their sum)\n"
    "  -z, --pack              the frames (all of them unless --frames) packed, each\n"
    "                          against the one before, with the decoder that plays them;\n"
    "                          the figures go to standard error\n"
    "  -e, --key-every=N       with --pack: every Nth frame a key frame, to start at\n"
    "  -u, --budget=BYTES      with --pack: give up the least detail needed to fit\n"
    "  -t, --tiles=W[xH]       the frames as tiles of W x H dots (1 to 32) and a map of\n"
    "                          them, each different cell once; the figures go to\n"
    "                          standard error\n"
    "  -X, --flips             with --tiles: a cell flipped left to right or top to\n"
    "                          bottom is the same tile, the flip in the map entry\n"
    "  -v, --inverse-tiles     with --tiles: a cell with every dot the other way is the\n"
    "                          same tile\n"
    "  -g, --glyphs=TEXT       a glyph table of TEXT's characters instead of INPUT's dots\n"
    "  -E, --every-character   with --glyphs: an entry for every character of TEXT in its\n"
    "                          place, repeats included (default each character once)\n"
    "  -F, --font=FILE         the BDF font for --glyphs (default the Misaki font)\n"
    "                          or any font FreeType reads for --sheet\n"
    "  -y, --sheet=WxH         a font sheet of cells of W x H dots (3 x 5 to 32 x 32), one\n"
    "                          character a cell, a page a frame: without SHEET made from\n"
    "                          --font (any font FreeType reads; default the Misaki font),\n"
    "                          with SHEET read from it; OUTPUT .lxv is the sheet, .bdf a\n"
    "                          BDF font, any other a glyph table\n"
    "  -W, --range=A-B         the sheet's characters A to B (U+0020, 0x20 or 32)\n"
    "  -J, --ascent=N          the baseline's row from a cell's top (default the font's,\n"
    "                          or the cell's height less 1 for a SHEET)\n"
    "  -Y, --spacing=N         dots after a proportional glyph, 0 to 8 (default 1)\n"
    "  -Z, --size=PX           the font's size in pixels (default the cell's height)\n"
    "  -j, --proportional      each glyph as wide as its drawn dots, with its width and\n"
    "                          offset in tables (a space half a cell)\n"
    "  -r, --reverse           read code, dot-pattern text or a list of numbers back\n"
    "  -w, --width=N           with -r: the width in columns where the code does not say\n"
    "  -o, --output-dir=DIR    write DIR/NAME.c (.s, .bas or .lxv) for every INPUT\n"
    "  -A, --across            rows of 8 dots across a byte, each row padded to a whole\n"
    "                          byte (bit 0 the left dot; with --msb-top bit 7)\n"
    "  -U, --uint8             C: uint8_t elements, with #include <stdint.h>\n"
    "  -I, --static            C: static arrays\n"
    "  -M, --mutable           C: arrays without const\n"
    "  -Q, --qualifier=TEXT    C: TEXT after each array's declarator (PROGMEM,\n"
    "                          __attribute__((section(\".rodata.gfx\"))))\n"
    "  -H, --header=FILE       C: also write FILE, a header declaring the arrays, which\n"
    "                          OUTPUT includes\n"
    "  -G, --linkable=elf|coff gnu: .section .rodata and .globl (elf: .type, .size too)\n"
    "  -O, --org=ADDRESS       db-h, db-dollar and defb: ORG ADDRESS first (0 to 0xFFFF)\n"
    "  -D, --crlf              lines end in CR LF\n"
    "  -T, --template=FILE     write through FILE, a template of one's own\n"
    "  -h, --help              show this help and exit\n"
    "  -V, --version           show the version and exit\n"
    "\n"
    "Exit status: 0 all written, 1 some text or code was empty or faulty, 2 usage or I/O "
    "error.\n";

using cli::kBadText;
using cli::kFailed;
using cli::kWritten;
using cli::Status;
using cli::Worse;

// UsageError needs the whole tool, Report just its name.
const cli::Tool kTool{"lvx2code", kUsage};

// The status comes back to the caller, so an error path can be a single return. Calls with
// kWritten print figures or a warning and let the work go on. kWritten tests false, which is why
// callers can write "if (const Status s = ...) return s".
Status Report(Status status, const std::string& about, const std::string& what) {
  return cli::Report(kTool.name, status, about, what);
}

// The parsers below return std::optional<int>: an empty one means go on, and the status from here
// ends the program with it.
Status UsageError(const std::string& about, const std::string& what) {
  return cli::UsageError(kTool, about, what);
}

// The Take functions fill this in whatever order the command line has, so a choice that depends on
// another option is stored as it was given and joined up in Settle. After main has added the
// template's text nothing changes it; the functions that write get it as const.
struct Options {
  // These are the writer's options. ConvertOne and WriteGlyphTable work on a copy, because the
  // output's name may still change the format.
  code::CodeOptions code;
  // Set by Settle, not by the parser. While it is false, a single output's name chooses the format
  // through FormatOfName.
  bool formatGiven = false;
  // --columns, --bands and --rect all write to this one rectangle, so Settle refuses --rect beside
  // the other two rather than let the later one win.
  screen::DotRect region = screen::kWholeScreen;
  bool reverse = false;
  // The reader's options for -r. --decimal, --msb-top and --invert set both these and the
  // writer's, since -r may come after them.
  code::CodeReadOptions read;
  // Empty means that -o was not given; the parser refuses an empty folder name to keep that
  // meaning.
  std::string outputDir;
  // What the command line said, settled once every option is read.
  bool bandsOrColumns = false, rect = false;
  // The word is kept as typed because its meaning waits for -r: with it a syntax to read, without
  // it a format to write.
  std::optional<std::string> format;
  // An empty TEXT still counts as given, so it reaches WriteGlyphTable and is refused there with a
  // message of its own.
  std::optional<std::string> glyphs;          // --glyphs: a table of these characters
  std::string font;                           // --font: a BDF file, else the Misaki font
  std::optional<screen::FrameChoice> frames;  // --frames; none: frame 1 as a single screen
  bool crop = false;
  // Convert takes the path through Framed when this is set. --key-every and --budget set it as
  // well, and Settle refuses those two without --pack.
  bool framing = false;  // --frames, --crop, --sprite, --constants, --counts or --pack was given
  bool pack = false;     // --pack
  code::PackOptions packing;               // --key-every, --budget
  bool packChoice = false;                 // --key-every or --budget was given
  // Filled by --tiles alone; Settle copies the flips and inverse choices in, since those options
  // may come first.
  std::optional<code::TileOptions> tiles;  // --tiles
  code::TileOptions tileChoices;           // --flips, --inverse-tiles
  // --sheet adds its cell size here and starts the real layout from the result.
  code::SheetLayout sheetDefaults;         // --spacing given before --sheet
  bool tileChoice = false;
  std::optional<code::SheetLayout> sheet;  // --sheet
  std::optional<std::u32string> range;     // --range
  // Optional because 0 is a baseline row one may ask for.
  std::optional<int> ascent;               // --ascent
  // 0 means that no size was given; TakeSheet accepts sizes from 1.
  int pixelSize = 0;                       // --size
  bool proportional = false;               // --proportional
  // Remembered so that Settle can name the option at fault when --sheet is absent.
  const char* sheetChoice = nullptr;       // the first sheet option given
  bool everyCharacter = false;             // --every-character
  bool across = false;                     // --across
  bool cDeclaration = false;               // --uint8, --static, --mutable or --qualifier was given
  // Flags of their own let CheckChoices see that the option was given, whatever its value; 0 is a
  // valid --org address.
  bool orgGiven = false, linkable = false;
  // The path to write; the name the C code includes is kept apart in code.headerName.
  std::string headerPath;    // --header
  std::string templatePath;  // --template
  // Loaded by main after Settle and before any Converter exists, so every input goes through the
  // same text.
  std::string templateText;  // its text, read once
};

// --format's words: the settings file's, and "list", which -r alone reads.
struct FormatWord {
  const char* word;
  // Empty for a word that can be read but not written; Settle tests this to refuse list without
  // -r.
  std::optional<code::CodeFormat> format;
  // What -r tells the reader to expect. An xbm file is C source, so its row shares kC with c.
  code::CodeSyntax syntax;
};
// The first five rows take word and value by index from choices::kFormatWords but spell out the
// syntax here, so reordering that table would pair words with the wrong syntax.
constexpr FormatWord kFormats[] = {
    {choices::kFormatWords[0].word, choices::kFormatWords[0].value, code::CodeSyntax::kC},
    {choices::kFormatWords[1].word, choices::kFormatWords[1].value, code::CodeSyntax::kAsm},
    {choices::kFormatWords[2].word, choices::kFormatWords[2].value, code::CodeSyntax::kBasic},
    {choices::kFormatWords[3].word, choices::kFormatWords[3].value, code::CodeSyntax::kDotText},
    {choices::kFormatWords[4].word, choices::kFormatWords[4].value, code::CodeSyntax::kC},
    {"list", std::nullopt, code::CodeSyntax::kPlainList},
};

// The format an output's name suggests; C for any other.
code::CodeFormat FormatOfName(const std::string& path) {
  // Looking for the last dot or slash, whichever is later, keeps a dot in a folder's name from
  // passing as an extension. "out.d/table" stops at the slash and gives C, while "out.d/table.asm"
  // gives ".asm".
  const auto dot = path.find_last_of("./");
  const std::string ext = dot == std::string::npos || path[dot] == '/' ? "" : path.substr(dot);
  // The comparison is exact: .s and .S are both listed, but .ASM is not and falls through to C.
  if (ext == ".s" || ext == ".S" || ext == ".asm" || ext == ".inc") return code::CodeFormat::kAsm;
  if (ext == ".bas" || ext == ".BAS") return code::CodeFormat::kBasic;
  if (ext == ".lxv" || ext == ".txt") return code::CodeFormat::kDotText;
  if (ext == ".xbm") return code::CodeFormat::kXbm;
  return code::CodeFormat::kC;
}

// "A" or "A-B" within [0, high].
bool ParseRange(const std::string& text, int high, int& from, int& to) {
  // Without a dash, substr(0, npos) is the whole text and the upper end copies the lower, so "5"
  // gives 5 to 5. "3-7" splits into 3 and 7.
  const auto dash = text.find('-');
  const auto a = cli::ParseInt(std::string_view(text).substr(0, dash), 0, high);
  const auto b = dash == std::string::npos
                     ? a
                     : cli::ParseInt(std::string_view(text).substr(dash + 1), 0, high);
  // On failure from and to are left as they were, which matters because TakeRegion passes the
  // region's own fields.
  if (!a || !b || *a > *b) return false;
  from = *a, to = *b;
  return true;
}

// "X0,Y0,X1,Y1" on the screen.
std::optional<screen::DotRect> ParseRect(const std::string& value) {
  int v[4] = {};
  std::size_t at = 0;
  // The text "8,0,23,15" fills v with 8, 0, 23 and 15, in the order left, top, right, bottom that
  // DotRect is built from below.
  for (int k = 0; k < 4; ++k) {
    // The first three numbers must end at a comma. The last runs to the end of the text, so
    // anything after it reaches ParseInt instead of being dropped unseen.
    const std::size_t end = k < 3 ? value.find(',', at) : value.size();
    if (end == std::string::npos) return std::nullopt;
    // Even positions are columns, up to 143, and odd ones are rows, up to 47.
    const auto n = cli::ParseInt(std::string_view(value).substr(at, end - at), 0,
                                 k % 2 ? screen::kScreenRows - 1 : screen::kScreenColumns - 1);
    if (!n) return std::nullopt;
    v[k] = *n;
    at = end + 1;
  }
  const screen::DotRect rect{v[0], v[1], v[2], v[3]};
  // The limits above look at one number at a time; this checks the corners together as a
  // rectangle.
  if (code::CheckRegion(rect)) return std::nullopt;
  return rect;
}

// -x, -b and -R: the part of the screen written.
std::optional<int> TakeRegion(Options& options, int letter, const std::string& value) {
  // A reference, so the branches below change options.region in place.
  screen::DotRect& r = options.region;
  if (letter == 'x') {
    // Left and right alone change here, so bands chosen earlier stay.
    if (!ParseRange(value, screen::kScreenColumns - 1, r.left, r.right)) {
      return UsageError("--columns", "'" + value + "' is not X0-X1 within 0 to 143");
    }
    options.bandsOrColumns = true;
  } else if (letter == 'b') {
    int b0 = 0, b1 = 0;
    if (!ParseRange(value, screen::kBands - 1, b0, b1)) {
      return UsageError("--bands", "'" + value + "' is not B0-B1 within 0 to 5");
    }
    // Top and bottom alone are taken from the result, so --columns and --bands combine in either
    // order.
    const screen::DotRect bands = code::BandRect(r.left, r.right, b0, b1);
    r.top = bands.top, r.bottom = bands.bottom;
    options.bandsOrColumns = true;
  } else {
    const auto rect = ParseRect(value);
    if (!rect) {
      return UsageError("--rect", "'" + value + "' is not X0,Y0,X1,Y1 on the 144 x 48 screen");
    }
    // Replaces all four sides; the flag set next lets Settle refuse the mix with --columns or
    // --bands.
    r = *rect;
    options.rect = true;
  }
  return std::nullopt;
}

// -l, -L, -S and -w: a number within its limits.
std::optional<int> TakeNumber(Options& options, int letter, const std::string& value) {
  // The table below holds int pointers, so --width lands in this local first and is copied to the
  // reader's options at the end.
  int width = 0;
  // Each row pairs a letter with its limits and the field it fills, so the range check and its
  // message come from the same numbers.
  const struct {
    int letter;
    const char* name;
    int low, high;
    int* into;
  } limits[] = {
      {'l', "--per-line", 1, code::kMaxBytesPerLine, &options.code.bytesPerLine},
      {'L', "--first-line", 0, code::kMaxBasicLine, &options.code.basicFirstLine},
      {'S', "--step", 1, code::kMaxBasicLine, &options.code.basicStep},
      {'w', "--width", 1, screen::kScreenColumns, &width},
  };
  // A letter with no row here passes through without error or effect. TakeOption sends its
  // leftover letters to this function, so a new option needs a case there or a row here.
  for (const auto& l : limits) {
    if (l.letter != letter) continue;
    const auto n = cli::ParseInt(value, l.low, l.high);
    if (!n) {
      return UsageError(l.name, "'" + value + "' is not " + std::to_string(l.low) + " to " +
                                    std::to_string(l.high));
    }
    *l.into = *n;
  }
  // The test on the letter keeps --per-line and the others from overwriting a width given earlier
  // with the local's 0.
  if (letter == 'w') options.read.columns = width;
  return std::nullopt;
}

// --frames, --sprite, --crop, --constants and --counts.
std::optional<int> TakeFraming(Options& options, int letter, const std::string& value) {
  // Set before any value is parsed and for every letter sent here, so Settle can refuse the whole
  // group with one test.
  options.framing = true;
  // --across wants this same field. It is kept as a flag instead and settled later, so that giving
  // both can be noticed.
  if (letter == 'P') options.code.packing = code::RowPacking::kRows;
  if (letter == 'c') options.crop = true;
  if (letter == 'C') options.code.sizeConstants = true;
  if (letter == 'K') options.code.frameCounts = true;
  if (letter == 'z') options.pack = true;
  if (letter == 'e' || letter == 'u') {
    options.packChoice = true;
    // The upper limit is the most frames a text may hold, or 1 << 24 = 16,777,216 bytes for a
    // budget. The message below has both typed out, so they must change together.
    const auto n = cli::ParseInt(value, 1, letter == 'e' ? screen::kMaxFrames : 1 << 24);
    if (!n) {
      return UsageError(letter == 'e' ? "--key-every" : "--budget",
                        std::string("'") + value + "' is not " +
                            (letter == 'e' ? "1 to 4000" : "1 to 16777216 bytes"));
    }
    if (letter == 'e') options.packing.keyEvery = *n;
    // The lower limit of 1 keeps a given budget apart from zero, which Settle relies on when it
    // picks the option to name.
    if (letter == 'u') options.packing.budget = static_cast<std::size_t>(*n);
  }
  // Of the letters handled here, only -k has a frame choice in its value.
  if (letter != 'k') return std::nullopt;
  options.frames = screen::ParseFrameChoice(value);
  if (!options.frames) {
    return UsageError("--frames", "'" + value + "' is not all, N or A-B (frames from 1, A <= B)");
  }
  return std::nullopt;
}

// --tiles, --flips and --inverse-tiles.
std::optional<int> TakeTiles(Options& options, int letter, const std::string& value) {
  // These two are stored apart from options.tiles, which may not exist yet.
  if (letter == 'X' || letter == 'v') {
    (letter == 'X' ? options.tileChoices.flips : options.tileChoices.inverse) = true;
    options.tileChoice = true;
    return std::nullopt;
  }
  // When there is no x, by is npos: the width takes the whole text and the height copies it. "8"
  // means 8 x 8 and "8x16" means 8 wide and 16 high.
  const auto by = value.find('x');
  const auto w =
      cli::ParseInt(std::string_view(value).substr(0, by), code::kMinTileSize, code::kMaxTileSize);
  const auto h = by == std::string::npos ? w
                                         : cli::ParseInt(std::string_view(value).substr(by + 1),
                                                         code::kMinTileSize, code::kMaxTileSize);
  if (!w || !h) return UsageError("--tiles", "'" + value + "' is not W or WxH, each 1 to 32");
  // The two false values are placeholders that Settle overwrites from tileChoices, whichever
  // option came first.
  options.tiles = code::TileOptions{*w, *h, false, false};
  return std::nullopt;
}

// "U+0041", "0x41" or "65".
std::optional<char32_t> ParseCode(std::string_view text) {
  // Without a prefix the digits are decimal: "41" is character 41, while "U+0041" and "0x41" are
  // both 65.
  int base = 10;
  if (text.starts_with("U+") || text.starts_with("u+") || text.starts_with("0x") ||
      text.starts_with("0X")) {
    base = 16, text.remove_prefix(2);
  }
  // Seven digits cover 0x10FFFF in either base and bound the value at 0xFFFFFFF, which is
  // 268,435,455, so it fits an unsigned long before the range test below.
  if (text.empty() || text.size() > 7) return std::nullopt;
  const std::optional<unsigned long> value = code::DigitsValue(text, base);
  if (!value || *value > 0x10FFFF) return std::nullopt;
  return static_cast<char32_t>(*value);
}

// --sheet, --range, --ascent, --spacing, --size and --proportional.
std::optional<int> TakeSheet(Options& options, int letter, const std::string& value) {
  // --sheet itself is not recorded, as the name is wanted just for the case where it is absent.
  if (letter != 'y' && !options.sheetChoice) {
    options.sheetChoice = letter == 'W'   ? "--range"
                          : letter == 'J' ? "--ascent"
                          : letter == 'Y' ? "--spacing"
                          : letter == 'Z' ? "--size"
                                          : "--proportional";
  }
  // Before --sheet the spacing goes to the defaults, which the y branch copies; after it, straight
  // into the layout in use. Either order gives the same layout.
  code::SheetLayout& layout = options.sheet ? *options.sheet : options.sheetDefaults;
  if (letter == 'y') {
    const auto by = value.find('x');
    const auto w = cli::ParseInt(std::string_view(value).substr(0, by), drawing::kMinCellWidth,
                                 drawing::kMaxCellSize);
    const auto h = by == std::string::npos
                       ? w
                       : cli::ParseInt(std::string_view(value).substr(by + 1),
                                       drawing::kMinCellHeight, drawing::kMaxCellSize);
    if (!w || !h) {
      return UsageError("--sheet", "'" + value + "' is not WxH within 3 x 5 to 32 x 32");
    }
    // The cell size is added to the defaults first, so a spacing already stored there is carried
    // over by the copy.
    options.sheetDefaults.cellWidth = *w, options.sheetDefaults.cellHeight = *h;
    options.sheet = options.sheetDefaults;
  } else if (letter == 'W') {
    // "U+0020-U+007E" splits at index 6 into 0x20 and 0x7E, a range of 95 characters. The search
    // starts at index 1, so a dash in first place is no separator.
    const auto dash = value.find('-', 1);
    const auto a = ParseCode(std::string_view(value).substr(0, dash));
    const auto b =
        dash == std::string::npos ? a : ParseCode(std::string_view(value).substr(dash + 1));
    // A <= B is tested before the subtraction, which is unsigned and would wrap otherwise. The
    // difference is one less than the count, so 8192 characters differ by 8191 and pass, and 8193
    // fail.
    if (!a || !b || *a > *b || *b - *a >= static_cast<char32_t>(code::kMaxSheetGlyphs)) {
      return UsageError("--range", "'" + value + "' is not A-B, A <= B, at most 8192 characters");
    }
    // Starts from an empty string, so a second --range replaces the first instead of adding to it.
    options.range.emplace();
    for (char32_t c = *a; c <= *b; ++c) options.range->push_back(c);
  } else if (letter == 'j') {
    options.proportional = true;
  } else {
    // The spacing's limit of 8 is a plain number here and in the usage text; the other two come
    // from the drawing constants.
    const int high = letter == 'Y'   ? 8
                     : letter == 'J' ? drawing::kMaxCellSize
                                     : drawing::kMaxPixelSize;
    // A size starts at 1, because 0 in pixelSize stands for none given; the ascent and the spacing
    // may be 0.
    const auto n = cli::ParseInt(value, letter == 'Z' ? 1 : 0, high);
    const char* name = letter == 'J' ? "--ascent" : letter == 'Y' ? "--spacing" : "--size";
    if (!n)
      return UsageError(name, "'" + value + "' is not " + (letter == 'Z' ? "1" : "0") + " to " +
                                  std::to_string(high));
    if (letter == 'J') options.ascent = *n;
    if (letter == 'Y') layout.spacing = *n;
    if (letter == 'Z') options.pixelSize = *n;
  }
  return std::nullopt;
}

// "49152", "0xC000", "$C000" or "0C000H" within 0..0xFFFF.
std::optional<int> ParseAddress(std::string value) {
  // The marks tried below switch this to 16: a leading 0x or $, or a trailing h. "0C000H" loses
  // its H and the rest is read as hex, giving 49152.
  int base = 10;
  // The length tests here and below want something besides the mark. A lone "0x", "$" or "h"
  // therefore stays decimal text, and the digit loop refuses it.
  if (value.size() > 2 && (value.starts_with("0x") || value.starts_with("0X"))) {
    value = value.substr(2), base = 16;
  } else if (value.size() > 1 && value[0] == '$') {
    value = value.substr(1), base = 16;
  } else if (value.size() > 1 && (value.back() == 'h' || value.back() == 'H')) {
    value.pop_back(), base = 16;
  }
  // Six digits are at most 0xFFFFFF, or 16,777,215, so the sum below cannot overflow an int before
  // it is compared with kMaxOrg.
  if (value.empty() || value.size() > 6) return std::nullopt;
  int n = 0;
  for (const char c : value) {
    // Stays -1 for a character that is no digit in this base, which refuses the whole text.
    int d = -1;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (base == 16 && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
      // Setting bit 0x20 turns an ASCII capital into its small letter: C, 0x43, becomes c, 0x63,
      // and gives 2 + 10 = 12.
      d = (c | 0x20) - 'a' + 10;
    }
    if (d < 0) return std::nullopt;
    // For C000 the steps are 12, 192, 3072 and 49152.
    n = n * base + d;
  }
  if (n > code::kMaxOrg) return std::nullopt;
  return n;
}

// The declarations, line ends, layout and template options.
std::optional<int> TakeDeclaration(Options& options, int letter, const std::string& value) {
  // Most cases write the writer's options directly and also raise a flag, because Settle and
  // CheckChoices must know that the option was given, not just what value it left.
  code::CodeOptions& c = options.code;
  switch (letter) {
    case 'A':
      // Not written to c.packing yet: --sprite uses that field too, and SettleDeclarations must
      // see both to refuse the pair.
      options.across = true;
      break;
    case 'U':
      c.elementType = code::ElementType::kUint8;
      options.cDeclaration = true;
      break;
    case 'I':
      c.staticStorage = true;
      options.cDeclaration = true;
      break;
    case 'M':
      c.constant = false;
      options.cDeclaration = true;
      break;
    case 'Q':
      // Stored unchecked; SettleDeclarations has code::CheckDeclaration look at it once all
      // options are in.
      c.qualifier = value;
      options.cDeclaration = true;
      break;
    case 'H':
      if (value.empty()) return UsageError("--header", "needs a file name");
      options.headerPath = value;
      // The include line gets the name without its folder: "gen/dots.h" gives "dots.h". With no
      // slash, find_last_of returns npos, and npos + 1 is 0, so the whole value is taken.
      c.headerName = value.substr(value.find_last_of('/') + 1);
      break;
    case 'G':
      if (value != "elf" && value != "coff") {
        return UsageError("--linkable", "must be elf or coff, not '" + value + "'");
      }
      c.linkage = value == "elf" ? code::AsmLinkage::kElf : code::AsmLinkage::kCoff;
      options.linkable = true;
      break;
    case 'O': {
      const auto address = ParseAddress(value);
      if (!address) {
        return UsageError("--org", "'" + value + "' is not an address from 0 to 0xFFFF");
      }
      c.org = *address;
      options.orgGiven = true;
      break;
    }
    case 'D':
      c.crlf = true;
      break;
    case 'T':
      if (value.empty()) return UsageError("--template", "needs a file");
      // Just the path is kept; main reads the file after Settle, so a refused pair of options is
      // reported before the file is opened.
      options.templatePath = value;
      break;
    // This is -E, the one letter TakeOption sends here without a case of its own. Another letter
    // routed here needs its own case, or it would switch on everyCharacter.
    default:
      options.everyCharacter = true;
      break;
  }
  return std::nullopt;
}

// Called by cli::ReadOptions once per option with its letter and value. An empty result means
// carry on; a status ends the program.
std::optional<int> TakeOption(Options& options, int letter, const std::string& value) {
  // Generic so that it serves both the format and the dialect tables, whose rows each have a word.
  const auto named = [&](const auto& w) { return value == w.word; };
  switch (letter) {
    case 'f':
      // Just the word's validity is checked here. Settle looks it up again in the same table and
      // depends on this test to find it.
      if (std::none_of(std::begin(kFormats), std::end(kFormats), named)) {
        return UsageError("--format",
                          "must be c, asm, basic, text, xbm or list, not '" + value + "'");
      }
      options.format = value;
      break;
    case 'a': {
      const auto* end = std::end(choices::kDialectWords);
      // Unlike the format, a dialect means the same whatever else is given, so its value is stored
      // at once.
      const auto* dialect = std::find_if(std::begin(choices::kDialectWords), end, named);
      if (dialect == end) {
        return UsageError("--dialect", "must be gnu, db-h, db-dollar or defb, not '" + value + "'");
      }
      options.code.dialect = dialect->value;
      break;
    }
    case 'n':
      // Not checked here, since CheckChoices finds a bad name by a trial export once the format is
      // known.
      options.code.name = value;
      break;
    case 'x':
    case 'b':
    case 'R':
      return TakeRegion(options, letter, value);
    case 'd':
      // Writer and reader both get the choice, because -r may come later on the command line. The
      // same goes for --msb-top and --invert below.
      options.code.basicDecimal = options.read.decimal = true;
      break;
    case 'm':
      options.code.bitOrder = code::BitOrder::kMsbTop;
      options.read.bitOrder = code::BitOrder::kMsbTop;
      break;
    case 'i':
      options.code.invert = true;
      options.read.invert = true;
      break;
    case 'N':
      options.code.header = false;
      break;
    case 'p':
      options.code.pictureComment = true;
      break;
    case 'B':
      options.code.binary = true;
      break;
    case 's':
      options.code.basicStrings = true;
      break;
    case 'g':
      // An empty text is let through here and refused when the characters are taken from it.
      options.glyphs = value;
      break;
    case 'F':
      if (value.empty()) return UsageError("--font", "needs a BDF file");
      options.font = value;
      break;
    case 'r':
      options.reverse = true;
      break;
    case 'k':
    case 'P':
    case 'c':
    case 'C':
    case 'K':
    case 'z':
    case 'e':
    case 'u':
      return TakeFraming(options, letter, value);
    case 't':
    case 'X':
    case 'v':
      return TakeTiles(options, letter, value);
    case 'y':
    case 'W':
    case 'J':
    case 'Y':
    case 'Z':
    case 'j':
      return TakeSheet(options, letter, value);
    case 'o':
      if (value.empty()) return UsageError("--output-dir", "needs a folder");
      options.outputDir = value;
      break;
    case 'A':
    case 'U':
    case 'I':
    case 'M':
    case 'Q':
    case 'H':
    case 'G':
    case 'O':
    case 'D':
    case 'T':
    case 'E':
      return TakeDeclaration(options, letter, value);
    default:
      // What is left are the options with a plain number: --per-line, --first-line, --step and
      // --width.
      return TakeNumber(options, letter, value);
  }
  return std::nullopt;
}

// The declarations', layout's and template's refused pairs.
std::optional<int> SettleDeclarations(Options& options) {
  code::CodeOptions& c = options.code;
  // These tests run from Settle after all options are read, so a pair is refused in whichever
  // order it was typed.
  if (options.everyCharacter && !options.glyphs) {
    return UsageError("--every-character", "only with --glyphs");
  }
  // A font sheet holds each character once: a repeat would be a second glyph
  // of the same code.
  if (options.everyCharacter && options.sheet) {
    return UsageError("--every-character", "not with --sheet");
  }
  // Moves the flag into c.packing now that --sprite can be ruled out. It must stay above the test
  // for extra, which looks for kAcross in that field.
  if (options.across) {
    if (c.packing == code::RowPacking::kRows) return UsageError("--across", "not with --sprite");
    c.packing = code::RowPacking::kAcross;
  }
  if (!options.headerPath.empty() && !options.outputDir.empty()) {
    return UsageError("--header", "not with -o (one header for each output)");
  }
  if (!options.headerPath.empty() && !options.templatePath.empty()) {
    return UsageError("--header", "not with --template");
  }
  // Gathers the three options that shape the output as a whole, to refuse them together with the
  // outputs that have their own layout.
  const bool extra = !options.headerPath.empty() || !options.templatePath.empty() ||
                     c.packing == code::RowPacking::kAcross;
  // Tiles and glyph tables have layouts of their own, and no header or
  // template that knows their parts.
  if (extra &&
      (options.reverse || options.glyphs || options.sheet || options.pack || options.tiles)) {
    // When several were given, the template is named first, then the header, then --across.
    return UsageError(!options.templatePath.empty() ? "--template"
                      : !options.headerPath.empty() ? "--header"
                                                    : "--across",
                      "not with -r, --glyphs, --sheet, --pack or --tiles");
  }
  if (options.pack && (options.cDeclaration || options.linkable || options.orgGiven)) {
    return UsageError("--pack",
                      "not with --uint8, --static, --mutable, --qualifier, --linkable or --org "
                      "(the packed code has its own)");
  }
  // Looks at the qualifier, the header's name and the storage choices together. A fault of any
  // other kind than the two named below is put down to --static.
  if (const code::CodeFault f = code::CheckDeclaration(c)) {
    const char* about = f.kind == code::CodeFaultKind::kBadQualifier    ? "--qualifier"
                        : f.kind == code::CodeFaultKind::kBadHeaderName ? "--header"
                                                                        : "--static";
    return UsageError(about, cli::EnglishReason(f));
  }
  return std::nullopt;
}

// What the options say together: a refused pair, and the format for the
// direction chosen.
std::optional<int> Settle(Options& options) {
  // The order of the tests in this function decides which message a command line with several
  // faults gets.
  if (options.rect && options.bandsOrColumns) {
    return UsageError("--rect", "not with --columns or --bands");
  }
  // Comes before the block for --sheet, which can then take the layout as present.
  if (options.sheetChoice && !options.sheet) {
    return UsageError(options.sheetChoice, "only with --sheet");
  }
  if (options.sheet) {
    // With the next test this leaves exactly one source of characters. SheetCharacters relies on
    // that when it reads options.glyphs without looking.
    if (options.range && options.glyphs) return UsageError("--range", "not with --glyphs");
    if (!options.range && !options.glyphs) {
      return UsageError("--sheet", "needs its characters: --glyphs=TEXT or --range=A-B");
    }
    // An ascent equal to the cell's height is allowed. The test waits until here because --ascent
    // may be read before the height is known.
    if (options.ascent && *options.ascent > options.sheet->cellHeight) {
      return UsageError("--ascent", "past the cell's height");
    }
    if (options.reverse || options.framing || options.tiles || !options.outputDir.empty() ||
        options.rect || options.bandsOrColumns) {
      return UsageError("--sheet",
                        "not with -r, -o, --tiles, --frames, --columns, --bands, --rect and the "
                        "like (-r reads a sheet's table back by itself)");
    }
  }
  // --sheet counts as well as --glyphs, since it too draws from the font.
  if (!options.font.empty() && !options.glyphs && !options.sheet) {
    return UsageError("--font", "only with --glyphs");
  }
  if (options.glyphs &&
      (options.reverse || options.rect || options.bandsOrColumns || !options.outputDir.empty())) {
    return UsageError("--glyphs", "not with -r, -o, --columns, --bands or --rect");
  }
  if (options.framing && (options.reverse || options.glyphs)) {
    return UsageError(options.reverse ? "-r" : "--glyphs",
                      "not with --frames, --sprite, --crop, --constants, --counts or --pack");
  }
  if (options.tileChoice && !options.tiles) {
    // With both given, --flips is the one named.
    return UsageError(options.tileChoices.flips ? "--flips" : "--inverse-tiles",
                      "only with --tiles");
  }
  if (options.tiles) {
    // Joins the choices stored apart during parsing. From here on options.tiles is complete, and
    // Tiled reads nothing else.
    options.tiles->flips = options.tileChoices.flips;
    options.tiles->inverse = options.tileChoices.inverse;
    if (options.reverse || options.glyphs) {
      return UsageError("--tiles", options.reverse
                                       ? "not with -r (tiles are read back by their comment)"
                                       : "not with --glyphs");
    }
    // --across is not looked for here: it is still a flag at this point, and SettleDeclarations
    // refuses it with tiles.
    if (options.pack || options.code.frameCounts || options.code.pictureComment ||
        options.code.basicStrings || options.code.sizeConstants ||
        options.code.packing == code::RowPacking::kRows) {
      return UsageError("--tiles",
                        "not with --pack, --counts, --sprite, --picture-comment, --basic-strings "
                        "or --constants (the tile code has its own constants)");
    }
  }
  if (options.packChoice && !options.pack) {
    // A budget that was given is at least 1, so a nonzero one means --budget was used; otherwise
    // it was --key-every.
    return UsageError(options.packing.budget ? "--budget" : "--key-every", "only with --pack");
  }
  if (options.pack && (options.code.frameCounts || options.code.pictureComment ||
                       options.code.basicStrings || options.code.sizeConstants)) {
    return UsageError("--pack",
                      "not with --counts, --picture-comment, --basic-strings or --constants "
                      "(the packed code has its own)");
  }
  // Counts belong to the frames of a table. --frames=3, or no --frames at all, writes a single
  // screen and is refused; --frames=all and --frames=2-5 pass.
  if (options.code.frameCounts && !options.reverse && !options.glyphs &&
      !(options.frames && options.frames->Table())) {
    return UsageError("--counts", "only with a table of frames (--frames all or A-B)");
  }
  // Runs even when no format was given, so it has to come before the early return below.
  if (const auto s = SettleDeclarations(options)) return s;
  if (!options.format) return std::nullopt;
  // Dereferenced without a test because TakeOption accepted the word from this same table.
  const FormatWord& f =
      *std::find_if(std::begin(kFormats), std::end(kFormats),
                    [&](const FormatWord& w) { return *options.format == w.word; });
  if (!f.format && !options.reverse) return UsageError("--format", "list is only for -r");
  // Raised for -r too, though there the reader's syntax is what was chosen; CheckChoices returns
  // early for -r and never looks at it.
  options.formatGiven = true;
  if (options.reverse) {
    // The same word picks from different columns: basic is kBasic as a syntax to read here, and
    // the table's format value to write below.
    options.read.syntax = f.syntax;
  } else {
    options.code.format = *f.format;
  }
  return std::nullopt;
}

// Turns inputs into outputs that share one write batch. Call Convert for each input, then Finish
// once, and join its status with Convert's, since a write can still fail at the commit.
class Converter {
 public:
  // Keeps a reference, so the options must outlive the converter; they live in main for the whole
  // run.
  explicit Converter(const Options& options) : options_(options) {}

  // The code options are passed in rather than taken from options_, because ConvertOne may have
  // set the format from the output's name.
  Status Convert(const std::string& input, const std::string& output,
                 const code::CodeOptions& code) {
    // Tested before the input is read, so a mistaken command line cannot replace its own source.
    if (cli::SameFile(input, output)) {
      return Report(kFailed, input, "is also the output " + output + "; nothing written");
    }
    const std::string& header = options_.headerPath;
    // The plain comparison of names catches a header and an output spelled alike without depending
    // on what SameFile makes of them.
    if (!header.empty() &&
        (cli::SameFile(header, input) || cli::SameFile(header, output) || header == output)) {
      return Report(kFailed, header, "is also the input or the output; nothing written");
    }
    const common::ReadResult read = common::ReadInputFile(input, kMaxInputBytes);
    if (read.error) return Report(kFailed, input, cli::EnglishReason(read.error));
    std::string text;
    if (options_.reverse) {
      // The reader's own options apply here, so bit order and inversion are already undone in the
      // frames that come back.
      const code::CodeFramesRead back = code::ReadCodeFrames(read.bytes, options_.read);
      if (back.fault) return Report(kBadText, input, cli::EnglishReason(back.fault));
      // Fresh options on purpose: with the command line's, --invert would be applied a second time
      // on the way out.
      code::CodeOptions dotText;
      dotText.format = code::CodeFormat::kDotText;
      // Covers just what was read: 32 columns and 2 bands give columns 0 to 31 and bands 0 to 1.
      const screen::DotRect region = code::BandRect(0, back.columns - 1, 0, back.bands - 1);
      // Frames come back as a text of frames, six lines each; one as it always did.
      text = back.frames.size() == 1 ? code::ExportCode(back.frames[0], region, dotText).text
                                     : code::ExportFrames(back.frames, region, dotText).text;
    } else if (options_.framing || options_.tiles) {
      // Framed reports its own faults; kWritten tests false and falls through to the writing below
      // with text filled.
      if (const Status s = Framed(read.bytes, input, code, text)) return s;
    } else {
      // The callback does nothing, because this pass is for the outcome: whether the text is
      // complete, and if not, where it fails.
      const screen::ReadOutcome outcome =
          screen::ReadDotPattern(read.bytes, [](int, int, std::uint8_t) {});
      if (outcome.kind != screen::ReadOutcome::kComplete) {
        return Report(kBadText, input, cli::DotTextReason(read.bytes, outcome));
      }
      // Dereferenced straight away, since the outcome above has already been found complete.
      const screen::DotScreen dots = *screen::DotsOfText(read.bytes);
      // A span of one screen, written as a screen and not as a table.
      const code::CodeExport out = Written({&dots, 1}, options_.region, code, false);
      if (out.fault) return Report(kFailed, input, cli::EnglishReason(out.fault));
      text = out.text;
    }
    if (!options_.headerPath.empty()) {
      // Written has filled header_ by now. The modes that bypass Written, which are -r, --pack and
      // --tiles, are refused together with --header in SettleDeclarations.
      if (const std::string error = cli::EnglishReason(batch_.Add(options_.headerPath, header_));
          !error.empty())
        return Report(kFailed, options_.headerPath, error);
    }
    // Standard output is written at once, whereas a named file goes to the batch and is not
    // finished until Finish commits it.
    const std::string error =
        output == "-" ? cli::WriteToStdout(text) : cli::EnglishReason(batch_.Add(output, text));
    return error.empty() ? kWritten : Report(kFailed, output, error);
  }

  // Reports a line for each file that could not be committed; one failure is enough to make the
  // whole result kFailed.
  Status Finish() {
    Status status = kWritten;
    for (const auto& failure : batch_.Commit())
      status = Report(kFailed, failure.path, cli::EnglishReason(failure.error));
    return status;
  }

 private:
  // The frames --frames chooses (frame 1 alone without it), cropped and
  // packed as asked, into text.
  Status Framed(const std::string& bytes, const std::string& input, const code::CodeOptions& code,
                std::string& text) {
    // An empty input gets its own message here, before the text is split into frames.
    if (bytes.empty()) {
      return Report(kBadText, input, cli::DotTextReason(bytes, {screen::ReadOutcome::kEmpty}));
    }
    // Packing works on a sequence, so --pack without --frames takes them all; every other mode
    // falls back to frame 1.
    const screen::FrameChoice choice = options_.frames.value_or(
        options_.pack ? screen::FrameChoice::All() : screen::FrameChoice::One(1));
    const screen::FramesRead all = screen::ReadFrames(bytes);
    const screen::ChosenFrames taken = screen::ChooseFrames(choice, all.frameCount);
    if (!taken) return Report(kBadText, input, cli::FramesReason(taken));
    // A warning only: its status is dropped, and the frames that do exist are still written.
    if (taken.cut) Report(kWritten, input, cli::FramesCutWarning(all.frameCount));
    // Faults outside the choice do not stop the work. With first 2 and count 3 the frames 2, 3 and
    // 4 matter, and a fault in frame 5 is skipped. Frames count from 0 here and from 1 in the
    // message.
    for (const screen::FrameFault& f : all.faults) {
      if (f.frame < taken.first || f.frame >= taken.first + taken.count) continue;
      return Report(
          kBadText, input,
          "frame " + std::to_string(f.frame + 1) + ", " +
              cli::DotTextReason(bytes, {screen::ReadOutcome::kFault, f.line, f.character}));
    }
    // The end is exclusive: first 2 and count 3 copy indices 2, 3 and 4.
    std::vector<screen::DotScreen> chosen(all.frames.begin() + taken.first,
                                          all.frames.begin() + taken.first + taken.count);
    // A copy, because cropping narrows it for this input alone and the next input starts from the
    // chosen region again.
    screen::DotRect region = options_.region;
    if (options_.crop) {
      // Dots outside the chosen part of the screen do not count.
      std::vector<screen::DotScreen> inside(chosen.size());
      // Copies the region's dots into fresh screens, so that DrawnBounds measures those and
      // nothing around them. The chosen frames themselves stay as they were.
      for (std::size_t k = 0; k < chosen.size(); ++k) {
        for (int y = region.top; y <= region.bottom; ++y) {
          for (int x = region.left; x <= region.right; ++x) {
            screen::SetDot(inside[k], x, y, screen::GetDot(chosen[k], x, y));
          }
        }
      }
      // One rectangle for all chosen frames together. Cropping each by itself would give a table
      // of unequal sizes and make a moving picture jump.
      const auto bounds = code::DrawnBounds(inside);
      if (!bounds) return Report(kBadText, input, "no dot is set to crop to");
      region = *bounds;
    }
    // A single frame is written as a screen always was; a range or all as one
    // table, even of one frame.
    if (options_.pack) return Packed(chosen, region, input, code, text);
    // The order against --pack does not matter, as Settle refuses the two together.
    if (options_.tiles) return Tiled(chosen, region, input, code, text);
    // Table() asks how --frames was worded, not how many frames came of it. Both ways go through
    // Written, so template and header work for either.
    const code::CodeExport out = choice.Table() ? Written(chosen, region, code, true)
                                                : Written({chosen.data(), 1}, region, code, false);
    if (out.fault) return Report(kFailed, input, cli::EnglishReason(out.fault));
    text = out.text;
    return kWritten;
  }

  // The frames as a screen or a table, through the template when there is
  // one; the header of a pair is kept for Convert to write.
  code::CodeExport Written(std::span<const screen::DotScreen> frames, const screen::DotRect& region,
                           const code::CodeOptions& code, bool table) {
    // Comes first and returns, so a template never has a header beside it; SettleDeclarations
    // refuses that pair as well.
    if (!options_.templatePath.empty())
      return code::ExportTemplate(options_.templateText, frames, region, code);
    if (!options_.headerPath.empty()) {
      // Made from the same frames, region and options as the code below, so the declarations match
      // the arrays. One string is enough because --header is refused with -o, which leaves a
      // single Convert per run.
      header_ = table ? code::ExportFramesHeader(frames, region, code).text
                      : code::ExportCodeHeader(frames[0], region, code).text;
    }
    // The single form reads frames[0], so the span must not be empty; its callers pass exactly one
    // screen.
    return table ? code::ExportFrames(frames, region, code)
                 : code::ExportCode(frames[0], region, code);
  }

  // The frames' bytes packed, with the figures a user fits them by.
  Status Packed(const std::vector<screen::DotScreen>& frames, const screen::DotRect& region,
                const std::string& input, const code::CodeOptions& code, std::string& text) {
    // The budget and the key frame spacing go in here, so any detail given up for the budget is
    // already gone from the result.
    const code::Packed packed = code::PackRegion(frames, region, code, options_.packing);
    // Printed before the test for fitting, so the user sees the figures for a refused budget too.
    // The second argument is the unpacked size divided by the number of frames, the share of one
    // frame.
    Report(kWritten, input,
           cli::PackFigures(packed.stats, packed.stats.rawBytes / frames.size(),
                            options_.packing.budget));
    code::PackCodeOptions write;
    write.code = code;
    // Built from the region after cropping and from the frames chosen, so it describes what was
    // packed and not the whole input.
    write.summary = code::PackSummary(region, code, static_cast<int>(frames.size()));
    // What does not fit is not written: a build that counts on the budget
    // stops here rather than with a program too large for its machine.
    if (!packed.stats.fits) return kBadText;
    const code::CodeExport out = code::ExportPacked(packed, write);
    if (out.fault) return Report(kFailed, input, cli::EnglishReason(out.fault));
    // Line ends are set last, over the finished text with its decoder.
    text = code::WithLineEnds(out.text, code.crlf);
    return kWritten;
  }

  // The frames as tiles and a map, with the figures a user weighs them by.
  Status Tiled(const std::vector<screen::DotScreen>& frames, const screen::DotRect& region,
               const std::string& input, const code::CodeOptions& code, std::string& text) {
    // Refused here and not in Settle, because the format may come from the output's name and is
    // not known that early.
    if (code.format == code::CodeFormat::kDotText || code.format == code::CodeFormat::kXbm) {
      return Report(kFailed, input, "tiles are written as c, asm or basic, not as text or xbm");
    }
    const code::TileSet set = code::CutTiles(frames, region, *options_.tiles);
    // Checked before the figures and the export, as a set that overran the limit is not one to
    // write.
    if (set.tooMany) {
      return Report(kBadText, input,
                    "needs more than " + std::to_string(code::MaxTiles(*options_.tiles)) +
                        " different tiles, the most a map entry can name");
    }
    // Goes out with kWritten, so the figures leave the exit status alone.
    Report(
        kWritten, input,
        cli::TileFiguresText(code::FiguresOf(set), options_.tiles->width, options_.tiles->height));
    const code::CodeExport out = code::ExportTiles(set, code);
    if (out.fault) return Report(kFailed, input, cli::EnglishReason(out.fault));
    text = out.text;
    return kWritten;
  }

  const Options& options_;
  // Shared by all inputs of a run; with -o their outputs are committed together.
  common::AtomicWriteBatch batch_;
  // The header's text on its way from Written to Convert.
  std::string header_;
};

// Choices that would fail for every input are refused once, as usage.
Status CheckChoices(const Options& options, const code::CodeOptions& code) {
  // -r writes plain dot-pattern text, so none of the code choices below apply.
  if (options.reverse) return kWritten;
  // Must be asked of the code parameter, since options.code.format may not yet reflect the
  // output's name.
  const bool c = code.format == code::CodeFormat::kC;
  if (!options.templatePath.empty() && options.formatGiven) {
    return UsageError("--template", "not with --format (the template is the format)");
  }
  // With a template the format field does not decide what is written, so the tests that tie an
  // option to a format are left out.
  if (options.templatePath.empty()) {
    if ((options.cDeclaration || !options.headerPath.empty()) && !c) {
      // Without a header path, --qualifier is named on behalf of the four declaration options; the
      // message lists them.
      return UsageError(options.headerPath.empty() ? "--qualifier" : "--header",
                        "--uint8, --static, --mutable, --qualifier and --header are for C");
    }
    const bool gnu =
        code.format == code::CodeFormat::kAsm && code.dialect == code::AsmDialect::kGnu;
    if (options.linkable && !gnu) return UsageError("--linkable", "only for the gnu dialect");
    // --org needs assembler in a dialect other than gnu, so C, BASIC and gnu are all refused.
    if (options.orgGiven && (code.format != code::CodeFormat::kAsm || gnu)) {
      return UsageError("--org", "only for the db-h, db-dollar and defb dialects");
    }
  }
  if (options.across && code.format == code::CodeFormat::kDotText && options.templatePath.empty()) {
    return UsageError("--across", "not with dot-pattern text, which is columns of 8 dots");
  }
  // A single frame, as in --frames=3, is still one picture and passes.
  if (code.format == code::CodeFormat::kXbm && options.frames && options.frames->Table()) {
    return UsageError("--format", "xbm holds one picture, not a table of frames");
  }
  // A trial export of an empty screen, its text thrown away, finds faults that do not depend on
  // the dots, such as a name that is a C keyword, before any input is read.
  const code::CodeFault fault = code::ExportCode({}, options.region, code).fault;
  if (!fault) return kWritten;
  // Two kinds of fault belong to the name; whatever else the trial reports is put down to the line
  // numbers.
  const bool name = fault.kind == code::CodeFaultKind::kBadIdentifier ||
                    fault.kind == code::CodeFaultKind::kKeywordName;
  return UsageError(name ? "--name" : "--first-line", cli::EnglishReason(fault));
}

int ConvertAll(const Options& options, char** inputs, int count) {
  // The folder is looked at first: a missing one is the message, not the choices.
  struct stat st {};
  if (::stat(options.outputDir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    // Skipped when the folder is missing or no folder, which leaves cli::ConvertInto to deal with
    // that.
    if (const Status s = CheckChoices(options, options.code)) return s;
  }
  // One extension for all inputs: the template's, that of dot-pattern text for -r, or the chosen
  // format's. With -o the format decides the name, the other way round from ConvertOne.
  const std::string extension =
      !options.templatePath.empty()
          ? code::TemplateExtension(options.templatePath)
          : code::ExtensionOf(options.reverse ? code::CodeFormat::kDotText : options.code.format);
  Converter converter(options);
  const Status status = cli::ConvertInto(kTool.name, options.outputDir, inputs, count, extension,
                                         [&](const std::string& input, const std::string& output) {
                                           return converter.Convert(input, output, options.code);
                                         });
  // Finish runs even if an input failed, so the outputs of the good ones are still committed, and
  // the worse status is returned.
  return Worse(status, converter.Finish());
}

int ConvertOne(const Options& options, const std::string& input, const std::string& output) {
  // A copy, because the output's name may set the format while options stays const.
  code::CodeOptions code = options.code;
  // Standard output has no extension to go by and -r does not write code, so both leave the format
  // alone.
  if (!options.formatGiven && !options.reverse && output != "-") code.format = FormatOfName(output);
  // Has to follow the line above: whether --static or --org is allowed depends on the final
  // format.
  if (const Status s = CheckChoices(options, code)) return s;
  Converter converter(options);
  const Status status = converter.Convert(input, output, code);
  return Worse(status, converter.Finish());
}

// The font --glyphs draws with: the BDF file of --font, else the Misaki font.
struct Fonts {
  // At most one of the two fonts is filled. GlyphsOf gets pointers into this struct, so it must
  // stay alive until the glyphs are made.
  std::optional<drawing::BitmapFont> misaki;
  cli::BdfLoad bdf;
};

// --glyphs: the characters' glyphs as a table, written to output.
int WriteGlyphTable(const Options& options, const std::string& output) {
  const auto characters = code::GlyphCharacters(*options.glyphs, options.everyCharacter);
  // Text that cannot be taken apart gives no list, and an empty text gives an empty one; both end
  // in the same message.
  if (!characters || characters->empty()) {
    return UsageError("--glyphs", "needs characters in UTF-8, and no control characters");
  }
  code::CodeOptions code = options.code;
  if (!options.formatGiven && output != "-") code.format = FormatOfName(output);
  Fonts fonts;
  std::string fontName = options.font;
  if (!options.font.empty()) {
    fonts.bdf = cli::LoadBdf(options.font);
    if (!fonts.bdf.font) {
      // A font file with faulty contents exits with 1, like bad text; one that could not be loaded
      // for another reason exits with 2.
      return Report(fonts.bdf.faulty ? kBadText : kFailed, options.font, fonts.bdf.error);
    }
  } else {
    fontName = drawing::FindMisakiFont();
    if (!fontName.empty()) fonts.misaki = drawing::BitmapFont::Open(fontName);
    // Covers both cases: no Misaki font found, and one found that would not open.
    if (!fonts.misaki) {
      return Report(kFailed, "--glyphs",
                    "the Misaki font is not installed (fonts-misaki); name a BDF font with --font");
    }
  }
  // One pointer is null and the other set, since a missing font has already returned above.
  const cli::TextGlyphs text = cli::GlyphsOf(
      *characters,
      {fonts.misaki ? &*fonts.misaki : nullptr, fonts.bdf.font ? &*fonts.bdf.font : nullptr});
  // A table with a hole would shift the entries, so one missing character refuses the whole table.
  if (text.missing)
    return Report(kBadText, fontName, "has no glyph for " + code::CharacterName(*text.missing));
  code::CodeExport out = code::ExportGlyphs(text.glyphs, code);
  out.text = code::WithLineEnds(std::move(out.text), code.crlf);
  if (out.fault) {
    const bool name = out.fault.kind == code::CodeFaultKind::kBadIdentifier ||
                      out.fault.kind == code::CodeFaultKind::kKeywordName;
    // Too many glyphs is a matter of the text given, so it exits with 1; the remaining faults come
    // from the options and count as usage.
    if (out.fault.kind == code::CodeFaultKind::kTooManyGlyphs) {
      return Report(kBadText, "--glyphs", cli::EnglishReason(out.fault));
    }
    return UsageError(name ? "--name" : "--first-line", cli::EnglishReason(out.fault));
  }
  common::AtomicWriteBatch batch;
  std::string error = output == "-" ? cli::WriteToStdout(out.text)
                                    : cli::EnglishReason(batch.Add(output, out.text));
  // Nothing is in the batch when output is "-", so the loop does not run and error keeps the
  // result from standard output.
  for (const auto& failure : batch.Commit()) error = cli::EnglishReason(failure.error);
  return error.empty() ? kWritten : Report(kFailed, output, error);
}

// The characters of --glyphs or --range.
std::optional<std::u32string> SheetCharacters(const Options& options) {
  // --range was expanded and limited to 8192 characters by TakeSheet, so it needs no further test.
  if (options.range) return options.range;
  // Settle has made sure that --glyphs is there when --range is not.
  auto characters = code::GlyphCharacters(*options.glyphs);
  // The text of --glyphs has met no size limit so far, so the sheet's own is applied here.
  if (!characters || characters->empty() ||
      characters->size() > static_cast<std::size_t>(code::kMaxSheetGlyphs)) {
    return std::nullopt;
  }
  return characters;
}

// --sheet: the choices handed to the sheet's command.
int WriteSheet(const Options& options, char** operands, int count) {
  const auto characters = SheetCharacters(options);
  // Only --glyphs can end up here, which is why the message names it alone.
  if (!characters) {
    return UsageError("--glyphs",
                      "needs at most 8192 characters in UTF-8, and no control characters");
  }
  cli::SheetCommand command;
  command.layout = *options.sheet;
  // The layout from the command line holds sizes and spacing; the characters join it here, at the
  // last moment.
  command.layout.characters = *characters;
  command.ascent = options.ascent;
  command.pixelSize = options.pixelSize;
  command.proportional = options.proportional;
  command.font = options.font;
  command.code = options.code;
  // The sheet's command finds the output among its operands, so it gets the means to choose a
  // format by name and to check the choices afterwards, the order ConvertOne keeps.
  command.formatGiven = options.formatGiven;
  command.formatOfName = FormatOfName;
  // Holds options by reference, which works because they belong to main and outlast the call.
  command.checkChoices = [&options](const code::CodeOptions& code) {
    return CheckChoices(options, code);
  };
  // The count is passed on unchecked, since a sheet takes an optional SHEET before its OUTPUT.
  return cli::WriteSheet(kTool, command, operands, count);
}

}  // namespace

int main(int argc, char** argv) {
  // The letter in the last column is what reaches TakeOption, not the long name, so two rows must
  // not share a letter. A new row also needs a case in TakeOption and a line in kUsage.
  static const option kOptions[] = {
      {"format", required_argument, nullptr, 'f'},
      {"dialect", required_argument, nullptr, 'a'},
      {"name", required_argument, nullptr, 'n'},
      {"columns", required_argument, nullptr, 'x'},
      {"bands", required_argument, nullptr, 'b'},
      {"rect", required_argument, nullptr, 'R'},
      {"per-line", required_argument, nullptr, 'l'},
      {"first-line", required_argument, nullptr, 'L'},
      {"step", required_argument, nullptr, 'S'},
      {"decimal", no_argument, nullptr, 'd'},
      {"msb-top", no_argument, nullptr, 'm'},
      {"invert", no_argument, nullptr, 'i'},
      {"no-comment", no_argument, nullptr, 'N'},
      {"reverse", no_argument, nullptr, 'r'},
      {"width", required_argument, nullptr, 'w'},
      {"output-dir", required_argument, nullptr, 'o'},
      {"picture-comment", no_argument, nullptr, 'p'},
      {"binary", no_argument, nullptr, 'B'},
      {"basic-strings", no_argument, nullptr, 's'},
      {"glyphs", required_argument, nullptr, 'g'},
      {"font", required_argument, nullptr, 'F'},
      {"frames", required_argument, nullptr, 'k'},
      {"sprite", no_argument, nullptr, 'P'},
      {"crop", no_argument, nullptr, 'c'},
      {"constants", no_argument, nullptr, 'C'},
      {"counts", no_argument, nullptr, 'K'},
      {"pack", no_argument, nullptr, 'z'},
      {"key-every", required_argument, nullptr, 'e'},
      {"budget", required_argument, nullptr, 'u'},
      {"tiles", required_argument, nullptr, 't'},
      {"flips", no_argument, nullptr, 'X'},
      {"inverse-tiles", no_argument, nullptr, 'v'},
      {"sheet", required_argument, nullptr, 'y'},
      {"range", required_argument, nullptr, 'W'},
      {"ascent", required_argument, nullptr, 'J'},
      {"spacing", required_argument, nullptr, 'Y'},
      {"size", required_argument, nullptr, 'Z'},
      {"proportional", no_argument, nullptr, 'j'},
      {"across", no_argument, nullptr, 'A'},
      {"uint8", no_argument, nullptr, 'U'},
      {"static", no_argument, nullptr, 'I'},
      {"mutable", no_argument, nullptr, 'M'},
      {"qualifier", required_argument, nullptr, 'Q'},
      {"header", required_argument, nullptr, 'H'},
      {"linkable", required_argument, nullptr, 'G'},
      {"org", required_argument, nullptr, 'O'},
      {"crlf", no_argument, nullptr, 'D'},
      {"template", required_argument, nullptr, 'T'},
      {"every-character", no_argument, nullptr, 'E'},
  };
  Options options;
  // A result means that the run ends here with that status; otherwise the options are filled and
  // the operands start at optind.
  if (const auto end =
          cli::ReadOptions(kTool, argc, argv, kOptions, [&](int letter, const std::string& value) {
            return TakeOption(options, letter, value);
          })) {
    return *end;
  }
  // Comes before any file is opened, so a refused pair of options costs nothing and leaves nothing
  // behind.
  if (const auto end = Settle(options)) return *end;
  // Read and checked once, ahead of all inputs, so a faulty template stops the run before the
  // first output.
  if (!options.templatePath.empty()) {
    const common::ReadResult read =
        common::ReadInputFile(options.templatePath, code::kMaxTemplateBytes);
    if (read.error) return Report(kFailed, options.templatePath, cli::EnglishReason(read.error));
    if (const code::CodeFault f = code::CheckTemplate(read.bytes))
      return Report(kBadText, options.templatePath, cli::EnglishReason(f));
    options.templateText = read.bytes;
  }
  const int count = argc - optind;
  // Must stay ahead of the test for --glyphs: a sheet may take its characters from that option,
  // and the other order would write a plain glyph table instead.
  if (options.sheet) return WriteSheet(options, argv + optind, count);
  if (options.glyphs) {
    // The characters come from the option, so there is no INPUT and the single operand is the
    // output.
    if (count != 1) return UsageError("--glyphs", "expected OUTPUT alone");
    return WriteGlyphTable(options, argv[optind]);
  }
  if (!options.outputDir.empty()) {
    // With -o every operand is an INPUT, as the outputs are named after them.
    if (count < 1) return UsageError("-o", "expected at least one INPUT");
    return ConvertAll(options, argv + optind, count);
  }
  if (count != 2) return UsageError("", "expected INPUT and OUTPUT, or -o DIR INPUT...");
  // The count was checked to be two, so optind and optind + 1 are INPUT and OUTPUT.
  return ConvertOne(options, argv[optind], argv[optind + 1]);
}
