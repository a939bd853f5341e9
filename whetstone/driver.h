// Program flow of the benchmark: machine description, results file, thread 2,
// calibration, the measured run on two threads and the report.
#pragma once

#include <cstdint>
#include <cstdio>

#include "whetstone/run_state.h"

namespace whetstone {

struct ProgramOptions {
  FILE* console = stdout;
  const char* resultsPath = "Whets.txt";
  float runSeconds = 10.0f;       // length the measured run is sized to
  int (*waitForKey)() = nullptr;  // key wait after a failure; null: the console's
  FILE* notes = stderr;           // notes on how the run was made, apart from the figures
};

// The pause after the record is closed, before the program ends (Services().pause).
const uint32_t kEndPauseMs = 1000;

// The figures of a whole record: the summary's first row (Gmean MFLOPS, Vax MIPS, MWIPS
// and the eight loops' rates).
const int kSummaryFigures = 3 + kLoops;

// Exit status: 0 when the run measured and wrote its results, 1 when it measured
// nothing (results file not opened, no SSE, no second thread) or could not write them,
// 130 when an interrupt ended it (checked between loops). However it ends, once the
// results file is closed the run's line goes to the run log beside it.
int RunWhetstoneProgram(const ProgramOptions& options);

// The start of a run: *state to its start values, both kernel instances and the loop
// counts back to their program-start values.
void StartRun(RunState* state);

// Runs the eight loops once, TargetPasses passes each, and records in state per loop what
// a calibration or measured run keeps; the measured run prints each loop's block.
void RunAllLoops(RunState& state, FILE* console);

// Calibration: runs RunAllLoops (through runOnce, which returns TotalSeconds) until a
// run takes over 0.2 s, at most ten times, printing a line per run; then sizes
// TargetPasses for a measured run of runSeconds.
void Calibrate(RunState& state, FILE* console, float (*runOnce)(RunState&, FILE*), float runSeconds);

// Thread 2: one step, and the body that repeats it while RunFlag is set; the body's
// argument is the run's RunState.
void Thread2Step(RunState& state);
void Thread2Main(void* runState);

}  // namespace whetstone
