#include "cpuspeed/driver.h"

#include <cstdio>
#include <ctime>

#include "cpuspeed/kernels.h"
#include "measure/processor.h"
#include "measure/progress.h"
#include "measure/results_file.h"
#include "measure/timer.h"
#include "platform/interrupt.h"

int32_t CpuTestResults[kCpuRows][kCpuPasses];
int32_t CpuTestState = -2;
char RunTimeStamp[32] = "";
int32_t ResultsSaved = 0;
CpuWorker CpuWorkers[3];
alignas(64) volatile double MainCalls = 0.0;
CpuBlockMemory CpuMemory = {plat::AlignedAlloc, plat::AlignedFree};
RunEvents DriverEvents;

namespace {

const size_t kBlockBytes = 64;
const size_t kBlockAlignment = 16;
const double kMinimumPassSeconds = 1.0;

// Result rows (0-based).
enum {
  kSeparateFloat = 0,
  kSeparateInteger,
  kTwoMainFloat,
  kTwoWorker1Integer,
  kFourMainFloat,
  kFourWorker1Integer,
  kFourWorker2Float,
  kFourWorker3Integer,
};

void SetLanes(float* vector, float value) {
  for (int i = 0; i < 4; ++i) vector[i] = value;
}

#if defined(CPUSPEED_HAS_X87_KERNELS)
void SetAccumulators(float* accumulators) {
  for (int i = 0; i < 4; ++i) accumulators[i] = 1.0f;
}
#endif

void Notify(int32_t state) {
  CpuTestState = state;
  StepDone(DriverEvents);
}

// Measurements announced so far in this run: one per row and pass.
int stepsAnnounced = 0;

// Pass p of rows first to last (measured by threads threads at once) is done.
void AnnouncePass(int first, int last, int p, int threads) {
  static const char* const kRowNames[kCpuRows] = {"float",
                                                  "integer",
                                                  "float (main thread)",
                                                  "integer (thread 1)",
                                                  "float (main thread)",
                                                  "integer (thread 1)",
                                                  "float (thread 2)",
                                                  "integer (thread 3)"};
  for (int row = first; row <= last; ++row) {
    const bool isFloat = row % 2 == 0;  // float and integer rows alternate
    char name[48], pass[16];
    std::snprintf(name, sizeof name, "%s%s", isFloat ? (SseKernelInUse() ? "SSE " : "x87 ") : "", kRowNames[row]);
    std::snprintf(pass, sizeof pass, "pass %d", p + 1);
    ReportMeasured({name, pass, threads, static_cast<double>(CpuTestResults[row][p]), isFloat ? "MFLOPS" : "MIPS",
                    ++stepsAnnounced, kCpuRows * kCpuPasses});
  }
}

// An interrupt skips the passes still to come (the workers are still stopped and
// joined as after a whole run).
bool Interrupted() { return plat::InterruptRequested(); }

void WorkerBody(void* arg) {
  int k = static_cast<int>(reinterpret_cast<intptr_t>(arg));
  WorkerLoop(k);
  CpuWorkers[k - 1].running = 0;
}

// Thread services on workers that may not exist (a failed start leaves a null handle:
// that worker makes no calls and its rows show 0).
void Suspend(CpuWorker& w) {
  if (w.handle) plat::SuspendThread(w.handle);
}
void Resume(CpuWorker& w) {
  if (w.handle) plat::ResumeThread(w.handle);
}
// Priorities are requests, and a refusal must not stop the run. A worker is never raised
// again within its run (normal, then below normal for the four-thread passes; the next
// run starts new workers), so every change is a lasting one, which Linux makes for an
// ordinary user too.
void Prioritise(CpuWorker& w, plat::Priority p) {
  if (w.handle) plat::SetThreadPriority(w.handle, p, plat::PriorityChange::Lasting);
}

// A run that cannot go on: the program says why and ends with a failure status.
void FailRun(const char* text) { FatalFailure(DriverEvents, text, "ERROR WILL EXIT"); }

// Lets every started worker run out of its loop and waits until it has ended, so that
// no block is freed while a worker can still be inside a kernel.
void EndWorkers() {
  for (int k = 0; k < 3; ++k) {
    Resume(CpuWorkers[k]);
    CpuWorkers[k].runFlag = 0;
  }
  for (int k = 0; k < 3; ++k) {
    CpuWorker& w = CpuWorkers[k];
    if (!w.handle) continue;
    while (!plat::WaitThread(w.handle, 1000)) {
    }
    plat::CloseThread(w.handle);
    w.handle = nullptr;
  }
}

void ReleaseBlocks(float** blocks[], int count) {
  for (int i = count - 1; i >= 0; --i) {
    CpuMemory.release(*blocks[i]);
    *blocks[i] = nullptr;
  }
}

}  // namespace

