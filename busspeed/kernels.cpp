// The bus speed test's kernels and their table, the reader records and the call of the
// current test's kernel. The 128-bit kernel is in kernels_sse2.cpp, built with SSE2.
#include "busspeed/kernels.h"

namespace busspeed {

ReaderContext Readers[3];
static_assert(sizeof(ReaderContext) % kCacheLineBytes == 0, "readers must not share a cache line");
int32_t CurrentTest = 0;
int32_t CurrentWords = 0;
int32_t Passes = 0;

// The word kernels by their function, the 128-bit one by none; block words are loads x
// increment x load width, counted in data words.
#define BUS_ENTRY_FUNCTION_AndBlock(function) function
#define BUS_ENTRY_FUNCTION_PandBlock(function) nullptr
#define BUS_KERNEL_ENTRY(function, label, shape, count, bytes, step) \
  {label, BUS_ENTRY_FUNCTION_##shape(function), step, count * step * bytes / WordBytes, bytes},
const KernelEntry Kernels[kLastTest + 1] = {{"", nullptr, 0, 0, 0}, BUS_KERNELS(BUS_KERNEL_ENTRY)};
#undef BUS_KERNEL_ENTRY

int TestIncrement(int test) { return test >= kFirstTest && test <= kLastTest ? Kernels[test].increment : 0; }

int TestBlockWords(int test) { return test >= 1 && test <= 6 ? Kernels[test].blockWords : 0; }

int64_t LoadsPerPass(int test, int64_t words) {
  if (words < 1) return 0;
  if (test == kVectorTest) return (words * WordBytes / 1024) * 64;
  int block = TestBlockWords(test);
  if (block == 0) return 0;
  return (words / block) * (block / Kernels[test].increment);
}

void AndReadKernel(int test, ReaderContext* reader) {
  if (test < 1 || test > 6 || Passes < 1 || CurrentWords < 1) return;
  const KernelEntry& t = Kernels[test];
  uint32_t blocks = static_cast<uint32_t>(CurrentWords / t.blockWords);
  if (blocks < 1) return;
  t.kernel(reader->buffer, blocks, Passes, &reader->WordAccumulator);
}

void Sse2AndKernel(ReaderContext* reader) {
  if (reader->VectorBlocks < 1) return;
  BusReadSse2(reader->buffer, reader->VectorBlocks, reader->VectorAccumulator);
}

void RunTestKernel(ReaderContext* reader) {
  if (CurrentTest >= 1 && CurrentTest <= 6) {
    AndReadKernel(CurrentTest, reader);
  } else if (CurrentTest == kVectorTest) {
    // The size in KB: an unsigned 32-bit product of words and word bytes.
    reader->VectorBlocks = (static_cast<uint32_t>(CurrentWords) * static_cast<uint32_t>(WordBytes)) >> 10;
    for (int32_t i = 0; i < Passes; ++i) Sse2AndKernel(reader);
  }
}

void FillPattern(DataWord* buffer, int64_t words) {
  for (int64_t i = 0; i < words; ++i) buffer[i] = kFillPattern;
}

void ResetAccumulators(ReaderContext* reader) {
  reader->WordAccumulator = kFillPattern;
  if (reader->VectorAccumulator)
    for (int i = 0; i < 4; ++i) reader->VectorAccumulator->word[i] = kVectorPattern;
}

// The six word kernels. Each block is written out in full: the first word is loaded
// into one register, every further word of the block is ANDed into that register with
// a memory operand at a constant offset from one base register, and the register is
// then ANDed into the accumulator in memory (the block's only store). The register and
// the loads have the width of DataWord, so every word is loaded once, at that width.
// L: loads of a block, S: address increment in words. The loop over blocks counts down
// at its bottom; the caller guarantees blocks >= 1 and passes >= 1.
// The assembler text stays one instruction a line, as written.
// clang-format off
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
// clang-format on

#define BUS_WORD_KERNEL_ROW(function, label, shape, count, bytes, step) \
  BUS_IF_WORD_KERNEL(shape, BUS_WORD_KERNEL(function, count, step))
BUS_KERNELS(BUS_WORD_KERNEL_ROW)

}  // namespace busspeed
