// The bytes exported source stands for once the real tools have read it:
// GNU as with objcopy for assembler, a C compiler and a run for C. Each
// helper reports a tool's failure as a fatal one of the calling test, so
// call it inside ASSERT_NO_FATAL_FAILURE.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "shell_exit.h"
#include "temp_dir.h"

// The .data section GNU as makes of source (which opens its own sections).
inline void AssembleData(const TempDir& dir, const std::string& source, std::string& data) {
  WriteAll(dir / "data.s", source);
  ASSERT_EQ(Exit("as -o " + dir / "data.o " + dir / "data.s"), 0) << source;
  ASSERT_EQ(Exit("objcopy -O binary -j .data " + dir / "data.o " + dir / "data.bin"), 0);
  data = ReadAll(dir / "data.bin");
}

// What a program prints that walks array name of source, each byte as two
// capital hexadecimal digits, built by cc as strict C23.
inline void RunArrayProgram(const TempDir& dir, const std::string& cc, const std::string& name,
                            const std::string& source, std::string& printed) {
  std::string program = "#include <stdio.h>\n";
  program += source;
  program += "int main(void) {\n  for (size_t i = 0; i < sizeof ";
  program += name;
  program += "; ++i) printf(\"%02X\", ";
  program += name;
  program += "[i]);\n  return 0;\n}\n";
  WriteAll(dir / "array.c", program);
  ASSERT_EQ(
      Exit(cc + " -std=c2x -Wall -Wextra -pedantic -Werror -o " + dir / "array " + dir / "array.c"),
      0);
  ASSERT_EQ(Exit(dir / "array >" + dir / "array.txt"), 0);
  printed = ReadAll(dir / "array.txt");
}
