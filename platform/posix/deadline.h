// The end of a wait of ms milliseconds from now, on the monotonic clock (a change of the
// time of day moves no deadline). Shared by the waits of the Linux backend.
#pragma once

#include <stdint.h>
#include <time.h>

namespace plat {

inline timespec MonotonicDeadline(uint32_t ms) {
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += static_cast<time_t>(ms / 1000);
  deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  return deadline;
}

}  // namespace plat
