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
#include "picture/gif_writer.h"
#include "screen/frames.h"
#include "screen/geometry.h"
#include "screen/image_file.h"
#include "screen/renderer.h"
#include "tools/cli.h"
#include "tools/words.h"

namespace {

// The limit for one input, 16 MiB; a text is read whole before any frame is drawn.
constexpr std::size_t kMaxInputBytes = 16 * 1024 * 1024;

// The numbers given here are checked in TakeOption, which words its own messages, so the two have
// to be changed together.
constexpr const char* kUsage =
    "usage: lvx2bmp [OPTION]... INPUT OUTPUT\n"
    "       lvx2bmp [OPTION]... -o DIR INPUT...\n"
    "Draws dot-pattern text as the Q_LVX window shows it and saves the picture.\n"
    "INPUT - reads standard input; OUTPUT - writes standard output.\n"
    "\n"
    "  -s, --scale=F          enlargement 1 to 4 (default 2)\n"
    "  -b, --back=COLOUR      background, #RRGGBB or a settings-file colour value\n"
    "  -w, --word=COLOUR      dot colour, the same forms\n"
    "  -f, --format=FORMAT    bmp, png or gif (default: OUTPUT's extension; bmp with\n"
    "                         -o or -); gif is the frames as a looping animation\n"
    "  -d, --depth=BITS       1 (two-colour palette, the default) or 24\n"
    "  -n, --frame=WHICH      draw frame N, lines 6N-5 to 6N (default 1); with --sheet\n"
    "                         or gif also all (the default) or a range A-B\n"
    "  -S, --sheet=COLUMNS    draw every frame, COLUMNS to a row, as one sprite sheet\n"
    "  -r, --rate=FPS         animation frames a second, 1 to 50 (default 10)\n"
    "  -D, --delay=MS         or each frame's time, 20 to 655350 ms; equal frames in a\n"
    "                         row are one GIF frame of their time together\n"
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
    // The $ form is read as hexadecimal with red on top, while a ColorValue has blue on top, so
    // red and blue change places and green stays. "#FF8000" is read as 0xFF8000 and becomes
    // 0x0080FF.
    auto rgb = common::ParseIniInteger(std::string("$") + std::string(text.substr(1)));
    if (!rgb) return false;
    const auto v = static_cast<std::uint32_t>(*rgb);
    out = static_cast<screen::ColorValue>(((v & 0xFF) << 16) | (v & 0xFF00) | (v >> 16));
    return true;
  }
  auto value = common::ParseIniInteger(text);
  // Three bytes at most, so 16777215 is the largest value. A refused text leaves out as it was.
  if (!value || *value < 0 || *value > 0xFFFFFF) return false;
  out = *value;
  return true;
}

struct Options {
  int factor = 2;
  screen::ImageOptions image;
  // Stays empty without --format and also for gif, which has its own flag. ConvertOne then goes by
  // that flag or by the output's name.
  std::optional<screen::ImageFormat> format;
  bool gif = false;  // --format=gif
  // Empty means the form with one INPUT and one OUTPUT; main chooses between the two forms by
  // this.
  std::string outputDir;
  std::optional<screen::FrameChoice> frames;  // --frame; none: frame 1, or all for a sheet or GIF
  int sheetColumns = 0;
  // The frame time when rate is 0; with a rate it is that time rounded to whole milliseconds.
  int delayMs = 100;
  int rate = 0;  // --rate, kept whole: a frame is 1000 / rate ms exactly
};

// A sprite sheet larger than this is refused: it is held whole.
constexpr long long kMaxSheetPixels = 50'000'000;

// A ".gif" name, in any letter case.
bool IsGifName(const std::string& path) {
  // A shorter name cannot end in the extension, and size() - 4 would wrap round to a huge
  // position.
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return end == ".gif";
}

