// One whole run of the bus speed test: data sizes from the machine's memory, calibrated
// pass counts, part 1 on the calling thread, part 2 on two reader threads, the data
// check after every size, and one record appended to the results file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "busspeed/result_tables.h"
#include "busspeed/run_state.h"
#include "measure/run_events.h"

namespace busspeed {

const int kResultsFileNameSize = 260;

// Run settings from the command line, kept for the life of the program; a fresh value
// holds the defaults.
struct BusSettingsState {
  double TargetSeconds = 0.05;  // calibration target of one kernel run
  int32_t RepeatCount = 10;     // calibrated kernel runs per timed measurement, per thread
  char ResultsFileName[kResultsFileNameSize] = "Quindle.txt";
  int DebugTables = 0;  // diagnostic tables in the results file
};
extern BusSettingsState BusSettings;

// 8 sizes from 384 MB of memory, 7 from 32 MB, 6 below.
int32_t SizeCountFor(int32_t memoryMB);

// The calibration rule for a trial that took t seconds: changes Passes and returns
// true when the calibration ends. Pass counts stop growing at the largest 32-bit count.
bool AdjustPasses(double t);

// trunc(mb x passes x repeats / (increment x seconds)), as a 32-bit integer; a time
// that is not positive gives 0 and values beyond the 32-bit range are held at its ends.
int32_t RateOf(double mb, int32_t passes, double repeats, int increment, double seconds);

// The whole run. Its memory, its closing pause, its time stamp and the longest wait for
// each reader's start and done signals come from the run services (measure/run_services.h);
// a reader still running after that wait is waited for to its end before anything it
// uses is released. 1 when it completed, 0 when it could not start (results file or memory)
// or stopped short (a write to the results file failed, a reader could not start, an
// interrupt). Its figures, rows and status go to state.
int RunBusTest(BusRunState& state);

// Size s in words of the build and in MB of 1,000,000 bytes.
int32_t SizeWords(int s);
double SizeMB(int s);
// One measurement of test n at size s (CurrentWords already set): part 1 calibrates
// Passes and times reader 1 alone; part 2 times both readers at once with part 1's
// pass count. Both fill their entries of results and announce a step done. The second
// returns null, or the cause when a reader thread or a semaphore could not be made
// ("Cannot start a thread", "Cannot create a semaphore"): it then measured nothing.
void MeasurePart1(BusResultsState& results, int s, int n);
const char* MeasurePart2(BusResultsState& results, int s, int n);

// The data check after all tests of a size: part 1 checks reader 1, part 2 readers 1
// and 2. Every difference is a warning ("DATA ERROR"), written to the results file
// (when file is not null) and reset. sizeBytes gives the KB of the messages.
void CheckReaderData(int part, int64_t sizeBytes, FILE* file);

// What the run tells its program: every change of the panel's data (stepDone), a
// results file, memory or reader that cannot be had or a failed write (fatalFailure),
// and data errors (warning).
extern measure::RunEvents DriverEvents;

}  // namespace busspeed
