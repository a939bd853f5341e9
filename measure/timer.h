// The process-wide interval timer on the high-resolution counter.
#pragma once

#include <cstdint>

#include "platform/relaxed_atomic.h"

struct TimerState {
  // Counter value read by the last StartTimer; worker threads read it to time their end.
  RelaxedAtomic<int64_t> StartCount;
  double ElapsedSeconds;        // StartCount to the counter value of the last EndTimer
  int32_t ElapsedMilliseconds;  // ElapsedSeconds x 1000, truncated (low 32 bits)
};

extern TimerState Timer;

// One counter read and a store.
void StartTimer();
// Reads the counter first, then the frequency, and sets ElapsedSeconds and
// ElapsedMilliseconds. StartCount is not changed.
void EndTimer();
// EndTimer's computation against the shared StartCount, without storing anything:
// what worker threads use to time their own end of an interval.
double SecondsSinceStart();
