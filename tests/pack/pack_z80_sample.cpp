// Writes a set of frames, packed, as Z80 programs (pasmo) that play every
// frame once through the emitted decoder, for bench/pack_z80_cycles.sh to
// time in sz80. A set too large for the Z80's 64 KB is cut into equal runs
// of frames, each packed on its own (its first frame a key frame, as a key
// frame every run's length would make it), one program each.
//
//   pack_z80_sample RAW FRAME_BYTES COLUMNS DIR
//
// RAW holds the frames one after the other (bench/pack_bench --frames
// writes them). Prints "DIR/partK.asm FRAMES STREAM_BYTES" per program.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "code/pack.h"
#include "code/pack_code.h"

namespace {

// What a program may give its stream: the rest holds the decoder, the
// buffers and the stack below the simulator interface.
constexpr std::size_t kMostStreamBytes = 60000;

code::Packed Pack(const std::vector<std::string>& frames, int columns) {
  code::PackOptions options;
  options.columns = columns;
  return code::PackFrames(frames, options);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: pack_z80_sample RAW FRAME_BYTES COLUMNS DIR\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "pack_z80_sample: %s: cannot read\n", argv[1]);
    return 1;
  }
  const std::string raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto frameBytes = static_cast<std::size_t>(std::stoul(argv[2]));
  const int columns = std::stoi(argv[3]);
  const std::string dir = argv[4];
  if (frameBytes == 0 || raw.empty() || raw.size() % frameBytes != 0) {
    std::fprintf(stderr, "pack_z80_sample: %s: not whole frames of %zu bytes\n", argv[1],
                 frameBytes);
    return 1;
  }
  std::vector<std::string> frames;
  for (std::size_t at = 0; at < raw.size(); at += frameBytes)
    frames.push_back(raw.substr(at, frameBytes));

  for (std::size_t parts = 1; parts <= frames.size(); parts *= 2) {
    std::vector<code::Packed> packed;
    std::vector<std::size_t> counts;
    const std::size_t each = (frames.size() + parts - 1) / parts;
    bool fits = true;
    for (std::size_t first = 0; first < frames.size() && fits; first += each) {
      const std::vector<std::string> run(
          frames.begin() + static_cast<std::ptrdiff_t>(first),
          frames.begin() + static_cast<std::ptrdiff_t>(std::min(first + each, frames.size())));
      packed.push_back(Pack(run, columns));
      counts.push_back(run.size());
      fits = !packed.back().stream.empty() && packed.back().stream.size() <= kMostStreamBytes;
    }
    if (!fits) continue;
    for (std::size_t k = 0; k < packed.size(); ++k) {
      code::PackCodeOptions options;
      options.code.format = code::CodeFormat::kAsm;
      options.code.dialect = code::AsmDialect::kDbH;
      options.code.name = "walk";
      options.summary = "the frames to time";
      const code::CodeExport out = code::ExportPacked(packed[k], options);
      if (out.fault) {
        std::fprintf(stderr, "pack_z80_sample: the export refused the stream\n");
        return 1;
      }
      // mark: is where each frame's call has returned; the frames left are
      // counted down in memory.
      const std::string path = dir + "/part" + std::to_string(k + 1) + ".asm";
      std::ofstream(path) << "\tORG 0\n\tld sp,65280\nplay:\n\tld de,buf\n\tcall walk_next\nmark:\n"
                             "\tld hl,(left)\n\tdec hl\n\tld (left),hl\n\tld a,h\n\tor l\n"
                             "\tjr nz,play\n\tld a,115\n\tld (65535),a\n\thalt\nleft:\tDW "
                          << counts[k] << "\nbuf:\tDS " << frameBytes << "\n"
                          << out.text;
      std::printf("%s %zu %zu\n", path.c_str(), counts[k], packed[k].stream.size());
    }
    return 0;
  }
  std::fprintf(stderr, "pack_z80_sample: a single frame does not fit\n");
  return 1;
}
