#include "cpuspeed/driver.h"

#include <cstdio>

#include "cpuspeed/kernels.h"
#include "cpuspeed/run_scope.h"
#include "cpuspeed/workers.h"
#include "measure/int32_range.h"
#include "measure/processor.h"
#include "measure/progress.h"
#include "measure/results_file.h"
#include "measure/run_log.h"
#include "measure/run_services.h"
#include "measure/timer.h"
#include "platform/interrupt.h"

namespace cpuspeed {

CpuRunState CpuRun;
// A global on a cache line of its own: the timed loop counts into memory (volatile, so
// the count is not folded away) while the workers' threads write their own counters.
alignas(64) volatile double MainCalls = 0.0;
measure::RunEvents DriverEvents;

namespace {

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

void Notify(CpuRunState& run, CpuStep step) {
  run.step = step;
  measure::StepDone(DriverEvents);
}

// Pass p of rows first to last (measured by threads threads at once) is done.
void AnnouncePass(CpuRunState& run, int first, int last, int p, int threads) {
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
    measure::ReportMeasured({name, pass, threads, static_cast<double>(run.results[row][p]), isFloat ? "MFLOPS" : "MIPS",
                             ++run.stepsAnnounced, kCpuRows * kCpuPasses});
  }
}

// An interrupt skips the passes still to come (the workers are still stopped and
// joined as after a whole run).
bool Interrupted() { return plat::InterruptRequested(); }

// A run that cannot go on: the program says why and ends with a failure status.
void FailRun(const char* text) { measure::FatalFailure(DriverEvents, text, "ERROR WILL EXIT"); }

// A run's beginning: its results unsaved, its time stamp from the run's clock.
void BeginRun(CpuRunState& run) {
  run.resultsSaved = 0;
  run.startTime = measure::Services().now();
  measure::FormatRunDate(run.timeStamp, sizeof run.timeStamp, run.startTime);
  run.stepsAnnounced = 0;
  Notify(run, CpuStep::SeparateFloat);
}

// The three passes of one row on the main thread alone.
void MeasureSeparately(CpuRunState& run, int row, KernelKind kind, double operationsPerCall) {
  for (int p = 0; p < kCpuPasses && !Interrupted(); ++p) {
    run.results[row][p] = 0;
    PassResult r = TimedPass(kind);
    run.results[row][p] = RegisterAddRate(r.calls, operationsPerCall, r.seconds);
    AnnouncePass(run, row, row, p, 1);
  }
}

// The main thread's float passes with worker 1's integer kernel beside them, both at
// normal priority.
void MeasureTwoThreads(CpuRunState& run, double floatOps) {
  CpuWorker& worker1 = CpuWorkers[0];
  for (int p = 0; p < kCpuPasses && !Interrupted(); ++p) {
    run.results[kTwoMainFloat][p] = 0;
    run.results[kTwoWorker1Integer][p] = 0;
    Resume(worker1);
    Prioritise(worker1, plat::Priority::Normal);
    const double baseline = worker1.calls;
    PassResult r = TimedPass(KernelKind::Float);
    Suspend(worker1);
    worker1.passCalls = worker1.calls - baseline;
    run.results[kTwoMainFloat][p] = RegisterAddRate(r.calls, floatOps, r.seconds);
    run.results[kTwoWorker1Integer][p] = RegisterAddRate(worker1.passCalls, kIntegerOperationsPerCall, r.seconds);
    AnnouncePass(run, kTwoMainFloat, kTwoWorker1Integer, p, 2);
  }
}

// The main thread's float passes with all three workers beside them, below normal.
void MeasureFourThreads(CpuRunState& run, double floatOps) {
  double baseline[kCpuWorkers];
  for (int p = 0; p < kCpuPasses && !Interrupted(); ++p) {
    for (int row = kFourMainFloat; row <= kFourWorker3Integer; ++row) run.results[row][p] = 0;
    for (int k = 0; k < kCpuWorkers; ++k) {
      Resume(CpuWorkers[k]);
      Prioritise(CpuWorkers[k], plat::Priority::BelowNormal);
    }
    for (int k = 0; k < kCpuWorkers; ++k) baseline[k] = CpuWorkers[k].calls;
    PassResult r = TimedPass(KernelKind::Float);
    for (int k = 0; k < kCpuWorkers; ++k) Suspend(CpuWorkers[k]);
    for (int k = 0; k < kCpuWorkers; ++k) CpuWorkers[k].passCalls = CpuWorkers[k].calls - baseline[k];
    run.results[kFourMainFloat][p] = RegisterAddRate(r.calls, floatOps, r.seconds);
    run.results[kFourWorker1Integer][p] =
        RegisterAddRate(CpuWorkers[0].passCalls, kIntegerOperationsPerCall, r.seconds);
    run.results[kFourWorker2Float][p] = RegisterAddRate(CpuWorkers[1].passCalls, floatOps, r.seconds);
    run.results[kFourWorker3Integer][p] =
        RegisterAddRate(CpuWorkers[2].passCalls, kIntegerOperationsPerCall, r.seconds);
    AnnouncePass(run, kFourMainFloat, kFourWorker3Integer, p, 4);
  }
}

// Every step of the run within its scope, which has given back the blocks and ended the
// workers by the time this returns. Null when the run went through (to its end or to an
// interrupt), else why it could not.
const char* MeasureAllSteps(CpuRunState& run) {
  CpuRunScope scope;
  if (!scope.ObtainBlocks()) return "Cannot allocate memory";
  BeginRun(run);
  const double floatOps = FloatOperationsPerCall();
  MeasureSeparately(run, kSeparateFloat, KernelKind::Float, floatOps);
  Notify(run, CpuStep::SeparateInteger);
  MeasureSeparately(run, kSeparateInteger, KernelKind::Integer, kIntegerOperationsPerCall);
  Notify(run, CpuStep::TwoThreads);
  // Without its workers the two- and four-thread tests would show one thread's rate
  // as the total: like memory that cannot be had, the run ends with the reason.
  if (!scope.StartWorkers()) return "Cannot start a thread";
  MeasureTwoThreads(run, floatOps);
  Notify(run, CpuStep::FourThreads);
  MeasureFourThreads(run, floatOps);
  Notify(run, CpuStep::StoppingWorkers);
  return nullptr;
}

}  // namespace

