// The whole test run of the memory speed test: results file, array, the four
// single-thread and four two-thread tests over every size in use, the panel rows, the
// Escape-key cancel, and the end of the report.
#pragma once

#include "measure/run_events.h"
#include "memspeed/index_array.h"
#include "memspeed/measurement.h"
#include "memspeed/results_file.h"
#include "memspeed/run_state.h"

namespace memspeed {

// What a run measures with and where it appends its record: the program's own
// measurements, array and "Vimbrel.txt" unless told otherwise. Tests hand the run their
// own steps to go through the whole flow on fixed figures. Memory, pauses and the clock
// come from the run services (measure/run_services.h).
struct RunPlan {
  double (*measureSingle)(int test, int sizeIndex, int column) = MeasureSingle;
  PairResult (*measurePair)(int test, int sizeIndex, int column) = MeasurePair;
  bool (*allocateArray)(int sizeCount) = AllocateIndexArray;
  const char* resultsFile = ResultsFile;
};

// What the run tells its program: a figure or a row done (stepDone), the start of the
// measurements and, after every figure, whether to cancel; a results file, memory or a
// thread that cannot be had, or a write that failed (fatalFailure).
extern measure::RunEvents DriverEvents;

// The whole run. Returns 1 when it ended normally, 0 when it could not start (file or
// memory), stopped short (a failed write, a thread) or was cancelled. Its rows, labels
// and flags go to state.
int RunMeasurements(MemRunState& state, const RunPlan& plan = RunPlan());

}  // namespace memspeed
