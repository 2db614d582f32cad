/*
 * Turns a packed stream into C, assembler or BASIC source: the stream's bytes as data and, if
 * asked for, a decoder that plays them. ExportPacked checks the choices, reads the sizes out of
 * the stream's header into a Stream and hands that to the writer for the chosen format. C and
 * assembler also get a table of key frame offsets, while BASIC gets the bytes alone. The decoders
 * are text templates whose names, offsets and line numbers are filled in by replacement.
 * PackRegion is the step before: it makes frame bytes from dot screens and packs them.
 */
#include "code/pack_code.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

#include "code/declarations.h"
#include "code/pack_decoders.h"
#include "code/readable.h"
#include "code/sections.h"

namespace code {
namespace {

// What the writers need, the sizes read from the stream's own header so
// that the constants never disagree with the bytes they describe.
struct Stream {
  std::string bytes;
  // Offsets into bytes, counted from 0, one for each key frame.
  std::vector<std::size_t> keys;
  unsigned frameBytes = 0;
  // The frames shown (F in the header), so it counts those replayed from the start as well as the
  // P that are coded.
  unsigned frames = 0;
  // Held as an offset into bytes: 9 + M. It equals start when M is 0, which is how AsmText tells
  // that literals are whole bytes.
  std::size_t symbols = 0;  // the literal code's bytes
  std::size_t start = 0;    // the first frame
  unsigned lengthLow = 0;   // the low bits of a keep's length sent raw
};

// Replaces from left to right; from must not be empty, as an empty one matches everywhere and the
// loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    // Steps over the text just put in, so a replacement that contains from is not matched again:
    // with the name "walker" for "walk" the loop would otherwise never finish.
    at += to.size();
  }
}

// A decoder text with the stream's offsets in it.
std::string Placed(std::string text, const Stream& s) {
  ReplaceAll(text, "{end}", std::to_string(s.bytes.size()));
  ReplaceAll(text, "{start}", std::to_string(s.start));
  ReplaceAll(text, "{symbols}", std::to_string(s.symbols));
  return text;
}

// A decoder text with the export's name (and its upper case) for "walk".
std::string Named(std::string_view decoder, const std::string& name) {
  std::string text(decoder);
  ReplaceAll(text, "walk", name);
  ReplaceAll(text, "WALK", Upper(name));
  return text;
}

// Words cut into lines of at most width characters; a '~' holds two words
// together and becomes a space.
std::vector<std::string> Wrapped(std::string_view words, std::size_t width) {
  // Starts with one empty line so that lines.back() is valid from the first word on; empty input
  // therefore gives one empty line.
  std::vector<std::string> lines(1);
  for (std::size_t at = 0; at < words.size();) {
    // The last word has no space after it, so find gives npos and min cuts it to the end of the
    // words.
    const std::size_t end = std::min(words.find(' ', at), words.size());
    const std::string_view word = words.substr(at, end - at);
    // The 1 is the space that would join the word on. A word longer than width is not split: it
    // gets a line to itself that runs over.
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width)
      lines.emplace_back();
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += word;
    at = end + 1;
  }
  // Done only after the cutting, since a space put in earlier would have been a place to break.
  for (std::string& line : lines) std::replace(line.begin(), line.end(), '~', ' ');
  return lines;
}

std::string ByteLines(const Stream& s, const CodeOptions& o, const std::string& lead,
                      const char* between) {
  // The string holds plain char, which may be signed; the cast keeps a byte such as 200 from
  // reaching FormatValue as -56.
  return ValueLines(s.bytes.size(), o, lead, between, true, [&](std::size_t i) {
    return FormatValue(static_cast<std::uint8_t>(s.bytes[i]), o);
  });
}

std::string KeyLines(const Stream& s, const CodeOptions& o, const std::string& lead,
                     const char* between) {
  return ValueLines(s.keys.size(), o, lead, between, true,
                    [&](std::size_t i) { return std::to_string(s.keys[i]); });
}

