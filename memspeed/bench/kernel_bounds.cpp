// The memory speed test's read kernel (Rd1, the figures of "Serial RD" and "Random RD")
// against a reference loop that does exactly its work, and against this machine's
// load bound. The reference reads each block as the kernel does: the index entries 2,
// 4, ..., 508, then 0 and 510, each followed by the word it names (a sign-extended
// 32-bit index, a 32-bit load), the pairs ANDed and ORed in the kernel's order, the
// accumulator stored once a block; compiled without vectorisation, so every load is
// one 32-bit word. Ours and the reference are timed round after round (tools/bounds.h);
// each round gives one ratio. MB/s are counted as the test counts them: 4 bytes for
// every word read, index entries included. At 6 KB the array is in the first-level
// cache and the bound is 4 bytes per load at the core's independent loads a cycle.
// usage: memspeed_kernel_bounds [rounds]
#include <cstdio>
#include <cstdlib>

#include "memspeed/index_array.h"
#include "memspeed/kernels.h"
#include "platform/platform.h"
#include "tools/bounds.h"

using namespace memspeed;

namespace {

inline __attribute__((always_inline)) int32_t Word(const int32_t* base, const int32_t* block, int k) {
  return base[block[k]];
}

__attribute__((noinline, optimize("no-tree-vectorize"))) void ReferenceRd1(SweepState& slot) {
  const int32_t* base = IndexArray;
  int32_t a = slot.Accumulator;
  for (int32_t rep = 0; rep < slot.Repeat; ++rep) {
    for (const int32_t* block = base + slot.Start; block < base + slot.End; block += BlockWords) {
      int32_t r = 0;
#pragma GCC unroll 128
      for (int m = 0; m < 127; ++m) {
        r |= Word(base, block, 4 * m + 2) & Word(base, block, 4 * m + 4);
        __asm__("" : "+r"(r));  // the kernel's order: each pair as soon as it is read
      }
      a &= Word(base, block, 0);
      r |= Word(base, block, 510);
      a |= r;
      *static_cast<volatile int32_t*>(&slot.Accumulator) = a;
    }
  }
}

// MB/s of one timed call of Repeat sweeps over the first `words` words.
double Rate(int32_t words, int32_t repeat, bool reference) {
  Slot1.Start = 0;
  Slot1.End = words;
  Slot1.Repeat = repeat;
  int64_t start = plat::CounterNow();
  if (reference) {
    ReferenceRd1(Slot1);
  } else {
    KernelRd1();
  }
  return 4.0 * words * repeat / bench::SecondsSince(start) / 1e6;
}

void Compare(const char* title, int32_t words, bool random, int rounds, const bench::Bounds* cached) {
  if (random) {
    FillRandom(words);
  } else {
    FillSerial(words);
  }
  int32_t repeat = 1;  // a call of about 20 ms
  while (repeat < (1 << 24)) {
    int64_t start = plat::CounterNow();
    Rate(words, repeat, false);
    if (bench::SecondsSince(start) > 0.02) break;
    repeat *= 2;
  }
  bench::Interleaved r = bench::RunInterleaved(
      rounds, [&] { return Rate(words, repeat, false); }, [&] { return Rate(words, repeat, true); });
  std::printf("  %-22s %9.0f %9.0f   %5.3f/%5.3f/%5.3f", title, r.ours.median, r.reference.median, r.ratio.min,
              r.ratio.median, r.ratio.max);
  if (cached) {
    const double bytesPerCycle = r.ours.median / cached->mhz;
    const double bound = 4.0 * cached->loadsPerCycle;
    std::printf("   %5.2f bytes/cycle, bound %5.2f (%.0f%%)", bytesPerCycle, bound, 100.0 * bytesPerCycle / bound);
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 9;
  if (!AllocateIndexArray(kDataSizeTotal)) {
    std::fprintf(stderr, "cannot allocate the 96 MB array\n");
    return 1;
  }
  const bench::Bounds bounds = bench::MeasureBounds();
  std::printf(
      "Core clock %.0f MHz (dependent adds); measured here: %.2f independent loads a cycle,\n"
      "so a read of 32-bit words is bound to %.2f bytes a cycle in the first-level cache.\n\n",
      bounds.mhz, bounds.loadsPerCycle, 4.0 * bounds.loadsPerCycle);
  std::printf("Rd1 against its reference, %d rounds, interleaved:\n", rounds);
  std::printf("  %-22s %9s %9s   %-20s\n", "", "ours MB/s", "ref MB/s", "ratio min/median/max");
  const int32_t large = DataSizes[kDataSizeTotal - 1].words;
  Compare("serial RD, 6 KB", DataSizes[0].words, false, rounds, &bounds);
  Compare("serial RD, 96 MB", large, false, rounds, nullptr);
  Compare("random RD, 96 MB", large, true, rounds, nullptr);
  FreeIndexArray();
  return 0;
}
