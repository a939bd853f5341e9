// Quick figures of the read kernels at one data size, outside the program: MB/s of
// each test (bytes loaded, as the results file counts them), best of several runs.
// usage: busspeed_kernel_rates [bytes] [seconds per test]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "busspeed/kernels.h"
#include "platform/platform.h"

using namespace busspeed;

int main(int argc, char** argv) {
  long bytes = argc > 1 ? std::atol(argv[1]) : 6144;
  double seconds = argc > 2 ? std::atof(argv[2]) : 1.0;
  for (int k = 1; k <= 2; ++k) {
    Readers[k].buffer = static_cast<DataWord*>(plat::AlignedAlloc(bytes, 64));
    Readers[k].VectorAccumulator = static_cast<VectorWords*>(plat::AlignedAlloc(16, 16));
    FillPattern(Readers[k].buffer, bytes / WordBytes);
    ResetAccumulators(&Readers[k]);
  }
  CurrentWords = static_cast<int32_t>(bytes / WordBytes);
  for (int n = 1; n <= 7; ++n) {
    CurrentTest = n;
    Passes = static_cast<int32_t>(20000000 / (bytes / TestIncrement(n)) + 1);
    double best = 0.0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
      auto start = std::chrono::steady_clock::now();
      RunTestKernel(&Readers[1]);
      double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      double rate = static_cast<double>(bytes) / TestIncrement(n) * Passes / t / 1e6;
      if (rate > best) best = rate;
    } while (std::chrono::steady_clock::now() < deadline);
    std::printf("%d %.0f\n", n, best);
  }
  return Readers[1].WordAccumulator == kFillPattern ? 0 : 1;
}