// What the data is, and with a decoder how to call it.
std::string About(const std::string& n, bool decoder, std::string_view call) {
  std::string words = n + " holds the frames packed, each against the one before, and " + n +
                      "_key where each key frame starts.";
  // Appended, not " " + call: GCC 12 warns falsely (-Wrestrict) on a C
  // string put in front of a temporary once -O3 inlines it.
  if (decoder) {
    words += ' ';
    words += call;
  }
  return words;
}

std::string CText(const Stream& s, const PackCodeOptions& p) {
  const CodeOptions& o = p.code;
  const std::string& n = o.name;
  const std::string upper = Upper(n);
  std::string text;
  if (o.header) {
    const std::string layout = o.packing == RowPacking::kRows
                                   ? "8 dot rows at a time from the top row"
                                   : "band by band (8 dot rows) from the top";
    text += "/* " + p.summary + ", packed, " + std::to_string(s.frameBytes) + " bytes each:\n   " +
            layout + ", column by column from the left;\n   bit " +
            (o.bitOrder == BitOrder::kLsbTop ? "0" : "7") + " is a column's top dot.";
    const std::string call = n + "_next(out) writes the next frame into out, the first again " +
                             "after the last; " + n + "_seek(k) goes on from key frame k.";
    // The ~ ties the closing mark to the last word, so it cannot wrap onto a line of its own.
    for (const std::string& line : Wrapped(About(n, p.decoder, call) + "~*/", 74))
      text += "\n   " + line;
    text += "\n";
  }
  // The macros come before the tables because the key table's size is written with the _KEYS one.
  text += "#define " + upper + "_FRAMES " + std::to_string(s.frames) + "\n";
  text += "#define " + upper + "_FRAME_BYTES " + std::to_string(s.frameBytes) + "\n";
  text += "#define " + upper + "_KEYS " + std::to_string(s.keys.size()) + "\n";
  text += "const unsigned char " + n + "[] = {\n" + ByteLines(s, o, "    ", ",");
  text += "};\nconst unsigned short " + n + "_key[" + upper + "_KEYS] = {\n" +
          KeyLines(s, o, "    ", ",") + "};\n";
  if (p.decoder) text += Placed(Named(kPackedCDecoder, n), s);
  return text;
}

// GNU as gets the decoder's "; " comments as C comments, as the export's GNU
// dialect writes every comment.
std::string GnuComments(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    std::string line(text.substr(at, end - at));
    const std::size_t semi = line.find("; ");
    if (semi != std::string::npos)
      line = line.substr(0, semi) + "/* " + line.substr(semi + 2) + " */";
    out += line + "\n";
    at = end + 1;
  }
  return out;
}

