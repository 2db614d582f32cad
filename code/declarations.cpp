/*
 * Checks the user's choices about how exported data is declared, then builds the text around the
 * values: C declarations and headers, assembler section and symbol lines, and line ends.
 * CheckDeclaration has to pass first, because the builders paste the qualifier and the header name
 * into their text unexamined. The functions share no state, and each derives its piece from
 * CodeOptions and its arguments.
 */
#include "code/declarations.h"

#include <cstdio>

#include "common/printable.h"

namespace code {
namespace {

bool Letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// Whether the qualifier reads as C tokens that can stand after a declarator:
// the words are only ever placed in the file, so anything that could end the
// declaration, open a comment or a directive is refused.
bool PlausibleQualifier(const std::string& q) {
  if (q.size() > kMaxQualifier) return false;
  int depth = 0;
  for (std::size_t i = 0; i < q.size(); ++i) {
    const char c = q[i];
    if (c == ' ') continue;
    if (Letter(c) || Digit(c)) {
      while (i + 1 < q.size() && (Letter(q[i + 1]) || Digit(q[i + 1]))) ++i;
    } else if (c == '"') {
      // Inside a string literal a backslash takes the next character with it, so \" does not close
      // the literal. The range test then applies to that escaped character too, and a backslash at
      // the very end fails.
      for (++i; i < q.size() && q[i] != '"'; ++i) {
        if (q[i] == '\\') ++i;
        if (i >= q.size() || static_cast<unsigned char>(q[i]) < 0x20 ||
            static_cast<unsigned char>(q[i]) > 0x7E)
          return false;
      }
      if (i >= q.size()) return false;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // Going below zero catches ")(", which the final balance test alone would accept.
      if (--depth < 0) return false;
    } else if (c != ',' && c != '.' && c != ':') {
      return false;
    }
  }
  return depth == 0;
}

// The name goes between quotes in an #include line, so quotes, slashes and spaces are refused.
bool PlainFileName(const std::string& name) {
  if (name.empty() || name.size() > 100 || name == "." || name == "..") return false;
  for (const char c : name) {
    if (!Letter(c) && !Digit(c) && c != '.' && c != '-' && c != '+') return false;
  }
  return true;
}

std::string Qualified(const CodeOptions& o, std::string declarator) {
  if (!o.qualifier.empty()) declarator += " " + o.qualifier;
  return declarator;
}

}  // namespace

// Reports the first fault found. An org of -1 passes, since AsmPrologue writes no ORG line for a
// negative value.
CodeFault CheckDeclaration(const CodeOptions& o) {
  if (!PlausibleQualifier(o.qualifier)) {
    return {CodeFaultKind::kBadQualifier, 0, common::PrintableCut(o.qualifier, kMaxFaultToken)};
  }
  if (!o.headerName.empty() && !PlainFileName(o.headerName)) {
    return {CodeFaultKind::kBadHeaderName, 0, common::PrintableCut(o.headerName, kMaxFaultToken)};
  }
  if (o.org < -1 || o.org > kMaxOrg) {
    return {CodeFaultKind::kBadOrg, 0, std::to_string(o.org), kMaxOrg};
  }
  if (o.staticStorage && !o.headerName.empty()) {
    return {CodeFaultKind::kChoicesClash, 0, "static, header"};
  }
  return {};
}

std::string CElementType(const CodeOptions& o, bool wide) {
  if (o.elementType == ElementType::kUint8) return wide ? "uint16_t" : "uint8_t";
  return wide ? "unsigned short" : "unsigned char";
}

// Ends without a semicolon, so that the caller can append " = {" after the qualifier.
std::string CDefinition(const CodeOptions& o, const std::string& name, const std::string& dims,
                        bool wide) {
  std::string s = o.staticStorage ? "static " : "";
  if (o.constant) s += "const ";
  s += CElementType(o, wide);
  s += " ";
  s += name;
  s += dims;
  return Qualified(o, s);
}

// Leaves staticStorage out, as CheckDeclaration refuses static together with a header name.
std::string CExtern(const CodeOptions& o, const std::string& name, const std::string& dims,
                    bool wide) {
  std::string s = "extern ";
  if (o.constant) s += "const ";
  s += CElementType(o, wide);
  s += " ";
  s += name;
  s += dims;
  return Qualified(o, s) + ";\n";
}

// With a header name the source needs no <stdint.h> of its own: CHeaderText puts that include in
// the header.
std::string CIncludes(const CodeOptions& o) {
  if (!o.headerName.empty()) return "#include \"" + o.headerName + "\"\n";
  return o.elementType == ElementType::kUint8 ? "#include <stdint.h>\n" : "";
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return s;
}

// "8x8.h" first becomes 8X8_H, then H_8X8_H because of the leading digit.
std::string HeaderGuard(const std::string& headerName) {
  std::string guard;
  for (const char c : headerName) {
    guard +=
        Letter(c) || Digit(c) ? static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) : '_';
  }
  // A guard starting with a digit is no identifier, one with _ and a capital reserved.
  if (guard.empty() || Digit(guard[0]) || guard[0] == '_') guard.insert(0, "H_");
  return guard;
}

// The include and the constants come before the externs, which may use uint8_t. Only the opening
// comment depends on the header option; the guard is written regardless.
std::string CHeaderText(const CodeOptions& o, const std::string& summary,
                        const std::string& constants, const std::vector<std::string>& externs) {
  const std::string guard = HeaderGuard(o.headerName);
  std::string text;
  if (o.header) text += "/* Declarations of " + summary + " */\n";
  text += "#ifndef " + guard + "\n#define " + guard + "\n";
  if (o.elementType == ElementType::kUint8) text += "#include <stdint.h>\n";
  text += constants;
  for (const std::string& e : externs) text += e;
  return text + "#endif\n";
}

std::string AsmPrologue(const CodeOptions& o) {
  if (o.format != CodeFormat::kAsm) return {};
  if (o.dialect == AsmDialect::kGnu)
    return o.linkage == AsmLinkage::kNone ? "" : "\t.section .rodata\n";
  if (o.org < 0) return {};
  // The longest result is six characters, such as 0C000H for 0xC000. The leading 0 keeps an
  // address that begins with a letter from reading as a symbol.
  char buf[16];
  std::snprintf(buf, sizeof buf,
                o.dialect == AsmDialect::kDbH    ? "0%04XH"
                : o.dialect == AsmDialect::kDefb ? "&%04X"
                                                 : "$%04X",
                static_cast<unsigned>(o.org));
  return std::string("\tORG ") + buf + "\n";
}

// Writes no label itself; the caller adds "name:" right after these lines.
std::string AsmSymbol(const CodeOptions& o, const std::string& label, std::size_t bytes) {
  if (o.format != CodeFormat::kAsm || o.dialect != AsmDialect::kGnu ||
      o.linkage == AsmLinkage::kNone)
    return {};
  std::string s = "\t.globl " + label + "\n";
  if (o.linkage == AsmLinkage::kElf) {
    s += "\t.type " + label + ", %object\n";
    s += "\t.size " + label + ", " + std::to_string(bytes) + "\n";
  }
  return s;
}

std::string WithLineEnds(std::string text, bool crlf) {
  if (!crlf) return text;
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Looks back in the input rather than in out, so a CR LF pair passes through without gaining a
    // second CR.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace code
