// Templates of one's own: the output a JSON reader takes, the placeholders
// a template may not hold, and code read back by ReadCode.
#include "code/template_export.h"

#include <gtest/gtest.h>

#include <cctype>
#include <vector>

#include "code/import.h"

namespace {

using code::CodeFaultKind;
using code::CodeOptions;

// A strict JSON reader, enough to prove the text is JSON: it gives the
// numbers in the order they stand, or fails.
class Json {
 public:
  // Keeps a view and copies nothing, so the text has to outlive the reader.
  explicit Json(std::string_view text) : s_(text) {}
  // Takes exactly one value with blanks around it; anything left over makes it fail. Numbers are
  // appended to the caller's vector, which may hold some of them even after a failure.
  bool Read(std::vector<long>& numbers) {
    // Value recurses through List and adds to this vector, so it has to be set before the first
    // call.
    numbers_ = &numbers;
    Blank();
    if (!Value()) return false;
    Blank();
    return at_ == s_.size();
  }

 private:
  void Blank() {
    while (at_ < s_.size() &&
           (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\t' || s_[at_] == '\r'))
      ++at_;
  }
  // Skips blanks, then consumes the character only if it matches. After a mismatch the caller can
  // still try another character at the same place.
  bool Take(char c) {
    Blank();
    if (at_ >= s_.size() || s_[at_] != c) return false;
    ++at_;
    return true;
  }
  // Checks a string and steps over it without keeping its contents.
  bool String() {
    if (!Take('"')) return false;
    while (at_ < s_.size() && s_[at_] != '"') {
      // JSON allows no raw control characters inside a string, so an unescaped line break in the
      // output is caught here.
      if (static_cast<unsigned char>(s_[at_]) < 0x20) return false;
      // A backslash takes the next character with it, so an escaped quote does not end the string.
      // A backslash at the very end moves past the text, and the return below then fails.
      at_ += s_[at_] == '\\' ? 2 : 1;
    }
    // True only when the loop stopped at a closing quote, which is stepped over as well.
    return at_++ < s_.size();
  }
  // Shared by objects and arrays; the callable reads one element and says whether it could.
  template <class Each>
  bool List(char open, char close, Each each) {
    if (!Take(open)) return false;
    if (Take(close)) return true;
    // A comma always demands another element, so "[1,]" fails: after the comma, Value meets the
    // bracket and refuses it. This catches a separator written after the last frame.
    do {
      if (!each()) return false;
    } while (Take(','));
    return Take(close);
  }
  bool Value() {
    Blank();
    if (at_ >= s_.size()) return false;
    const char c = s_[at_];
    // Keys must be strings and are not recorded; only numbers in value position reach the vector.
    if (c == '{') return List('{', '}', [&] { return String() && Take(':') && Value(); });
    if (c == '[') return List('[', ']', [&] { return Value(); });
    if (c == '"') return String();
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
      const std::size_t start = at_;
      if (c == '-') ++at_;
      if (at_ < s_.size() && s_[at_] == '0' && at_ + 1 < s_.size() &&
          std::isdigit(static_cast<unsigned char>(s_[at_ + 1])))
        return false;  // no leading zeros in JSON
      while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) ++at_;
      numbers_->push_back(std::stol(std::string(s_.substr(start, at_ - start))));
      return at_ > start;
    }
    // Words such as true or null are refused, as the templates here write none.
    return false;
  }
  std::string_view s_;
  std::size_t at_ = 0;
  // Set by Read; Value writes through it without a check.
  std::vector<long>* numbers_ = nullptr;
};

// The manual page's JSON example.
const char* const kJson =
    "{\"name\": \"{{name}}\", \"width\": {{width}}, \"height\": {{height}},\n"
    " \"frames\": [{{frame}}\n"
    "  [{{bytes sep=\", \" form=dec per_line=16 indent=\"   \"}}]{{between text=\",\"}}{{end}}\n"
    " ]}\n";

TEST(TemplateExport, JsonOfFramesAsAJsonReaderTakesIt) {
  // Frame k holds x * 13 + k in its first 20 bytes. The largest is 19 * 13 + 2 = 249, so nothing
  // wraps and a mixed-up frame shows.
  std::vector<screen::DotScreen> frames(3);
  for (std::size_t k = 0; k < frames.size(); ++k) {
    for (int x = 0; x < 20; ++x)
      frames[k][static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(x * 13 + k);
  }
  // Edges are inclusive: 20 columns by 8 rows, one band of 20 bytes. That is more than the
  // template's 16 a line, so a line break inside the list is tested too.
  const screen::DotRect r{0, 0, 19, 7};
  CodeOptions o;
  o.name = "walk";
  // One frame must come out without a comma after it, three with commas only between them.
  for (const std::size_t count : {std::size_t{1}, std::size_t{3}}) {
    const code::CodeExport out = code::ExportTemplate(kJson, {frames.data(), count}, r, o);
    ASSERT_FALSE(out.fault);
    std::vector<long> numbers;
    ASSERT_TRUE(Json(out.text).Read(numbers)) << out.text;
    // Width and height stand before the frames in the template, so they are the first numbers
    // read.
    std::vector<long> want = {20, 8};
    for (std::size_t k = 0; k < count; ++k) {
      for (int x = 0; x < 20; ++x) want.push_back(static_cast<std::uint8_t>(x * 13 + k));
    }
    EXPECT_EQ(numbers, want) << out.text;
  }
}

TEST(TemplateExport, ACTemplateWithItsSummaryReadsBack) {
  screen::DotScreen dots{};
  for (std::size_t i = 0; i < dots.size(); ++i) dots[i] = static_cast<std::uint8_t>(i * 7);
  // 28 columns by 19 rows: neither is a multiple of 8, so whichever way the dots are packed, some
  // bytes are only partly used.
  const screen::DotRect r{3, 2, 30, 20};
  for (const code::RowPacking packing :
       {code::RowPacking::kBands, code::RowPacking::kRows, code::RowPacking::kAcross}) {
    // Packing and bit order differ from run to run or from the default, and the reader gets
    // nothing but the text, so the summary line has to carry them.
    CodeOptions o;
    o.packing = packing;
    o.bitOrder = code::BitOrder::kMsbTop;
    o.crlf = true;
    const code::CodeExport out = code::ExportTemplate(
        "// {{summary}}\n#include <array>\n#include <cstdint>\n"
        "constexpr std::array<std::uint8_t, {{frame_bytes}}> {{name}} = {\n"
        "    {{bytes indent=\"    \" form=0x}}\n};\n",
        {&dots, 1}, r, o);
    ASSERT_FALSE(out.fault);
    const code::CodeRead back = code::ReadCode(out.text);
    ASSERT_FALSE(back.fault) << out.text;
    // Set only for the comparison below. What the template reads back to is measured against the C
    // export of the same dots under the same options, not against the dots themselves.
    o.format = code::CodeFormat::kC;
    EXPECT_EQ(back.dots, code::ReadCode(code::ExportCode(dots, r, o).text).dots) << out.text;
  }
}

TEST(TemplateExport, ValuesSeparatorsAndLines) {
  screen::DotScreen dots{};
  dots[0] = 0x3C, dots[1] = 0x05, dots[2] = 0xFF;
  // Three columns of one band, so the bytes are just the three set above.
  const screen::DotRect r{0, 0, 2, 7};
  const struct {
    const char* tmpl;
    const char* text;
  } cases[] = {
      {"{{bytes}}", "0x3C, 0x05, 0xFF"},
      {"{{bytes form=hex sep=\"\"}}", "3C05FF"},
      {"{{bytes form=bin per_line=2 sep=\" \" indent=\"> \"}}", "00111100 00000101\n> 11111111"},
      {"{{bytes form=dec per_line=1 sep=\",\\t\"}}", "60,\n5,\n255"},
      {"{{! a note }}{{open}}{{name}}}}", "{{dots}}"},
      {"{{width}}x{{height}} {{frames}} {{frame_bytes}}", "3x8 1 3"},
      {"{{frame}}#{{index}}{{between text=\";\"}}{{end}}", "#1"},
  };
  // The cases show that a separator loses its trailing blank at a line break, that the indent
  // starts with the second line, that a lone "}}" is plain text, and that the index counts from 1.
  // With one frame, the between text is not written.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tmpl);
    const code::CodeExport out = code::ExportTemplate(c.tmpl, {&dots, 1}, r, {});
    EXPECT_FALSE(out.fault);
    EXPECT_EQ(out.text, c.text);
  }
}

TEST(TemplateExport, BadPlaceholdersAreRefusedWithTheirLine) {
  const struct {
    const char* tmpl;
    int line;
    const char* token;
  } cases[] = {
      {"{{nmae}}", 1, "{{nmae}}"},
      {"a\nb\n{{bytes sep}}", 3, "{{bytes sep}}"},
      {"{{bytes form=oct}}", 1, "{{bytes form=oct}}"},
      {"{{bytes per_line=0}}", 1, "{{bytes per_line=0}}"},
      {"{{bytes per_line=256}}", 1, "{{bytes per_line=256}}"},
      {"{{bytes sep=\"\\q\"}}", 1, "{{bytes sep=\"\\q\"}}"},
      {"{{width colour=red}}", 1, "{{width colour=red}}"},
      {"{{index}}", 1, "{{index}}"},
      {"\n{{end}}", 2, "{{end}}"},
      {"{{frame}}{{frame}}", 1, "{{frame}}"},
      {"x\n{{frame}}\n{{bytes}}", 2, "{{frame}}"},
      {"{{between text=\",\"}}", 1, "{{between text=\",\"}}"},
      {"{{name\n}}", 1, "{{name"},
      {"ok {{", 1, "{{"},
      {"{{system(\"rm -rf /\")}}", 1, "{{system(\"rm -rf /\")}}"},
  };
  // The allowed per_line stops at 255 and starts at 1. A frame left open is reported where it was
  // opened, not at the end of the text, and a placeholder broken by a line end is quoted only up
  // to that end.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tmpl);
    const code::CodeFault f = code::CheckTemplate(c.tmpl);
    EXPECT_EQ(f.kind, CodeFaultKind::kBadPlaceholder);
    EXPECT_EQ(f.line, c.line);
    EXPECT_EQ(f.token, c.token);
    screen::DotScreen dots{};
    // Nothing is written for a bad template, not even the good text before the fault, such as the
    // "ok " of one case.
    EXPECT_EQ(code::ExportTemplate(c.tmpl, {&dots, 1}, screen::kWholeScreen, {}).text, "");
  }
}

}  // namespace
