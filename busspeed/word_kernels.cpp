// The six word kernels. Each block is written out in full: the first word is loaded
// into one register, every further word of the block is ANDed into that register with
// a memory operand at a constant offset from one base register, and the register is
// then ANDed into the accumulator in memory (the block's only store). The register and
// the loads have the width of DataWord, so every word is loaded once, at that width.
#include "busspeed/kernels.h"

// L: loads of a block, S: address increment in words. The loop over blocks counts down
// at its bottom; the caller guarantees blocks >= 1 and passes >= 1.
#define BUS_WORD_KERNEL(name, L, S)                                                     \
  extern "C" __attribute__((noinline)) void name(const DataWord* base, uint32_t blocks, \
                                                 int32_t passes, DataWord* accumulator) { \
    if (passes < 1 || blocks < 1) return;                                               \
    const DataWord* p;                                                                  \
    uint32_t n;                                                                         \
    DataWord r;                                                                         \
    __asm__ __volatile__(                                                               \
        "1:\n\t"                                                                        \
        "mov %[base], %[p]\n\t"                                                         \
        "mov %[blocks], %[n]\n\t"                                                       \
        ".p2align 4\n"                                                                  \
        "2:\n\t"                                                                        \
        "mov (%[p]), %[r]\n\t"                                                          \
        ".set bus_word_offset, " #S " * %c[w]\n\t"                                     \
        ".rept " #L " - 1\n\t"                                                          \
        "and bus_word_offset(%[p]), %[r]\n\t"                                           \
        ".set bus_word_offset, bus_word_offset + " #S " * %c[w]\n\t"                   \
        ".endr\n\t"                                                                     \
        "and %[r], (%[acc])\n\t"                                                        \
        "add $(" #L " * " #S " * %c[w]), %[p]\n\t"                                      \
        "dec %[n]\n\t"                                                                  \
        "jnz 2b\n\t"                                                                    \
        "dec %[passes]\n\t"                                                             \
        "jnz 1b\n\t"                                                                    \
        : [p] "=&r"(p), [n] "=&r"(n), [r] "=&r"(r), [passes] "+r"(passes)               \
        : [base] "rm"(base), [blocks] "rm"(blocks), [acc] "r"(accumulator),             \
          [w] "i"(static_cast<int>(sizeof(DataWord)))                                   \
        : "memory", "cc");                                                              \
  }

#define BUS_WORD_KERNEL_ROW(function, label, shape, count, bytes, step) \
  BUS_IF_WORD_KERNEL(shape, BUS_WORD_KERNEL(function, count, step))
BUS_KERNELS(BUS_WORD_KERNEL_ROW)
