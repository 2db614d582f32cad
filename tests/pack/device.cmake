# The emitted decoders, built and run by their real toolchains (Debian
# packages sdcc, sdcc-ucsim, binutils-z80, pasmo, bwbasic). A tool that is
# not installed skips the tests that need it, saying which, as the C
# compiler's tests do; the project itself needs none of them.
set(QLVX_PACK_TOOLS "")
macro(qlvx_pack_tool var)
  find_program(QLVX_PACK_${var} NAMES ${ARGN})
  if(NOT QLVX_PACK_${var})
    message(STATUS "${ARGV1} not found: the tests of the decoders it runs are skipped")
    set(QLVX_PACK_${var} "")
  endif()
  list(APPEND QLVX_PACK_TOOLS PACK_${var}="${QLVX_PACK_${var}}")
endmacro()
qlvx_pack_tool(SDCC sdcc)
qlvx_pack_tool(SDASZ80 sdasz80)
qlvx_pack_tool(SZ80 sz80)
qlvx_pack_tool(PASMO pasmo)
# Debian's binutils-z80 has the COFF target alone; other builds have ELF.
qlvx_pack_tool(Z80_AS z80-unknown-coff-as z80-unknown-elf-as)
qlvx_pack_tool(Z80_LD z80-unknown-coff-ld z80-unknown-elf-ld)
qlvx_pack_tool(BWBASIC bwbasic)
qlvx_pack_tool(MAKE make)

add_library(pack_device_cases STATIC device_cases.cpp)
target_link_libraries(pack_device_cases PUBLIC code)
target_include_directories(pack_device_cases PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

add_executable(pack_device_tests device_test.cpp device_basic_test.cpp example_test.cpp)
target_link_libraries(pack_device_tests PRIVATE pack_device_cases GTest::gtest_main)
target_include_directories(pack_device_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(pack_device_tests PRIVATE ${QLVX_PACK_TOOLS}
  PACK_CC="${QLVX_CC_PROGRAM}"
  PACK_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples"
  LVX2CODE_PATH="$<TARGET_FILE:lvx2code>")
add_dependencies(pack_device_tests lvx2code)
gtest_discover_tests(pack_device_tests)

# The 1,000-frame screen set packed as a Z80 program for the decoder's
# cycle count (bench/pack_z80_cycles.sh).
add_executable(pack_z80_sample pack_z80_sample.cpp)
target_link_libraries(pack_z80_sample PRIVATE code)
