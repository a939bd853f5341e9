// Counter and millisecond clock from CLOCK_MONOTONIC (nanosecond counts).
#include <time.h>

#include "platform/platform.h"

namespace plat {

static int64_t MonotonicNanoseconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

int64_t CounterNow() { return MonotonicNanoseconds(); }
int64_t CounterFrequency() { return 1000000000LL; }

// The monotonic clock already has better than 1 ms resolution.
void BeginMillisecondPeriod() {}
void EndMillisecondPeriod() {}
uint32_t MillisecondClock() { return static_cast<uint32_t>(MonotonicNanoseconds() / 1000000LL); }

void SleepMilliseconds(uint32_t ms) {
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace plat
