// Any bytes as a template of one's own: no crash, no sanitizer report, and
// either text or a placeholder fault naming a line inside the template with
// a short printable token and no text. The first byte chooses the frames and
// the layout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "code/template_export.h"
#include "common/printable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned choice = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<screen::DotScreen> frames(1 + choice % 3);
  for (std::size_t k = 0; k < frames.size(); ++k) frames[k][k] = static_cast<std::uint8_t>(choice);
  code::CodeOptions options;
  options.packing = static_cast<code::RowPacking>((choice >> 2) % 3);
  options.crlf = choice & 0x20;
  const screen::DotRect region{0, 0, 17, 9};
  const code::CodeExport out = code::ExportTemplate(text, frames, region, options);
  if (out.fault) {
    const std::string& token = out.fault.token;
    const bool printable =
        token.size() <= 4 * code::kMaxFaultToken && common::Printable(token) == token;
    if (out.fault.kind != code::CodeFaultKind::kBadPlaceholder || !printable ||
        out.fault.line < 0 || static_cast<std::size_t>(out.fault.line) > text.size() + 1 ||
        !out.text.empty()) {
      std::abort();
    }
    return 0;
  }
  return 0;
}
