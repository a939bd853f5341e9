// The system calls a program's run makes besides measuring: its memory blocks, its
// pauses, the wall clock of its time stamp and how long it waits for a worker's signal.
// Every program's driver calls them through this one table, so that a test can put a
// fake in (measure/testing/fake_services.h: memory that runs out, pauses that do not
// sleep, a fixed clock) and put the real calls back afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "measure/replaced_calls.h"

namespace measure {

struct RunServices {
  void* (*allocate)(size_t bytes, size_t alignment);  // aligned block, null when refused
  void (*release)(void* block);                       // a block from allocate; null is fine
  void (*pause)(uint32_t milliseconds);
  time_t (*now)();       // the wall clock, read for the run's time stamp
  uint32_t waitLimitMs;  // longest wait for a worker's start or done signal
};

// The table in use; starts with the real platform calls.
RunServices& Services();
// The real platform calls.
const RunServices& RealServices();
// Replaces entries of Services() for as long as it lives (measure/replaced_calls.h).
using ServicesReplacement = ReplacedCalls<RunServices, Services, RealServices>;

}  // namespace measure
