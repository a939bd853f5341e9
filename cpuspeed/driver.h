// The CPU speed test's measurement: timed passes of the register-add kernels on the
// main thread, and the whole run with one, two and four threads.
#pragma once

#include <cstdint>
#include <ctime>

#include "cpuspeed/float_kernel.h"
#include "cpuspeed/result_rows.h"
#include "cpuspeed/results_file.h"
#include "measure/run_events.h"

namespace cpuspeed {

enum class KernelKind { Float, Integer };  // Float: SSE, or x87 where SSE is missing

// How far the run has come, as the panel shows it.
enum class CpuStep {
  NoRun,            // before the first run
  SeparateFloat,    // the float passes on the main thread alone
  SeparateInteger,  // the integer passes on the main thread alone
  TwoThreads,       // float on the main thread, integer on worker 1
  FourThreads,      // the main thread and all three workers
  StoppingWorkers,  // the passes are done; the workers are being ended
  Finished,         // the run is over (completed or cut short)
};

// What one run leaves for the panel and the log: its figures, whole MIPS or MFLOPS in
// the order measured and shown, how far it has come and when it started.
struct CpuRunState {
  int32_t results[kCpuRows][kCpuPasses] = {};
  CpuStep step = CpuStep::NoRun;
  // The ctime text of the run's start (24 characters and a newline); empty before a run.
  char timeStamp[32] = "";
  time_t startTime = 0;  // the time timeStamp shows
  // Cleared when a run starts, set when its results have been written to the log.
  int32_t resultsSaved = 0;
  int stepsAnnounced = 0;  // measurements announced so far: one per row and pass
};

// The program's run state: the runs fill it, and the panel's fill procedure (which the
// display calls without arguments) and the log read it.
extern CpuRunState CpuRun;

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
int RunAllCpuTests(CpuRunState& run);

// The run's figures and time stamp as the log receives them, with the float kernel in
// use now.
CpuReport LastRunReport(const CpuRunState& run);

// What the run tells its program: every change of the run's step (stepDone), and memory
// or worker threads that cannot be had (fatalFailure).
extern measure::RunEvents DriverEvents;

}  // namespace cpuspeed
