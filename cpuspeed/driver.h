// The CPU speed test's measurement: timed passes of the register-add kernels on the
// main thread, and the whole run with one, two and four threads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "measure/run_events.h"
#include "platform/platform.h"
#include "platform/relaxed_atomic.h"

enum class KernelKind { Float, Integer };  // Float: SSE, or x87 where SSE is missing

// Eight rows of three passes, whole MIPS or MFLOPS, in the order measured and shown:
// separate float and integer; two threads (main float, worker 1 integer); four threads
// (main float, worker 1 integer, worker 2 float, worker 3 integer).
const int kCpuRows = 8;
const int kCpuPasses = 3;
extern int32_t CpuTestResults[kCpuRows][kCpuPasses];

// How far the run has come: -2 no run yet, -1 separate float test, 0 separate integer
// test, 1 two-thread test, 2 four-thread test, 3 stopping the workers, 10 finished.
extern int32_t CpuTestState;
// The ctime text of the run's start (24 characters and a newline); empty before a run.
extern char RunTimeStamp[32];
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

// (operations per call x calls) / 1,000,000 / seconds, rounded half up to a whole number.
int32_t RegisterAddRate(double calls, double operationsPerCall, double seconds);

// The whole run (about 12 seconds): 1 when completed, 0 when it could not start because
// memory or threads could not be had (a fatal failure) or an interrupt cut it short.
int RunAllCpuTests();

// A worker thread's record. Each counter is written by its worker only; the main thread
// reads it at the start of a pass (while the worker runs, as a baseline) and at its end
// (while the worker is suspended), and the difference is the pass's count.
struct alignas(64) CpuWorker {
  plat::Thread handle;
  RelaxedAtomic<int32_t> runFlag;          // 1: keep running; read by the worker after every call
  alignas(8) RelaxedAtomic<double> calls;  // completed kernel calls (read whole)
  RelaxedAtomic<int32_t> running;          // set before the thread starts, cleared as its body ends
  double passCalls;                        // the main thread's reckoning of the last pass's calls
};
extern CpuWorker CpuWorkers[3];
extern volatile double MainCalls;  // the main thread's calls in its last pass

// Worker k's body (k = 1, 2, 3): kernel calls until its run flag is clear.
int WorkerLoop(int k);

// Where the run obtains and frees its 16-byte aligned blocks (replaceable by tests).
struct CpuBlockMemory {
  void* (*allocate)(size_t bytes, size_t alignment);
  void (*release)(void* block);
};
extern CpuBlockMemory CpuMemory;

// What the run tells its program: every change of CpuTestState (stepDone), and memory
// or worker threads that cannot be had (fatalFailure).
extern RunEvents DriverEvents;