// Draws input texts with one palette and one surface, reused from input to input. Convert reads
// the text and hands it to Single, Sheet or Animation; each of them has Choose pick the frames and
// Draw put them on the surface one at a time. Files wait in batch_, so Finish must follow the last
// Convert.
class Converter {
 public:
  // Keeps a reference to options, which must therefore outlive the converter. Colours and scale
  // are fixed here for all inputs. Scales are counted from 0, so factor 2 asks for scale 1.
  explicit Converter(const Options& options) : options_(options) {
    screen::CreateBmpPallet(pallet_, options.image.back, options.image.word);
    const screen::ScaleGeometry g = screen::GeometryForScale(options.factor - 1);
    surface_.resize(g.displayWidth, g.displayHeight);
  }

  // Draws input and writes or queues its picture; files queued in the batch
  // are put in place by Finish.
  Status Convert(const std::string& input, const std::string& output,
                 const screen::ImageOptions& image, bool gif) {
    // ConvertOne makes the same test earlier; for -o DIR it is made here, once the output's name
    // is known.
    if (cli::SameFile(input, output)) {
      return Report(kFailed, input, "is also the output " + output + "; nothing written");
    }
    const common::ReadResult read = common::ReadInputFile(input, kMaxInputBytes);
    if (read.error) return Report(kFailed, input, cli::EnglishReason(read.error));
    std::string bytes;
    // gif is asked first, so it wins over a sheet width. Each of the three either fills bytes and
    // returns kWritten or has already reported what went wrong.
    const Status drawn = gif                         ? Animation(input, read.bytes, bytes)
                         : options_.sheetColumns > 0 ? Sheet(input, read.bytes, image, bytes)
                                                     : Single(input, read.bytes, image, bytes);
    if (drawn != kWritten) return drawn;
    // The helpers do not report a failed encoding themselves; empty bytes are the sign of it.
    if (bytes.empty()) return Report(kFailed, output, "the image could not be encoded");
    // Standard output is written at once, but a file is only queued, so trouble in putting it in
    // place shows up later, in Finish.
    const std::string error =
        output == "-" ? cli::WriteToStdout(bytes) : cli::EnglishReason(batch_.Add(output, bytes));
    return error.empty() ? kWritten : Report(kFailed, output, error);
  }

  Status Finish() {
    Status status = kWritten;
    // The loop goes on after a failure, so that each file that could not be put in place is named;
    // one is enough for kFailed.
    for (const auto& failure : batch_.Commit())
      status = Report(kFailed, failure.path, cli::EnglishReason(failure.error));
    return status;
  }

 private:
  // Frame k (from 0) onto the surface; a faulty pair is reported by its line
  // in the whole text, and by its frame too when the text has several.
  Status Draw(const std::string& input, std::string_view text, const screen::FrameSpan& span,
              int k) {
    // DrawScreen gets this frame's part of the text alone, so the lines it reports count from the
    // frame's start.
    screen::ReadOutcome outcome = screen::DrawScreen(text.substr(span.begin, span.end - span.begin),
                                                     pallet_, options_.image.back, surface_);
    if (outcome.kind == screen::ReadOutcome::kComplete) return kWritten;
    if (outcome.kind == screen::ReadOutcome::kFault) outcome.line += screen::kFrameLines * k;
    const std::string frame = framed_ ? "frame " + std::to_string(k + 1) + ", " : "";
    return Report(kBadText, input, frame + cli::DotTextReason(text, outcome));
  }