bool SseKernelInUse() {
#if defined(CPUSPEED_HAS_X87_KERNELS)
  return ProcessorInfo.HasSSE != 0;
#else
  return true;
#endif
}

double FloatOperationsPerCall() { return SseKernelInUse() ? kSseOperationsPerCall : kX87OperationsPerCall; }

int32_t RegisterAddRate(double calls, double operationsPerCall, double seconds) {
  if (!(seconds > 0.0)) return 0;
  double rate = operationsPerCall * calls / 1000000.0 / seconds + 0.5;
  if (!(rate < 2147483647.0)) return 2147483647;
  if (rate < 0.0) return 0;
  return static_cast<int32_t>(rate);
}

PassResult TimedPass(KernelKind kind) {
  const bool sse = SseKernelInUse();
  MainCalls = 0.0;
  if (kind == KernelKind::Integer) IntegerStartA = 1;
  StartTimer();
  for (;;) {
    if (kind == KernelKind::Integer) {
      for (int i = 0; i < 10; ++i) IntegerAddKernelA();
    } else if (sse) {
      SetLanes(SseBlockA + 4, 1.0f);
      for (int i = 0; i < 10; ++i) {
        SetLanes(SseBlockA, 0.0f);
        SseAddKernelA();
      }
    } else {
#if defined(CPUSPEED_HAS_X87_KERNELS)
      for (int i = 0; i < 10; ++i) {
        SetAccumulators(X87AccumulatorsA);
        X87AddKernelA();
      }
#endif
    }
    MainCalls = MainCalls + 10.0;
    if (kind == KernelKind::Integer) IntegerStartA = 1;
    EndTimer();
    if (Timer.ElapsedSeconds >= kMinimumPassSeconds) break;
  }
  return PassResult{Timer.ElapsedSeconds, MainCalls};
}

int WorkerLoop(int k) {
  CpuWorker& self = CpuWorkers[k - 1];
  const bool sse = SseKernelInUse();
  do {
    if (k == 1) {
      IntegerStartA = 1;
      IntegerAddKernelA();
    } else if (k == 2) {
      if (sse) {
        SetLanes(SseBlockB + 4, 1.0f);
        SetLanes(SseBlockB, 0.0f);
        SseAddKernelB();
      } else {
#if defined(CPUSPEED_HAS_X87_KERNELS)
        SetAccumulators(X87AccumulatorsB);
        X87AddKernelB();
#endif
      }
    } else {
      IntegerStartB = 1;
      IntegerAddKernelB();
    }
    self.calls = self.calls + 1.0;
  } while (self.runFlag);
  return 0;
}

