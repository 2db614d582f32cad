/*
 * Cuts the dots of one or more frames into equal tiles, keeps one copy of cells that match, and
 * converts the tiles and their maps to C, assembler or BASIC text and back. CutTiles builds the
 * TileSet; ExportTiles hands it to a writer for the format, and the writers share Values for the
 * numbers and Constants for the named ones. ReadTileFrames scans the summary comment, checks its
 * counts, reads both tables and draws each entry's tile into its cell. Writers and reader share
 * one entry layout, tile number below and flags above, so a change on one side needs the same on
 * the other.
 */
#include "code/tiles.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "code/declarations.h"
#include "code/readable.h"
#include "code/sections.h"
#include "common/printable.h"
#include "screen/frames.h"

namespace code {
namespace {

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

// The flag bits' place in an entry: above the tile's number.
int FlagShift(bool byteEntries) { return byteEntries ? 5 : 13; }

// When true, an entry gives its three top bits to flags, leaving room for 32 tiles in a byte or
// 8192 in 16 bits. When false the whole entry is the tile's number, for up to 256 or 65536 tiles.
bool Transforms(const TileOptions& o) { return o.flips || o.inverse; }

// The cell at (cx, cy) of the region's dots, padded with off dots past its edge.
std::string Cell(const screen::DotScreen& dots, const screen::DotRect& region, int cx, int cy,
                 int w, int h) {
  // One char of 0 or 1 for each dot, row by row. CutTiles uses these strings as keys, so a dot
  // past the edge must hold the same value as one that is off, or equal cells would not match.
  std::string cell(static_cast<std::size_t>(w * h), '\0');
  for (int y = 0; y < h; ++y) {
    const int dy = region.top + cy * h + y;
    if (dy > region.bottom) break;
    for (int x = 0; x < w; ++x) {
      const int dx = region.left + cx * w + x;
      if (dx > region.right) break;
      cell[static_cast<std::size_t>(y * w + x)] = screen::GetDot(dots, dx, dy) ? 1 : 0;
    }
  }
  return cell;
}

// ReadSummary finds this comment by " and a map of " and scans it with a fixed format, so wording,
// order and blanks must change in both places.
std::string Summary(const TileSet& s, const CodeOptions& o) {
  const std::size_t frames = s.maps.size();
  std::string words =
      std::to_string(s.width) + std::string(" x ") + std::to_string(s.height) + " dots as ";
  words += std::to_string(s.tiles.size()) + std::string(" tiles of ") +
           std::to_string(s.options.width) + " x " + std::to_string(s.options.height) +
           " and a map of ";
  words += std::to_string(s.columns) + std::string(" x ") + std::to_string(s.rows) + " cells, " +
           std::to_string(frames) + (frames == 1 ? " frame, " : " frames, ");
  words += o.bitOrder == BitOrder::kLsbTop ? "LSB top" : "MSB top";
  if (o.invert) words += ", inverted";
  if (s.options.flips) words += ", flips";
  if (s.options.inverse) words += ", inverse";
  if (!ByteEntries(s)) words += ", 16-bit map";
  return words;
}

std::string FiguresLine(const TileSet& s) {
  const TileFigures f = FiguresOf(s);
  return std::string("tiles ") + std::to_string(f.tileBytes) + std::string(" bytes + map ") +
         std::to_string(f.mapBytes) + std::string(" bytes = ") +
         std::to_string(f.tileBytes + f.mapBytes) + " bytes; plain " +
         std::to_string(f.plainBytes) + " bytes.";
}

// The three flags take bits 5 to 7 of a byte or 13 to 15 of a 16-bit entry. These are words only,
// while the entries are built from the kTile constants, so the two must agree. The result is empty
// when neither flips nor inversion is chosen.
std::string FlagWords(const TileSet& s) {
  const bool bytes = ByteEntries(s);
  const int top = bytes ? 7 : 15;
  std::string words;
  if (s.options.flips) {
    words += std::string(" Bit ") + std::to_string(top) + " flips it left to right, bit " +
             std::to_string(top - 1) + " top to bottom";
  }
  if (s.options.inverse) {
    words += s.options.flips ? ", bit " : " Bit ";
    words += std::to_string(top - 2) + " inverts it";
  }
  if (!words.empty()) words += ".";
  return words;
}

struct Written {
  std::vector<std::string> tileBytes;  // each tile's bytes in the options' order
  std::vector<unsigned> entries;       // every frame's map, frame by frame
  int perFrame = 0;
};

Written Values(const TileSet& s, const CodeOptions& o) {
  Written w;
  for (const std::string& t : s.tiles) {
    w.tileBytes.push_back(TileBytes(t, s.options.width, s.options.height, o.bitOrder, o.invert));
  }
  const int shift = FlagShift(ByteEntries(s));
  for (const auto& map : s.maps) {
    // The shift binds before the or: tile 3 with flags 2 in a byte is 3 | 2 << 5 = 67, or 0x43.
    // Without flips or inversion CutTiles leaves the flags 0, so a tile number above 31 is not
    // disturbed.
    for (const TileSet::Entry& e : map) w.entries.push_back(e.tile | unsigned{e.flags} << shift);
  }
  w.perFrame = s.columns * s.rows;
  return w;
}

// The masks of the flag bits, which C writes in hexadecimal and BASIC leaves out.
bool IsFlagMask(const Constant& c) {
  // The names are matched as Constants spells them, so a mask added there needs a match here, or C
  // writes it in decimal and BASIC lists it.
  return c.name.starts_with("flip") || c.name == "inverse" || c.name == "tile_mask";
}

std::vector<Constant> Constants(const TileSet& s) {
  const int bytesEach = s.options.width * CeilDiv(s.options.height, 8);
  std::vector<Constant> c = {
      {"tile_width", static_cast<unsigned>(s.options.width)},
      {"tile_height", static_cast<unsigned>(s.options.height)},
      {"tile_bytes", static_cast<unsigned>(bytesEach)},
      {"tiles", static_cast<unsigned>(s.tiles.size())},
      {"map_columns", static_cast<unsigned>(s.columns)},
      {"map_rows", static_cast<unsigned>(s.rows)},
      {"frames", static_cast<unsigned>(s.maps.size())},
  };
  if (Transforms(s.options)) {
    const int shift = FlagShift(ByteEntries(s));
    c.push_back({"tile_mask", (1u << shift) - 1});
    if (s.options.flips) {
      c.push_back({"flip_h", unsigned{kTileFlipH} << shift});
      c.push_back({"flip_v", unsigned{kTileFlipV} << shift});
    }
    if (s.options.inverse) c.push_back({"inverse", unsigned{kTileInverse} << shift});
  }
  return c;
}

std::string CText(const TileSet& s, const CodeOptions& o) {
  const Written w = Values(s, o);
  const std::string& n = o.name;
  const std::string upper = Upper(n);
  std::string text;
  // ReadTileFrames takes its sizes from the summary, so text written without this comment cannot
  // be read back as tiles.
  if (o.header) {
    text += std::string("/* ") + Summary(s, o) + std::string(":\n   ") + FiguresLine(s) +
            "\n   A tile is its columns from the left, 8 dot rows a byte from its top row (bit " +
            (o.bitOrder == BitOrder::kLsbTop ? "0" : "7") +
            " the top dot);\n   the map gives each cell's tile, row by row from the top left." +
            FlagWords(s) + " */\n";
  }
  text += CIncludes(o);
  for (const Constant& c : Constants(s)) {
    text += "#define " + upper + std::string("_") + Upper(c.name) + " " +
            (IsFlagMask(c) ? std::string("0x") + Hex(c.value, ByteEntries(s) ? 2 : 4)
                           : std::to_string(c.value)) +
            "\n";
  }
  text +=
      CDefinition(o, n + "_tiles", "[" + upper + "_TILES * " + upper + "_TILE_BYTES]") + " = {\n";
  for (std::size_t t = 0; t < w.tileBytes.size(); ++t) {
    text += std::string("    /* tile ") + std::to_string(t) + " */\n";
    const std::string& b = w.tileBytes[t];
    // Lines within a tile and between tiles end in a comma; only the last line of the last tile
    // goes without. Tiles are numbered from 0, as the map's entries count them, but frames from 1.
    text += ValueLines(b.size(), o, "    ", ",", t + 1 == w.tileBytes.size(), [&](std::size_t i) {
      return FormatValue(static_cast<std::uint8_t>(b[i]), o);
    });
  }
  const bool bytes = ByteEntries(s);
  text += "};\n" +
          CDefinition(o, n + "_map",
                      "[" + upper + "_FRAMES * " + upper + "_MAP_ROWS * " + upper + "_MAP_COLUMNS]",
                      !bytes) +
          " = {\n";
  const auto frames = s.maps.size();
  for (std::size_t f = 0; f < frames; ++f) {
    if (frames > 1) text += std::string("    /* frame ") + std::to_string(f + 1) + " */\n";
    for (int r = 0; r < s.rows; ++r) {
      // Start of row r of frame f in the flat entry list: with 16 columns and 8 rows, f = 1 and r
      // = 2 give 1 * 128 + 2 * 16 = 160.
      const std::size_t at = f * w.perFrame + static_cast<std::size_t>(r * s.columns);
      const bool last = f + 1 == frames && r + 1 == s.rows;
      text +=
          ValueLines(static_cast<std::size_t>(s.columns), o, "    ", ",", last, [&](std::size_t i) {
            const unsigned v = w.entries[at + i];
            return bytes ? FormatValue(static_cast<std::uint8_t>(v), o) : FormatWord(v, o);
          });
    }
  }
  text += "};\n";
  return text;
}

std::string AsmText(const TileSet& s, const CodeOptions& o) {
  const Written w = Values(s, o);
  const bool gnu = o.dialect == AsmDialect::kGnu;
  const std::string& n = o.name;
  std::string text;
  const auto comment = [&](const std::string& words) { text += AsmComment(words, o); };
  if (o.header) {
    comment(Summary(s, o));
    comment(FiguresLine(s));
    comment(std::string("A tile is its columns from the left, 8 dot rows a byte from its top row "
                        "(bit ") +
            (o.bitOrder == BitOrder::kLsbTop ? "0" : "7") + " the top dot).");
    comment(std::string("The map gives each cell's tile, row by row from the top left.") +
            FlagWords(s));
  }
  text += AsmPrologue(o);
  for (const Constant& c : Constants(s)) text += AsmConstant(n + "_" + c.name, c.value, o);
  // Linkable objects say each symbol's own type and size instead.
  const bool linkable = o.linkage != AsmLinkage::kNone;
  if (gnu && !linkable) text += "\t.globl " + n + "_tiles, " + n + "_map\n";
  const std::string byte = AsmValuesLead(true, o);
  const std::string word = AsmValuesLead(false, o);
  std::size_t tileBytes = 0;
  for (const std::string& b : w.tileBytes) tileBytes += b.size();
  text += AsmSymbol(o, n + "_tiles", tileBytes) + n + "_tiles:\n";
  for (std::size_t t = 0; t < w.tileBytes.size(); ++t) {
    comment(std::string("tile ") + std::to_string(t));
    const std::string& b = w.tileBytes[t];
    // Each assembler line opens with its own directive, so no separator joins one line to the next
    // as in the C lists.
    text += ValueLines(b.size(), o, byte, "", true, [&](std::size_t i) {
      return FormatValue(static_cast<std::uint8_t>(b[i]), o);
    });
  }
  const bool bytes = ByteEntries(s);
  text += AsmSymbol(o, n + "_map", w.entries.size() * (bytes ? 1 : 2)) + n + "_map:\n";
  const auto frames = s.maps.size();
  for (std::size_t f = 0; f < frames; ++f) {
    if (frames > 1) comment(std::string("frame ") + std::to_string(f + 1));
    for (int r = 0; r < s.rows; ++r) {
      const std::size_t at = f * w.perFrame + static_cast<std::size_t>(r * s.columns);
      text += ValueLines(static_cast<std::size_t>(s.columns), o, bytes ? byte : word, "", true,
                         [&](std::size_t i) {
                           const unsigned v = w.entries[at + i];
                           return bytes ? FormatValue(static_cast<std::uint8_t>(v), o)
                                        : FormatWord(v, o);
                         });
    }
  }
  return text;
}

CodeExport BasicText(const TileSet& s, const CodeOptions& o) {
  const Written w = Values(s, o);
  std::vector<std::string> lines;
  if (o.header) {
    lines.push_back(std::string("REM ") + Summary(s, o));
    lines.push_back(std::string("REM ") + FiguresLine(s));
  }
  std::vector<Constant> counts = Constants(s);
  std::erase_if(counts, IsFlagMask);
  AppendBasicConstants(lines, counts, o);
  // ReadParts finds the values by this line and by "REM map" below, so both must match the part
  // names in ReadTileFrames.
  lines.push_back("REM tiles");
  std::string all;
  for (const std::string& b : w.tileBytes) all += b;
  AppendBasicData(lines, all, o);
  lines.push_back("REM map");
  std::vector<std::string> entries;
  const bool bytes = ByteEntries(s);
  for (const unsigned v : w.entries) {
    entries.push_back(bytes ? FormatValue(static_cast<std::uint8_t>(v), o) : FormatWord(v, o));
  }
  AppendBasicValues(lines, entries, o);
  return NumberedBasic(lines, o);
}

struct Header {
  int width = 0, height = 0, tiles = 0, tileWidth = 0, tileHeight = 0, columns = 0, rows = 0,
      frames = 0;
  BitOrder order = BitOrder::kLsbTop;
  bool invert = false, flips = false, inverse = false, words = false;
  int line = 0;
};

bool Says(std::string_view text, std::string_view words) {
  return text.find(words) != std::string_view::npos;
}

// The comment's counts, from the line holding " and a map of ".
std::optional<Header> ReadSummary(std::string_view text, CodeFault& fault) {
  // Nothing is returned in two cases: without such a comment fault stays unset, and with one that
  // does not scan fault is set. The caller must therefore look at fault before the missing header.
  const std::optional<CommentWords> comment = CommentHolding(text, " and a map of ");
  if (!comment) return std::nullopt;
  const std::string& words = comment->words;
  Header h;
  h.line = comment->line;
  // The field widths bound the digits of each number, so none can overflow an int; five digits are
  // enough for 65536 tiles. All eight numbers must convert.
  const int got = std::sscanf(words.c_str(),
                              "%3d x %3d dots as %5d tiles of %2d x %2d and a map of %3d x %3d "
                              "cells, %4d frame",
                              &h.width, &h.height, &h.tiles, &h.tileWidth, &h.tileHeight,
                              &h.columns, &h.rows, &h.frames);
  if (got < 8) {
    fault = {CodeFaultKind::kBadHeader, h.line, common::PrintableCut(words, kMaxFaultToken), 0};
    return std::nullopt;
  }
  h.order = Says(words, "MSB top") ? BitOrder::kMsbTop : BitOrder::kLsbTop;
  h.invert = Says(words, ", inverted");
  h.flips = Says(words, ", flips");
  h.inverse = Says(words, ", inverse");
  h.words = Says(words, ", 16-bit map");
  return h;
}

CodeFault CheckHeader(const Header& h) {
  TileOptions o;
  o.flips = h.flips, o.inverse = h.inverse;
  // The limits of ByteEntries, applied to the stated count. Exactly one of bytesFit and words must
  // hold: 40 tiles with flips do not fit in bytes, so the comment must say ", 16-bit map".
  const bool bytesFit = h.tiles <= (Transforms(o) ? 32 : 256);
  // The tile size limits are tested before CeilDiv divides by those numbers, as && stops at the
  // first false. The bounds also limit the counts before ReadTileFrames multiplies and allocates
  // by them.
  const bool ok = h.width >= 1 && h.width <= screen::kScreenColumns && h.height >= 1 &&
                  h.height <= screen::kScreenRows && h.tileWidth >= kMinTileSize &&
                  h.tileWidth <= kMaxTileSize && h.tileHeight >= kMinTileSize &&
                  h.tileHeight <= kMaxTileSize && h.columns == CeilDiv(h.width, h.tileWidth) &&
                  h.rows == CeilDiv(h.height, h.tileHeight) && h.frames >= 1 &&
                  h.frames <= screen::kMaxFrames && h.tiles >= 1 && h.tiles <= MaxTiles(o) &&
                  h.words != bytesFit;
  if (ok) return {};
  return {CodeFaultKind::kBadHeader, h.line,
          std::to_string(h.tiles) + std::string(" tiles of ") + std::to_string(h.tileWidth) +
              " x " + std::to_string(h.tileHeight),
          0};
}

}  // namespace

int MaxTiles(const TileOptions& options) { return Transforms(options) ? 8192 : 65536; }

// An entry's width depends on how many tiles the finished set holds, so it is known only after
// cutting. The writers and FiguresOf all ask here and so agree on it.
bool ByteEntries(const TileSet& set) {
  return set.tiles.size() <= (Transforms(set.options) ? 32u : 256u);
}

// Each dot is fetched from its mirrored place: with w = 8 and kTileFlipH, x = 0 reads sx = 7. The
// negation keeps the values at 0 and 1, so CutTiles can look the result up as a key.
std::string Drawn(const std::string& tile, int w, int h, unsigned flags) {
  std::string out(tile.size(), '\0');
  for (int y = 0; y < h; ++y) {
    const int sy = flags & kTileFlipV ? h - 1 - y : y;
    for (int x = 0; x < w; ++x) {
      const int sx = flags & kTileFlipH ? w - 1 - x : x;
      const char dot = tile[static_cast<std::size_t>(sy * w + sx)];
      out[static_cast<std::size_t>(y * w + x)] =
          flags & kTileInverse ? static_cast<char>(!dot) : dot;
    }
  }
  return out;
}

// Walks the cells frame by frame and row by row. A cell that matches a known tile, plain or in a
// chosen variant, becomes an entry for it; any other cell becomes the next tile. Tiles are thus
// numbered by first appearance and shared by all the frames.
TileSet CutTiles(std::span<const screen::DotScreen> frames, const screen::DotRect& region,
                 const TileOptions& options) {
  TileSet s;
  s.options = options;
  s.width = region.Width(), s.height = region.Height();
  const int w = options.width, h = options.height;
  s.columns = CeilDiv(s.width, w), s.rows = CeilDiv(s.height, h);
  // Only the variants chosen are looked for; the plain cell always first.
  std::vector<unsigned> variants = {0};
  if (options.flips)
    variants.insert(variants.end(), {kTileFlipH, kTileFlipV, kTileFlipH | kTileFlipV});
  if (options.inverse) {
    // The count is fixed before the loop, because push_back grows the vector being read. Flips and
    // inversion together give 4 * 2 = 8 variants.
    const std::size_t n = variants.size();
    for (std::size_t k = 0; k < n; ++k) variants.push_back(variants[k] | kTileInverse);
  }
  std::unordered_map<std::string, std::uint16_t> known;
  const std::size_t most = static_cast<std::size_t>(MaxTiles(options));
  for (const screen::DotScreen& dots : frames) {
    std::vector<TileSet::Entry> map;
    map.reserve(static_cast<std::size_t>(s.columns * s.rows));
    for (int cy = 0; cy < s.rows; ++cy) {
      for (int cx = 0; cx < s.columns; ++cx) {
        const std::string cell = Cell(dots, region, cx, cy, w, h);
        TileSet::Entry entry;
        bool found = false;
        // The flips and the inversion undo themselves: the cell drawn with
        // flags is the tile drawn with the same flags.
        for (const unsigned f : variants) {
          const auto it = known.find(f == 0 ? cell : Drawn(cell, w, h, f));
          if (it == known.end()) continue;
          entry = {it->second, static_cast<std::uint8_t>(f)};
          found = true;
          break;
        }
        if (!found) {
          // Tested before a tile is added, so the new number is at most most - 1 and fits the
          // entry. Past the limit the result has no tiles and no maps, which ExportTiles answers
          // with kEmpty, and its last field is true.
          if (s.tiles.size() == most)
            return {options, s.width, s.height, s.columns, s.rows, {}, {}, true};
          entry.tile = static_cast<std::uint16_t>(s.tiles.size());
          known.emplace(cell, entry.tile);
          s.tiles.push_back(cell);
        }
        map.push_back(entry);
      }
    }
    s.maps.push_back(std::move(map));
  }
  return s;
}

// A byte holds up to eight dots of one column, and the bytes run left to right, band after band.
// Ten rows make 2 bands; the second fills only two bits a byte, and the rest stay 0 even when
// inverted, as the loop stops at h. A lone top dot is 0x01, or 0x80 with MSB top.
std::string TileBytes(const std::string& tile, int w, int h, BitOrder order, bool invert) {
  const int bands = CeilDiv(h, 8);
  std::string out;
  out.reserve(static_cast<std::size_t>(w * bands));
  for (int b = 0; b < bands; ++b) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t byte = 0;
      for (int bit = 0; bit < 8 && 8 * b + bit < h; ++bit) {
        const bool on = tile[static_cast<std::size_t>((8 * b + bit) * w + x)] != 0;
        if (on != invert) byte = static_cast<std::uint8_t>(byte | 1u << bit);
      }
      out += static_cast<char>(order == BitOrder::kLsbTop ? byte : ReversedBits(byte));
    }
  }
  return out;
}

