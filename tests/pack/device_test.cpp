// The emitted decoders where they run: the C decoder built by gcc for this
// machine and by sdcc for the Z80, the Z80 decoder assembled by pasmo (each
// DB dialect) and by GNU as, and the BASIC decoder under bwbasic; each plays
// every stream of the table, and every frame it gives is compared byte for
// byte with the frames that were packed. The Z80 programs run in sz80 and
// write through its simulator interface, one program per toolchain.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "code/pack_code.h"
#include "device_cases.h"
#include "device_run.h"
#include "temp_dir.h"

namespace {

using pack_device::Case;
using pack_device::Exit;
using pack_device::ExpectPlayed;
using pack_device::FrameSet;
using pack_device::FromHexLines;
using pack_device::Played;
using pack_device::Step;

// The simulator interface's byte, and where a Z80 program's stack starts
// below it.
constexpr const char* kSimif = "rom[0xffff]";

// The largest frame here is 144 x 6 = 864 bytes, which is also the size of buf in both generated
// players; a set with a larger frame needs both of those raised. Each set has a seed of its own.
constexpr FrameSet kSets[] = {
    {"16 x 16 sprite", 16, 2, 24, 0, 1},
    {"16 x 16 sprite, a key frame every 5", 16, 2, 23, 5, 2},
    {"the full screen", 144, 6, 5, 0, 3},
    {"the full screen, a key frame every 2", 144, 6, 5, 2, 4},
    {"13 x 24 (3 bands)", 13, 3, 17, 4, 5},
    {"one byte", 1, 1, 9, 0, 6},
    {"7 x 8, a key frame every 7", 7, 1, 30, 7, 7},
    {"16 x 16 sprite, a cycle of 4 shown 3 times", 16, 2, 12, 0, 8, 4},
    {"the full screen, a cycle of 3 shown twice", 144, 6, 6, 3, 9, 3},
};

// Every case, each kind of stream for each frame set.
const std::vector<Case>& Cases() {
  // Built on the first call and kept for the whole run, so every test plays the same streams and
  // the pointers AllCases takes into the vector stay valid. A case must not be added or changed
  // later.
  static const std::vector<Case> cases = [] {
    std::vector<Case> all;
    for (std::size_t i = 0; i < std::size(kSets); ++i) {
      // The name becomes the prefix of the decoder's calls (c0_next, p0_seek) and the name of its
      // source file. All 18 cases are linked or included into one program, so no two may share a
      // name.
      all.push_back(pack_device::CommandCase(kSets[i], "c" + std::to_string(i)));
      all.push_back(pack_device::PackedCase(kSets[i], "p" + std::to_string(i)));
    }
    return all;
  }();
  return cases;
}

// With decoder false the export is asked for the data alone, which the C and pasmo tests build
// beside the full exports.
code::CodeExport Export(const Case& c, code::CodeFormat format,
                        code::AsmDialect dialect = code::AsmDialect::kGnu, bool decoder = true) {
  code::PackCodeOptions options;
  options.decoder = decoder;
  options.code.format = format;
  options.code.dialect = dialect;
  options.code.name = c.name;
  // Gives 1 to 23 bytes a line, so that different line lengths get compiled: 32-byte frames give 1
  // + 32 % 23 = 10, and 864-byte frames give 1 + 13 = 14.
  options.code.bytesPerLine = 1 + static_cast<int>(c.FrameBytes() % 23);
  // The height in dots is worked back from the frame's size, eight dots to a byte: 8 * 864 / 144 =
  // 48, and for 13 columns 8 * 39 / 13 = 24.
  options.summary = std::to_string(c.columns) + " x " +
                    std::to_string(8 * c.FrameBytes() / static_cast<std::size_t>(c.columns)) +
                    " dots, LSB top, " + std::to_string(c.frames.size()) + " frames";
  return code::ExportPacked(c.packed, options);
}

// What a player must write, in order, the cases one after another. The seeks flag must match the
// steps the player was generated from; both players here are made with seeks, so their tests pass
// true.
std::vector<Played> Expected(const std::vector<const Case*>& cases, bool seeks) {
  std::vector<Played> played;
  for (const Case* c : cases) {
    const std::vector<std::string> shown =
        pack_device::Shown(*c, pack_device::PlaySteps(*c, seeks));
    // The number counts frames as they are shown, not as they lie in the stream: in a set of 24
    // frames, number 25 is the first frame again, and later numbers follow a seek or the rewind.
    for (std::size_t i = 0; i < shown.size(); ++i)
      played.push_back({c->what + ", frame shown " + std::to_string(i + 1), shown[i]});
  }
  return played;
}

std::vector<const Case*> AllCases() {
  std::vector<const Case*> all;
  for (const Case& c : Cases()) all.push_back(&c);
  return all;
}

// A C main that plays the cases; show(n) writes buf's first n bytes.
std::string CPlayer(const std::vector<const Case*>& cases, const std::string& show) {
  // The steps are unrolled into plain calls from the same PlaySteps that Expected uses, which is
  // what keeps output and expectation in step. The show text is spliced in after the declaration
  // of i, so under C89 it must begin with statements.
  std::string text = "#include <stdio.h>\n";
  for (const Case* c : cases) {
    const std::string& n = c->name;
    text += "void " + n + "_next(unsigned char *out);\nvoid " + n + "_seek(unsigned key);\nvoid " +
            n + "_rewind(void);\n";
  }
  text += "static unsigned char buf[864];\nstatic void show(unsigned n)\n{\n    unsigned i;\n" +
          show + "}\n\nint main(void)\n{\n";
  for (const Case* c : cases) {
    // A seek or a rewind writes nothing; its effect is seen in the frame the next call gives.
    for (const Step& step : pack_device::PlaySteps(*c, true)) {
      if (step.kind == Step::kNext) {
        text +=
            "    " + c->name + "_next(buf);\n    show(" + std::to_string(c->FrameBytes()) + ");\n";
      } else if (step.kind == Step::kSeek) {
        text += "    " + c->name + "_seek(" + std::to_string(step.arg) + ");\n";
      } else {
        text += "    " + c->name + "_rewind();\n";
      }
    }
  }
  return text + "    return 0;\n}\n";
}

// A Z80 program that plays the cases, each frame written byte by byte to
// the simulator interface's file; it ends with IX and IY, which it sets
// first, to prove the decoder leaves them.
std::string Z80Player(const std::vector<const Case*>& cases, bool gnu) {
  // The Z80 starts at address 0, so this text must come first in the image. The pasmo source says
  // so with ORG; for GNU as the linker's -Ttext 0 and the object order do it.
  std::string text = gnu ? "" : "\tORG 0\n";
  // In hexadecimal, SP is FF00, IX 1234 and IY 5678. The stack grows down from FF00, which keeps
  // it off the simulator's byte at FFFF.
  text += "\tld sp,65280\n\tld ix,4660\n\tld iy,22136\n";
  for (const Case* c : cases) {
    for (const Step& step : pack_device::PlaySteps(*c, true)) {
      if (step.kind == Step::kNext) {
        // The decoder takes the address to write to in DE; show then takes the address in HL and
        // the count in BC. HL and BC are loaded after the call, so the decoder is free to change
        // them.
        text += "\tld de,buf\n\tcall " + c->name + "_next\n\tld hl,buf\n\tld bc," +
                std::to_string(c->FrameBytes()) + "\n\tcall show\n";
      } else if (step.kind == Step::kSeek) {
        text += "\tld hl," + std::to_string(step.arg) + "\n\tcall " + c->name + "_seek\n";
      } else {
        text += "\tcall " + c->name + "_rewind\n";
      }
    }
  }
  // Writing 115 ('s') to the simulator's byte stops the run, and 119 ('w') makes the next byte
  // written there go to the file. The loop in show tests BC after writing, so a count of 0 would
  // write 65536 bytes. DEC BC sets no flags, hence the OR of B and C.
  text +=
      "\tld (regs),ix\n\tld (regs+2),iy\n\tld hl,regs\n\tld bc,4\n\tcall show\n"
      "\tld a,115\n\tld (65535),a\n\thalt\n"
      "show:\n\tld a,119\n\tld (65535),a\n\tld a,(hl)\n\tld (65535),a\n\tinc hl\n\tdec bc\n"
      "\tld a,b\n\tor c\n\tjr nz,show\n\tret\n";
  text += gnu ? "regs:\n\t.space 4\nbuf:\n\t.space 864\n" : "regs:\tDS 4\nbuf:\tDS 864\n";
  return text;
}

std::vector<Played> WithRegisters(std::vector<Played> played) {
  // The Z80 stores a register pair low byte first, so 1234 and 5678 come out as 34 12 78 56. This
  // entry goes last because the program writes the registers after every case; the C players do
  // not write them.
  played.push_back({"IX and IY after the last call", "\x34\x12\x78\x56"});
  return played;
}

// Runs an Intel hex image in sz80 until it stops itself; what it wrote to
// the simulator interface's file. (With -G sz80 quits without writing out
// the end of that file.)
std::string RunZ80(const TempDir& dir, const std::string& image) {
  const std::string out = dir / "z80.out";
  // The time limit turns a decoder that never ends into a failed exit status, and the empty
  // standard input keeps the simulator's console from waiting for a command.
  const std::string command = std::string("timeout 30 ") + PACK_SZ80 + " -I if=" + kSimif +
                              ",out=" + out + " -e run -e quit " + image + " </dev/null >" +
                              dir / "sz80.log" + " 2>&1";
  // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a value; the
  // caller still compares whatever was written.
  EXPECT_EQ(Exit(command), 0) << ReadAll(dir / "sz80.log");
  return ReadAll(out);
}

// The build gives each tool's path as a string, and an empty one makes the test skip instead of
// fail.
bool Missing(const char* tool) { return tool[0] == '\0'; }

TEST(PackedDevice, EveryCaseHasItsStream) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.packed.stream.empty());
    // Checked apart from the toolchains, so it runs even where no compiler or assembler is
    // installed.
    ASSERT_EQ(c.packed.stream[0], code::kPackVersion) << "the decoders play this version";
    ASSERT_EQ(c.packed.keyOffsets.size(), c.packed.keyFrames.size());
    ASSERT_EQ(c.packed.keyFrames.front(), 0);
  }
}

