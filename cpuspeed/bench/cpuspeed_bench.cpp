// Figures for the CPU speed test on this machine: the effective core clock (a chain of
// dependent one-cycle adds), each kernel's rate from the program's own timed passes
// beside the cycles per loop iteration it implies at that clock, the cost of the
// harness around the kernels, and the whole run's multi-thread rows against the
// single-thread rates. Prints figures; judges nothing.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cpuspeed/driver.h"
#include "cpuspeed/kernels.h"
#include "measure/build_info.h"
#include "measure/processor.h"
#include "measure/system_description.h"
#include "measure/timer.h"
#include "platform/platform.h"
#include "tools/core_clock.h"

using namespace cpuspeed;

namespace {

// A run that cannot go on says why (the run's other events need nobody here).
void ReportFailure(const char* text, const char* caption, bool) { std::fprintf(stderr, "%s: %s\n", caption, text); }

double Seconds(int64_t ticks) { return static_cast<double>(ticks) / static_cast<double>(plat::CounterFrequency()); }

struct Kernel {
  KernelShape shape;  // the kernel table's row of this kind
  KernelKind kind;
  bool sse;
  void (*bare)();
};

const KernelEntry& TableRow(KernelShape shape) {
  for (const KernelEntry& k : CpuKernels)
    if (k.shape == shape) return k;
  std::abort();
}

void SetUpBlocks() {
  static float* a = static_cast<float*>(plat::AlignedAlloc(64, 16));
  static float* b = static_cast<float*>(plat::AlignedAlloc(64, 16));
  SseBlockA = a;
  SseBlockB = b;
#if defined(__x86_64__)
  static float* sa = static_cast<float*>(plat::AlignedAlloc(64, 16));
  static float* sb = static_cast<float*>(plat::AlignedAlloc(64, 16));
  SseSaveBlockA = sa;
  SseSaveBlockB = sb;
#endif
  for (int i = 0; i < 4; ++i) a[i] = 0.0f, a[4 + i] = 1.0f;
}

// Seconds per call with nothing around the calls but one timer reading per 200 calls.
double BareSecondsPerCall(void (*kernel)()) {
  const int calls = 200;
  double best = 1e9;
  for (int r = 0; r < 5; ++r) {
    int64_t start = plat::CounterNow();
    for (int i = 0; i < calls; ++i) kernel();
    best = std::min(best, Seconds(plat::CounterNow() - start) / calls);
  }
  return best;
}

void SseBare() {
  for (int i = 0; i < 4; ++i) SseBlockA[i] = 0.0f;
  SseAddKernelA();
}

}  // namespace

int main(int argc, char** argv) {
  bool runAll = !(argc > 1 && argv[1][0] == 's');  // "separate": skip the whole run
  DescribeSystem();
  DriverEvents.fatalFailure = ReportFailure;
  SetUpBlocks();

  std::printf("%d-bit build, %s\n", BuildBits(), SystemDescription.Lines[CpuLine]);
  std::printf("time-stamp counter %d MHz\n\n", ProcessorInfo.MeasuredMHz);

  std::vector<Kernel> kernels = {
      {KernelShape::IntegerAdd, KernelKind::Integer, true, IntegerAddKernelA},
      {KernelShape::SseAdd, KernelKind::Float, true, SseBare},
  };
#if defined(CPUSPEED_HAS_X87_KERNELS)
  kernels.push_back({KernelShape::X87Add, KernelKind::Float, false, X87AddKernelA});
#endif

  std::printf("%-8s %12s %10s %10s %10s %10s %9s\n", "kernel", "rate", "core MHz", "cyc/iter", "bare c/it", "harness",
              "passes");
  double separate[2] = {0, 0};  // best float and integer rates of the single thread
  for (const Kernel& k : kernels) {
    const KernelEntry& row = TableRow(k.shape);
    ProcessorInfo.HasSSE = k.sse ? 1 : 0;
    double before = bench::CoreClockMHz();
    int32_t best = 0;
    char passes[64] = "";
    for (int p = 0; p < 3; ++p) {
      PassResult r = TimedPass(k.kind);
      int32_t rate = RegisterAddRate(r.calls, row.OperationsPerCall(), r.seconds);
      best = std::max(best, rate);
      std::snprintf(passes + std::char_traits<char>::length(passes), 20, "%s%d", p ? "/" : "", rate);
    }
    double bare = BareSecondsPerCall(k.bare);
    double mhz = (before + bench::CoreClockMHz()) / 2.0;
    // iterations per second = rate x 1e6 / operations per iteration.
    double cycles = mhz * (row.OperationsPerCall() / row.iterations) / best;
    double bareCycles = mhz * 1e6 * bare / row.iterations;
    std::printf("%-8s %7d %-4s %10.0f %10.2f %10.2f %9.2f%% %s\n", row.label, best,
                k.kind == KernelKind::Integer ? "MIPS" : "MFLOPS", mhz, cycles, bareCycles,
                100.0 * (cycles - bareCycles) / bareCycles, passes);
    if (k.sse) separate[k.kind == KernelKind::Integer ? 1 : 0] = best;
  }
  ProcessorInfo.HasSSE = 1;

  if (runAll) {
    std::printf("\nwhole run (about 12 s), rows against the single-thread rates above:\n");
    if (!RunAllCpuTests(CpuRun)) return 1;
    const char* labels[] = {"separate float",
                            "separate integer",
                            "2 threads: main float",
                            "2 threads: worker 1 integer",
                            "4 threads: main float",
                            "4 threads: worker 1 integer",
                            "4 threads: worker 2 float",
                            "4 threads: worker 3 integer"};
    for (int row = 0; row < kCpuRows; ++row) {
      double reference = separate[row % 2 == 0 ? 0 : 1];
      std::printf("  %-28s", labels[row]);
      for (int p = 0; p < kCpuPasses; ++p)
        std::printf(" %7d (%+5.1f%%)", CpuRun.results[row][p],
                    100.0 * (CpuRun.results[row][p] - reference) / reference);
      std::printf("\n");
    }
    std::printf("core clock after the run: %.0f MHz\n", bench::CoreClockMHz());
  }
  return 0;
}