// One 128 x 64 frame in 8 x 8 tiles has 16 * 8 = 128 cells. With 20 different tiles that is 20 * 8
// = 160 tile bytes and 128 map bytes, 288 together, against 128 * 8 = 1024 plain bytes.
TileFigures FiguresOf(const TileSet& s) {
  TileFigures f;
  f.tiles = s.tiles.size();
  f.cells = s.maps.size() * static_cast<std::size_t>(s.columns * s.rows);
  f.tileBytes = f.tiles * static_cast<std::size_t>(s.options.width * CeilDiv(s.options.height, 8));
  f.mapBytes = f.cells * (ByteEntries(s) ? 1 : 2);
  f.plainBytes = s.maps.size() * static_cast<std::size_t>(s.width * CeilDiv(s.height, 8));
  return f;
}

CodeExport ExportTiles(const TileSet& set, const CodeOptions& options) {
  // Dot text and XBM have no tile writer here, so they get the same fault as an empty set.
  if (set.tiles.empty() || set.maps.empty() || options.format == CodeFormat::kDotText ||
      options.format == CodeFormat::kXbm) {
    return {"", {CodeFaultKind::kEmpty, 0, "", 0}};
  }
  if (options.format != CodeFormat::kBasic) {
    if (CodeFault f = CheckName(options.name, options.format == CodeFormat::kC)) return {"", f};
  }
  if (CodeFault f = CheckLines(options)) return {"", f};
  if (options.format == CodeFormat::kC)
    return {WithLineEnds(CText(set, options), options.crlf), {}};
  if (options.format == CodeFormat::kAsm) {
    return {WithLineEnds(AsmText(set, options), options.crlf), {}};
  }
  CodeExport out = BasicText(set, options);
  out.text = WithLineEnds(std::move(out.text), options.crlf);
  return out;
}

