// img2lvx: turns a picture file into dot-pattern text for the 144 x 48 screen,
// by the same decoder and conversion as the window's import dialog. Links no
// toolkit so that it starts at once.
#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/file_io.h"
#include "common/ini_store.h"
#include "picture/picture.h"
#include "tools/cli.h"

namespace {

constexpr const char* kUsage =
    "usage: img2lvx [--fit|--fill|--crop X,Y] [--threshold N|auto]\n"
    "               [--dither none|fs|ordered|atkinson] [--invert]\n"
    "               [--brightness N] [--contrast N] [--gamma G] IN OUT\n"
    "  -f, --fit              scale the whole picture into the screen, centred (default)\n"
    "  -F, --fill             cover the whole screen, cutting off the overhang evenly\n"
    "  -c, --crop X,Y         take the picture 1:1, from pixel X,Y at the top left\n"
    "  -t, --threshold N      a level (0 black to 255 white) below N is a dot (default 128)\n"
    "  -t, --threshold auto   choose N from the picture (Otsu's method)\n"
    "  -d, --dither MODE      none (default), fs (Floyd-Steinberg), ordered (Bayer 4 x 4)\n"
    "                         or atkinson\n"
    "  -i, --invert           light parts become the dots\n"
    "  -b, --brightness N     -100 to 100, added to the levels before the threshold (0)\n"
    "  -C, --contrast N       -100 to 100, the levels spread from or to mid grey (0)\n"
    "  -g, --gamma G          0.1 to 10, above 1 lightens the mid greys (1)\n"
    "IN is a PNG, BMP, GIF, JPEG, WebP, PNM or TGA picture; OUT receives six lines of\n"
    "288 hexadecimal characters. Either may be - for standard input or output.\n"
    "  -h, --help             show this help and exit\n"
    "  -V, --version          show the version and exit\n";

// A decimal number from 0.1 to 10 with at most three decimals ("2.2").
bool ParseGamma(std::string_view text, double& out) {
  int thousandths = 0, digits = 0;
  const std::size_t point = text.find('.');
  const auto whole = cli::ParseInt(text.substr(0, point), 0, 10);
  if (!whole || text[0] == '-' || text[0] == '+') return false;
  if (point != std::string_view::npos) {
    const std::string_view fraction = text.substr(point + 1);
    if (fraction.empty() || fraction.size() > 3) return false;
    for (char c : fraction) {
      if (c < '0' || c > '9') return false;
      thousandths = thousandths * 10 + (c - '0');
      ++digits;
    }
    for (; digits < 3; ++digits) thousandths *= 10;
  }
  const int value = *whole * 1000 + thousandths;
  if (value < 100 || value > 10000) return false;
  out = value / 1000.0;
  return true;
}

int UsageError(const std::string& why) {
  std::fprintf(stderr, "img2lvx: %s (see img2lvx --help)\n", why.c_str());
  return 2;
}

int FileError(const std::string& file, const std::string& why) {
  std::fprintf(stderr, "img2lvx: %s: %s\n", file.c_str(), why.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  screen::PlaceOptions place;
  screen::DotOptions dots;

  enum {
    kFit = 'f',
    kFill = 'F',
    kCrop = 'c',
    kThreshold = 't',
    kDither = 'd',
    kInvert = 'i',
    kBrightness = 'b',
    kContrast = 'C',
    kGamma = 'g'
  };
  static const option kOptions[] = {
      {"fit", no_argument, nullptr, kFit},
      {"fill", no_argument, nullptr, kFill},
      {"crop", required_argument, nullptr, kCrop},
      {"threshold", required_argument, nullptr, kThreshold},
      {"dither", required_argument, nullptr, kDither},
      {"invert", no_argument, nullptr, kInvert},
      {"brightness", required_argument, nullptr, kBrightness},
      {"contrast", required_argument, nullptr, kContrast},
      {"gamma", required_argument, nullptr, kGamma},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;  // our own one-line messages instead of getopt's
  for (;;) {
    const int c = getopt_long(argc, argv, "fFc:t:d:ib:C:g:hV", kOptions, nullptr);
    if (c == -1) break;
    const std::string value = optarg ? optarg : "";
    switch (c) {
      case 'h':
        return cli::WriteInfo("img2lvx", kUsage);
      case 'V':
        return cli::WriteInfo("img2lvx", cli::VersionText("img2lvx", false));
      case kFit:
        place.placement = screen::Placement::kFit;
        break;
      case kFill:
        place.placement = screen::Placement::kFill;
        break;
      case kCrop: {
        const std::size_t comma = value.find(',');
        const auto x = cli::ParseInt(std::string_view(value).substr(0, comma), 0, 1 << 30);
        const auto y = comma == std::string::npos
                           ? std::nullopt
                           : cli::ParseInt(std::string_view(value).substr(comma + 1), 0, 1 << 30);
        if (!x || !y) {
          return UsageError("--crop: '" + value + "' is not X,Y (two whole numbers from 0)");
        }
        place.cropX = *x;
        place.cropY = *y;
        place.placement = screen::Placement::kCrop;
        break;
      }
      case kThreshold:
        if (value == "auto") {
          dots.autoThreshold = true;
        } else if (const auto level = cli::ParseInt(value, 0, 255)) {
          dots.threshold = *level;
          dots.autoThreshold = false;
        } else {
          return UsageError("--threshold: '" + value + "' is not 0 to 255 or auto");
        }
        break;
      case kDither: {
        const int dither = common::WordIndex(value, screen::kDitherWords, -1);
        if (dither < 0) {
          return UsageError("--dither: '" + value + "' is not none, fs, ordered or atkinson");
        }
        dots.dither = static_cast<screen::Dither>(dither);
        break;
      }
      case kBrightness:
      case kContrast: {
        const auto level = cli::ParseInt(value, -100, 100);
        if (!level) {
          return UsageError(std::string(c == kBrightness ? "--brightness" : "--contrast") + ": '" +
                            value + "' is not -100 to 100");
        }
        (c == kBrightness ? dots.brightness : dots.contrast) = *level;
        break;
      }
      case kGamma:
        if (!ParseGamma(value, dots.gamma)) {
          return UsageError("--gamma: '" + value + "' is not a number from 0.1 to 10");
        }
        break;
      case kInvert:
        dots.invert = true;
        break;
      default:
        for (const option& o : kOptions) {
          if (o.name && o.val == optopt) {
            return UsageError("--" + std::string(o.name) +
                              (o.has_arg ? " needs a value" : " takes no value"));
          }
        }
        if (optopt > 0) return UsageError(std::string("unknown option '-") + char(optopt) + "'");
        return UsageError("unknown option '" + std::string(argv[optind - 1]) + "'");
    }
  }
  if (argc - optind != 2) return UsageError("expected IN and OUT");
  const std::string input = argv[optind], output = argv[optind + 1];

  if (cli::SameFile(input, output)) {
    return FileError(input, "is also the output " + output + "; nothing written");
  }
  const common::ReadResult read = common::ReadInputFile(input, screen::kMaxPictureFileBytes);
  if (read.error) return FileError(input, common::EnglishReason(read.error));
  const screen::PlaceResult placed = screen::PlaceFile(read.bytes, place);
  if (placed.error) return FileError(input, common::EnglishReason(placed.error));

  const std::string text = screen::DotsToText(screen::ToDots(placed.grey, dots));
  if (output == "-") {
    if (!cli::WriteToStdout(text).empty()) {
      return FileError(output, "cannot write to standard output");
    }
    return 0;
  }
  const common::Error error = common::WriteFileAtomically(output, text);
  if (error) return FileError(output, common::EnglishReason(error));
  return 0;
}
