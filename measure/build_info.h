// What built this program, fixed at build time (set by the build from the compiler it used).
#pragma once

#ifndef SUITE_COMPILER_TEXT
#define SUITE_COMPILER_TEXT "unknown compiler"
#endif
#ifndef SUITE_ASSEMBLER_TEXT
#define SUITE_ASSEMBLER_TEXT "unknown assembler"
#endif

// For example "GNU 12.2.0 (x86_64-w64-mingw32-g++-posix)".
inline const char* CompilerText() { return SUITE_COMPILER_TEXT; }
// First line of the assembler's own version text, for example "GNU assembler (GNU Binutils) 2.40".
inline const char* AssemblerText() { return SUITE_ASSEMBLER_TEXT; }
// 32 or 64.
inline int BuildBits() { return static_cast<int>(sizeof(void*) * 8); }