int RunAllCpuTests() {
  // SseBlock A and B, and in the 64-bit build SseSaveBlock A and B.
#if defined(__x86_64__)
  float** blocks[] = {&SseBlockA, &SseBlockB, &SseSaveBlockA, &SseSaveBlockB};
#else
  float** blocks[] = {&SseBlockA, &SseBlockB};
#endif
  const int blockCount = static_cast<int>(sizeof(blocks) / sizeof(blocks[0]));
  for (int i = 0; i < blockCount; ++i) {
    *blocks[i] = static_cast<float*>(CpuMemory.allocate(kBlockBytes, kBlockAlignment));
    if (!*blocks[i]) {
      ReleaseBlocks(blocks, i);
      FailRun("Cannot allocate memory");
      return 0;
    }
  }
  ResultsSaved = 0;

  FormatRunDate(RunTimeStamp, sizeof RunTimeStamp, std::time(nullptr));

  const double floatOps = FloatOperationsPerCall();
  stepsAnnounced = 0;
  Notify(-1);
  for (int p = 0; p < kCpuPasses && !Interrupted(); ++p) {
    CpuTestResults[kSeparateFloat][p] = 0;
    PassResult r = TimedPass(KernelKind::Float);
    CpuTestResults[kSeparateFloat][p] = RegisterAddRate(r.calls, floatOps, r.seconds);
    AnnouncePass(kSeparateFloat, kSeparateFloat, p, 1);
  }
  Notify(0);
  for (int p = 0; p < kCpuPasses && !Interrupted(); ++p) {
    CpuTestResults[kSeparateInteger][p] = 0;
    PassResult r = TimedPass(KernelKind::Integer);
    CpuTestResults[kSeparateInteger][p] = RegisterAddRate(r.calls, kIntegerOperationsPerCall, r.seconds);
    AnnouncePass(kSeparateInteger, kSeparateInteger, p, 1);
  }
  Notify(1);

  bool workersStarted = true;
  for (int k = 0; k < 3; ++k) {
    CpuWorker& w = CpuWorkers[k];
    w.runFlag = 1;
    w.calls = 0.0;
    w.passCalls = 0.0;
    w.running = 1;
    w.handle =
        workersStarted ? plat::StartThread(WorkerBody, reinterpret_cast<void*>(static_cast<intptr_t>(k + 1))) : nullptr;
    if (!w.handle) {
      w.running = 0;
      workersStarted = false;
      continue;
    }
    Prioritise(w, plat::Priority::Normal);
    Suspend(w);
  }
  // Without its workers the two- and four-thread tests would show one thread's rate
  // as the total: like memory that cannot be had, the run ends with the reason.
  if (!workersStarted) {
    EndWorkers();
    ReleaseBlocks(blocks, blockCount);
    FailRun("Cannot start a thread");
    return 0;
  }

  double baseline[3];
  for (int p = 0; p < kCpuPasses && !Interrupted(); ++p) {
    CpuTestResults[kTwoMainFloat][p] = 0;
    CpuTestResults[kTwoWorker1Integer][p] = 0;
    Resume(CpuWorkers[0]);
    Prioritise(CpuWorkers[0], plat::Priority::Normal);
    baseline[0] = CpuWorkers[0].calls;
    PassResult r = TimedPass(KernelKind::Float);
    Suspend(CpuWorkers[0]);
    CpuWorkers[0].passCalls = CpuWorkers[0].calls - baseline[0];
    CpuTestResults[kTwoMainFloat][p] = RegisterAddRate(r.calls, floatOps, r.seconds);
    CpuTestResults[kTwoWorker1Integer][p] =
        RegisterAddRate(CpuWorkers[0].passCalls, kIntegerOperationsPerCall, r.seconds);
    AnnouncePass(kTwoMainFloat, kTwoWorker1Integer, p, 2);
  }
  Notify(2);

  for (int p = 0; p < kCpuPasses && !Interrupted(); ++p) {
    for (int row = kFourMainFloat; row <= kFourWorker3Integer; ++row) CpuTestResults[row][p] = 0;
    for (int k = 0; k < 3; ++k) {
      Resume(CpuWorkers[k]);
      Prioritise(CpuWorkers[k], plat::Priority::BelowNormal);
    }
    for (int k = 0; k < 3; ++k) baseline[k] = CpuWorkers[k].calls;
    PassResult r = TimedPass(KernelKind::Float);
    for (int k = 0; k < 3; ++k) Suspend(CpuWorkers[k]);
    for (int k = 0; k < 3; ++k) CpuWorkers[k].passCalls = CpuWorkers[k].calls - baseline[k];
    CpuTestResults[kFourMainFloat][p] = RegisterAddRate(r.calls, floatOps, r.seconds);
    CpuTestResults[kFourWorker1Integer][p] =
        RegisterAddRate(CpuWorkers[0].passCalls, kIntegerOperationsPerCall, r.seconds);
    CpuTestResults[kFourWorker2Float][p] = RegisterAddRate(CpuWorkers[1].passCalls, floatOps, r.seconds);
    CpuTestResults[kFourWorker3Integer][p] =
        RegisterAddRate(CpuWorkers[2].passCalls, kIntegerOperationsPerCall, r.seconds);
    AnnouncePass(kFourMainFloat, kFourWorker3Integer, p, 4);
  }
  Notify(3);

  EndWorkers();
  ReleaseBlocks(blocks, blockCount);
  Notify(10);
  return Interrupted() ? 0 : 1;
}
