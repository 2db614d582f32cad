// lvx2code: writes the dots of dot-pattern text as C, assembler or BASIC data
// for a program of one's own, and with -r reads such code back into
// dot-pattern text. Links no toolkit so that it starts at once.
#include <getopt.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "code/import.h"
#include "common/file_io.h"
#include "tools/cli.h"
#include "tools/code_reason.h"

namespace {

constexpr std::size_t kMaxInputBytes = 16 * 1024 * 1024;

constexpr const char* kUsage =
    "usage: lvx2code [OPTION]... INPUT OUTPUT\n"
    "       lvx2code [OPTION]... -o DIR INPUT...\n"
    "       lvx2code -r [OPTION]... INPUT OUTPUT\n"
    "Writes the dots of dot-pattern text as C, assembler or BASIC data, or reads\n"
    "such code back into dot-pattern text (-r).\n"
    "INPUT - reads standard input; OUTPUT - writes standard output.\n"
    "\n"
    "  -f, --format=FORMAT     c, asm, basic or text (default: OUTPUT's extension, else c);\n"
    "                          with -r also list, and the default is to recognise it\n"
    "  -a, --dialect=DIALECT   gnu (.byte 0x3C, the default), db-h (DB 03CH),\n"
    "                          db-dollar (DB $3C) or defb (DEFB &3C)\n"
    "  -n, --name=NAME         the C array's name or the assembler label (default dots)\n"
    "  -x, --columns=X0[-X1]   columns 0 to 143 (default all)\n"
    "  -b, --bands=B0[-B1]     bands of 8 dot rows, 0 to 5 (default all)\n"
    "  -R, --rect=X0,Y0,X1,Y1  a rectangle of dots; the bands it touches are written,\n"
    "                          the dots outside it off\n"
    "  -l, --per-line=N        bytes per line, 1 to 255 (default 16)\n"
    "  -L, --first-line=N      BASIC's first line number (default 1000)\n"
    "  -S, --step=N            BASIC's line number step (default 10)\n"
    "  -d, --decimal           BASIC values in decimal; with -r, a list's bare numbers\n"
    "  -m, --msb-top           bit 7 is a column's top dot (default bit 0, as the screen)\n"
    "  -i, --invert            dots off and the rest on\n"
    "  -N, --no-comment        no comment giving the size (a REM line in BASIC)\n"
    "  -r, --reverse           read code, dot-pattern text or a list of numbers back\n"
    "  -w, --width=N           with -r: the width in columns where the code does not say\n"
    "  -o, --output-dir=DIR    write DIR/NAME.c (.s, .bas or .lxv) for every INPUT\n"
    "  -h, --help              show this help and exit\n"
    "  -V, --version           show the version and exit\n"
    "\n"
    "Exit status: 0 all written, 1 some text or code was empty or faulty, 2 usage or I/O "
    "error.\n";

using cli::kBadText;
using cli::kFailed;
using cli::kWritten;
using cli::Status;
using cli::Worse;

Status Report(Status status, const std::string& about, const std::string& what) {
  return cli::Report("lvx2code", status, about, what);
}

Status UsageError(const std::string& about, const std::string& what) {
  return Report(kFailed, about, what + " (see lvx2code --help)");
}

struct Options {
  screen::CodeOptions code;
  bool formatGiven = false;
  screen::CodeRegion region;
  bool reverse = false;
  screen::CodeReadOptions read;
  std::string outputDir;
};

const char* const kFormats[] = {"c", "asm", "basic", "text", "list"};
const char* const kDialects[] = {"gnu", "db-h", "db-dollar", "defb"};
const char* const kExtensions[] = {".c", ".s", ".bas", ".lxv"};

template <std::size_t N>
int IndexOf(const std::string& word, const char* const (&words)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (word == words[i]) return static_cast<int>(i);
  }
  return -1;
}

// The format an output's name suggests; C for any other.
screen::CodeFormat FormatOfName(const std::string& path) {
  const auto dot = path.find_last_of("./");
  const std::string ext = dot == std::string::npos || path[dot] == '/' ? "" : path.substr(dot);
  if (ext == ".s" || ext == ".S" || ext == ".asm" || ext == ".inc") return screen::CodeFormat::kAsm;
  if (ext == ".bas" || ext == ".BAS") return screen::CodeFormat::kBasic;
  if (ext == ".lxv" || ext == ".txt") return screen::CodeFormat::kDotText;
  return screen::CodeFormat::kC;
}

// "A" or "A-B" within [0, high].
bool ParseRange(const std::string& text, int high, int& from, int& to) {
  const auto dash = text.find('-');
  const auto a = cli::ParseInt(std::string_view(text).substr(0, dash), 0, high);
  const auto b = dash == std::string::npos
                     ? a
                     : cli::ParseInt(std::string_view(text).substr(dash + 1), 0, high);
  if (!a || !b || *a > *b) return false;
  from = *a, to = *b;
  return true;
}

