// Plain reference loops for comparison with the memory speed test's RD figures: over the
// 96 MB array a sequential read of every word, and random single-word reads through the
// same random index entries (the same independent reads as the RD kernel, written as an
// ordinary loop); and at 6 KB a plain load loop, 512 independent straight-line 32-bit
// loads a block with nothing else to do. Prints "serial <MB/s>",
// "random <MB/s>" and "ceiling6k <MB/s>", MB/s counted as the test counts them (4 bytes
// for every word, index entries included).
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <utility>

#include "memspeed/index_array.h"

using namespace memspeed;

static double Seconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

__attribute__((noinline)) static uint32_t SerialPass(const int32_t* a, int32_t words) {
  uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  for (int32_t p = 0; p < words; p += 4) {
    s0 |= a[p];
    s1 |= a[p + 1];
    s2 |= a[p + 2];
    s3 |= a[p + 3];
  }
  return s0 | s1 | s2 | s3;
}

// Reads each even entry and the word it names: half the words are index reads in
// address order, half random data reads, as in a random RD block. Kept scalar: single
// 32-bit reads, as the kernel makes them.
__attribute__((noinline, optimize("no-tree-vectorize"))) static uint32_t RandomPass(const int32_t* a, int32_t words) {
  uint32_t s0 = 0, s1 = 0;
  for (int32_t p = 0; p < words; p += 4) {
    s0 |= a[a[p]];
    s1 |= a[a[p + 2]];
  }
  return s0 | s1;
}

inline __attribute__((always_inline)) void InRegister(uint32_t& v) { __asm__ __volatile__("" : "+r"(v)); }

template <size_t... K>
inline __attribute__((always_inline)) void LoadBlock(const int32_t* p, uint32_t* s, std::index_sequence<K...>) {
  ((s[K % 8] |= static_cast<uint32_t>(__atomic_load_n(p + K, __ATOMIC_RELAXED)), InRegister(s[K % 8])), ...);
}

// 1,536 words (6 KB) swept 100 times a pass.
__attribute__((noinline)) static uint32_t CeilingPass(const int32_t* a, int32_t) {
  uint32_t s[8] = {0};
  for (int r = 0; r < 100; ++r)
    for (const int32_t* b = a; b < a + 1536; b += 512) LoadBlock(b, s, std::make_index_sequence<512>());
  return s[0] | s[1] | s[2] | s[3] | s[4] | s[5] | s[6] | s[7];
}

// As the test measures: straight after the fill, passes until half a second has gone.
template <typename Pass>
static double Rate(Pass pass, const int32_t* a, int32_t words, uint32_t* sink) {
  int passes = 0;
  double t0 = Seconds(), t;
  do {
    *sink |= pass(a, words);
    __asm__ __volatile__("" ::: "memory");  // every pass reads the array again
    ++passes;
    t = Seconds() - t0;
  } while (t < 0.5);
  return 4.0 * words * passes / t * 1e-6;
}

int main() {
  if (!AllocateIndexArray(8)) {
    std::fprintf(stderr, "cannot allocate the 96 MB array\n");
    return 1;
  }
  const int32_t words = DataSizes[7].words;
  uint32_t sink = 0;
  FillSerial(words);
  double serial = Rate(SerialPass, IndexArray, words, &sink);
  FillRandom(words);
  double random = Rate(RandomPass, IndexArray, words, &sink);
  FillSerial(1536);
  double ceiling = Rate(CeilingPass, IndexArray, 153600, &sink);
  std::printf("serial %.0f\nrandom %.0f\nceiling6k %.0f\n", serial, random, ceiling);
  FreeIndexArray();
  return sink == 0x12345678u ? 2 : 0;
}