  // The frames drawn: the one asked for (frame 1 by default), or for a sheet
  // or an animation every one by default. Their spans are found in one pass,
  // so that drawing thousands of frames stays linear in the text.
  std::optional<Status> Choose(const std::string& input, std::string_view text, bool every,
                               std::vector<screen::FrameSpan>& spans, int& first) {
    const screen::FrameChoice choice =
        options_.frames.value_or(every ? screen::FrameChoice::All() : screen::FrameChoice::One(1));
    // One picture has no room for several frames, so all or a range such as 2-4 is refused here,
    // before the text is searched and even if it holds a single frame.
    if (!every && (choice.kind == screen::FrameChoice::kAll || choice.first != choice.last)) {
      return Report(kFailed, input, "a picture is one frame; --sheet or gif draws several");
    }
    std::vector<screen::FrameSpan> all = screen::FrameSpans(text);
    // Set anew for each input and before the first Draw, which reads it to decide whether a
    // message names the frame.
    framed_ = all.size() > 1;
    const screen::ChosenFrames taken = screen::ChooseFrames(choice, static_cast<int>(all.size()));
    if (!taken) return Report(kBadText, input, cli::FramesReason(taken));
    // This is a warning: it is reported with kWritten and the result is dropped, so drawing goes
    // on and the exit status does not rise.
    if (taken.cut) Report(kWritten, input, cli::FramesCutWarning(static_cast<int>(all.size())));
    first = taken.first;
    // taken.first counts from 0: with first 2 and count 3 the spans 2, 3 and 4 are kept, which
    // messages call frames 3 to 5. The caller gets first too, so that Draw can number by the place
    // in the whole text.
    spans.assign(all.begin() + taken.first, all.begin() + taken.first + taken.count);
    return std::nullopt;
  }

  Status Single(const std::string& input, std::string_view text, const screen::ImageOptions& image,
                std::string& bytes) {
    std::vector<screen::FrameSpan> spans;
    int first = 0;
    if (const auto status = Choose(input, text, false, spans, first)) return *status;
    // The chosen frame is at index 0 of spans, while first is its place in the text; Draw needs
    // both.
    if (const Status s = Draw(input, text, spans[0], first); s != kWritten) return s;
    bytes = screen::EncodeImage(surface_, image);
    return kWritten;
  }

  // Every frame (or the one asked for) left to right, then row by row; the
  // cells past the last frame are the background.
  Status Sheet(const std::string& input, std::string_view text, const screen::ImageOptions& image,
               std::string& bytes) {
    std::vector<screen::FrameSpan> spans;
    int first = 0;
    if (const auto status = Choose(input, text, true, spans, first)) return *status;
    const int count = static_cast<int>(spans.size());
    // Never more columns than frames: --sheet 10 with 4 frames makes 4 columns and 1 row. Rows are
    // rounded up: 7 frames in 3 columns need (7 + 2) / 3 = 3 rows, the last with two cells left
    // over. The division relies on Choose having left at least one frame.
    const int columns = std::min(options_.sheetColumns, count);
    const int rows = (count + columns - 1) / columns;
    // 1LL makes the products 64 bits wide, so that a huge sheet is measured correctly and refused
    // before memory is taken for it. Past the test both sides fit the int that Raster takes.
    const long long w = 1LL * columns * surface_.width, h = 1LL * rows * surface_.height;
    if (w * h > kMaxSheetPixels) {
      return Report(kFailed, input,
                    "the sheet would be " + std::to_string(w) + " x " + std::to_string(h) +
                        " pixels, over 50 megapixels");
    }
    screen::Raster sheet(static_cast<int>(w), static_cast<int>(h),
                         screen::ToPixel(options_.image.back));
    for (int i = 0; i < count; ++i) {
      if (const Status s = Draw(input, text, spans[i], first + i); s != kWritten) return s;
      // With 3 columns, i = 5 goes to column 2 of row 1, both counted from 0. The place comes from
      // i and not from first + i, so that a range starts at the top left.
      const int x = i % columns * surface_.width, y = i / columns * surface_.height;
      for (int r = 0; r < surface_.height; ++r) {
        // The pixels must be copied now, because the next Draw uses the same surface.
        std::copy_n(surface_.row(r), surface_.width, sheet.row(y + r) + x);
      }
    }
    bytes = screen::EncodeImage(sheet, image);
    return kWritten;
  }

