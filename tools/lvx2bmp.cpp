// lvx2bmp: converts a dot-pattern file into the picture the window would show,
// for batch use and scripts. Links no toolkit so that it starts at once.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "file_io.h"
#include "geometry.h"
#include "image_file.h"
#include "ini_store.h"
#include "renderer.h"

namespace {

constexpr std::size_t kMaxInputBytes = 16 * 1024 * 1024;

constexpr const char* kUsage =
    "usage: lvx2bmp [--scale F] [--back COLOUR] [--word COLOUR] INPUT OUTPUT\n"
    "  --scale F      enlargement 1 to 4 (default 2)\n"
    "  --back COLOUR  background, as #RRGGBB or a settings-file colour value\n"
    "  --word COLOUR  dot colour, the same forms\n"
    "OUTPUT is PNG when its name ends in .png, otherwise an uncompressed BMP.\n";

int UsageError(const std::string& why) {
  std::fprintf(stderr, "lvx2bmp: %s (see lvx2bmp --help)\n", why.c_str());
  return 2;
}

// "#RRGGBB", or a colour value 00BBGGRR in the settings file's integer forms.
bool ParseColour(std::string_view text, screen::ColorValue& out) {
  if (text.size() == 7 && text[0] == '#') {
    auto rgb = common::ParseIniInteger(std::string("$") + std::string(text.substr(1)));
    if (!rgb) return false;
    const auto v = static_cast<std::uint32_t>(*rgb);
    out = static_cast<screen::ColorValue>(((v & 0xFF) << 16) | (v & 0xFF00) | (v >> 16));
    return true;
  }
  auto value = common::ParseIniInteger(text);
  if (!value || *value < 0 || *value > 0xFFFFFF) return false;
  out = *value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int factor = 2;
  screen::ColorValue back = screen::kDefaultBackColor;
  screen::ColorValue word = screen::kDefaultWordColor;
  std::string input, output;
  int positional = 0;

  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--scale" || arg == "--back" || arg == "--word") {
      if (i + 1 >= argc) return UsageError(std::string(arg) + " needs a value");
      const std::string_view value = argv[++i];
      if (arg == "--scale") {
        if (value.size() != 1 || value[0] < '1' || value[0] > '4') {
          return UsageError("--scale must be 1, 2, 3 or 4, not '" + std::string(value) + "'");
        }
        factor = value[0] - '0';
      } else if (!ParseColour(value, arg == "--back" ? back : word)) {
        return UsageError(std::string(arg) + ": '" + std::string(value) +
                          "' is not a colour (#RRGGBB or 0 to 16777215)");
      }
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
      return UsageError("unknown option '" + std::string(arg) + "'");
    }
    if (arg == "--") {
      for (++i; i < argc; ++i, ++positional) (positional == 0 ? input : output) = argv[i];
      break;
    }
    (positional == 0 ? input : output) = std::string(arg);
    ++positional;
  }
  if (positional != 2) return UsageError("expected INPUT and OUTPUT");

  const common::ReadResult read = common::ReadRegularFile(input, kMaxInputBytes);
  if (!read.error.empty()) {
    std::fprintf(stderr, "lvx2bmp: cannot read '%s': %s\n", input.c_str(), read.error.c_str());
    return 2;
  }

  screen::Raster pallet;
  screen::CreateBmpPallet(pallet, back, word);
  const screen::ScaleGeometry g = screen::GeometryForScale(factor - 1);
  screen::Raster surface(g.displayWidth, g.displayHeight);
  screen::DobleScreenClear(surface, back);
  const screen::ReadOutcome outcome = screen::DrawDotPattern(read.bytes, pallet, back, surface);
  if (outcome.kind == screen::ReadOutcome::kEmpty) {
    std::fprintf(stderr, "%s\n", screen::kEmptyTextMessage);
    return 1;
  }
  if (outcome.kind == screen::ReadOutcome::kFault) {
    std::fprintf(stderr, "%s\n", screen::FaultMessage(outcome).c_str());
    return 1;
  }

  const std::string error = screen::SaveImageFile(output, surface);
  if (!error.empty()) {
    std::fprintf(stderr, "lvx2bmp: cannot write '%s': %s\n", output.c_str(), error.c_str());
    return 2;
  }
  return 0;
}
