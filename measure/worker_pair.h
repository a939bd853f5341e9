// Two worker threads that measure at the same moment: each waits at a common start
// gate (spinning, so that both are running on processors of their own when it opens),
// runs its body and signals a done gate. Every wait is bounded by a limit, and a
// worker still running after those waits is waited for to its end, so that nothing it
// uses is released under it.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/platform.h"

namespace measure {

class WorkerPair {
 public:
  typedef void (*Body)(void* arg);

  // Makes the gates and starts body(first) and body(second) at normal priority, both
  // held at the start gate, and returns once they are seen spinning there on two
  // processors (or after a few milliseconds without that). Null when both run; else the cause ("Cannot create a
  // semaphore", "Cannot start a thread"), and a worker that did start still waits to
  // be released by ReleaseAndFinish.
  const char* Start(Body body, void* first, void* second, uint32_t limitMs);
  // Opens the start gate, waits for each started worker's done signal (up to the
  // limit each), then for its end, and closes the threads and gates.
  void ReleaseAndFinish();

 private:
  struct Worker {
    WorkerPair* pair;
    void* arg;
    plat::Thread thread;
    std::atomic<int> processor{-1};  // where it spins at the gate; -1: not spinning
  };
  static void Run(void* worker);
  bool Apart() const;  // both workers spin at the gate, on different processors

  Body body_ = nullptr;
  Worker workers_[2] = {};
  plat::Semaphore start_ = nullptr;
  plat::Semaphore done_ = nullptr;
  std::atomic<bool> open_{false};  // the gate, for the spinning workers
  uint32_t limitMs_ = 0;
  int started_ = 0;
};

}  // namespace measure
