// Console lines and results-file lines of the benchmark, written to the FILE* the
// caller gives, from the figures of a RunState.
#pragma once

#include <cstdio>

#include "whetstone/run_state.h"

namespace whetstone {

// The program title and the compiler that built this program, for example
// "Compiled by GNU 12.2.0 (c++) 64 bit".
extern const char* const kProgramTitle;
const char* BuildBanner();

// ---- Console ----
void PrintBanner(FILE* out);
void PrintCalibrationLine(FILE* out, float totalSeconds, int32_t targetPasses);
void PrintUsePasses(FILE* out, int32_t targetPasses);
void PrintTableHeading(FILE* out);
// The two lines of loop 1..8, with the pass counts of the loop just run.
void PrintLoopBlock(FILE* out, int loop, const RunState& run, int32_t thread2Passes, int32_t mainPasses);
// The MWIPS line, and "Wrong answer  " when the check sum is exactly 0.
void PrintMwips(FILE* out, const RunState& run);
void PrintOpenFailure(FILE* out);
void PrintNoSse(FILE* out);
// The console's no-SSE line, for saying it elsewhere as well.
const char* NoSseText();
// The same pair for a second thread that could not be started.
void PrintNoThread2(FILE* out);
const char* NoThread2Text();
void PrintPressAnyKey(FILE* out);
// Why thread 2 stayed at below normal where it drops itself to idle: the system would
// not have let the main thread raise it again.
void PrintIdleRefused(FILE* out);

// ---- Results file ----
// The header; the file is flushed after its second line.
void WriteFileHeader(FILE* file, const char* startText);
void WriteNoSse(FILE* file);
void WriteNoThread2(FILE* file);
// Seven characters, decimals by magnitude.
void FormatRate(FILE* file, float v);
void WriteSummary(FILE* file, const RunState& run);
// Compares each loop's result with the build's expected one as "%24.17f" texts;
// returns the number of loops that differ.
int WriteNumericCheck(FILE* file, const float loopResults[kLoops]);

}  // namespace whetstone