  // Equal frames in a row are one picture held: one GIF frame of their time
  // together (a few where that passes what one holds), each frame's end at
  // the exact running time, so that no rate drifts.
  Status Animation(const std::string& input, std::string_view text, std::string& bytes) {
    std::vector<screen::FrameSpan> spans;
    int first = 0;
    if (const auto status = Choose(input, text, true, spans, first)) return *status;
    const int count = static_cast<int>(spans.size());
    picture::AnimatedGifWriter writer(surface_.width, surface_.height, options_.image.back,
                                      options_.image.word, options_.delayMs);
    // The time is a fraction of milliseconds. At 30 frames a second it is 1000 / 30, so three
    // frames last 100 ms, where the rounded 33 in delayMs would make 99.
    const picture::FrameTime time = options_.rate > 0 ? picture::FrameTime{1000, options_.rate}
                                                      : picture::FrameTime{options_.delayMs, 1};
    screen::Raster held;
    // Where the current run began, counted among the chosen frames and not in the text, so the
    // time starts at 0 even for a later range.
    int from = 0;
    bool ok = true;
    // Adds held for the frames from up to, but not including, end. It sees held and from as they
    // are when it is called, so it must run before either changes. After a failed Add no more
    // frames are added.
    const auto put = [&](int end) {
      for (const int delayCs : picture::HeldDelaysCs(from, end, time))
        ok = ok && writer.Add(held, delayCs);
    };
    for (int i = 0; i < count && ok; ++i) {
      if (const Status s = Draw(input, text, spans[i], first + i); s != kWritten) return s;
      // For frames A, A, B: i = 0 starts a run, i = 1 is skipped, i = 2 writes A for 0 to 2 and
      // starts B. The first frame is not compared, as held is still empty then.
      if (i > 0 && surface_.pixels == held.pixels) continue;
      if (i > 0) put(i);
      held = surface_;
      from = i;
    }
    // The last run has no different frame after it to close it, so it is written here; in A, A, B
    // this is B, for 2 to 3.
    if (ok) put(count);
    bytes = writer.Finish();
    return kWritten;
  }

  const Options& options_;
  bool framed_ = false;  // the text being drawn holds more than one frame
  screen::Raster pallet_;
  // Has the size set by the scale and holds just the frame drawn last.
  screen::Raster surface_;
  common::AtomicWriteBatch batch_;
};

// One converter serves all inputs, so their files are put in place together after the last one. No
// output name is given to tell the format, so it is BMP unless --format says otherwise.
int ConvertAll(const Options& options, char** inputs, int count) {
  screen::ImageOptions image = options.image;
  image.format = options.format.value_or(screen::ImageFormat::kBmp);
  Converter converter(options);
  const Status status =
      cli::ConvertInto(kTool.name, options.outputDir, inputs, count,
                       options.gif                                 ? ".gif"
                       : image.format == screen::ImageFormat::kPng ? ".png"
                                                                   : ".bmp",
                       [&](const std::string& input, const std::string& output) {
                         return converter.Convert(input, output, image, options.gif);
                       });
  // Finish runs even when some inputs failed, because the pictures of the others are queued and
  // still have to be put in place.
  return Worse(status, converter.Finish());
}

int ConvertOne(const Options& options, const std::string& input, const std::string& output) {
  // Comes before the name is judged, so that giving the same file twice is reported as that and
  // not as a wrong extension.
  if (cli::SameFile(input, output)) {
    return Report(kFailed, input, "is also the output " + output + "; nothing written");
  }
  screen::ImageOptions image = options.image;
  bool gif = options.gif;
  if (options.format) {
    // Empty on purpose: --format=gif has settled the matter, and this branch keeps the name tests
    // below from running, so any output name will do.
    image.format = *options.format;
  } else if (gif) {
  } else if (const auto named = screen::FormatOfName(output)) {
    image.format = *named;
  } else if (IsGifName(output)) {
    gif = true;
  } else if (output != "-") {
    // Just a file name comes here; "-" has no extension to go by and keeps the format that image
    // already has.
    return UsageError(output, "give it a .bmp, .png or .gif name, or use --format");
  }
  // A picture is binary data, which a terminal would show as noise or take for control codes.
  if (output == "-" && ::isatty(STDOUT_FILENO)) {
    return Report(kFailed, output, "standard output is a terminal; redirect it to a file");
  }
  Converter converter(options);
  const Status status = converter.Convert(input, output, image, gif);
  return Worse(status, converter.Finish());
}

