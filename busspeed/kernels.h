// The bus speed test's data: two pattern-filled buffers, one reader record per reading
// thread, and the seven read kernels that stream a buffer into one register with AND.
#pragma once

#include <cstdint>

#ifndef BUS_WORD_BYTES
#error "BUS_WORD_BYTES (4 or 8) must be set by the build"
#endif

namespace busspeed {

#if BUS_WORD_BYTES == 8
typedef uint64_t DataWord;
#elif BUS_WORD_BYTES == 4
typedef uint32_t DataWord;
#else
#error "BUS_WORD_BYTES must be 4 or 8"
#endif

const int WordBytes = BUS_WORD_BYTES;
// Every bit pair 01: the AND of any number of pattern words is the pattern.
const DataWord kFillPattern = static_cast<DataWord>(0x5555555555555555ull);
const uint32_t kVectorPattern = 0x55555555u;

const int kFirstTest = 1;
const int kVectorTest = 7;  // 128-bit SSE2 loads
const int kLastTest = 7;

// 16 bytes, 16-byte aligned: what the 128-bit kernel ANDs into.
struct alignas(16) VectorWords {
  uint32_t word[4];
};

// Each reader on a cache line of its own: the two threads of part 2 update their
// accumulators at every block, and a shared line would bounce between their cores.
const int kCacheLineBytes = 64;

struct alignas(kCacheLineBytes) ReaderContext {
  DataWord* buffer;                // buffer A for reader 1, buffer B for reader 2
  DataWord WordAccumulator;        // every block of a word kernel is ANDed into it
  VectorWords* VectorAccumulator;  // allocated apart from the buffers, a cache line each
  uint32_t VectorBlocks;           // 1 KB blocks one call of the 128-bit kernel reads
};

// Readers 1 and 2 (index 0 unused).
extern ReaderContext Readers[3];

// Shared test state: written before kernels run or threads start, only read meanwhile.
// Kept global because the kernels and both reader threads read it at one fixed place
// (RunTestKernel takes only its reader), not because it is run state of its own.
extern int32_t CurrentTest;   // 1 to 7; 0 between runs
extern int32_t CurrentWords;  // words of the data size being measured
extern int32_t Passes;        // passes per kernel run

// Address increment of a test in words (test 7 reads every byte: 1).
int TestIncrement(int test);
// Words of one unrolled block of a word test (1 to 6).
int TestBlockWords(int test);
// Loads one pass makes over the given number of words (whole blocks only); test 7
// counts 16-byte loads.
int64_t LoadsPerPass(int test, int64_t words);

// Tests 1 to 6: Passes passes over the first CurrentWords words of the reader's buffer,
// ANDed into its WordAccumulator. Only whole blocks are read, so nothing beyond
// CurrentWords is ever touched.
void AndReadKernel(int test, ReaderContext* reader);
// Test 7: one pass over the first VectorBlocks KB of the reader's buffer, ANDed into
// its VectorAccumulator. A count of 0 reads nothing.
void Sse2AndKernel(ReaderContext* reader);
// Runs the kernel of CurrentTest once (Passes passes); anything but 1 to 7 does nothing.
void RunTestKernel(ReaderContext* reader);

// Fills words [0, words) of a buffer with the pattern.
void FillPattern(DataWord* buffer, int64_t words);
// Sets a reader's accumulators to their expected values.
void ResetAccumulators(ReaderContext* reader);

// The kernel table, one row per test 1 to 7 in order:
// X(function, label, shape, count, bytes, step) with count the loads of one block,
// bytes the width of each load and step the address increment in words. AndBlock rows
// are the word kernels (kernels.cpp), the PandBlock row the 128-bit kernel
// (kernels_sse2.cpp). The kernels' definitions and declarations, the table of tests
// below and the kernel-code check are all made from it.
#define BUS_KERNELS(X)                                          \
  X(BusReadInc32, "Inc32wds", AndBlock, 24, BUS_WORD_BYTES, 32) \
  X(BusReadInc16, "Inc16wds", AndBlock, 48, BUS_WORD_BYTES, 16) \
  X(BusReadInc8, "Inc8wds", AndBlock, 48, BUS_WORD_BYTES, 8)    \
  X(BusReadInc4, "Inc4wds", AndBlock, 64, BUS_WORD_BYTES, 4)    \
  X(BusReadInc2, "Inc2wds", AndBlock, 64, BUS_WORD_BYTES, 2)    \
  X(BusReadInc1, "ReadAll", AndBlock, 64, BUS_WORD_BYTES, 1)    \
  X(BusReadSse2, "128bSSE2", PandBlock, 64, 16, 1)

// Picks a row's word-kernel function, or nothing for the 128-bit kernel.
#define BUS_IF_WORD_KERNEL_AndBlock(...) __VA_ARGS__
#define BUS_IF_WORD_KERNEL_PandBlock(...)
#define BUS_IF_WORD_KERNEL(shape, ...) BUS_IF_WORD_KERNEL_##shape(__VA_ARGS__)

// The assembled kernels (kernels.cpp, kernels_sse2.cpp). Each reads
// blocks x block words from base, passes times, and ANDs every block into *accumulator.
// C linkage keeps their symbols plain names for the disassembling code checks.
typedef void (*WordKernel)(const DataWord* base, uint32_t blocks, int32_t passes, DataWord* accumulator);
extern "C" {
#define BUS_DECLARE_WORD_KERNEL(function, label, shape, count, bytes, step) \
  BUS_IF_WORD_KERNEL(shape,                                                 \
                     void function(const DataWord* base, uint32_t blocks, int32_t passes, DataWord* accumulator);)
BUS_KERNELS(BUS_DECLARE_WORD_KERNEL)
#undef BUS_DECLARE_WORD_KERNEL
// 64 PANDs per 1 KB block into one XMM register, blocks >= 1.
void BusReadSse2(const void* base, uint32_t blocks, VectorWords* accumulator);
}

// One test's kernel as the tests, the code check and the benchmarks see it.
struct KernelEntry {
  const char* name;   // as progress lines and the results file's columns name the test
  WordKernel kernel;  // null for the 128-bit test (BusReadSse2)
  int increment;      // address increment in words (the 128-bit test: 1)
  int blockWords;     // words of one unrolled block (the 128-bit test: 1 KB of words)
  int loadBytes;      // width of each load: the data word, or 16
};
// Tests 1 to 7 (index 0 unused).
extern const KernelEntry Kernels[kLastTest + 1];

}  // namespace busspeed
