// How exported C is declared, so that a project can include or link it from
// several files: the element type, static, const, a qualifier the user names
// (text placed in the file, never run), and a header of extern declarations
// beside the source; and the lines GNU as and the DB dialects need to link or
// load the data where it belongs. ExportCode puts the pieces together.
#pragma once

#include <string>
#include <vector>

#include "code/export.h"

namespace code {

inline constexpr std::size_t kMaxQualifier = 120;
inline constexpr int kMaxOrg = 0xFFFF;

// The fault of the declaration choices: kBadQualifier unless the qualifier
// is C identifiers, numbers, string literals and the punctuation ( ) , . :
// with balanced parentheses (no ; { } [ ] = #, no comment, at most
// kMaxQualifier characters); kBadHeaderName unless the header is a plain
// file name; kBadOrg outside 0..kMaxOrg; kChoicesClash for static with a
// header (a static array cannot be declared for other files).
CodeFault CheckDeclaration(const CodeOptions& options);

// The C element type: "unsigned char" or "uint8_t", wide ones "unsigned
// short" or "uint16_t".
std::string CElementType(const CodeOptions& options, bool wide = false);

// "static const unsigned char name[dims] QUALIFIER" as the options declare
// it, dims as given ("[]", "[3][32]").
std::string CDefinition(const CodeOptions& options, const std::string& name,
                        const std::string& dims, bool wide = false);

// The same as an extern declaration ending in ";\n", for the header.
std::string CExtern(const CodeOptions& options, const std::string& name, const std::string& dims,
                    bool wide = false);

// What a C source includes first: its header of the pair, else <stdint.h>
// for uint8_t; empty for neither.
std::string CIncludes(const CodeOptions& options);

// s with its ASCII letters capitalized, for the names of macros.
std::string Upper(std::string s);

// The header's include guard from its name: "walk.h" gives WALK_H.
std::string HeaderGuard(const std::string& headerName);

// The header of a pair: a comment naming the source's size, the guard, the
// include for uint8_t, the constants (lines as the source would have them)
// and the extern declarations.
std::string CHeaderText(const CodeOptions& options, const std::string& summary,
                        const std::string& constants, const std::vector<std::string>& externs);

// Assembler's first lines: ".section .rodata" for a linkable GNU object,
// "ORG address" for a DB dialect given one; else empty.
std::string AsmPrologue(const CodeOptions& options);

// A linkable GNU object's lines before a label: ".globl", and for ELF
// ".type" and ".size" (bytes long); else empty.
std::string AsmSymbol(const CodeOptions& options, const std::string& label, std::size_t bytes);

// text with each LF made CR LF when crlf (a CR LF already there is kept).
std::string WithLineEnds(std::string text, bool crlf);

}  // namespace code