TEST(PackedDevice, GccPlaysTheCDecoder) {
  if (Missing(PACK_CC)) GTEST_SKIP() << "no C compiler";
  TempDir dir;
  std::string sources;
  for (const Case& c : Cases()) {
    const code::CodeExport out = Export(c, code::CodeFormat::kC);
    ASSERT_FALSE(out.fault) << c.what;
    WriteAll(dir / (c.name + ".c"), out.text);
    sources += " " + dir / (c.name + ".c");
  }
  // The data alone must stand as C as well.
  Case only = Cases().front();
  // Renamed so that its symbols don't collide with those of the first case, which is linked into
  // the same program.
  only.name = "only";
  WriteAll(dir / "only.c", Export(only, code::CodeFormat::kC, {}, false).text);
  sources += " " + dir / "only.c";
  WriteAll(dir / "main.c",
           CPlayer(AllCases(),
                   "    for (i = 0; i < n; ++i)\n        printf(\"%02X\", buf[i]);\n"
                   "    printf(\"\\n\");\n"));
  // With -Werror a single warning in the emitted C fails the build, and -pedantic holds it to C89.
  const std::string flags = " -std=c89 -pedantic -Wall -Wextra -Werror ";
  ASSERT_EQ(Exit(std::string(PACK_CC) + flags + "-o " + dir / "play " + dir / "main.c" + sources +
                 " 2>" + dir / "cc.log"),
            0)
      << ReadAll(dir / "cc.log");
  ASSERT_EQ(Exit(dir / "play >" + dir / "out.txt"), 0);
  ExpectPlayed(Expected(AllCases(), true), FromHexLines(ReadAll(dir / "out.txt")));
}

