// A plain reference read loop over a buffer of the given size: every word loaded once
// per pass at the given width (4 or 8 bytes), ANDed into eight independent
// accumulators, so that loads are limited by the memory system rather than by one
// dependency chain (noipa: every call is a real pass). Timed as the program times a measurement (whole passes for about
// half a second, one clock read before and after), three times; prints the median
// MB/s (1,000,000 bytes).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename Word>
__attribute__((noipa)) Word ReadPass(const Word* p, size_t words) {
  Word a0 = ~Word(0), a1 = a0, a2 = a0, a3 = a0, a4 = a0, a5 = a0, a6 = a0, a7 = a0;
  for (size_t i = 0; i < words; i += 8) {
    a0 &= p[i];
    a1 &= p[i + 1];
    a2 &= p[i + 2];
    a3 &= p[i + 3];
    a4 &= p[i + 4];
    a5 &= p[i + 5];
    a6 &= p[i + 6];
    a7 &= p[i + 7];
  }
  return a0 & a1 & a2 & a3 & a4 & a5 & a6 & a7;
}

template <typename Word>
double Measure(size_t bytes, double seconds) {
  size_t words = bytes / sizeof(Word) / 8 * 8;
  Word* buffer = static_cast<Word*>(std::aligned_alloc(64, (words * sizeof(Word) + 63) / 64 * 64));
  if (!buffer) return 0.0;
  std::memset(buffer, 0x55, words * sizeof(Word));
  Word sink = ReadPass(buffer, words);  // one untimed pass
  auto t0 = std::chrono::steady_clock::now();
  sink ^= ReadPass(buffer, words);
  double once = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  int passes = static_cast<int>(seconds / once) + 1;
  double rates[3];
  for (double& rate : rates) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < passes; ++i) sink ^= ReadPass(buffer, words);
    double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rate = static_cast<double>(words * sizeof(Word)) * passes / t / 1e6;
  }
  std::sort(rates, rates + 3);
  double best = rates[1];
  std::free(buffer);
  if (sink == 1) std::printf(" ");
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <bytes> <word bytes 4|8> [seconds per measurement]\n", argv[0]);
    return 2;
  }
  size_t bytes = std::strtoull(argv[1], nullptr, 10);
  int width = std::atoi(argv[2]);
  double seconds = argc > 3 ? std::atof(argv[3]) : 0.5;
  double rate = width == 8 ? Measure<uint64_t>(bytes, seconds) : Measure<uint32_t>(bytes, seconds);
  std::printf("%.0f\n", rate);
  return 0;
}
