// img2lvx: turns a picture file into dot-pattern text for the 144 x 48 screen,
// by the same decoder and conversion as the window's import dialog. Links no
// toolkit so that it starts at once.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "choices/import_settings.h"
#include "common/file_io.h"
#include "picture/animation.h"
#include "picture/picture.h"
#include "picture/video.h"
#include "tools/cli.h"
#include "tools/words.h"

namespace {

// The ranges printed here are enforced in ParseGamma, TakeLevels and main with numbers of their
// own, so a changed limit must be changed here, at its check and in the error text beside that
// check.
constexpr const char* kUsage =
    "usage: img2lvx [--fit|--fill|--crop X,Y] [--threshold N|auto]\n"
    "               [--dither none|fs|ordered|atkinson] [--invert]\n"
    "               [--brightness N] [--contrast N] [--gamma G] [--all-frames]\n"
    "               [--rate FPS] [--start T] [--end T|--duration T] [--steady]\n"
    "               IN OUT\n"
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
    "  -a, --all-frames       every frame of an animated GIF or WebP, each a frame of\n"
    "                         six lines (lines 6k+1 to 6k+6 for frame k)\n"
    "  -r, --rate FPS         1 to 60: every frame (as -a), each repeated for as many\n"
    "                         frames at FPS a second as its delay lasts, at least once\n"
    "                         (at 10, 100 ms is one frame and 250 ms three)\n"
    "IN is a PNG, BMP, GIF, JPEG, WebP, PNM, video or TGA picture; OUT receives\n"
    "six lines of 288 hexadecimal characters (the picture as it first shows).\n"
    "Either may be - for standard input or output.\n"
    "IN may also be a video (MP4, MOV, MKV, WebM, AVI, any codec FFmpeg reads): OUT\n"
    "then receives a frame for each tick of the rate over the range, the frame the\n"
    "video shows at that moment, FPS ticks a second (--rate; default the video's own\n"
    "rate, at most 30). T is seconds (12.5) or m:ss.fff (1:05.250).\n"
    "  -s, --start T          for a video, where the range starts (default 0)\n"
    "  -e, --end T            for a video, where it ends (default the video's end)\n"
    "  -D, --duration T       for a video, how long it lasts (instead of --end)\n"
    "  -S, --steady           for a video, a dot keeps its state from the last frame\n"
    "                         unless its level moved clearly past the threshold, so\n"
    "                         still parts keep their pattern\n"
    "  -h, --help             show this help and exit\n"
    "  -V, --version          show the version and exit\n";

// A decimal number from 0.1 to 10 with at most three decimals ("2.2").
bool ParseGamma(std::string_view text, double& out) {
  // The value is built as a whole count of thousandths, so that the range test is exact and only
  // the last step makes a double. For "2.2" the whole part is 2 and the fraction 2, which the
  // padding makes 200; 2 * 1000 + 200 = 2200 then gives 2.2.
  int thousandths = 0, digits = 0;
  const std::size_t point = text.find('.');
  const auto whole = cli::ParseInt(text.substr(0, point), 0, 10);
  // An empty text stops at !whole, before text[0] is read. The sign test is for "-0.5": its whole
  // part could count as 0 and the minus would be lost.
  if (!whole || text[0] == '-' || text[0] == '+') return false;
  if (point != std::string_view::npos) {
    const std::string_view fraction = text.substr(point + 1);
    // "2." is refused, and at most three digits keep thousandths below 1000, so that the fraction
    // cannot spill into the whole part.
    if (fraction.empty() || fraction.size() > 3) return false;
    for (char c : fraction) {
      if (c < '0' || c > '9') return false;
      thousandths = thousandths * 10 + (c - '0');
      ++digits;
    }
    // Missing decimals count as zeros: "1.05" leaves 5 after two digits and one more turn makes it
    // 50. Without this 1.05 would be read as 1.005.
    for (; digits < 3; ++digits) thousandths *= 10;
  }
  const int value = *whole * 1000 + thousandths;
  // The whole part alone lets 0 and 10 through, so the exact ends are settled here: 0.09 gives 90
  // and 10.001 gives 10001, both refused. On a refusal out keeps its old value.
  if (value < 100 || value > 10000) return false;
  out = value / 1000.0;
  return true;
}

const cli::Tool kTool{"img2lvx", kUsage, false};

// A status returned from here by an option handler goes back through ReadOptions to main and ends
// the program.
int UsageError(const std::string& about, const std::string& what) {
  return cli::UsageError(kTool, about, what);
}

int FileError(const std::string& file, const std::string& why) {
  return cli::Report(kTool.name, cli::kFailed, file, why);
}

// Each value is the long option's val and its short letter at once, so all must differ, and case
// counts: 'c' is crop but 'C' contrast, 'd' dither but 'D' duration. The letters h and V belong to
// ReadOptions.
enum {
  kFit = 'f',
  kFill = 'F',
  kCrop = 'c',
  kThreshold = 't',
  kDither = 'd',
  kInvert = 'i',
  kBrightness = 'b',
  kContrast = 'C',
  kGamma = 'g',
  kAllFrames = 'a',
  kRate = 'r',
  kStart = 's',
  kEnd = 'e',
  kDuration = 'D',
  kSteady = 'S'
};

// What a video takes besides the picture options: its range and steadiness.
struct VideoChoice {
  // An endMs below 0 means that no end was given; main tests for that.
  picture::VideoRange range;
  // -1 stands for not given. 0 is a value the user can type, which main refuses, so the two must
  // stay apart.
  long long durationMs = -1;
  bool steady = false;
  // Lets Convert refuse these options for a picture even when a value changes nothing, as with
  // --start 0.
  bool given = false;  // any of them was given
};

// Every tick's dots as text, or the first fault.
std::optional<std::string> VideoText(const std::string& input, picture::VideoFile& video,
                                     const common::Error& opened,
                                     const picture::PlaceOptions& place,
                                     const picture::DotOptions& dots, const VideoChoice& choice,
                                     int rate, int& status) {
  // The caller opens the video and passes the result in, so that both ways of opening it, by name
  // and from bytes, have their failure reported here.
  if (opened) {
    status = FileError(input, cli::EnglishReason(opened));
    return std::nullopt;
  }
  picture::VideoRange range = choice.range;
  range.rate = rate;
  // The duration becomes an end only now, with all options read, so --start may come after
  // --duration: a start of 2000 and a duration of 1500 give an end of 3500. main has refused --end
  // beside --duration, so no given end is overwritten.
  if (choice.durationMs >= 0) range.endMs = range.startMs + choice.durationMs;
  const picture::VideoTicks ticks = video.Plan(range);
  const picture::VideoDots made = picture::VideoToDots(video, ticks, place, dots, choice.steady);
  if (made.error) {
    status = FileError(input, cli::EnglishReason(made.error));
    return std::nullopt;
  }
  std::string text;
  // Room for six lines of 288 characters with two to spare on each, 1740 a frame. It just saves
  // regrowing the text, which may turn out longer or shorter.
  text.reserve(made.frames.size() * 6 * 290);
  for (const screen::DotScreen& frame : made.frames) text += screen::DotsToText(frame);
  return text;
}

// --crop X,Y.
std::optional<int> TakeCrop(picture::PlaceOptions& place, const std::string& value) {
  const std::size_t comma = value.find(',');
  const auto x = cli::ParseInt(std::string_view(value).substr(0, comma), 0, 1 << 30);
  // Without a comma, comma + 1 would wrap to 0 and the whole text would be read again as Y, so
  // that "5" would pass as 5,5.
  const auto y = comma == std::string::npos
                     ? std::nullopt
                     : cli::ParseInt(std::string_view(value).substr(comma + 1), 0, 1 << 30);
  if (!x || !y)
    return UsageError("--crop", "'" + value + "' is not X,Y (two whole numbers from 0)");
  // place is left alone until both numbers are good. --fit, --fill and --crop set the same
  // placement, so the last one given wins.
  place.cropX = *x;
  place.cropY = *y;
  place.placement = picture::Placement::kCrop;
  return std::nullopt;
}

// How the levels become dots: threshold, dithering, levels, inversion.
std::optional<int> TakeLevels(picture::DotOptions& dots, int letter, const std::string& value) {
  // No default is needed: main handles its own letters first and passes on just the ones listed
  // here.
  switch (letter) {
    case kThreshold:
      if (value == "auto") {
        dots.autoThreshold = true;
      } else if (const auto level = cli::ParseInt(value, 0, 255)) {
        // A number also switches auto off, so that in "-t auto -t 90" the later option decides.
        dots.threshold = *level;
        dots.autoThreshold = false;
      } else {
        return UsageError("--threshold", "'" + value + "' is not 0 to 255 or auto");
      }
      break;
    case kDither:
      if (const auto dither = choices::ChoiceOfWord(choices::kDithers, value)) {
        dots.dither = *dither;
      } else {
        return UsageError("--dither", "'" + value + "' is not none, fs, ordered or atkinson");
      }
      break;
    case kBrightness:
    case kContrast:
      // Brightness and contrast share range and parsing; the letter picks the field to set or, on
      // a refusal, the option to name.
      if (const auto level = cli::ParseInt(value, -100, 100)) {
        (letter == kBrightness ? dots.brightness : dots.contrast) = *level;
      } else {
        return UsageError(letter == kBrightness ? "--brightness" : "--contrast",
                          "'" + value + "' is not -100 to 100");
      }
      break;
    case kGamma:
      if (!ParseGamma(value, dots.gamma)) {
        return UsageError("--gamma", "'" + value + "' is not a number from 0.1 to 10");
      }
      break;
    case kInvert:
      dots.invert = true;
      break;
  }
  return std::nullopt;
}

// The dots as text: the picture as it first shows, or every frame.
std::optional<std::string> Text(const std::string& input, std::string_view bytes,
                                const picture::PlaceOptions& place, const picture::DotOptions& dots,
                                bool allFrames, int rate, int& status) {
  if (!allFrames) {
    const picture::PlaceResult placed = picture::PlaceFile(bytes, place);
    if (placed.error) {
      status = FileError(input, cli::EnglishReason(placed.error));
      return std::nullopt;
    }
    return screen::DotsToText(picture::ToDots(placed.grey, dots));
  }
  const picture::AnimationDots frames = picture::AnimationToDots(bytes, place, dots);
  if (frames.error) {
    status = FileError(input, cli::EnglishReason(frames.error));
    return std::nullopt;
  }
  std::vector<screen::DotScreen> held;
  // A rate of 0 means that each frame is written once, whatever its delay. Repeating frames can
  // fail by itself, after the picture was read well, so it has its own error check.
  if (rate > 0) {
    picture::HeldFrames repeated = picture::HoldAtRate(frames, rate);
    if (repeated.error) {
      status = FileError(input, cli::EnglishReason(repeated.error));
      return std::nullopt;
    }
    held = std::move(repeated.frames);
  }
  // held is filled only when there is a rate, so this must use the same test as above; otherwise
  // the text could come out empty.
  const std::vector<screen::DotScreen>& written = rate > 0 ? held : frames.frames;
  std::string text;
  text.reserve(written.size() * 6 * 290);
  for (const screen::DotScreen& frame : written) text += screen::DotsToText(frame);
  return text;
}

// Reads the picture, places it and writes its dots as text.
int Convert(const std::string& input, const std::string& output, const picture::PlaceOptions& place,
            const picture::DotOptions& dots, bool allFrames, int rate, const VideoChoice& choice) {
  // Comes before any reading or writing, since the output replaces the whole file at the end and
  // the input would be gone.
  if (cli::SameFile(input, output)) {
    return FileError(input, "is also the output " + output + "; nothing written");
  }
  int status = cli::kWritten;
  std::optional<std::string> made;
  picture::VideoFile video;
  common::ReadResult read;
  // A video file is read as the libraries need it, not whole: it may be far
  // larger than any picture.
  if (input != "-" && picture::FileLooksLikeVideo(input)) {
    const common::Error opened = video.Open(input);
    made = VideoText(input, video, opened, place, dots, choice, rate, status);
  } else {
    // Pictures and all of standard input are read whole, up to this limit. A video piped in can
    // only be recognised by its bytes, so it is bound by the limit as well, unlike one opened by
    // name.
    read = common::ReadInputFile(input, picture::kMaxPictureFileBytes);
    if (read.error) return FileError(input, cli::EnglishReason(read.error));
    if (picture::LooksLikeVideo(read.bytes)) {
      const common::Error opened = video.OpenBytes(read.bytes);
      made = VideoText(input, video, opened, place, dots, choice, rate, status);
    } else if (choice.given) {
      // The input has turned out to be no video, so a range or --steady would have no effect; that
      // is refused rather than passed over in silence.
      return UsageError("", "--start, --end, --duration and --steady take a video");
    } else {
      made = Text(input, read.bytes, place, dots, allFrames, rate, status);
    }
  }
  // Without a text, the helper has already printed its message and set status. Nothing has been
  // written yet, so an existing output file stays as it was.
  if (!made) return status;
  const std::string& text = *made;
  if (output == "-") {
    if (!cli::WriteToStdout(text).empty()) {
      return FileError(output, "cannot write to standard output");
    }
    return cli::kWritten;
  }
  const common::Error error = common::WriteFileAtomically(output, text);
  if (error) return FileError(output, cli::EnglishReason(error));
  return cli::kWritten;
}

}  // namespace

