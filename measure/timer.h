// The process-wide interval timer on the high-resolution counter.
#pragma once

#include <cstdint>

#include "platform/relaxed_atomic.h"

namespace measure {

struct TimerState {
  // Counter value read by the last StartTimer; worker threads read it to time their end.
  RelaxedAtomic<int64_t> startCount;
  double elapsedSeconds;        // startCount to the counter value of the last EndTimer
  int32_t elapsedMilliseconds;  // elapsedSeconds x 1000, truncated (low 32 bits)
};

// One timer for the process, kept global: the measuring threads of a run time their end
// of an interval against the start the main thread read (SecondsSinceStart).
extern TimerState Timer;

// One counter read and a store.
void StartTimer();
// Reads the counter first, then the frequency, and sets elapsedSeconds and
// elapsedMilliseconds. startCount is not changed.
void EndTimer();
// EndTimer's computation against the shared startCount, without storing anything:
// what worker threads use to time their own end of an interval.
double SecondsSinceStart();

}  // namespace measure
