// A picture as tiles and a map, as games on small machines draw their
// screens: the region cut into cells of a chosen size, each different cell
// kept once as a tile, and a map of which tile goes in each cell. Cells that
// are the same once flipped or inverted can be one tile too, the flip held in
// the map entry's top bits. Written as C, assembler or BASIC with the figures
// a user weighs it by, and read back (ReadTileFrames) trusting nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "code/export.h"
#include "code/import.h"

namespace code {

inline constexpr int kMinTileSize = 1;
inline constexpr int kMaxTileSize = 32;

struct TileOptions {
  int width = 8;         // a cell's size in dots, kMinTileSize..kMaxTileSize
  int height = 8;        // (8 x 8 is the screen's own band grid: 18 x 6 cells)
  bool flips = false;    // a cell flipped left to right or top to bottom is the same tile
  bool inverse = false;  // a cell with every dot the other way is the same tile
};

// The bits of a map entry that say how its tile is drawn, when flips or
// inverse are chosen: the top three bits of a one-byte entry (the tile's
// number in the five below, so at most 32 tiles), else of a 16-bit entry.
enum TileFlag : unsigned { kTileFlipH = 4, kTileFlipV = 2, kTileInverse = 1 };

// The most tiles a map entry can name: 65536 plain, 8192 beside the flag bits.
int MaxTiles(const TileOptions& options);

struct TileSet {
  TileOptions options;
  int width = 0, height = 0;       // the region's size in dots
  int columns = 0, rows = 0;       // cells across and down (the last ones cut by the region's edge)
  std::vector<std::string> tiles;  // each width x height bytes of 0 or 1, top row first
  // Per frame, rows x columns entries from the top left, row by row: the
  // tile's number, with flags (TileFlag) how to draw it.
  struct Entry {
    std::uint16_t tile = 0;
    std::uint8_t flags = 0;
    bool operator==(const Entry&) const = default;
  };
  std::vector<std::vector<Entry>> maps;
  bool tooMany = false;  // more tiles than MaxTiles: tiles and maps are empty
};

// The frames' dots in region cut into tiles; every frame's cells share one set.
TileSet CutTiles(std::span<const screen::DotScreen> frames, const screen::DotRect& region,
                 const TileOptions& options);

// Whether the map entries take one byte (else two).
bool ByteEntries(const TileSet& set);

// A tile's bytes: its columns from the left, 8 dot rows a byte from its top
// row (ceil(height / 8) bytes a column, band by band), in the bit order, every
// dot the other way with invert (the rows past its bottom stay 0).
std::string TileBytes(const std::string& tile, int width, int height, BitOrder order, bool invert);

// A cell's dots as the tile with flags draws it.
std::string Drawn(const std::string& tile, int width, int height, unsigned flags);

struct TileFigures {
  std::size_t tiles = 0, cells = 0;  // unique tiles, cells of every frame
  std::size_t tileBytes = 0, mapBytes = 0;
  std::size_t plainBytes = 0;  // the same frames as the plain export writes them
};
TileFigures FiguresOf(const TileSet& set);

// The tiles and the map as source text in options' format (not dot-pattern
// text: kEmpty), with constants for a renderer and, with header, the
// comment ReadTileFrames reads them back by. C: name_tiles[] and name_map[]
// (unsigned short entries where a byte is too small); assembler labels
// name_tiles: and name_map:; BASIC "REM tiles" and "REM map" before their
// DATA. The faults are ExportCode's for a name or line numbers.
CodeExport ExportTiles(const TileSet& set, const CodeOptions& options);

// The frames of code ExportTiles wrote (its comment says "and a map of"), or
// nothing when the text is no such code. Every count is checked against the
// comment, a map entry naming no tile is kValueOutOfRange, and memory stays
// within the counts the comment states, which are bounded.
std::optional<CodeFramesRead> ReadTileFrames(std::string_view text, CodeSyntax syntax,
                                             const CodeReadOptions& options);

}  // namespace code
