// The four access kernels of the memory speed test and the two sweep slots they work
// on. Every data access goes through an index entry held in IndexArray itself, so the
// same kernels serve serial and random tests: only the array's contents differ.
#pragma once

#include <cstdint>

namespace memspeed {

// What a kernel and its driver share; one per kernel form.
struct SweepState {
  int32_t Start;          // word offset of the first block of a call (multiple of 512)
  int32_t End;            // a call sweeps the blocks that start below this offset
  int32_t Step;           // words the driver moves Start and End by after each call
  int32_t Repeat;         // sweeps of [Start, End) per call
  int32_t Calls;          // kernel calls made in the measurement
  int32_t WordsPerCall;   // words credited to one sweep of one call
  int32_t Accumulator;    // result word of the read kernels
  double Seconds;         // measured time by the high-resolution counter
  uint32_t Milliseconds;  // measured time by the millisecond clock
};

extern SweepState Slot1;  // used by the first-slot kernels
extern SweepState Slot2;  // used by the second-slot kernels

typedef void (*Kernel)();

// The kernel table: X(function, label, shape, count, bytes, step) with count the word
// accesses of one block (index entries and the accesses through them), bytes their
// width and step the words of one block; the shape names the order of the accesses,
// which the kernel-code check holds the built code to. The declarations and
// MemoryKernels are made from it.
//
// Each call: Repeat sweeps over the blocks at Start, Start + 512, ... below End.
// Read kernels: the slot's Accumulator is combined with the block's data words by AND
// and OR and stored once per block; ReadPairs pairs the words from offset 0,
// ReadPairsFromMiddle from offset 256, wrapping around. Read/write kernels: each block
// makes 128 assignments IndexArray[I(4m)] = D(4m + 2), where I(k) is the block's entry k
// and D(k) the word it names; AssignFromMiddle does the second half of the block first.
#define MEMORY_KERNELS(X)                               \
  X(KernelRd1, "Rd1", ReadPairs, 512, 4, 512)           \
  X(KernelRd2, "Rd2", ReadPairsFromMiddle, 512, 4, 512) \
  X(KernelRw1, "Rw1", Assign, 512, 4, 512)              \
  X(KernelRw2, "Rw2", AssignFromMiddle, 512, 4, 512)

// C linkage: in the built code each kernel stands under its plain name, the name the
// kernel-code check looks for.
extern "C" {
#define MEMORY_DECLARE_KERNEL(function, label, shape, count, bytes, step) void function();
MEMORY_KERNELS(MEMORY_DECLARE_KERNEL)
#undef MEMORY_DECLARE_KERNEL
}

// One kernel as the tests and the benchmarks see it.
struct KernelEntry {
  const char* label;
  Kernel function;
  int accessesPerBlock;  // index entries and the accesses through them
  int accessBytes;       // width of every access
  int blockWords;        // words a call moves on by from one block to the next
};
const int kKernelTotal = 4;
extern const KernelEntry MemoryKernels[kKernelTotal];

}  // namespace memspeed
