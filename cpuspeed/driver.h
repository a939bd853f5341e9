// The CPU speed test's measurement: timed passes of the register-add kernels on the
// main thread, and the whole run with one, two and four threads.
#pragma once

#include <cstdint>
#include <ctime>

#include "cpuspeed/result_rows.h"
#include "cpuspeed/results_file.h"
#include "measure/run_events.h"

namespace cpuspeed {

enum class KernelKind { Float, Integer };  // Float: SSE, or x87 where SSE is missing

// The run's figures, whole MIPS or MFLOPS, in the order measured and shown.
extern int32_t CpuTestResults[kCpuRows][kCpuPasses];

// How far the run has come: -2 no run yet, -1 separate float test, 0 separate integer
// test, 1 two-thread test, 2 four-thread test, 3 stopping the workers, 10 finished.
extern int32_t CpuTestState;
// The ctime text of the run's start (24 characters and a newline); empty before a run.
extern char RunTimeStamp[32];
extern time_t RunStartTime;  // the time RunTimeStamp shows
// Cleared when a run starts, set when its results have been written to the log.
extern int32_t ResultsSaved;

// The float kernel the program uses: SSE where the processor has it (always in the
// 64-bit build, as every x86-64 processor does), x87 otherwise.
bool SseKernelInUse();
double FloatOperationsPerCall();

// One measuring pass on the calling thread with copy A of the kernel: groups of ten
// calls until at least one second has passed.
struct PassResult {
  double seconds;
  double calls;
};
PassResult TimedPass(KernelKind kind);
extern volatile double MainCalls;  // the main thread's calls in its last pass

// (operations per call x calls) / 1,000,000 / seconds, rounded half up to a whole number.
int32_t RegisterAddRate(double calls, double operationsPerCall, double seconds);

// The whole run (about 12 seconds): 1 when completed, 0 when it could not start because
// memory or threads could not be had (a fatal failure) or an interrupt cut it short.
// Its memory comes from Services(); its time stamp from Services().now.
int RunAllCpuTests();

// The last run's figures and time stamp as the log receives them, with the float
// kernel in use now.
CpuReport LastRunReport();

// What the run tells its program: every change of CpuTestState (stepDone), and memory
// or worker threads that cannot be had (fatalFailure).
extern RunEvents DriverEvents;

}  // namespace cpuspeed
