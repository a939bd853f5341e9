// What built this program, fixed at build time (set by the build from the compiler it used).
#pragma once

#ifndef SUITE_COMPILER_ID
#define SUITE_COMPILER_ID "unknown compiler"
#endif
#ifndef SUITE_COMPILER_NAME
#define SUITE_COMPILER_NAME "unknown"
#endif
// The version is the compiler's own text (__VERSION__): "12.2.0" for Debian's gcc,
// "12-posix" for its mingw-w64 compilers.
#define SUITE_COMPILER_TEXT SUITE_COMPILER_ID " " __VERSION__ " (" SUITE_COMPILER_NAME ")"
#ifndef SUITE_ASSEMBLER_TEXT
#define SUITE_ASSEMBLER_TEXT "unknown assembler"
#endif

namespace measure {

// For example "GNU 12.2.0 (g++)" or "GNU 12-posix (x86_64-w64-mingw32-g++-posix)".
inline const char* CompilerText() { return SUITE_COMPILER_TEXT; }
// First line of the assembler's own version text, for example "GNU assembler (GNU Binutils) 2.40".
inline const char* AssemblerText() { return SUITE_ASSEMBLER_TEXT; }
// 32 or 64.
inline int BuildBits() { return static_cast<int>(sizeof(void*) * 8); }

}  // namespace measure
