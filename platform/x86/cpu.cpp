// CPUID, RDTSC and PAUSE, the same inline instructions for 32- and 64-bit code on every platform.
#include "platform/platform.h"

namespace plat {

void Cpuid(uint32_t leaf, CpuidRegs* out) {
  uint32_t a, b, c, d;
  __asm__ volatile("cpuid" : "=a"(a), "=b"(b), "=c"(c), "=d"(d) : "a"(leaf), "c"(0u));
  out->eax = a;
  out->ebx = b;
  out->ecx = c;
  out->edx = d;
}

uint64_t ReadTimeStampCounter() {
  uint32_t lo, hi;
  __asm__ volatile("rdtsc" : "=a"(lo), "=d"(hi));
  return (static_cast<uint64_t>(hi) << 32) | lo;
}

void SpinPause() { __asm__ volatile("pause" ::: "memory"); }

}  // namespace plat