TEST(PackedDevice, SdccPlaysTheCDecoderOnTheZ80) {
  if (Missing(PACK_SDCC) || Missing(PACK_SDASZ80) || Missing(PACK_SZ80))
    GTEST_SKIP() << "no sdcc, sdasz80 or sz80 (packages sdcc, sdcc-ucsim)";
  TempDir dir;
  const std::string sdcc = std::string(PACK_SDCC) + " -mz80 ";
  std::string objects;
  for (const Case& c : Cases()) {
    const code::CodeExport out = Export(c, code::CodeFormat::kC);
    ASSERT_FALSE(out.fault) << c.what;
    WriteAll(dir / (c.name + ".c"), out.text);
    const std::string log = dir / (c.name + ".log");
    // The space inside ".rel " ends the output path and separates it from the source, because /
    // binds tighter than + here. The same trick is used in the other commands.
    ASSERT_EQ(Exit(sdcc + "-c -o " + dir / (c.name + ".rel ") + dir / (c.name + ".c") + " >" + log +
                   " 2>&1"),
              0)
        << ReadAll(log);
    // A warning from sdcc leaves its exit status at 0, so the log must be empty as well.
    EXPECT_EQ(ReadAll(log), "") << c.what;
    objects += " " + dir / (c.name + ".rel");
  }
  // Each byte is preceded by 'w', as in the assembly player. The volatile casts keep the compiler
  // from dropping the first of two stores to one address.
  WriteAll(dir / "main.c", CPlayer(AllCases(),
                                   "    for (i = 0; i < n; ++i) {\n"
                                   "        *(volatile unsigned char *)0xFFFF = 'w';\n"
                                   "        *(volatile unsigned char *)0xFFFF = buf[i];\n    }\n"));
  ASSERT_EQ(
      Exit(std::string(PACK_SDASZ80) + " -o " + dir / "crt0.rel " + PACK_EXAMPLES_DIR + "/crt0.s"),
      0);
  ASSERT_EQ(Exit(sdcc + "-c -o " + dir / "main.rel " + dir / "main.c" + " >" + dir / "main.log" +
                 " 2>&1"),
            0)
      << ReadAll(dir / "main.log");
  // The start-up object is named first among the objects. Code begins at 0x100 and data at 0xD000,
  // which leaves 52992 bytes for the player, the decoders and all the streams; more or larger
  // cases must still fit there.
  ASSERT_EQ(Exit(sdcc + "--no-std-crt0 --code-loc 0x100 --data-loc 0xD000 -o " + dir / "play.ihx " +
                 dir / "crt0.rel " + dir / "main.rel" + objects + " >" + dir / "link.log 2>&1"),
            0)
      << ReadAll(dir / "link.log");
  ExpectPlayed(Expected(AllCases(), true), RunZ80(dir, dir / "play.ihx"));
}