// The dots of dot-pattern text as the window reads it, or the reason it cannot.
std::string ReadDots(const std::string& text, screen::DotScreen& dots) {
  const screen::ReadOutcome outcome =
      screen::ReadDotPattern(text, [&](int band, int column, std::uint8_t value) {
        if (column < screen::kScreenColumns) dots[band * screen::kScreenColumns + column] = value;
      });
  if (outcome.kind == screen::ReadOutcome::kEmpty) return "the text is empty";
  if (outcome.kind != screen::ReadOutcome::kFault) return {};
  std::size_t at = 0;
  for (int line = 1; line < outcome.line; ++line) {
    at = text.find_first_of("\r\n", at);
    at += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
  }
  const std::string pair = text.substr(at + static_cast<std::size_t>(outcome.character) - 1, 2);
  return "line " + std::to_string(outcome.line) + ", character " +
         std::to_string(outcome.character) + ": '" + pair + "' is not a hexadecimal pair";
}

class Converter {
 public:
  explicit Converter(const Options& options) : options_(options) {}

  Status Convert(const std::string& input, const std::string& output,
                 const screen::CodeOptions& code) {
    if (cli::SameFile(input, output)) {
      return Report(kFailed, input, "is also the output " + output + "; nothing written");
    }
    const common::ReadResult read = common::ReadInputFile(input, kMaxInputBytes);
    if (read.error) return Report(kFailed, input, common::EnglishReason(read.error));
    std::string text;
    if (options_.reverse) {
      const screen::CodeRead back = screen::ReadCode(read.bytes, options_.read);
      if (back.fault) return Report(kBadText, input, cli::EnglishReason(back.fault));
      screen::CodeOptions dotText;
      dotText.format = screen::CodeFormat::kDotText;
      text =
          screen::ExportCode(
              back.dots, screen::CodeRegion::Bands(0, back.columns - 1, 0, back.bands - 1), dotText)
              .text;
    } else {
      screen::DotScreen dots{};
      if (const std::string why = ReadDots(read.bytes, dots); !why.empty()) {
        return Report(kBadText, input, why);
      }
      const screen::CodeExport out = screen::ExportCode(dots, options_.region, code);
      if (out.fault) return Report(kFailed, input, cli::EnglishReason(out.fault));
      text = out.text;
    }
    const std::string error =
        output == "-" ? cli::WriteToStdout(text) : common::EnglishReason(batch_.Add(output, text));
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
  common::AtomicWriteBatch batch_;
};

// Choices that would fail for every input are refused once, as usage.
Status CheckChoices(const Options& options, const screen::CodeOptions& code) {
  if (options.reverse) return kWritten;
  const screen::CodeFault fault = screen::ExportCode({}, options.region, code).fault;
  if (!fault) return kWritten;
  const bool name = fault.kind == screen::CodeFaultKind::kBadIdentifier ||
                    fault.kind == screen::CodeFaultKind::kKeywordName;
  return UsageError(name ? "--name" : "--first-line", cli::EnglishReason(fault));
}

int ConvertAll(const Options& options, char** inputs, int count) {
  // The folder is looked at first: a missing one is the message, not the choices.
  struct stat st {};
  if (::stat(options.outputDir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (const Status s = CheckChoices(options, options.code)) return s;
  }
  const char* extension =
      options.reverse ? ".lxv" : kExtensions[static_cast<int>(options.code.format)];
  Converter converter(options);
  const Status status = cli::ConvertInto("lvx2code", options.outputDir, inputs, count, extension,
                                         [&](const std::string& input, const std::string& output) {
                                           return converter.Convert(input, output, options.code);
                                         });
  return Worse(status, converter.Finish());
}

int ConvertOne(const Options& options, const std::string& input, const std::string& output) {
  screen::CodeOptions code = options.code;
  if (!options.formatGiven && !options.reverse && output != "-") code.format = FormatOfName(output);
  if (const Status s = CheckChoices(options, code)) return s;
  Converter converter(options);
  const Status status = converter.Convert(input, output, code);
  return Worse(status, converter.Finish());
}

}  // namespace

int main(int argc, char** argv) {
  static const option kOptions[] = {{"format", required_argument, nullptr, 'f'},
                                    {"dialect", required_argument, nullptr, 'a'},
                                    {"name", required_argument, nullptr, 'n'},
                                    {"columns", required_argument, nullptr, 'x'},
                                    {"bands", required_argument, nullptr, 'b'},
                                    {"rect", required_argument, nullptr, 'R'},
                                    {"per-line", required_argument, nullptr, 'l'},
                                    {"first-line", required_argument, nullptr, 'L'},
                                    {"step", required_argument, nullptr, 'S'},
                                    {"decimal", no_argument, nullptr, 'd'},
                                    {"msb-top", no_argument, nullptr, 'm'},
                                    {"invert", no_argument, nullptr, 'i'},
                                    {"no-comment", no_argument, nullptr, 'N'},
                                    {"reverse", no_argument, nullptr, 'r'},
                                    {"width", required_argument, nullptr, 'w'},
                                    {"output-dir", required_argument, nullptr, 'o'},
                                    {"help", no_argument, nullptr, 'h'},
                                    {"version", no_argument, nullptr, 'V'},
                                    {nullptr, 0, nullptr, 0}};
  Options options;
  bool bandsOrColumns = false, rect = false;
  int format = -1;
  opterr = 0;  // one-line messages of our own instead of getopt's
  for (;;) {
    const int c = getopt_long(argc, argv, ":f:a:n:x:b:R:l:L:S:dmiNrw:o:hV", kOptions, nullptr);
    if (c == -1) break;
    const std::string value = optarg ? optarg : "";
    switch (c) {
      case 'f':
        format = IndexOf(value, kFormats);
        if (format < 0) {
          return UsageError("--format", "must be c, asm, basic, text or list, not '" + value + "'");
        }
        break;
      case 'a': {
        const int dialect = IndexOf(value, kDialects);
        if (dialect < 0) {
          return UsageError("--dialect",
                            "must be gnu, db-h, db-dollar or defb, not '" + value + "'");
        }
        options.code.dialect = static_cast<screen::AsmDialect>(dialect);
        break;
      }
      case 'n':
        options.code.name = value;
        break;
      case 'x':
        if (!ParseRange(value, 143, options.region.x0, options.region.x1)) {
          return UsageError("--columns", "'" + value + "' is not X0-X1 within 0 to 143");
        }
        bandsOrColumns = true;
        break;
      case 'b': {
        int b0 = 0, b1 = 0;
        if (!ParseRange(value, 5, b0, b1)) {
          return UsageError("--bands", "'" + value + "' is not B0-B1 within 0 to 5");
        }
        options.region.y0 = 8 * b0, options.region.y1 = 8 * b1 + 7;
        bandsOrColumns = true;
        break;
      }
      case 'R': {
        int v[4] = {};
        std::size_t at = 0;
        bool good = true;
        for (int k = 0; k < 4 && good; ++k) {
          const std::size_t end = k < 3 ? value.find(',', at) : value.size();
          const auto n = end == std::string::npos
                             ? std::nullopt
                             : cli::ParseInt(std::string_view(value).substr(at, end - at), 0,
                                             k % 2 ? 47 : 143);
          good = n.has_value();
          v[k] = n.value_or(0);
          at = end + 1;
        }
        options.region = {v[0], v[1], v[2], v[3]};
        if (!good || screen::CheckRegion(options.region)) {
          return UsageError("--rect", "'" + value + "' is not X0,Y0,X1,Y1 on the 144 x 48 screen");
        }
        rect = true;
        break;
      }
      case 'l':
      case 'L':
      case 'S': {
        const auto n = cli::ParseInt(value,
                                     c == 'l'   ? 1
                                     : c == 'L' ? 0
                                                : 1,
                                     c == 'l' ? screen::kMaxBytesPerLine : screen::kMaxBasicLine);
        const char* name = c == 'l' ? "--per-line" : c == 'L' ? "--first-line" : "--step";
        if (!n) {
          return UsageError(name, "'" + value + "' is not " +
                                      (c == 'l'   ? "1 to 255"
                                       : c == 'L' ? "0 to 65529"
                                                  : "1 to 65529"));
        }
        (c == 'l'   ? options.code.bytesPerLine
         : c == 'L' ? options.code.basicFirstLine
                    : options.code.basicStep) = *n;
        break;
      }
      case 'd':
        options.code.basicDecimal = options.read.decimal = true;
        break;
      case 'm':
        options.code.bitOrder = screen::BitOrder::kMsbTop;
        options.read.bitOrder = screen::BitOrder::kMsbTop;
        break;
      case 'i':
        options.code.invert = true;
        options.read.invert = true;
        break;
      case 'N':
        options.code.header = false;
        break;
      case 'r':
        options.reverse = true;
        break;
      case 'w': {
        const auto n = cli::ParseInt(value, 1, screen::kScreenColumns);
        if (!n) return UsageError("--width", "'" + value + "' is not 1 to 144");
        options.read.columns = *n;
        break;
      }
      case 'o':
        if (value.empty()) return UsageError("--output-dir", "needs a folder");
        options.outputDir = value;
        break;
      case 'h':
        return cli::WriteInfo("lvx2code", kUsage);
      case 'V':
        return cli::WriteInfo("lvx2code", cli::VersionText("lvx2code"));
      case ':':
        return UsageError(argv[optind - 1], "needs a value");
      default:
        return UsageError(optopt ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1],
                          "unknown option");
    }
  }
  if (rect && bandsOrColumns) return UsageError("--rect", "not with --columns or --bands");
  if (format == 4 && !options.reverse) return UsageError("--format", "list is only for -r");
  if (format >= 0) {
    options.formatGiven = true;
    if (options.reverse) {
      options.read.syntax = static_cast<screen::CodeSyntax>(format);
    } else {
      options.code.format = static_cast<screen::CodeFormat>(format);
    }
  }
  const int count = argc - optind;
  if (!options.outputDir.empty()) {
    if (count < 1) return UsageError("-o", "expected at least one INPUT");
    return ConvertAll(options, argv + optind, count);
  }
  if (count != 2) {
    std::fputs("lvx2code: expected INPUT and OUTPUT, or -o DIR INPUT... (see lvx2code --help)\n",
               stderr);
    return kFailed;
  }
  return ConvertOne(options, argv[optind], argv[optind + 1]);
}
