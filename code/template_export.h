// The dots in a format of one's own: a template is text with placeholders in
// double braces, filled in from the region's bytes. It is only ever text:
// nothing in it is run, and a placeholder not listed here is refused with
// its line, before anything is written.
//
//   {{name}} {{width}} {{height}}  the name, and the size the bytes hold
//   {{frames}} {{frame_bytes}}     the frame count (1 for a screen), bytes a frame
//   {{summary}}                    the size comment's words, for -r to read back
//   {{bytes sep=", " per_line=16 indent="    " form=0x}}
//                                  the bytes (all frames', or inside a frame
//                                  block that frame's): form 0x, hex, dec or
//                                  bin; lines joined by sep without its
//                                  trailing blanks, a line break and indent
//   {{frame}} ... {{end}}          repeated for every frame, with {{index}}
//                                  (from 1) and {{between text=","}} (written
//                                  in every frame but the last)
//   {{! words }}                   a note of the template's own, left out
//   {{open}}                       "{{" itself
//
// Attribute values are words or "quoted" with \n, \t, \" and \\.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "code/export.h"

namespace code {

inline constexpr std::size_t kMaxTemplateBytes = 64 * 1024;

// The frames' region through the template, with the options' layout, bit
// order, inversion, name, bytes per line and line ends (table: as a table of
// frames; else frames holds one screen). The fault is ExportCode's for the
// options, kEmpty for no frames, or kBadPlaceholder with the template's line.
CodeExport ExportTemplate(std::string_view templateText, std::span<const screen::DotScreen> frames,
                          const screen::DotRect& region, const CodeOptions& options);

// Only the template's fault, for a front end that checks it when it is chosen.
CodeFault CheckTemplate(std::string_view templateText);

// The extension an output written through the template at path takes: the
// one its name gives before ".tmpl" or ".template" (json.tmpl and
// frames.json.tmpl: ".json"; walk.fmt: ".fmt").
std::string TemplateExtension(const std::string& path);

}  // namespace code
