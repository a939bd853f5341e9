// The 128-bit kernel: one XMM register, loaded from the accumulator, takes 64 PANDs
// with aligned 16-byte memory operands per 1 KB block and is stored back at the end.
// This file is compiled with SSE2 enabled; it is called only when the processor has it.
#include "busspeed/kernels.h"

namespace busspeed {

extern "C" __attribute__((noinline)) void BusReadSse2(const void* base, uint32_t blocks, VectorWords* accumulator) {
  if (blocks < 1) return;  // the count is tested at the bottom of the loop
  const char* p = static_cast<const char*>(base);
  uint32_t n = blocks;
  __asm__ __volatile__(
      "movdqa (%[acc]), %%xmm0\n\t"
      ".p2align 4\n"
      "1:\n\t"
      ".set bus_vector_offset, 0\n\t"
      ".rept 64\n\t"
      "pand bus_vector_offset(%[p]), %%xmm0\n\t"
      ".set bus_vector_offset, bus_vector_offset + 16\n\t"
      ".endr\n\t"
      "add $1024, %[p]\n\t"
      "dec %[n]\n\t"
      "jnz 1b\n\t"
      "movdqa %%xmm0, (%[acc])\n\t"
      : [p] "+r"(p), [n] "+r"(n)
      : [acc] "r"(accumulator)
      : "xmm0", "memory", "cc");
}

}  // namespace busspeed
