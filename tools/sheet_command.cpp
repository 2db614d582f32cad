/*
 * Builds the pages of a font sheet, cuts them into glyphs and writes the result as a dot-text
 * sheet, a BDF font or a glyph table in code. WriteSheet makes one SheetWriter and calls Run,
 * which settles the output kind and format first, then gets the pages from a font or from a text
 * of frames. Both page sources also set the layout's ascent, so one of them must succeed before
 * the glyphs are cut. Writing comes last, so an earlier error leaves the output file as it was.
 */
#include "tools/sheet_command.h"

#include <string>
#include <vector>

#include "common/file_io.h"
#include "drawing/bitmap_font.h"
#include "drawing/font_sheet.h"
#include "screen/frames.h"
#include "tools/words.h"

namespace cli {
namespace {

// The largest sheet read, as lvx2code reads any text.
constexpr std::size_t kMaxInputBytes = 16 * 1024 * 1024;

// What a sheet's output's name asks for.
enum class SheetOutput { kSheet, kBdf, kTable };

class SheetWriter {
 public:
  SheetWriter(const Tool& tool, const SheetCommand& command) : tool_(tool), c_(command) {}

  SheetOutput SheetOutputOf(const std::string& output) {
    // Searching for a dot and a slash together keeps a dot in a directory name from counting:
    // "fonts.bdf/out" stops at the slash and has no extension.
    const auto dot = output.find_last_of("./");
    const std::string ext =
        dot == std::string::npos || output[dot] == '/' ? "" : output.substr(dot);
    if (ext == ".bdf" || ext == ".BDF") return SheetOutput::kBdf;
    // A sheet's extension counts when no format was given; an explicit format overrides it, though
    // not the .bdf test above. Other names, "-" among them, fall through to a table.
    if (!c_.formatGiven && (ext == ".lxv" || ext == ".txt")) return SheetOutput::kSheet;
    if (c_.formatGiven && c_.code.format == code::CodeFormat::kDotText) return SheetOutput::kSheet;
    return SheetOutput::kTable;
  }

  // The sheet's pages from the font of --font (or the Misaki font).
  Status SheetFromFont(code::SheetLayout& layout, std::vector<screen::DotScreen>& pages) {
    const std::string path = c_.font.empty() ? drawing::FindMisakiFont() : c_.font;
    if (path.empty()) {
      return Report(kFailed, "--sheet",
                    "the Misaki font is not installed (fonts-misaki); name a font with --font");
    }
    const common::ReadResult read = common::ReadRegularFile(path, drawing::kMaxFontBytes);
    if (read.error) return Report(kFailed, path, EnglishReason(read.error));
    // A pixel size of 0 means the cell's height, and -1 stands for an ascent that was not given.
    const drawing::FontCells cells = drawing::RenderFontCells(
        read.bytes, layout.characters, layout.cellWidth, layout.cellHeight,
        c_.pixelSize ? c_.pixelSize : layout.cellHeight, c_.ascent.value_or(-1));
    if (cells.fault) return Report(kBadText, path, EnglishReason(cells.fault));
    // Missing glyphs are a notice, not a failure: the status returned by Report is dropped and the
    // work goes on. With three missing, the first is named and "and 2 more" follows.
    if (!cells.missing.empty()) {
      const std::size_t more = cells.missing.size() - 1;
      Report(kWritten, path,
             "has no glyph for " + code::CharacterName(cells.missing.front()) +
                 (more ? " and " + std::to_string(more) + " more" : std::string()) +
                 "; their cells are left blank");
    }
    if (cells.clipped > 0) {
      Report(kWritten, path,
             std::to_string(cells.clipped) + " glyphs pass their cell of " +
                 std::to_string(layout.cellWidth) + " x " + std::to_string(layout.cellHeight) +
                 " dots; their dots past it are left out");
    }
    // The ascent the renderer settled on replaces the layout's own, so the glyphs and the output
    // share the baseline the cells were drawn with.
    layout.ascent = cells.ascent;
    pages = code::SheetPages(cells.cells, layout);
    return kWritten;
  }

  // The sheet's pages from a text of frames.
  Status SheetFromText(const std::string& input, code::SheetLayout& layout,
                       std::vector<screen::DotScreen>& pages) {
    const common::ReadResult read = common::ReadInputFile(input, kMaxInputBytes);
    if (read.error) return Report(kFailed, input, EnglishReason(read.error));
    if (read.bytes.empty()) {
      return Report(kBadText, input, DotTextReason(read.bytes, {screen::ReadOutcome::kEmpty}));
    }
    const screen::FramesRead all = screen::ReadFrames(read.bytes);
    // Returns at the first fault, so one bad frame rejects the whole text. Frames count from 0
    // here and from 1 in the message.
    for (const screen::FrameFault& f : all.faults) {
      return Report(
          kBadText, input,
          "frame " + std::to_string(f.frame + 1) + ", " +
              DotTextReason(read.bytes, {screen::ReadOutcome::kFault, f.line, f.character}));
    }
    // A text carries no ascent, so the default leaves one row below the baseline: a cell 8 dots
    // high gets 7.
    layout.ascent = c_.ascent.value_or(layout.cellHeight - 1);
    pages = all.frames;
    if (static_cast<int>(pages.size()) < code::PageCount(layout)) {
      Report(kWritten, input,
             "has " + std::to_string(pages.size()) + " pages of the " +
                 std::to_string(code::PageCount(layout)) +
                 " the characters take; the cells past them are blank");
    }
    // Makes the page count match the layout both ways: one page of three gains two blank ones,
    // while pages past the layout's count are dropped.
    pages.resize(static_cast<std::size_t>(code::PageCount(layout)));
    return kWritten;
  }

