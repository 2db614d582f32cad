// A packed stream of frames (code/pack.h) as source code, with the decoder
// that plays it written beside it in the same language: C (C89, no library
// call, no allocation), Z80 assembler (GNU as for the GNU dialect, pasmo's
// syntax for the DB and DEFB dialects) and Microsoft-style BASIC. The names
// follow the export's name: for "walk", the data walk[], walk_next(buffer),
// walk_rewind(), walk_seek(key) and WALK_FRAMES, WALK_FRAME_BYTES,
// WALK_KEYS. An emitted decoder trusts its own data; code/pack.h's reader
// is the one that trusts nothing.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "code/export.h"
#include "code/import.h"
#include "code/pack.h"

namespace code {

struct PackCodeOptions {
  // format, dialect, name, bytes per line, BASIC line numbers and decimal,
  // and the header comment are taken from here; the rest does not apply.
  CodeOptions code;
  // The words of the size comment that the plain export would write for
  // these frames (CodeSummary), so that a reader knows the frames' shape;
  // "packed" is added to them.
  std::string summary;
  bool decoder = true;  // false: the data (and its constants) alone
};

// The frames' bytes in region, as the plain export writes each frame with
// code's bit order, inversion and row packing, packed (options.columns is
// the region's width).
Packed PackRegion(std::span<const screen::DotScreen> frames, const screen::DotRect& region,
                  const CodeOptions& code, PackOptions options = {});

// The size comment's words for frames of region as PackRegion packs them,
// for PackCodeOptions::summary.
std::string PackSummary(const screen::DotRect& region, const CodeOptions& code, int frames);

// The stream, its key frame offsets and the decoder as one source text, lines
// ended by LF; a fault for a bad name or line numbers, as ExportCode gives.
CodeExport ExportPacked(const Packed& packed, const PackCodeOptions& options);

// The most bytes a packed stream written as code may take: a key frame's
// 16-bit offset reaches no further.
inline constexpr std::size_t kMaxPackedCodeBytes = 65535;

// The frames of code ExportPacked wrote (its size comment says "packed"):
// the stream's bytes from its data, decoded by UnpackFrames, which trusts
// nothing, then placed by the size comment as a table of frames is. A
// broken stream is kBadPackedStream with the line of the byte where it went
// wrong; nothing when the text is no packed code.
std::optional<CodeFramesRead> ReadPackedFrames(std::string_view text, CodeSyntax syntax,
                                               const CodeReadOptions& options);

}  // namespace code
