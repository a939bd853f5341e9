// The worker threads of the two- and four-thread tests: each runs one kernel copy in a
// loop and counts its calls while the main thread times a pass.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/relaxed_atomic.h"

namespace cpuspeed {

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
const int kCpuWorkers = 3;
extern CpuWorker CpuWorkers[kCpuWorkers];

// Worker k's body (k = 1, 2, 3): kernel calls until its run flag is clear.
int WorkerLoop(int k);

// Starts workers 1 to 3 at normal priority and suspends each. False when one cannot be
// started: that one and the later ones have null handles (EndWorkers is still needed).
bool StartWorkers();
// Lets every started worker run out of its loop and waits until it has ended, so that
// no block is freed while a worker can still be inside a kernel.
void EndWorkers();

// Thread services on workers that may not exist (a failed start leaves a null handle:
// that worker makes no calls and its rows show 0). Priorities are requests, and a
// refusal does not stop the run.
void Suspend(CpuWorker& w);
void Resume(CpuWorker& w);
void Prioritise(CpuWorker& w, plat::Priority p);

}  // namespace cpuspeed
