// The decoders ExportPacked writes beside a packed stream, as texts in which
// "walk" and "WALK" stand for the export's name, {end} for the stream's
// size, {start} for its first frame's offset, {symbols} for its literal
// bytes' offset and {low} for the low bits of a keep's length sent raw;
// code/pack.h is the format they play.
#pragma once

#include <string_view>

namespace code {

// C89: walk_seek, walk_rewind and walk_next over walk[], walk_key[] and the
// constant WALK_FRAME_BYTES, its state a few statics.
extern const std::string_view kPackedCDecoder;

// Z80, in the syntax both pasmo and GNU as take (decimal numbers, "; "
// comments): walk_rewind, walk_seek (HL = key frame) and walk_next (DE = the
// output buffer), over walk, walk_key, walk_frame_bytes and the state
// walk_at, walk_dist, walk_from and walk_prev that the caller lays out.
// Its line {literals} is one of the two literal commands: whole bytes, or
// bytes by the stream's code.
extern const std::string_view kPackedZ80Decoder;
// Its line {lengths} is walk_len, reading a keep's length: a number alone,
// or with {low} bits raw after it.
extern const std::string_view kPackedZ80GammaLengths;
extern const std::string_view kPackedZ80RawLengths;
extern const std::string_view kPackedZ80WholeLiterals;
extern const std::string_view kPackedZ80CodedLiterals;

// Microsoft-style BASIC, one line body per element; {label} names another
// line, "label:" at a body's start names that line, and {data} is the first
// DATA line.
extern const std::string_view kPackedBasicDecoder;

}  // namespace code
