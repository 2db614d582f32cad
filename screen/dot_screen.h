// The screen of dots itself: 144 x 48 dots held as dot-pattern text holds
// them, one byte per 8-dot column of a band. Everything that draws, places,
// exports or edits dots shares this type, its byte index and its way to and
// from text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace screen {

// The pocket computer's screen: 144 columns of 48 dots, in 6 bands of 8 rows.
inline constexpr int kScreenColumns = 144;
inline constexpr int kScreenRows = 48;
inline constexpr int kBands = 6;

// bytes[ByteIndex(band, column)]; bit j of a byte is dot row 8 * band + j.
using DotScreen = std::array<std::uint8_t, kBands * kScreenColumns>;

// Where the byte of band 0..5, column 0..143 is in a DotScreen.
constexpr std::size_t ByteIndex(int band, int column) {
  return static_cast<std::size_t>(band * kScreenColumns + column);
}

struct DotPoint {
  int x = 0;  // dot column, 0..143 on the screen
  int y = 0;  // dot row, 0..47 on the screen
  bool operator==(const DotPoint&) const = default;
};

// A rectangle of dots, both corners included (left <= right, top <= bottom).
struct DotRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  bool Contains(DotPoint dot) const {
    return dot.x >= left && dot.x <= right && dot.y >= top && dot.y <= bottom;
  }
  bool operator==(const DotRect&) const = default;
};

inline constexpr DotRect kWholeScreen{0, 0, kScreenColumns - 1, kScreenRows - 1};

// The dot at (x, y): true when set. Off the screen: false.
bool GetDot(const DotScreen& dots, int x, int y);

// Sets (on) or clears the dot at (x, y). Off the screen: nothing happens.
void SetDot(DotScreen& dots, int x, int y, bool on);

// The rectangle with corners a and b in either order, both included.
// Never fails; it may lie partly or wholly off the screen.
DotRect RectFromCorners(DotPoint a, DotPoint b);

// The part of rect on the screen; false (and rect unchanged) when none is.
bool ClipToScreen(DotRect& rect);

// The dots text draws (columns past 143 and lines past the 6th are not
// drawn; what no pair reaches is clear). Empty text draws a clear screen;
// a faulty pair gives std::nullopt.
std::optional<DotScreen> DotsOfText(std::string_view text);

// The whole screen as dot-pattern text: 6 lines of 288 upper-case hexadecimal
// characters, each ended by CR LF.
std::string DotsToText(const DotScreen& dots);

}  // namespace screen