class PasmoDialect : public testing::TestWithParam<code::AsmDialect> {};

TEST_P(PasmoDialect, PlaysTheZ80Decoder) {
  if (Missing(PACK_PASMO) || Missing(PACK_SZ80))
    GTEST_SKIP() << "no pasmo or sz80 (packages pasmo, sdcc-ucsim)";
  TempDir dir;
  // The player comes before the includes, so execution starts in it and halts before reaching any
  // decoder. Everything is assembled as one source, so labels of all the cases share one set of
  // names.
  std::string program = Z80Player(AllCases(), false);
  for (const Case& c : Cases()) {
    const code::CodeExport out = Export(c, code::CodeFormat::kAsm, GetParam());
    ASSERT_FALSE(out.fault) << c.what;
    WriteAll(dir / (c.name + ".asm"), out.text);
    program += "\tINCLUDE \"" + dir / (c.name + ".asm") + "\"\n";
  }
  Case only = Cases().front();
  only.name = "only";
  WriteAll(dir / "only.asm", Export(only, code::CodeFormat::kAsm, GetParam(), false).text);
  program += "\tINCLUDE \"" + dir / "only.asm" + "\"\n";
  WriteAll(dir / "play.asm", program);
  ASSERT_EQ(Exit(std::string(PACK_PASMO) + " --hex " + dir / "play.asm " + dir / "play.hex >" +
                 dir / "pasmo.log 2>&1"),
            0)
      << ReadAll(dir / "pasmo.log");
  ExpectPlayed(WithRegisters(Expected(AllCases(), true)), RunZ80(dir, dir / "play.hex"));
}

// The GNU dialect is left out because its own test below assembles and links it.
INSTANTIATE_TEST_SUITE_P(Dialects, PasmoDialect,
                         testing::Values(code::AsmDialect::kDbH, code::AsmDialect::kDbDollar,
                                         code::AsmDialect::kDefb),
                         [](const testing::TestParamInfo<code::AsmDialect>& info) {
                           // The last arm takes any other value, so a dialect added to the list
                           // needs an arm of its own: two tests named Defb would clash.
                           return info.param == code::AsmDialect::kDbH        ? "DbH"
                                  : info.param == code::AsmDialect::kDbDollar ? "DbDollar"
                                                                              : "Defb";
                         });

TEST(PackedDevice, GnuAsPlaysTheZ80Decoder) {
  if (Missing(PACK_Z80_AS) || Missing(PACK_Z80_LD) || Missing(PACK_SZ80))
    GTEST_SKIP() << "no z80 as, ld or sz80 (packages binutils-z80, sdcc-ucsim)";
  TempDir dir;
  WriteAll(dir / "play.s", Z80Player(AllCases(), true));
  // The player's object must stay first in this list, since the linker lays out the code in that
  // order from address 0, where execution starts.
  std::string objects = dir / "play.o";
  // The decoders' labels are not defined in this source; GNU as leaves them as external symbols
  // for the linker to find in the cases' objects.
  ASSERT_EQ(Exit(std::string(PACK_Z80_AS) + " -o " + dir / "play.o " + dir / "play.s"), 0);
  for (const Case& c : Cases()) {
    const code::CodeExport out = Export(c, code::CodeFormat::kAsm, code::AsmDialect::kGnu);
    ASSERT_FALSE(out.fault) << c.what;
    WriteAll(dir / (c.name + ".s"), out.text);
    const std::string log = dir / (c.name + ".log");
    ASSERT_EQ(Exit(std::string(PACK_Z80_AS) + " -o " + dir / (c.name + ".o ") +
                   dir / (c.name + ".s") + " >" + log + " 2>&1"),
              0)
        << ReadAll(log);
    objects += " " + dir / (c.name + ".o");
  }
  // Intel hex is the form RunZ80 loads, so the linker is told to write it directly.
  ASSERT_EQ(Exit(std::string(PACK_Z80_LD) + " -Ttext 0 --oformat ihex -o " + dir / "play.hex " +
                 objects + " >" + dir / "ld.log 2>&1"),
            0)
      << ReadAll(dir / "ld.log");
  ExpectPlayed(WithRegisters(Expected(AllCases(), true)), RunZ80(dir, dir / "play.hex"));
}

}  // namespace
