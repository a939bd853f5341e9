// Effective core clock: a chain of dependent one-cycle register adds, timed by the
// monotonic clock. Prints the best rate of several tries in MHz.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// 1000 dependent adds per iteration; the loop counter runs beside the chain.
uint64_t AddChain(uint64_t iterations) {
  uint64_t value = 0;
  __asm__ __volatile__(
      ".p2align 4\n"
      "1:\n\t"
      ".rept 1000\n\t"
      "add $1, %[v]\n\t"
      ".endr\n\t"
      "dec %[n]\n\t"
      "jnz 1b\n\t"
      : [v] "+r"(value), [n] "+r"(iterations)
      :
      : "cc");
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 0.3;  // per try
  const uint64_t kIterations = 100000;                   // 10^8 adds
  double best = 0.0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds * 5);
  do {
    auto start = std::chrono::steady_clock::now();
    uint64_t adds = AddChain(kIterations);
    double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double mhz = adds / t / 1e6;
    if (mhz > best) best = mhz;
  } while (std::chrono::steady_clock::now() < deadline);
  std::printf("%.0f\n", best);
  return 0;
}
