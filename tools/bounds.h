// What a kernel's speed is bounded by on the machine a benchmark runs on, measured
// there in core cycles (tools/core_clock.h): how many independent loads from the first
// level cache the core completes a cycle, and the latency of the SSE instructions the
// kernels chain (PAND, ADDPS, x87 FADD), and the throughput of integer adds and ADDPS.
// And the interleaved comparison of a kernel with its reference loop: the machine's
// speed changes from second to second, so the two are timed round after round and each
// round gives one ratio.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "tools/core_clock.h"

namespace bench {

inline double SecondsSince(int64_t start) {
  return static_cast<double>(plat::CounterNow() - start) / static_cast<double>(plat::CounterFrequency());
}

// Seconds of the fastest of five runs of f().
template <typename F>
double BestSeconds(F f) {
  double best = 1e30;
  for (int i = 0; i < 5; ++i) {
    int64_t start = plat::CounterNow();
    f();
    best = std::min(best, SecondsSince(start));
  }
  return best;
}

// 96 loads an iteration of 32-bit words from one cache line into three registers in
// turn: no load waits for another, so the loop runs at the core's load throughput.
inline void LoadRun(const uint32_t* line, uint32_t iterations) {
  __asm__ volatile(
      "1:\n"
      ".rept 32\n"
      "movl (%2), %%eax\n"
      "movl 4(%2), %%ecx\n"
      "movl 8(%2), %%edx\n"
      ".endr\n"
      "decl %0\n"
      "jnz 1b\n"
      : "=r"(iterations)
      : "0"(iterations), "r"(line)
      : "eax", "ecx", "edx", "cc", "memory");
}

// 100 dependent PANDs (or ADDPSs) an iteration: the loop runs at the instruction's latency.
__attribute__((target("sse2"))) inline void PandChain(uint32_t iterations) {
  __asm__ volatile(
      "pxor %%xmm0, %%xmm0\n"
      "pcmpeqd %%xmm1, %%xmm1\n"
      "1:\n"
      ".rept 100\n"
      "pand %%xmm1, %%xmm0\n"
      ".endr\n"
      "decl %0\n"
      "jnz 1b\n"
      : "=r"(iterations)
      : "0"(iterations)
      : "xmm0", "xmm1", "cc");
}

__attribute__((target("sse"))) inline void AddpsChain(uint32_t iterations) {
  __asm__ volatile(
      "xorps %%xmm0, %%xmm0\n"
      "xorps %%xmm1, %%xmm1\n"
      "1:\n"
      ".rept 100\n"
      "addps %%xmm1, %%xmm0\n"
      ".endr\n"
      "decl %0\n"
      "jnz 1b\n"
      : "=r"(iterations)
      : "0"(iterations)
      : "xmm0", "xmm1", "cc");
}

// Independent one-cycle adds, as many chains as the build has registers for (8 in a
// 64-bit build, 6 in a 32-bit one), 96 an iteration: the loop runs at the core's
// integer add throughput (up to the number of chains a cycle).
inline void AddThroughputRun(uint32_t iterations) {
#if defined(__x86_64__)
  __asm__ volatile(
      "1:\n"
      ".rept 12\n"
      "addl $1, %%eax\n addl $1, %%ecx\n addl $1, %%edx\n addl $1, %%esi\n"
      "addl $1, %%r8d\n addl $1, %%r9d\n addl $1, %%r10d\n addl $1, %%r11d\n"
      ".endr\n"
      "decl %0\n"
      "jnz 1b\n"
      : "=r"(iterations)
      : "0"(iterations)
      : "eax", "ecx", "edx", "esi", "r8", "r9", "r10", "r11", "cc");
#else
  // Six chains; the counter in memory leaves the registers to them.
  __asm__ volatile(
      "1:\n"
      ".rept 16\n"
      "addl $1, %%eax\n addl $1, %%ebx\n addl $1, %%ecx\n addl $1, %%edx\n addl $1, %%esi\n addl $1, %%edi\n"
      ".endr\n"
      "decl %0\n"
      "jnz 1b\n"
      : "+m"(iterations)
      :
      : "eax", "ebx", "ecx", "edx", "esi", "edi", "cc");
#endif
}

// Seven independent ADDPS chains, 84 an iteration: the ADDPS throughput.
__attribute__((target("sse"))) inline void AddpsThroughputRun(uint32_t iterations) {
  __asm__ volatile(
      "xorps %%xmm0, %%xmm0\n"
      "1:\n"
      ".rept 12\n"
      "addps %%xmm0, %%xmm1\n addps %%xmm0, %%xmm2\n addps %%xmm0, %%xmm3\n addps %%xmm0, %%xmm4\n"
      "addps %%xmm0, %%xmm5\n addps %%xmm0, %%xmm6\n addps %%xmm0, %%xmm7\n"
      ".endr\n"
      "decl %0\n"
      "jnz 1b\n"
      : "=r"(iterations)
      : "0"(iterations)
      : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "cc");
}

// 100 dependent x87 FADDs an iteration: the FADD latency.
inline void FaddChain(uint32_t iterations) {
  __asm__ volatile(
      "fldz\n"
      "fldz\n"
      "1:\n"
      ".rept 100\n"
      "fadd %%st(1), %%st\n"
      ".endr\n"
      "decl %0\n"
      "jnz 1b\n"
      "fstp %%st(0)\n"
      "fstp %%st(0)\n"
      : "=r"(iterations)
      : "0"(iterations)
      : "st", "st(1)", "cc");
}

struct Bounds {
  double mhz;            // effective core clock (dependent one-cycle adds)
  double loadsPerCycle;  // independent L1 loads completed a cycle
  double pandLatency;    // cycles
  double addpsLatency;   // cycles
  double addsPerCycle;   // independent integer adds a cycle
  double addpsPerCycle;  // independent ADDPSs a cycle
  double faddLatency;    // cycles
};

// Measured together, so that all of them are in cycles of the same clock.
inline Bounds MeasureBounds() {
  alignas(64) static uint32_t line[16] = {1, 2, 3};
  Bounds b;
  b.mhz = CoreClockMHz();
  const uint32_t n = 200000;
  const double cycles = b.mhz * 1e6;
  b.loadsPerCycle = 96.0 * n / (BestSeconds([&] { LoadRun(line, n); }) * cycles);
  b.pandLatency = BestSeconds([&] { PandChain(n); }) * cycles / (100.0 * n);
  b.addpsLatency = BestSeconds([&] { AddpsChain(n); }) * cycles / (100.0 * n);
  b.addsPerCycle = 96.0 * n / (BestSeconds([&] { AddThroughputRun(n); }) * cycles);
  b.addpsPerCycle = 84.0 * n / (BestSeconds([&] { AddpsThroughputRun(n); }) * cycles);
  b.faddLatency = BestSeconds([&] { FaddChain(n); }) * cycles / (100.0 * n);
  b.mhz = (b.mhz + CoreClockMHz()) / 2.0;
  return b;
}

// min, median and max of a set of figures.
struct Spread {
  double min, median, max;
};

inline Spread SpreadOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  if (v.empty()) return {0, 0, 0};
  size_t n = v.size();
  double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
  return {v.front(), median, v.back()};
}

// Rounds of ours() and reference() one after the other (the order alternating), each
// returning its own rate; the rates of both and the ratio ours / reference of each round.
struct Interleaved {
  Spread ours, reference, ratio;
};

template <typename A, typename B>
Interleaved RunInterleaved(int rounds, A ours, B reference) {
  std::vector<double> a, b, r;
  for (int i = 0; i < rounds; ++i) {
    double x, y;
    if (i % 2 == 0) {
      x = ours();
      y = reference();
    } else {
      y = reference();
      x = ours();
    }
    a.push_back(x);
    b.push_back(y);
    r.push_back(x / y);
  }
  return {SpreadOf(a), SpreadOf(b), SpreadOf(r)};
}

}  // namespace bench
