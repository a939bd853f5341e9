// The effective core clock, for benchmarks that report cycles: the time-stamp counter
// need not run at the core's clock, so the clock is measured with a chain of dependent
// one-cycle register adds (each add waits for the one before) timed by the counter.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace bench {

// 100 dependent adds an iteration; the loop's decrement and branch run beside the chain.
inline void AddChain(uint32_t iterations) {
  uint32_t x = 0;
  __asm__ volatile(
      "1:\n"
      ".rept 100\n"
      "addl $1, %0\n"
      ".endr\n"
      "decl %1\n"
      "jnz 1b\n"
      : "+r"(x), "+r"(iterations)
      :
      : "cc");
}

// Core clock in MHz: the best of five samples of 16 million cycles each.
inline double CoreClockMHz() {
  AddChain(200000);  // wake the core up
  const uint32_t iterations = 160000;
  double best = 0.0;
  for (int i = 0; i < 5; ++i) {
    int64_t start = plat::CounterNow();
    for (int r = 0; r < 10; ++r) AddChain(iterations);
    double seconds = static_cast<double>(plat::CounterNow() - start) / static_cast<double>(plat::CounterFrequency());
    double mhz = 10.0 * iterations * 100.0 / seconds / 1e6;
    if (mhz > best) best = mhz;
  }
  return best;
}

}  // namespace bench
