// The one fake of the run services for every program's tests: while a FakeServices is
// alive, the run's memory comes from the real allocator but can be made to run out from
// a given block on, pauses are counted instead of slept, the wall clock stands still at
// a fixed time and worker waits have the limit the test sets. The real calls come back
// when it goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "measure/run_services.h"
#include "platform/platform.h"

namespace measure {

class FakeServices {
 public:
  // Tue Dec 22 10:23:42 2026 UTC; tests build the date text they expect from it, in the
  // local time zone, as the run does.
  static constexpr time_t kFixedTime = 1797935022;

  FakeServices() {
    current_ = this;
    RunServices& s = replaced_.calls();
    s.allocate = Allocate;
    s.release = Release;
    s.pause = Pause;
    s.now = Now;
  }
  ~FakeServices() { current_ = nullptr; }
  FakeServices(const FakeServices&) = delete;
  FakeServices& operator=(const FakeServices&) = delete;

  // Block number n (1 = the first) and every later one are refused; 0 never refuses.
  int failFromBlock = 0;
  time_t clock = kFixedTime;

  int blocksGiven = 0;     // successful allocations
  int blocksReleased = 0;  // non-null releases
  int pauses = 0;
  uint64_t pausedMs = 0;

  // Sets the limit of every wait for a worker's signal.
  void SetWaitLimit(uint32_t milliseconds) { Services().waitLimitMs = milliseconds; }

 private:
  ServicesReplacement replaced_;
  static inline FakeServices* current_ = nullptr;
  int attempts_ = 0;

  static void* Allocate(size_t bytes, size_t alignment) {
    FakeServices& f = *current_;
    ++f.attempts_;
    if (f.failFromBlock > 0 && f.attempts_ >= f.failFromBlock) return nullptr;
    void* block = plat::AlignedAlloc(bytes, alignment);
    if (block) ++f.blocksGiven;
    return block;
  }
  static void Release(void* block) {
    if (block) ++current_->blocksReleased;
    plat::AlignedFree(block);
  }
  static void Pause(uint32_t milliseconds) {
    ++current_->pauses;
    current_->pausedMs += milliseconds;
  }
  static time_t Now() { return current_->clock; }
};

}  // namespace measure