std::optional<int> TakeOption(Options& options, int letter, const std::string& value) {
  // A refused value returns the exit status to end with. Leaving the switch returns nothing, and
  // ReadOptions goes on to the next option.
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
      // Format and flag are both set afresh, so that the last --format counts: "-f gif -f png"
      // must not leave gif on.
      options.format.reset();
      options.gif = value == "gif";
      if (value == "bmp") {
        options.format = screen::ImageFormat::kBmp;
      } else if (value == "png") {
        options.format = screen::ImageFormat::kPng;
      } else if (!options.gif) {
        return UsageError("--format", "must be bmp, png or gif, not '" + value + "'");
      }
      break;
    case 'n':
      options.frames = screen::ParseFrameChoice(value);
      if (!options.frames) {
        return UsageError("--frame",
                          "'" + value + "' is not all, N or A-B (frames from 1, A <= B)");
      }
      break;
    case 'S':
      if (const auto n = cli::ParseInt(value, 1, screen::kMaxFrames)) {
        options.sheetColumns = *n;
      } else {
        return UsageError("--sheet", "must be 1 to " + std::to_string(screen::kMaxFrames) +
                                         ", not '" + value + "'");
      }
      break;
    case 'r':
      if (const auto rate = cli::ParseInt(value, 1, 50)) {
        // Adding half the divisor rounds to the nearest: 15 a second gives (1000 + 7) / 15 = 67
        // ms.
        options.delayMs = (1000 + *rate / 2) / *rate;
        options.rate = *rate;
      } else {
        return UsageError("--rate", "must be 1 to 50 frames a second, not '" + value + "'");
      }
      break;
    case 'D':
      if (const auto ms = cli::ParseInt(value, picture::kMinGifDelayMs, picture::kMaxGifDelayMs)) {
        options.delayMs = *ms;
        // Animation looks at rate first, so one left from an earlier --rate would hide this delay.
        options.rate = 0;
      } else {
        return UsageError("--delay", "must be 20 to 655350 milliseconds, not '" + value + "'");
      }
      break;
    case 'd': {
      const auto depth = cli::ParseInt(value, 1, 24);
      // An empty depth differs from both numbers, so text that is no number from 1 to 24 is
      // refused here too, and *depth below has a value.
      if (depth != 1 && depth != 24) {
        return UsageError("--depth", "must be 1 or 24, not '" + value + "'");
      }
      options.image.depth = *depth;
      break;
    }
    case 'o':
      // main takes an empty outputDir to mean that -o was not given, so an empty name must not get
      // through.
      if (value.empty()) return UsageError("--output-dir", "needs a folder");
      options.outputDir = value;
      break;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  // The letters are those TakeOption switches on: a new option needs an entry here and a case
  // there. Help and version are left to ReadOptions.
  static const option kOptions[] = {
      {"scale", required_argument, nullptr, 's'}, {"back", required_argument, nullptr, 'b'},
      {"word", required_argument, nullptr, 'w'},  {"format", required_argument, nullptr, 'f'},
      {"depth", required_argument, nullptr, 'd'}, {"output-dir", required_argument, nullptr, 'o'},
      {"frame", required_argument, nullptr, 'n'}, {"sheet", required_argument, nullptr, 'S'},
      {"rate", required_argument, nullptr, 'r'},  {"delay", required_argument, nullptr, 'D'},
  };
  Options options;
  if (const auto end =
          cli::ReadOptions(kTool, argc, argv, kOptions, [&](int letter, const std::string& value) {
            return TakeOption(options, letter, value);
          })) {
    return *end;
  }
  const int count = argc - optind;
  // With -o all operands are inputs, and argv + optind points at the first of them.
  if (!options.outputDir.empty()) {
    if (count < 1) return UsageError("-o", "expected at least one INPUT");
    return ConvertAll(options, argv + optind, count);
  }
  if (count != 2) return UsageError("", "expected INPUT and OUTPUT, or -o DIR INPUT...");
  return ConvertOne(options, argv[optind], argv[optind + 1]);
}
