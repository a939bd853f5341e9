// The whole test run of the memory speed test: results file, array, the four
// single-thread and four two-thread tests over every size in use, the panel rows, the
// Escape-key cancel, and the end of the report.
#pragma once

#include <cstdint>
#include <ctime>

#include "memspeed/measurement.h"

extern const char* const ResultsFile;  // "Vimbrel.txt"

// Texts of this build.
const char* VersionText();  // "32 bit Version 1.1" or "64 bit Version 1.1"
const char* BuildBanner();  // the compiler that built this program and its version

// Run state, shown by the panels.
const int kRowTextSize = 256;
const int kTestLabelSize = 20;
extern int TestNumber;  // result column being filled, 1 to 12
extern int RowNumber;   // panel row being filled, 1 to 8
extern char RowTexts[9][kRowTextSize];        // rows 1 to 8
extern char TestLabels[13][kTestLabelSize];   // columns 1 to 12, runtime-table labels
extern int ResultsAvailable;  // set once a run has its array; never cleared
extern int TestsRunning;      // set by the run command, cleared when a run ends
// The Escape key state read at start-up. A run reads the state again as it starts and
// cancels on a press made after that (see RunMemoryTests).
extern short EscapeStateAtStart;

// What the run calls for its measurements, memory, pauses and clock. Tests replace
// entries to run the whole flow on fixed figures.
struct RunServices {
  double (*measureSingle)(int test, int sizeIndex, int column);
  PairResult (*measurePair)(int test, int sizeIndex, int column);
  bool (*allocateArray)(int sizeCount);
  void (*pause)(uint32_t milliseconds);
  time_t (*now)();
  const char* resultsFile;
};
extern RunServices RunHooks;
// Puts the real services back.
void ResetRunHooks();

// Returns 1 when the run ended normally, 0 when it could not start (file or memory,
// with the quit flag set) or was cancelled (quit flag set) by an Escape press during
// the run or an interrupt.
int RunMemoryTests();