int main(int argc, char** argv) {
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
      {"all-frames", no_argument, nullptr, kAllFrames},
      {"rate", required_argument, nullptr, kRate},
      {"start", required_argument, nullptr, kStart},
      {"end", required_argument, nullptr, kEnd},
      {"duration", required_argument, nullptr, kDuration},
      {"steady", no_argument, nullptr, kSteady},
  };
  picture::PlaceOptions place;
  picture::DotOptions dots;
  bool allFrames = false;
  int rate = 0;  // none: each frame once, as ever
  VideoChoice video;
  // Stores each option as it comes. Checks that compare two options wait until all are read,
  // because the user may give them in any order.
  const auto take = [&](int letter, const std::string& value) -> std::optional<int> {
    if (letter == kSteady) {
      video.steady = video.given = true;
      return std::nullopt;
    }
    if (letter == kStart || letter == kEnd || letter == kDuration) {
      const char* name = letter == kStart ? "--start" : letter == kEnd ? "--end" : "--duration";
      const auto ms = picture::ParseVideoTime(value);
      if (!ms) return UsageError(name, "'" + value + "' is not seconds (12.5) or m:ss.fff");
      if (letter == kStart) video.range.startMs = *ms;
      if (letter == kEnd) video.range.endMs = *ms;
      if (letter == kDuration) video.durationMs = *ms;
      video.given = true;
      return std::nullopt;
    }
    if (letter == kAllFrames) {
      allFrames = true;
      return std::nullopt;
    }
    if (letter == kRate) {
      const auto fps = cli::ParseInt(value, 1, 60);
      if (!fps) return UsageError("--rate", "'" + value + "' is not 1 to 60 frames a second");
      rate = *fps;
      // For an animation a rate makes sense only with every frame, so it implies --all-frames. For
      // a video Convert passes on the rate alone and allFrames plays no part.
      allFrames = true;
      return std::nullopt;
    }
    if (letter == kFit || letter == kFill) {
      place.placement = letter == kFit ? picture::Placement::kFit : picture::Placement::kFill;
      return std::nullopt;
    }
    return letter == kCrop ? TakeCrop(place, value) : TakeLevels(dots, letter, value);
  };
  if (const auto end = cli::ReadOptions(kTool, argc, argv, kOptions, take)) return *end;
  // After the options optind is the index of the first operand, so the difference is the number of
  // operands.
  if (argc - optind != 2) return UsageError("", "expected IN and OUT");
  // Negative marks each of the two as not given, so this holds just when both were.
  if (video.range.endMs >= 0 && video.durationMs >= 0) {
    return UsageError("--duration", "give --end or --duration, not both");
  }
  // Needs the final start, so it cannot be done in take: "--end 5 --start 8" gives 5000 and 8000
  // and is refused here. An end equal to the start is refused too, as the range would be empty.
  if (video.range.endMs >= 0 && video.range.endMs <= video.range.startMs) {
    return UsageError("--end", "the end must come after the start");
  }
  if (video.durationMs == 0) return UsageError("--duration", "the duration must be above 0");
  return Convert(argv[optind], argv[optind + 1], place, dots, allFrames, rate, video);
}
