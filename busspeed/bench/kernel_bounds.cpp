// The read kernels against reference loops that do exactly their work, and against
// the bounds of this machine. Each word test's reference reads the same blocks (the
// block's first word, then an AND of each further word at the test's increment) and
// ANDs every block into the accumulator in memory, compiled without vectorisation so
// that every load is one word wide; the 128-bit reference ANDs every 16 bytes into one
// register chained through the pass, as the kernel does. Ours and the reference are
// timed round after round (tools/bounds.h); each round gives one ratio. The bounds:
// the word tests by the core's independent loads a cycle, the 128-bit test by 16 bytes
// per PAND latency (its one register is a chain). The references' blocks are unrolled
// as the kernels' are, so that loop counting costs neither more.
// usage: busspeed_kernel_bounds_<variant> [rounds]
#include <emmintrin.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "busspeed/kernels.h"
#include "platform/platform.h"
#include "tools/bounds.h"

using namespace busspeed;

namespace {

template <int L, int S>
__attribute__((noinline, optimize("no-tree-vectorize"))) void Reference(const DataWord* base, uint32_t blocks,
                                                                        int32_t passes, DataWord* accumulator) {
  volatile DataWord* acc = accumulator;  // every block's AND goes through memory
  for (int32_t k = 0; k < passes; ++k) {
    const DataWord* p = base;
    for (uint32_t b = 0; b < blocks; ++b, p += static_cast<std::ptrdiff_t>(L) * S) {
      DataWord r = p[0];
#pragma GCC unroll 64
      for (int i = 1; i < L; ++i) r &= p[static_cast<std::ptrdiff_t>(i) * S];
      // The block's chain ends here: without this the compiler starts it from the
      // accumulator, which chains every block to the one before.
      __asm__("" : "+r"(r));
      *acc &= r;
    }
  }
}

__attribute__((noinline, target("sse2"))) void ReferenceSse2(const void* base, uint32_t blocks,
                                                             VectorWords* accumulator) {
  __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(accumulator));
  const __m128i* p = static_cast<const __m128i*>(base);
  for (uint32_t b = 0; b < blocks; ++b, p += 64) {
#pragma GCC unroll 64
    for (int i = 0; i < 64; ++i) {
      a = _mm_and_si128(a, _mm_load_si128(p + i));
      __asm__("" : "+x"(a));  // one chain, as the kernel's: no regrouping of the ANDs
    }
  }
  _mm_store_si128(reinterpret_cast<__m128i*>(accumulator), a);
}

#define BUS_REFERENCE_ROW(function, label, shape, count, bytes, step) \
  BUS_IF_WORD_KERNEL(shape, Reference<count, step>, )
const WordKernel kReferences[] = {nullptr, BUS_KERNELS(BUS_REFERENCE_ROW)};
#undef BUS_REFERENCE_ROW

struct Buffer {
  DataWord* words;
  VectorWords* accumulator;
  long bytes;
};

// MB/s of loaded bytes of one timed call (test 1..7) over the buffer, passes times.
double Rate(int test, const Buffer& b, int32_t passes, bool reference) {
  const KernelEntry& k = Kernels[test];
  const int64_t words = b.bytes / WordBytes;
  int64_t start = plat::CounterNow();
  if (test == kVectorTest) {
    const uint32_t blocks = static_cast<uint32_t>(b.bytes / 1024);
    for (int32_t i = 0; i < passes; ++i) (reference ? ReferenceSse2 : BusReadSse2)(b.words, blocks, b.accumulator);
  } else {
    const uint32_t blocks = static_cast<uint32_t>(words / k.blockWords);
    (reference ? kReferences[test] : k.kernel)(b.words, blocks, passes, reinterpret_cast<DataWord*>(b.accumulator));
  }
  const double seconds = bench::SecondsSince(start);
  return static_cast<double>(LoadsPerPass(test, words)) * k.loadBytes * passes / seconds / 1e6;
}

void Compare(const char* title, long bytes, int rounds, const bench::Bounds& bounds, bool cached) {
  Buffer b = {static_cast<DataWord*>(plat::AlignedAlloc(bytes, 64)),
              static_cast<VectorWords*>(plat::AlignedAlloc(64, 64)), bytes};
  if (!b.words || !b.accumulator) {
    std::printf("cannot allocate %ld bytes\n", bytes);
    return;
  }
  FillPattern(b.words, bytes / WordBytes);
  std::printf("\n%s, %d rounds, ours and the reference interleaved:\n", title, rounds);
  std::printf("  %-9s %9s %9s   %-21s %11s %11s %8s\n", "test", "ours MB/s", "ref MB/s", "ratio min/median/max",
              "loads/cycle", "bound", "of bound");
  for (int test = kFirstTest; test <= kLastTest; ++test) {
    // A call of about 20 ms.
    int32_t passes = 1;
    while (passes < (1 << 24)) {
      int64_t start = plat::CounterNow();
      Rate(test, b, passes, false);
      if (bench::SecondsSince(start) > 0.02) break;
      passes *= 2;
    }
    bench::Interleaved r = bench::RunInterleaved(
        rounds, [&] { return Rate(test, b, passes, false); }, [&] { return Rate(test, b, passes, true); });
    const int width = Kernels[test].loadBytes;
    const double loads = r.ours.median * 1e6 / width / (bounds.mhz * 1e6);
    // Loads a cycle that the bound allows: the core's throughput, or for the 128-bit
    // test one load per PAND latency.
    const double bound = test == kVectorTest ? 1.0 / bounds.pandLatency : bounds.loadsPerCycle;
    std::printf("  %-9s %9.0f %9.0f   %5.3f/%5.3f/%5.3f %11.2f", Kernels[test].name, r.ours.median, r.reference.median,
                r.ratio.min, r.ratio.median, r.ratio.max, loads);
    // The cache's bounds hold where the data is in the first-level cache.
    if (cached) std::printf(" %11.2f %7.0f%%", bound, 100.0 * loads / bound);
    std::printf("\n");
  }
  plat::AlignedFree(b.words);
  plat::AlignedFree(b.accumulator);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 9;
  const bench::Bounds bounds = bench::MeasureBounds();
  std::printf(
      "%d-byte words. Core clock %.0f MHz (dependent adds); measured here: %.2f independent loads a cycle,\n"
      "PAND latency %.2f cycles (so the 128-bit test's bound is %.1f bytes a cycle), ADDPS latency %.2f.\n",
      WordBytes, bounds.mhz, bounds.loadsPerCycle, bounds.pandLatency, 16.0 / bounds.pandLatency, bounds.addpsLatency);
  Compare("6 KB (first-level cache)", 6144, rounds, bounds, true);
  Compare("131070 KB (memory)", 131070L * 1024, rounds, bounds, false);
  return 0;
}
