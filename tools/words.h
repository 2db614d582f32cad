// Every English sentence the command-line tools print about a file, made
// here from the kinds the libraries report (the window makes its Japanese
// ones in forms/support/). None carries the file's name, which the tools put
// in front ("lvx2code: logo.c: line 3: '4' does not belong here").
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "code/fault.h"
#include "code/pack.h"
#include "code/tiles.h"
#include "common/error.h"
#include "drawing/bdf_font.h"
#include "drawing/font_sheet.h"
#include "screen/dot_pattern.h"
#include "screen/frames.h"

namespace cli {

// A file or picture error: "it is a folder, not a file".
std::string EnglishReason(const common::Error& error);

// A refused export or read-back: "line 3: '4' does not belong here". Every
// kind has its own words; kNone gives the empty text.
std::string EnglishReason(const code::CodeFault& fault);

// A BDF fault, "line N: " first where it has a line.
std::string EnglishReason(const drawing::BdfFault& fault);

// Why dot-pattern text could not be read: "the text is empty", or "line L,
// character C: 'XY' is not a hexadecimal pair" (XY the pair's first two
// characters, made printable); empty when it was read.
std::string DotTextReason(std::string_view text, const screen::ReadOutcome& outcome);

// Why a choice of frames takes none: "has 3 frames, not frame 5"; empty
// when it takes some.
std::string FramesReason(const screen::ChosenFrames& chosen);
// What a tool says when a text holds more frames than are read.
std::string FramesCutWarning(int frameCount);

// A packed stream's figures: "8 frames of 32 bytes: 256 raw, 88 packed
// (2.9 : 1), 11.0 a frame; 1 key, 6 changes, 1 hold", and with a budget
// what was given up to fit it, or that it does not fit.
std::string PackFigures(const code::PackStats& stats, std::size_t frameBytes,
                        std::optional<std::size_t> budget);

// A tile set's figures: "12 tiles for 108 cells of 8 x 8: tiles 96 bytes +
// map 108 bytes = 204 bytes, against 864 bytes plain (23.6%)".
std::string TileFiguresText(const code::TileFigures& figures, int width, int height);

// Why FreeType's font gives no sheet: "FreeType reads no font in it (error 2)".
std::string EnglishReason(const drawing::FontFault& fault);

}  // namespace cli
