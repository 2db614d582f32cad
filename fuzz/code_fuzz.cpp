// Any bytes through the code reader and its reader of frames: no crash, no sanitizer report, a
// fault that names a line inside the text and a token that is short printable UTF-8, or dots inside
// the size it reports that come back unchanged when written as C and read again (packed tables
// decoded by the reader that trusts nothing; frames held
// written once with their counts, when the first byte asks). The first byte chooses the
// reader's options.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "code/import.h"
#include "common/printable.h"
#include "screen/frames.h"

namespace {

// Short printable UTF-8: what a cut and escaped token can be (a token of
// up to kMaxFaultToken bytes stays whole, each byte at most four escaped).
bool Printable(const std::string& token) {
  return token.size() <= 4 * code::kMaxFaultToken && common::Printable(token) == token;
}

// Every frame the frame reader gives stays inside its size and comes back
// unchanged when the frames are written as one C table (with counts, or
// not) and read again; a fault keeps no frame.
bool FramesHold(std::string_view text, const code::CodeReadOptions& options, bool counts) {
  const code::CodeFramesRead read = code::ReadCodeFrames(text, options);
  if (read.fault) return read.frames.empty() && Printable(read.fault.token);
  if (read.frames.empty() || read.frames.size() > static_cast<std::size_t>(screen::kMaxFrames) ||
      read.columns < 1 || read.columns > 144 || read.bands < 1 || read.bands > 6) {
    return false;
  }
  const screen::DotRect region = code::BandRect(0, read.columns - 1, 0, read.bands - 1);
  code::CodeOptions written;
  written.frameCounts = counts;
  const code::CodeFramesRead back =
      code::ReadCodeFrames(code::ExportFrames(read.frames, region, written).text);
  if (back.fault || back.frames.size() != read.frames.size()) return false;
  for (std::size_t k = 0; k < read.frames.size(); ++k) {
    screen::DotScreen inside{};
    for (int band = 0; band < read.bands; ++band) {
      for (int x = 0; x < read.columns; ++x) {
        inside[screen::ByteIndex(band, x)] = read.frames[k][screen::ByteIndex(band, x)];
      }
    }
    if (back.frames[k] != inside) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  code::CodeReadOptions options;
  const uint8_t choice = data[0];
  if (choice & 1) options.columns = 1 + (choice >> 1) % 144;
  if (choice & 2) options.bitOrder = code::BitOrder::kMsbTop;
  if (choice & 4) options.invert = true;
  options.decimal = choice & 8;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (!FramesHold(text, options, choice & 16)) std::abort();
  const code::CodeRead read = code::ReadCode(text, options);
  if (read.fault) {
    if (read.fault.line < 0 || static_cast<std::size_t>(read.fault.line) > text.size() + 1 ||
        !Printable(read.fault.token) || read.dots != screen::DotScreen{}) {
      std::abort();
    }
    return 0;
  }
  if (read.columns < 1 || read.columns > 144 || read.bands < 1 || read.bands > 6) std::abort();
  for (int band = 0; band < 6; ++band) {
    for (int x = 0; x < 144; ++x) {
      if ((band >= read.bands || x >= read.columns) && read.dots[screen::ByteIndex(band, x)])
        std::abort();
    }
  }
  const code::CodeExport code =
      code::ExportCode(read.dots, code::BandRect(0, read.columns - 1, 0, read.bands - 1), {});
  const code::CodeRead back = code::ReadCode(code.text);
  if (code.fault || back.fault || back.dots != read.dots || back.columns != read.columns ||
      back.bands != read.bands) {
    std::abort();
  }
  return 0;
}