std::optional<CodeFramesRead> ReadTileFrames(std::string_view text, CodeSyntax syntax,
                                             const CodeReadOptions& options) {
  if (syntax != CodeSyntax::kC && syntax != CodeSyntax::kAsm && syntax != CodeSyntax::kBasic) {
    return std::nullopt;
  }
  CodeFramesRead read;
  read.syntax = syntax;
  const std::optional<Header> header = ReadSummary(text, read.fault);
  if (read.fault) return read;
  if (!header) return std::nullopt;
  Header h = *header;
  if ((read.fault = CheckHeader(h))) return read;
  // The caller's options win over what the comment says. CheckHeader looks at neither value, so it
  // need not run again.
  if (options.bitOrder) h.order = *options.bitOrder;
  if (options.invert) h.invert = *options.invert;
  const int bytesEach = h.tileWidth * CeilDiv(h.tileHeight, 8);
  const auto tileValues = static_cast<std::size_t>(h.tiles) * static_cast<std::size_t>(bytesEach);
  const auto perFrame = static_cast<std::size_t>(h.columns * h.rows);
  const auto mapValues = static_cast<std::size_t>(h.frames) * perFrame;
  // The order of the parts fixes the indices into v.values below. Both counts are exact, so
  // ReadParts reports too few or too many values as a fault, and the loops after it can index
  // without a test.
  const CodePart parts[] = {{"tiles", tileValues, 0xFF},
                            {"map", mapValues, h.words ? 0xFFFFul : 0xFFul}};
  const PartValues v = ReadParts(text, syntax, parts);
  if (v.fault) {
    read.fault = v.fault;
    return read;
  }
  const std::vector<unsigned long>& tileBytes = v.values[0];
  const std::vector<unsigned long>& map = v.values[1];
  // The tiles' dots, each as CutTiles keeps them.
  std::vector<std::string> tiles(static_cast<std::size_t>(h.tiles));
  for (std::size_t t = 0; t < tiles.size(); ++t) {
    std::string& tile = tiles[t];
    tile.assign(static_cast<std::size_t>(h.tileWidth * h.tileHeight), '\0');
    for (int b = 0; b * 8 < h.tileHeight; ++b) {
      for (int x = 0; x < h.tileWidth; ++x) {
        auto byte = static_cast<unsigned>(tileBytes[t * static_cast<std::size_t>(bytesEach) +
                                                    static_cast<std::size_t>(b * h.tileWidth + x)]);
        // From here bit 0 is the top dot in both orders. Comparing with invert then undoes the
        // inversion, so an inverted 0xFE gives a column with only its top dot on.
        if (h.order == BitOrder::kMsbTop) byte = ReversedBits(static_cast<std::uint8_t>(byte));
        for (int bit = 0; bit < 8 && 8 * b + bit < h.tileHeight; ++bit) {
          const bool on = ((byte >> bit) & 1) != h.invert;
          tile[static_cast<std::size_t>((8 * b + bit) * h.tileWidth + x)] = on ? 1 : 0;
        }
      }
    }
  }
  TileOptions o;
  o.flips = h.flips, o.inverse = h.inverse;
  const int shift = FlagShift(!h.words);
  const unsigned allowed =
      Transforms(o) ? (h.flips ? kTileFlipH | kTileFlipV : 0u) | (h.inverse ? kTileInverse : 0u)
                    : 0u;
  read.columns = h.width;
  read.bands = CeilDiv(h.height, 8);
  read.frames.assign(static_cast<std::size_t>(h.frames), screen::DotScreen{});
  for (std::size_t f = 0; f < read.frames.size(); ++f) {
    for (std::size_t c = 0; c < perFrame; ++c) {
      const auto e = static_cast<unsigned>(map[f * perFrame + c]);
      // Without flips or inversion the entry is not split, so 200 is tile 200. With them a byte of
      // 0x43 gives flags 2 and tile 3, and a flag the summary does not name is refused below.
      const unsigned flags = Transforms(o) ? e >> shift : 0u;
      const unsigned tile = Transforms(o) ? e & ((1u << shift) - 1) : e;
      if (tile >= tiles.size() || (flags & ~allowed) != 0) {
        // Frames already drawn are dropped, so none go out with the fault. The line is 0 because
        // the values come without their lines; the last number is the highest tile an entry may
        // name.
        read.frames.clear();
        read.fault = {CodeFaultKind::kValueOutOfRange, 0, std::to_string(e),
                      static_cast<int>(tiles.size()) - 1};
        return read;
      }
      const std::string dots = Drawn(tiles[tile], h.tileWidth, h.tileHeight, flags);
      const int cx = static_cast<int>(c) % h.columns, cy = static_cast<int>(c) / h.columns;
      for (int y = 0; y < h.tileHeight; ++y) {
        for (int x = 0; x < h.tileWidth; ++x) {
          const int dx = cx * h.tileWidth + x, dy = cy * h.tileHeight + y;
          // These dots are the padding Cell added: at width 20 with 8-dot tiles the third cell
          // covers 16 to 23, and 20 to 23 are left out. Frames are drawn from (0, 0), wherever the
          // region was cut.
          if (dx >= h.width || dy >= h.height) continue;
          screen::SetDot(read.frames[f], dx, dy,
                         dots[static_cast<std::size_t>(y * h.tileWidth + x)] != 0);
        }
      }
    }
  }
  return read;
}

}  // namespace code
