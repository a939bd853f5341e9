// One measurement of the memory speed test: fill the array, calibrate a kernel call to
// about 1% of the minimum measuring time, make calls for at least half a second and
// turn the words swept into MBytes per second, on one thread or on two at once.
#pragma once

#include <cstdint>

#include "memspeed/kernels.h"

namespace memspeed {

const double MinimumSeconds = 0.5;
const int kTestTotal = 8;     // tests 1 to 8
const int kColumnTotal = 12;  // result columns 1 to 12

struct TestInfo {
  bool random;    // FillRandom rather than FillSerial
  Kernel first;   // first-slot kernel
  Kernel second;  // second-slot kernel (two-thread tests)
};
// Tests 1 to 8 (index 0 unused): Serial RD, Serial RW, Random RD, Random RW, then the
// same four with two threads.
extern TestInfo Tests[kTestTotal + 1];  // tests may put other kernels in

// What the single-thread tests 1 to 4 found at each size; the two-thread test of the
// same kind reuses it.
struct SweepSettings {
  int32_t Start, End, Step, Repeat, WordsPerCall, Calls;
};
extern SweepSettings TestSettings[5][8];

struct ResultTablesState {
  double MBytesPerSecond[8][kColumnTotal + 1];      // [size][column]
  double CounterMilliseconds[8][kColumnTotal + 1];  // Seconds x 1000
  uint32_t ClockMilliseconds[8][kColumnTotal + 1];  // by the millisecond clock
};
extern ResultTablesState ResultTables;

// Set by a timer disagreement or the command line's D option; never cleared. The
// results file then carries the runtime tables.
extern int TimingDetails;

// Sets Slot1's Start, End, Step, Repeat and WordsPerCall for kernel K at size i. The
// array must already hold the test's fill.
void Calibrate(int sizeIndex, Kernel kernel);
// Test 1 to 4 at size i: figures into ResultTables at (i, column); returns the MB/s.
double MeasureSingle(int test, int sizeIndex, int column);
// Test 5 to 8 at size i on two threads with the settings of test - 4: slot 1's figures
// at (i, column), slot 2's at (i, column + 1). Both MB/s figures are returned.
// A thread or a semaphore that cannot be made gives no figures and names the cause.
// Each wait on the two-thread gates is limited by the run services' waitLimitMs
// (50,000 ms); a wait that ends by it while a worker still sweeps is followed by waiting
// for that worker to return, so the array is never refilled or freed under it.
struct PairResult {
  double first, second;
  const char* failure = nullptr;  // "Cannot start a thread", "Cannot create a semaphore"
};
PairResult MeasurePair(int test, int sizeIndex, int column);

// MB/s of words swept in seconds (4 bytes a word, a million bytes a MB).
double MBytesPerSecond(double words, double seconds);
// Sets TimingDetails when the two clocks disagree by more than 10%.
void CheckTimers(uint32_t milliseconds, double seconds);

}  // namespace memspeed
