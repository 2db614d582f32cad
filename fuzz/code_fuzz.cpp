// Any bytes through the code reader: no crash, no sanitizer report, a fault
// that names a line inside the text and a token that is short printable
// UTF-8, or
// dots inside the size it reports that come back unchanged when written as C
// and read again. The first byte chooses the reader's options.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "code/import.h"
#include "common/printable.h"

namespace {

// Short printable UTF-8: what a cut and escaped token can be (a token of
// up to kMaxFaultToken bytes stays whole, each byte at most four escaped).
bool Printable(const std::string& token) {
  return token.size() <= 4 * screen::kMaxFaultToken && common::Printable(token) == token;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  screen::CodeReadOptions options;
  const uint8_t choice = data[0];
  if (choice & 1) options.columns = 1 + (choice >> 1) % 144;
  if (choice & 2) options.bitOrder = screen::BitOrder::kMsbTop;
  if (choice & 4) options.invert = true;
  options.decimal = choice & 8;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const screen::CodeRead read = screen::ReadCode(text, options);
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
  const screen::CodeExport code =
      screen::ExportCode(read.dots, screen::BandRect(0, read.columns - 1, 0, read.bands - 1), {});
  const screen::CodeRead back = screen::ReadCode(code.text);
  if (code.fault || back.fault || back.dots != read.dots || back.columns != read.columns ||
      back.bands != read.bands) {
    std::abort();
  }
  return 0;
}
