// lvx2bmp: converts dot-pattern files into the picture the window would show,
// for scripts and pipelines. Links no toolkit so that it starts at once.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "common/file_io.h"
#include "common/ini_store.h"
#include "screen/geometry.h"
#include "screen/image_file.h"
#include "screen/renderer.h"
#include "tools/cli.h"

namespace {

constexpr std::size_t kMaxInputBytes = 16 * 1024 * 1024;

constexpr const char* kUsage =
    "usage: lvx2bmp [OPTION]... INPUT OUTPUT\n"
    "       lvx2bmp [OPTION]... -o DIR INPUT...\n"
    "Draws dot-pattern text as the Q_LVX window shows it and saves the picture.\n"
    "INPUT - reads standard input; OUTPUT - writes standard output.\n"
    "\n"
    "  -s, --scale=F          enlargement 1 to 4 (default 2)\n"
    "  -b, --back=COLOUR      background, #RRGGBB or a settings-file colour value\n"
    "  -w, --word=COLOUR      dot colour, the same forms\n"
    "  -f, --format=FORMAT    bmp or png (default: OUTPUT's extension; bmp with -o or -)\n"
    "  -d, --depth=BITS       1 (two-colour palette, the default) or 24\n"
    "  -o, --output-dir=DIR   write DIR/NAME.bmp (or .png) for every INPUT\n"
    "  -h, --help             show this help and exit\n"
    "  -V, --version          show the version and exit\n"
    "\n"
    "Exit status: 0 all written, 1 some text was empty or faulty, 2 usage or I/O error.\n";

using cli::kBadText;
using cli::kFailed;
using cli::kWritten;
using cli::Status;
using cli::Worse;

const cli::Tool kTool{"lvx2bmp", kUsage};

Status Report(Status status, const std::string& about, const std::string& what) {
  return cli::Report(kTool.name, status, about, what);
}

Status UsageError(const std::string& about, const std::string& what) {
  return cli::UsageError(kTool, about, what);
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

struct Options {
  int factor = 2;
  screen::ImageOptions image;
  std::optional<screen::ImageFormat> format;
  std::string outputDir;
};

class Converter {
 public:
  explicit Converter(const Options& options) : options_(options) {
    screen::CreateBmpPallet(pallet_, options.image.back, options.image.word);
    const screen::ScaleGeometry g = screen::GeometryForScale(options.factor - 1);
    surface_.resize(g.displayWidth, g.displayHeight);
  }

  // Draws input and writes or queues its picture; files queued in the batch
  // are put in place by Finish.
  Status Convert(const std::string& input, const std::string& output,
                 const screen::ImageOptions& image) {
    if (cli::SameFile(input, output)) {
      return Report(kFailed, input, "is also the output " + output + "; nothing written");
    }
    const common::ReadResult read = common::ReadInputFile(input, kMaxInputBytes);
    if (read.error) return Report(kFailed, input, common::EnglishReason(read.error));
    const screen::ReadOutcome outcome =
        screen::DrawScreen(read.bytes, pallet_, options_.image.back, surface_);
    if (outcome.kind != screen::ReadOutcome::kComplete) {
      return Report(kBadText, input, cli::DotTextReason(read.bytes, outcome));
    }
    const std::string bytes = screen::EncodeImage(surface_, image);
    if (bytes.empty()) return Report(kFailed, output, "the image could not be encoded");
    const std::string error = output == "-" ? cli::WriteToStdout(bytes)
                                            : common::EnglishReason(batch_.Add(output, bytes));
    return error.empty() ? kWritten : Report(kFailed, output, error);
  }

  Status Finish() {
    Status status = kWritten;
    for (const auto& failure : batch_.Commit())
      status = Report(kFailed, failure.path, common::EnglishReason(failure.error));
    return status;
  }

 private:
  const Options& options_;
  screen::Raster pallet_;
  screen::Raster surface_;
  common::AtomicWriteBatch batch_;
};

int ConvertAll(const Options& options, char** inputs, int count) {
  screen::ImageOptions image = options.image;
  image.format = options.format.value_or(screen::ImageFormat::kBmp);
  Converter converter(options);
  const Status status =
      cli::ConvertInto(kTool.name, options.outputDir, inputs, count,
                       image.format == screen::ImageFormat::kPng ? ".png" : ".bmp",
                       [&](const std::string& input, const std::string& output) {
                         return converter.Convert(input, output, image);
                       });
  return Worse(status, converter.Finish());
}

int ConvertOne(const Options& options, const std::string& input, const std::string& output) {
  if (cli::SameFile(input, output)) {
    return Report(kFailed, input, "is also the output " + output + "; nothing written");
  }
  screen::ImageOptions image = options.image;
  if (options.format) {
    image.format = *options.format;
  } else if (const auto named = screen::FormatOfName(output)) {
    image.format = *named;
  } else if (output != "-") {
    return UsageError(output, "give it a .bmp or .png name, or use --format");
  }
  if (output == "-" && ::isatty(STDOUT_FILENO)) {
    return Report(kFailed, output, "standard output is a terminal; redirect it to a file");
  }
  Converter converter(options);
  const Status status = converter.Convert(input, output, image);
  return Worse(status, converter.Finish());
}

std::optional<int> TakeOption(Options& options, int letter, const std::string& value) {
  switch (letter) {
    case 's':
      if (const auto factor = cli::ParseInt(value, 1, 4)) {
        options.factor = *factor;
      } else {
        return UsageError("--scale", "must be 1, 2, 3 or 4, not '" + value + "'");
      }
      break;
    case 'b':
    case 'w':
      if (!ParseColour(value, letter == 'b' ? options.image.back : options.image.word)) {
        return UsageError(letter == 'b' ? "--back" : "--word",
                          "'" + value + "' is not a colour (#RRGGBB or 0 to 16777215)");
      }
      break;
    case 'f':
      if (value == "bmp") {
        options.format = screen::ImageFormat::kBmp;
      } else if (value == "png") {
        options.format = screen::ImageFormat::kPng;
      } else {
        return UsageError("--format", "must be bmp or png, not '" + value + "'");
      }
      break;
    case 'd': {
      const auto depth = cli::ParseInt(value, 1, 24);
      if (depth != 1 && depth != 24) {
        return UsageError("--depth", "must be 1 or 24, not '" + value + "'");
      }
      options.image.depth = *depth;
      break;
    }
    case 'o':
      if (value.empty()) return UsageError("--output-dir", "needs a folder");
      options.outputDir = value;
      break;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  static const option kOptions[] = {
      {"scale", required_argument, nullptr, 's'}, {"back", required_argument, nullptr, 'b'},
      {"word", required_argument, nullptr, 'w'},  {"format", required_argument, nullptr, 'f'},
      {"depth", required_argument, nullptr, 'd'}, {"output-dir", required_argument, nullptr, 'o'},
  };
  Options options;
  if (const auto end =
          cli::ReadOptions(kTool, argc, argv, kOptions, [&](int letter, const std::string& value) {
            return TakeOption(options, letter, value);
          })) {
    return *end;
  }
  const int count = argc - optind;
  if (!options.outputDir.empty()) {
    if (count < 1) return UsageError("-o", "expected at least one INPUT");
    return ConvertAll(options, argv + optind, count);
  }
  if (count != 2) return UsageError("", "expected INPUT and OUTPUT, or -o DIR INPUT...");
  return ConvertOne(options, argv[optind], argv[optind + 1]);
}
