#include "busspeed/kernels.h"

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
const KernelEntry Kernels[kLastTest + 1] = {
    {"", nullptr, 0, 0, 0},
    BUS_KERNELS(BUS_KERNEL_ENTRY)
};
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
    reader->VectorBlocks =
        (static_cast<uint32_t>(CurrentWords) * static_cast<uint32_t>(WordBytes)) >> 10;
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
