// Frame operations as small edits of the dot-pattern text (screen/frames.h),
// so that the window applies each as one undo step and every other frame's
// bytes stay as they were typed. Frames are numbered from 0; a frame given
// that the text does not hold gives no edits. Edits are in ascending order,
// never overlap, and their offsets are those of the text before any of them
// (as PositionAfterEdits takes them). New line breaks are the text's own
// first one ("\n" when it has none). Only where a lone CR would come to meet
// an LF, in a text mixing the two, does the LF's byte become CR LF, the same
// one break, so that no line is lost.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "drawing/text_edits.h"
#include "screen/frames.h"

namespace drawing {

// An empty frame (six empty lines, which draw a clear screen) after frame k;
// frame k is first padded to six lines when it is the last and shorter.
std::vector<TextEdit> AddFrameAfter(std::string_view text, int frame);

// A copy of frame k's bytes right after it (padded as above).
std::vector<TextEdit> DuplicateFrame(std::string_view text, int frame);

// Frame k's lines removed. The only frame is removed to the empty text.
std::vector<TextEdit> DeleteFrame(std::string_view text, int frame);
// Frames first..first+count-1 removed as one (a picture held for count
// frames); none unless the text holds them all.
std::vector<TextEdit> DeleteFrames(std::string_view text, int first, int count);

// Frame k moved so that it becomes frame `to` (0..count-1); the last frame is
// padded to six lines when it would no longer be last.
std::vector<TextEdit> MoveFrame(std::string_view text, int frame, int to);
// Frames first..first+count-1 moved together, in their order, so that the
// first of them becomes frame `to` (0..frames-count), padded as above.
std::vector<TextEdit> MoveFrames(std::string_view text, int first, int count, int to);

// TextEditsForDots for frame k's lines: the same edits, by the same rules,
// confined to them; lines missing from the last frame are added at the
// text's end. For frame 0 they are exactly TextEditsForDots'.
std::vector<TextEdit> FrameEditsForDots(std::string_view text, int frame,
                                        const screen::DotScreen& newDots);

// Frames put in right after frame k (which is first padded to six lines, as
// a frame added after it would be), as the program writes them.
std::vector<TextEdit> InsertFrames(std::string_view text, int frame,
                                   std::span<const screen::DotScreen> frames);

// Frame k's lines given over to dots whole, for a frame whose own pairs
// cannot be read to be edited in place.
std::vector<TextEdit> ReplaceFrame(std::string_view text, int frame, const screen::DotScreen& dots);

// The text with edits applied (as above), for callers outside a text widget.
std::string ApplyEdits(std::string_view text, std::span<const TextEdit> edits);

}  // namespace drawing
