/*
 * Chooses fixed string literals by the build's pointer size and, in 64-bit builds, by the kernels'
 * word width; callers must not free them.
 */
#include "busspeed/build_texts.h"

#include "busspeed/kernels.h"
#include "measure/build_info.h"

namespace {
const bool k64BitBuild = sizeof(void*) == 8;
}

const char* VersionText() {
  if (!k64BitBuild) return "32 bit Version 1.2";
  return WordBytes == 8 ? "64 bit Version 1.2" : "64 bit/int32 Ver 1.2";
}

const char* NoteLine() {
  if (!k64BitBuild) return " For 32 bit MIPS divide MB/Second by 4. SSE2 divide by 16 for 128 bit MIPS";
  // The divisor is the bytes one instruction loads: 8000 MB/second in 8-byte words is 1000 MIPS,
  // in 4-byte words 2000.
  return WordBytes == 8 ? " For 64 bit MIPS divide MB/Second by 8. SSE2 divide by 16 for 128 bit MIPS"
                        : " For 64 bit MIPS divide MB/Second by 4. SSE2 divide by 16 for 128 bit MIPS";
}

const char* MainWindowTitle() {
  return k64BitBuild ? " Vantrel's 64 bit Multi-Thread Bus Speed Test" : " Vantrel's 32 bit Multi-Thread Bus Speed Test";
}

const char* CreationTitle() { return " Vantrel's MP Bus Speed Program "; }

// Adjacent literals join at compile time, so the macro must expand to a string literal.
const char* CompilerBanner() { return " Compiled by " SUITE_COMPILER_TEXT; }

const char* AssemblerBanner() { return "Kernels assembled by " SUITE_ASSEMBLER_TEXT; }
