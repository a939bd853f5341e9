// Figures for the CPU speed test on this machine: the effective core clock (a chain of
// dependent one-cycle adds) and the bounds measured at it (integer add and ADDPS
// throughput, ADDPS and FADD latency); each kernel against a reference loop of exactly
// its work (the same instructions in a plain function, inline assembler, without the
// kernel's prologue and epilogue), timed round after round, with the ratio's
// min/median/max and the cycles per iteration beside the bound; each kernel's rate from
// the program's own timed passes and the harness's share; and the whole run's
// multi-thread rows against the single-thread rates. Prints figures; judges nothing.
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
#include "tools/bounds.h"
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

// The kernels' loops as plain functions: four chains of five adds an iteration (the
// last of EDX by 3), 100,000 iterations.
__attribute__((noinline)) void IntegerReference() {
  uint32_t n = 100000;
  __asm__ volatile(
      "xorl %%eax, %%eax\n xorl %%ebx, %%ebx\n xorl %%ecx, %%ecx\n xorl %%edx, %%edx\n"
      ".p2align 5\n"
      "1:\n"
      ".rept 4\n addl $1, %%eax\n addl $1, %%ebx\n addl $1, %%ecx\n addl $1, %%edx\n .endr\n"
      "addl $1, %%eax\n addl $1, %%ebx\n addl $1, %%ecx\n addl $3, %%edx\n"
      "decl %0\n"
      "jnz 1b\n"
      : "+r"(n)
      :
      : "eax", "ebx", "ecx", "edx", "cc");
}

__attribute__((noinline, target("sse"))) void SseReference() {
  uint32_t n = 100000;
  __asm__ volatile(
      "movaps 16(%1), %%xmm0\n movaps %%xmm0, %%xmm2\n movaps %%xmm0, %%xmm4\n movaps %%xmm0, %%xmm6\n"
      "movaps (%1), %%xmm1\n movaps %%xmm1, %%xmm3\n movaps %%xmm1, %%xmm5\n movaps %%xmm1, %%xmm7\n"
      ".p2align 5\n"
      "1:\n"
      ".rept 5\n addps %%xmm0, %%xmm1\n addps %%xmm2, %%xmm3\n addps %%xmm4, %%xmm5\n addps %%xmm6, %%xmm7\n .endr\n"
      "decl %0\n"
      "jnz 1b\n"
      "addps %%xmm3, %%xmm1\n addps %%xmm5, %%xmm1\n addps %%xmm7, %%xmm1\n"
      "movaps %%xmm1, (%1)\n"
      : "+r"(n)
      : "r"(SseBlockA)
      : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "cc", "memory");
  for (int i = 0; i < 4; ++i) SseBlockA[i] = 0.0f;
}

// Four x87 chains of five FADDs of 1 an iteration.
__attribute__((noinline)) void X87Reference() {
  uint32_t n = 100000;
  __asm__ volatile(
      "fldz\n fldz\n fldz\n fldz\n fld1\n"
      ".p2align 5\n"
      "1:\n"
      ".rept 5\n fadd %%st(0), %%st(1)\n fadd %%st(0), %%st(2)\n fadd %%st(0), %%st(3)\n fadd %%st(0), %%st(4)\n"
      ".endr\n"
      "decl %0\n"
      "jnz 1b\n"
      "fstp %%st(0)\n fstp %%st(0)\n fstp %%st(0)\n fstp %%st(0)\n fstp %%st(0)\n"
      : "+r"(n)
      :
      : "st", "st(1)", "st(2)", "st(3)", "st(4)", "cc");
}

// Operations a second of 20 calls of kernel.
double CallRate(void (*kernel)(), double operationsPerCall) {
  const int calls = 20;
  int64_t start = plat::CounterNow();
  for (int i = 0; i < calls; ++i) kernel();
  return operationsPerCall * calls / bench::SecondsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
  bool runAll = !(argc > 1 && argv[1][0] == 's');  // "separate": skip the whole run
  measure::DescribeSystem();
  DriverEvents.fatalFailure = ReportFailure;
  SetUpBlocks();

  std::printf("%d-bit build, %s\n", measure::BuildBits(), measure::SystemDescription.Lines[measure::CpuLine]);
  std::printf("time-stamp counter %d MHz\n\n", measure::ProcessorInfo.MeasuredMHz);

  std::vector<Kernel> kernels = {
      {KernelShape::IntegerAdd, KernelKind::Integer, true, IntegerAddKernelA},
      {KernelShape::SseAdd, KernelKind::Float, true, SseBare},
  };
#if defined(CPUSPEED_HAS_X87_KERNELS)
  kernels.push_back({KernelShape::X87Add, KernelKind::Float, false, X87AddKernelA});
#endif

  const bench::Bounds bounds = bench::MeasureBounds();
  std::printf(
      "core clock %.0f MHz (dependent adds); measured here: %.2f integer adds a cycle, ADDPS latency %.2f\n"
      "cycles and %.2f a cycle, x87 FADD latency %.2f cycles\n\n",
      bounds.mhz, bounds.addsPerCycle, bounds.addpsLatency, bounds.addpsPerCycle, bounds.faddLatency);
  // Cycles an iteration the machine allows: each kernel's four chains are five
  // dependent adds long (latency), and all its instructions must issue (throughput;
  // the integer loop's 20 adds and its decrement share the integer units).
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 9;
  std::printf("ours against a reference loop of the same instructions, %d rounds interleaved:\n", rounds);
  std::printf("%-8s %-21s %10s %10s   %s\n", "kernel", "ratio min/median/max", "cyc/iter", "bound", "bound from");
  for (const Kernel& k : kernels) {
    const KernelEntry& row = TableRow(k.shape);
    void (*reference)() = k.shape == KernelShape::IntegerAdd ? IntegerReference
                          : k.shape == KernelShape::SseAdd   ? SseReference
                                                             : X87Reference;
    const double ops = row.OperationsPerCall();
    bench::Interleaved r = bench::RunInterleaved(
        rounds, [&] { return CallRate(k.bare, ops); }, [&] { return CallRate(reference, ops); });
    const double cycles = bounds.mhz * 1e6 / (r.ours.median / ops * row.iterations);
    double latency = 0, throughput = 0;
    if (k.shape == KernelShape::IntegerAdd) {
      latency = 5.0;
      throughput = 21.0 / bounds.addsPerCycle;
    } else if (k.shape == KernelShape::SseAdd) {
      latency = 5.0 * bounds.addpsLatency;
      throughput = 20.0 / bounds.addpsPerCycle;
    } else {
      latency = 5.0 * bounds.faddLatency;
    }
    const double bound = std::max(latency, throughput);
    std::printf("%-8s %5.3f/%5.3f/%5.3f %10.2f %10.2f   %s\n", row.label, r.ratio.min, r.ratio.median, r.ratio.max,
                cycles, bound,
                latency >= throughput ? "5 dependent adds a chain (latency)" : "instructions over throughput");
  }
  std::printf("\n");

  std::printf("%-8s %12s %10s %10s %10s %10s %9s\n", "kernel", "rate", "core MHz", "cyc/iter", "bare c/it", "harness",
              "passes");
  double separate[2] = {0, 0};  // best float and integer rates of the single thread
  for (const Kernel& k : kernels) {
    const KernelEntry& row = TableRow(k.shape);
    measure::ProcessorInfo.HasSSE = k.sse ? 1 : 0;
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
  measure::ProcessorInfo.HasSSE = 1;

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