std::string AsmText(const Stream& s, const PackCodeOptions& p) {
  const CodeOptions& o = p.code;
  const bool gnu = o.dialect == AsmDialect::kGnu;
  const bool defb = o.dialect == AsmDialect::kDefb;
  const std::string& n = o.name;
  std::string text;
  if (o.header) {
    const std::string call = "Call " + n + "_rewind, or " + n + "_seek with HL = k to start at " +
                             "key frame k, then " + n + "_next with DE = a buffer of " + n +
                             "_frame_bytes bytes for each frame, the first again after the " +
                             "last; they change AF, BC, DE and HL. " + n + "_at, " + n + "_dist, " +
                             n + "_from and " + n + "_prev are written: they must be in RAM.";
    // Only the GNU dialect opens a block comment, so only there is a closing mark tied to the last
    // word; the others start each line with a semicolon.
    const std::vector<std::string> lines =
        Wrapped(About(n, p.decoder, call) + (gnu ? "~*/" : ""), 76);
    text += (gnu ? "/* " : "; ") + p.summary + ", packed";
    for (const std::string& line : lines) text += (gnu ? "\n   " : "\n; ") + line;
    text += "\n";
  }
  const auto equ = [&](const std::string& label, std::size_t value) {
    text += gnu ? "\t.equ " + label + ", " + std::to_string(value) + "\n"
                : label + "\tEQU " + std::to_string(value) + "\n";
  };
  equ(n + "_frames", s.frames);
  equ(n + "_frame_bytes", s.frameBytes);
  equ(n + "_keys", s.keys.size());
  if (gnu) {
    text += "\t.globl " + n + ", " + n + "_key" +
            (p.decoder ? ", " + n + "_rewind, " + n + "_seek, " + n + "_next" : "") + "\n";
  }
  const std::string words = gnu ? "\t.word " : defb ? "\tDEFW " : "\tDW ";
  text += n + ":\n" + ByteLines(s, o, gnu ? "\t.byte " : defb ? "\tDEFB " : "\tDB ", "");
  text += n + "_key:\n" + KeyLines(s, o, words, "");
  if (!p.decoder) return text;
  std::string decoder(kPackedZ80Decoder);
  // The pieces go in before {low}, the offsets and the name are replaced, so that any of those
  // marks inside a piece are filled in too. A stream with K = 0 has no raw low bits and takes the
  // reader for plain gamma lengths.
  ReplaceAll(decoder, "{lengths}", s.lengthLow > 0 ? kPackedZ80RawLengths : kPackedZ80GammaLengths);
  ReplaceAll(decoder, "{low}", std::to_string(s.lengthLow));
  // With M = 3 and counts 0, 2, 4, symbols is 12 and start is 18, so literals are read through the
  // code; with M = 0 both are 9 and they are copied whole.
  ReplaceAll(decoder, "{literals}",
             s.start > s.symbols ? kPackedZ80CodedLiterals : kPackedZ80WholeLiterals);
  decoder = Placed(Named(decoder, n), s);
  text += gnu ? GnuComments(decoder) : decoder;
  const std::string space = gnu ? "\t.space " : defb ? "\tDEFS " : "\tDS ";
  // The decoder's variables. _at is assembled pointing at the first frame, which is a key frame
  // and reads nothing of the frame before, so _prev is only reserved space.
  text += n + "_at:\n" + words + n + "+" + std::to_string(s.start) + "\n" + n + "_dist:\n" + words +
          "0\n" + n + "_from:\n" + words + "0\n" + n + "_prev:\n" + space +
          std::to_string(s.frameBytes) + "\n";
  return text;
}

// The decoder's lines numbered as they fall, every {label} then replaced by
// its line's number.
CodeExport BasicText(const Stream& s, const PackCodeOptions& p) {
  const CodeOptions& o = p.code;
  std::vector<std::string> lines;
  if (o.header) lines.push_back("REM " + p.summary + ", packed");
  if (p.decoder) {
    // Label replacement begins here, after the summary line but taking in the REM lines below,
    // which name {init}, {next} and {rewind}. Those lines are wrapped with the labels still in
    // place; a number of up to five digits is shorter, so filling them in cannot make a line too
    // long.
    const std::size_t first = lines.size();
    if (o.header) {
      const std::string call =
          "GOSUB~{init} once, then each GOSUB~{next} puts the next frame in O(0..N-1), the first "
          "again after the last; GOSUB~{rewind} plays from the first. It uses O() P() H() T() N F "
          "K C D M R B X V S E L I G Y Z W.";
      const std::string what = (o.name.empty() ? "The stream" : o.name) +
                               " holds the frames packed, each against the one before. " + call;
      // A line number of five digits and "REM " leave this much of a line.
      for (const std::string& line : Wrapped(what, kMaxBasicLineLength - 10))
        lines.push_back("REM " + line);
    }
    // Lines are gathered first and labels replaced afterwards, because a line may refer to a label
    // further down. As in GnuComments, the decoder text has to end in a newline.
    std::map<std::string, long long> labels;
    const std::string_view decoder = kPackedBasicDecoder;
    for (std::size_t at = 0; at < decoder.size();) {
      const std::size_t end = decoder.find('\n', at);
      std::string body(decoder.substr(at, end - at));
      at = end + 1;
      if (body.starts_with('@')) {
        const std::size_t space = body.find(' ');
        // A line "@next X=1" is stored as "X=1", and next gets the number of the place it is about
        // to take. REM lines already pushed count too, so the numbers shift with the header.
        labels[body.substr(1, space - 1)] = BasicLineNumber(o, lines.size());
        body.erase(0, space + 1);
      }
      lines.push_back(std::move(body));
    }
    // The number of the line that AppendBasicData adds first; a line pushed between here and that
    // call would make {data} point at the wrong one.
    labels["data"] = BasicLineNumber(o, lines.size());
    for (std::size_t i = first; i < lines.size(); ++i) {
      for (const auto& [label, number] : labels)
        ReplaceAll(lines[i], "{" + label + "}", std::to_string(number));
    }
  }
  AppendBasicData(lines, s.bytes, o);
  return NumberedBasic(lines, o);
}