int32_t RegisterAddRate(double calls, double operationsPerCall, double seconds) {
  if (!(seconds > 0.0)) return 0;
  double rate = operationsPerCall * calls / 1000000.0 / seconds + 0.5;
  if (rate < 0.0) return 0;
  return measure::TruncateToInt32(rate);
}

PassResult TimedPass(KernelKind kind) {
  const bool sse = SseKernelInUse();
  MainCalls = 0.0;
  if (kind == KernelKind::Integer) IntegerStartA = 1;
  measure::StartTimer();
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
        SetLanes(X87AccumulatorsA, 1.0f);
        X87AddKernelA();
      }
#endif
    }
    MainCalls = MainCalls + 10.0;
    if (kind == KernelKind::Integer) IntegerStartA = 1;
    measure::EndTimer();
    if (measure::Timer.elapsedSeconds >= kMinimumPassSeconds) break;
  }
  return PassResult{measure::Timer.elapsedSeconds, MainCalls};
}

int RunAllCpuTests(CpuRunState& run) {
  // The record of a whole run is appended when it is saved, and its line with it; a run
  // that ends short has no record, but its line says how it ended.
  run.startTime = measure::Services().now();
  if (const char* failure = MeasureAllSteps(run)) {
    measure::AppendRunLog(LogFileName, run.startTime, measure::RunEnd::Failed);
    FailRun(failure);
    return 0;
  }
  Notify(run, CpuStep::Finished);
  if (Interrupted()) {
    measure::AppendRunLog(LogFileName, run.startTime, measure::RunEnd::Interrupted);
    return 0;
  }
  return 1;
}

CpuReport LastRunReport(const CpuRunState& run) {
  return CpuReport{run.results, SseKernelInUse(), run.timeStamp, run.startTime};
}

}  // namespace cpuspeed