  // --sheet: a font sheet made from a font or read from a text, written as a
  // sheet, a BDF font or a glyph table.
  int Run(char** operands, int count) {
    if (count != 1 && count != 2) {
      return UsageError("--sheet", "expected OUTPUT (from a font) or SHEET OUTPUT");
    }
    // A copy, because the page sources change its ascent and the command is const.
    code::SheetLayout layout = c_.layout;
    const std::string output = operands[count - 1];
    // Checked before anything is read, since writing the output would replace the input it was
    // made from.
    if (count == 2 && SameFile(operands[0], output)) {
      return Report(kFailed, operands[0], "is also the output " + output + "; nothing written");
    }
    if (count == 1 && !c_.font.empty() && SameFile(c_.font, output)) {
      return Report(kFailed, c_.font, "is also the output " + output + "; nothing written");
    }
    const SheetOutput kind = SheetOutputOf(output);
    code::CodeOptions code = c_.code;
    // Sheets and BDF fonts are set to dot text so that checkChoices judges them by that format. A
    // table without a given format takes it from the output's name, which "-" cannot supply.
    if (kind != SheetOutput::kTable) {
      code.format = code::CodeFormat::kDotText;
    } else if (!c_.formatGiven && output != "-") {
      code.format = c_.formatOfName(output);
    }
    if (kind == SheetOutput::kTable && code.format == code::CodeFormat::kXbm) {
      return UsageError("--format", "a glyph table is written as c, asm or basic, not xbm");
    }
    if (c_.checkChoices) {
      if (const Status s = c_.checkChoices(code)) return s;
    }
    std::vector<screen::DotScreen> pages;
    const Status made =
        count == 1 ? SheetFromFont(layout, pages) : SheetFromText(operands[0], layout, pages);
    // This test relies on kWritten being zero; another status has already been reported and ends
    // the run.
    if (made) return made;
    const std::vector<code::Glyph> glyphs = code::SheetGlyphs(pages, layout);
    const code::GlyphTableOptions table{c_.proportional};
    std::string text;
    switch (kind) {
      case SheetOutput::kSheet:
        text = screen::FramesToText(pages);
        break;
      case SheetOutput::kBdf:
        text = code::WriteBdf(glyphs, layout, table, c_.code.name);
        break;
      case SheetOutput::kTable: {
        const code::CodeExport out = code::ExportGlyphTable(glyphs, layout, table, code);
        if (out.fault) {
          // Faults that come from an option's value are reported as usage errors against that
          // option; the rest are laid to the sheet's data.
          const bool name = out.fault.kind == code::CodeFaultKind::kBadIdentifier ||
                            out.fault.kind == code::CodeFaultKind::kKeywordName;
          if (name || out.fault.kind == code::CodeFaultKind::kBadLineNumber) {
            return UsageError(name ? "--name" : "--first-line", EnglishReason(out.fault));
          }
          return Report(kBadText, "--sheet", EnglishReason(out.fault));
        }
        const code::GlyphTableFigures f = code::TableFigures(glyphs, layout, table);
        Report(kWritten, output,
               std::to_string(glyphs.size()) + " glyphs: " + std::to_string(f.glyphBytes) +
                   " bytes of glyphs + " + std::to_string(f.widthBytes + f.offsetBytes) +
                   " of widths and offsets + " + std::to_string(f.codeBytes) +
                   " of codes = " + std::to_string(f.Total()) + " bytes");
        text = out.text;
        break;
      }
    }
    // Standard output bypasses the batch, which then has nothing to commit. For a file, an error
    // may come from Add or from Commit, and a failure in Commit replaces the earlier message.
    common::AtomicWriteBatch batch;
    std::string error =
        output == "-" ? WriteToStdout(text) : EnglishReason(batch.Add(output, text));
    for (const auto& failure : batch.Commit()) error = EnglishReason(failure.error);
    return error.empty() ? kWritten : Report(kFailed, output, error);
  }

 private:
  // This member hides the free function of the same name, so the cli:: prefix is needed to reach
  // it.
  Status Report(Status status, const std::string& about, const std::string& what) const {
    return cli::Report(tool_.name, status, about, what);
  }
  Status UsageError(const std::string& about, const std::string& what) const {
    return cli::UsageError(tool_, about, what);
  }

  // Both are references, so the tool and the command must outlive the writer; WriteSheet's
  // temporary ends within its one statement.
  const Tool& tool_;
  const SheetCommand& c_;
};

}  // namespace

int WriteSheet(const Tool& tool, const SheetCommand& command, char** operands, int count) {
  return SheetWriter(tool, command).Run(operands, count);
}

}  // namespace cli