CodeFault CheckChoices(const PackCodeOptions& p) {
  const CodeOptions& o = p.code;
  // Every assembler label comes from the name, so assembler needs one as C does.
  if (o.format != CodeFormat::kBasic) {
    // BASIC skips this check, so its name may be empty; BasicText then writes "The stream"
    // instead.
    if (CodeFault f = CheckName(o.name, o.format == CodeFormat::kC)) return f;
  }
  return CheckLines(o);
}

}  // namespace

// A refusal comes back as empty text with its fault. The order matters: the length test has to
// pass before the header bytes up to b[8] are read.
CodeExport ExportPacked(const Packed& packed, const PackCodeOptions& options) {
  if (CodeFault f = CheckChoices(options)) return {"", f};
  const std::vector<unsigned char>& b = packed.stream;
  // Dot-pattern text has no place for a stream.
  if (b.size() < kPackHeaderBytes || packed.keyOffsets.empty() ||
      options.code.format == CodeFormat::kDotText) {
    return {"", {CodeFaultKind::kEmpty, 0, "", 0}};
  }
  // Key offsets are written as unsigned short in C and as words in assembler, so a limit raised
  // past 65535 bytes would need wider tables.
  if (b.size() > kMaxPackedCodeBytes) {
    return {"",
            {CodeFaultKind::kTooManyBytes, 0, std::to_string(b.size()),
             static_cast<int>(kMaxPackedCodeBytes)}};
  }
  Stream s;
  s.bytes.assign(b.begin(), b.end());
  s.keys = packed.keyOffsets;
  // Low byte first: 96 and 3 give 96 + 3 * 256 = 864.
  s.frameBytes = b[1] | unsigned{b[2]} << 8;
  s.frames = b[3] | unsigned{b[4]} << 8;
  s.lengthLow = b[7];
  s.symbols = kPackHeaderBytes + b[8];
  s.start = s.symbols;
  // Adds up the M counts, one byte each, as there is one symbol byte for each code; the frames
  // follow the symbols. The second test stops at the stream's end when M claims more counts than
  // there are bytes.
  for (std::size_t length = 0; length < b[8] && kPackHeaderBytes + length < b.size(); ++length)
    s.start += b[kPackHeaderBytes + length];
  if (options.code.format == CodeFormat::kC) return {CText(s, options), {}};
  if (options.code.format == CodeFormat::kAsm) return {AsmText(s, options), {}};
  return BasicText(s, options);
}

// Bit order, inversion and row packing are settled here, before packing. The header text of an
// export only describes them, so ExportPacked has to be given the same choices.
Packed PackRegion(std::span<const screen::DotScreen> frames, const screen::DotRect& region,
                  const CodeOptions& code, PackOptions options) {
  std::vector<std::string> bytes;
  bytes.reserve(frames.size());
  for (const screen::DotScreen& dots : frames) {
    bytes.push_back(RegionBytes(dots, region, code.bitOrder, code.invert, code.packing));
  }
  // Overwrites whatever the caller set: the budget finds neighbouring dots by this width, so it
  // must be that of the region the bytes came from.
  options.columns = region.Width();
  return PackFrames(bytes, options);
}

// Given the same region and code as PackRegion, the summary agrees with how the bytes were laid
// out.
std::string PackSummary(const screen::DotRect& region, const CodeOptions& code, int frames) {
  return CodeSummary(region, code.bitOrder, code.invert, code.packing, frames);
}

}  // namespace code
