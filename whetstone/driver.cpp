#include "whetstone/driver.h"

#include <cstring>
#include <string>

#include "measure/processor.h"
#include "measure/progress.h"
#include "measure/results_file.h"
#include "measure/run_log.h"
#include "measure/run_services.h"
#include "measure/system_description.h"
#include "measure/timer.h"
#include "platform/console.h"
#include "platform/interrupt.h"
#include "whetstone/figures.h"
#include "whetstone/results_file.h"
#include "whetstone/run_scope.h"

namespace whetstone {

void StartRun(RunState* state) {
  *state = RunState();
  std::memset(&MainState, 0, sizeof MainState);
  std::memset(&Thread2State, 0, sizeof Thread2State);
  Thread2State.T = t;
  InitLoopCounts();
}

void Thread2Step(RunState& state) {
  state.Thread2Count = state.Thread2Count + 1;
  const int loop = state.CurrentLoop;
  if (loop >= 1 && loop <= kLoops) WhetstonePass(loop, &Thread2State);
  // The main thread raises thread 2 again at its next pass: an undoable lowering, which
  // the system may refuse; thread 2 then goes on at below normal.
  if (state.TargetPasses - 2 < state.Thread2Passes() + state.MainPasses &&
      !plat::SetCurrentThreadPriority(plat::Priority::Idle, plat::PriorityChange::Undoable))
    state.IdleRefused = 1;
}

void Thread2Main(void* runState) {
  RunState& state = *static_cast<RunState*>(runState);
  do {
    Thread2Step(state);
  } while (state.RunFlag != 0);
}

namespace {

// The passes of one loop until both threads together have begun TargetPasses of them.
// In the measured run thread 2 runs only inside the main thread's passes.
void RunLoopPasses(RunState& state, int loop, bool measured, plat::Thread thread2) {
  state.CurrentLoop = loop;
  state.MainPasses = 0;
  // Thread 2 is suspended here, possibly between reading and writing its count:
  // noting the count instead of clearing it keeps such a step counted exactly once.
  state.Thread2Base = state.Thread2Count;
  do {
    if (measured) {
      plat::ResumeThread(thread2);
      // Thread 2 stays at below normal or lower from here on: a lasting change.
      plat::SetThreadPriority(thread2, plat::Priority::BelowNormal, plat::PriorityChange::Lasting);
    }
    state.MainPasses = state.MainPasses + 1;
    WhetstonePass(loop, &MainState);
    if (measured) {
      plat::SuspendThread(thread2);
      if (loop <= 2) Thread2State.T = t;
    }
  } while (state.Thread2Passes() + state.MainPasses < state.TargetPasses);
}

// What one timed loop leaves: its seconds, its share of the check sum, the first
// calibration run's results and, in the measured run, its rates and its console block.
void RecordLoop(RunState& state, FILE* console, int loop, bool measured, int32_t mainPasses, int32_t thread2Passes) {
  const int i = loop - 1;
  double seconds = measure::Timer.elapsedSeconds;
  if (loop == 1) seconds /= N1Multiplier;
  state.LoopSeconds[i] = static_cast<float>(seconds);
  state.CheckSum += ResultValue(loop, MainState) + ResultValue(loop, Thread2State);
  state.TotalSeconds += state.LoopSeconds[i];
  if (state.CalibrationCount == 1) state.LoopResults[i] = ResultValue(loop, MainState);
  if (!measured) return;
  const LoopRates rates = RatesOf(OpsPerPass(loop), mainPasses, thread2Passes, state.LoopSeconds[i]);
  state.MainRate[i] = rates.main;
  state.Thread2Rate[i] = rates.thread2;
  state.TotalRate[i] = rates.total;
  PrintLoopBlock(console, loop, state, thread2Passes, mainPasses);
}

}  // namespace

void RunAllLoops(RunState& state, FILE* console) {
  const bool measured = state.CalibrationCount == 0;
  state.CheckSum = 0.0f;
  for (int loop = 1; loop <= kLoops; ++loop) {
    if (plat::InterruptRequested()) return;  // the caller ends the program
    SetUpLoop(loop);
    measure::StartTimer();
    if (loop >= 7) measure::StartTimer();
    RunLoopPasses(state, loop, measured, state.Thread2Handle);
    measure::EndTimer();
    RecordLoop(state, console, loop, measured, state.MainPasses, state.Thread2Passes());
  }
}

void Calibrate(RunState& state, FILE* console, float (*runOnce)(RunState&, FILE*), float runSeconds) {
  fprintf(console, "Calibrate\n");
  for (int run = 0; run < 10; ++run) {
    if (plat::InterruptRequested()) return;
    state.TotalSeconds = 0.0f;
    const float seconds = runOnce(state, console);
    state.TotalSeconds = seconds;
    PrintCalibrationLine(console, seconds, state.TargetPasses);
    fflush(console);
    state.CalibrationCount = state.CalibrationCount + 1;
    if (static_cast<double>(seconds) > 0.2) break;
    state.TargetPasses = state.TargetPasses * 5;
  }
  state.TargetPasses = CalibratedPasses(state.TargetPasses, state.TotalSeconds, runSeconds);
  state.CalibrationCount = 0;
  PrintUsePasses(console, state.TargetPasses);
}

namespace {

// A failure goes to standard error too, as one line (without the console's leading blank
// and blank line): a script that keeps only standard error, or redirects the figures,
// still learns why the run stopped.
void SayFailureOnStandardError(FILE* console, const char* text) {
  if (console == stderr) return;
  std::string line(text);
  line.erase(0, line.find_first_not_of(' '));
  line.erase(line.find_last_not_of('\n') + 1);
  fprintf(stderr, "%s\n", line.c_str());
  fflush(stderr);
}

float RunAllLoopsTimed(RunState& state, FILE* console) {
  RunAllLoops(state, console);
  return state.TotalSeconds;
}

void WaitForKey(const ProgramOptions& options, FILE* console) {
  PrintPressAnyKey(console);
  fflush(console);
  if (options.waitForKey) {
    options.waitForKey();
  } else {
    plat::ReadConsoleKey();
  }
}

// Opens the results file and writes the record's header. False when the run ends
// here, with its exit status in *status: the file could not be opened (or an interrupt
// ended the wait for its lock), or it would not take the header, and so would not
// take the results either.
bool OpenWithHeader(RunScope* run, const RunState& state, const ProgramOptions& options, int* status) {
  // The file is locked from here to its close: a second copy started in the same
  // folder waits here, before it measures anything.
  if (!run->Open(options.resultsPath)) {
    if (run->interrupted()) {
      *status = plat::kInterruptedStatus;  // nothing was written
      return false;
    }
    PrintOpenFailure(options.console);
    WaitForKey(options, options.console);
    *status = 1;
    return false;
  }
  WriteFileHeader(run->file(), state.StartText);
  *status = 1;
  return run->Flush();
}

// Without SSE no loop can run: the message in the file and on the console, a key
// wait, and the record ends with its description block.
int StopWithoutSse(RunScope* run, const ProgramOptions& options) {
  WriteNoSse(run->file());
  PrintNoSse(options.console);
  SayFailureOnStandardError(options.console, NoSseText());
  WaitForKey(options, options.console);
  run->FinishRecord();
  measure::Services().pause(kEndPauseMs);
  return 1;
}

// Starts thread 2 suspended; when there is none, says so and ends the record.
bool StartThread2(RunScope* run, FILE* console) {
  if (run->StartThread2(Thread2Main)) return true;
  WriteNoThread2(run->file());
  PrintNoThread2(console);
  SayFailureOnStandardError(console, NoThread2Text());
  run->FinishRecord();
  return false;
}

// The calibration and the measured run with its MWIPS line; false when an interrupt
// ended either.
bool CalibrateAndMeasure(RunState& state, const ProgramOptions& options) {
  FILE* console = options.console;
  Calibrate(state, console, RunAllLoopsTimed, options.runSeconds);
  if (plat::InterruptRequested()) return false;
  PrintTableHeading(console);
  state.TotalSeconds = 0.0f;
  state.IdleRefused = 0;  // thread 2 is suspended: only the measured run's refusals count
  RunAllLoops(state, console);
  if (plat::InterruptRequested()) return false;
  if (state.IdleRefused) PrintIdleRefused(options.notes);
  state.Mwips = MwipsOf(state.TargetPasses, state.TotalSeconds);
  PrintMwips(console, state);
  fflush(console);
  return true;
}

// How a record ended: how the run ended, whether the header reached the file, whether
// the run measured to its end.
struct RecordEnd {
  measure::RunEnd how = measure::RunEnd::Failed;
  bool begun = false;
  bool measured = false;
};

// The summary and the numeric check end the record; thread 2 is let go first.
int WriteResultsAndEnd(RunScope* run, const RunState& state, RecordEnd* end) {
  WriteSummary(run->file(), state);
  WriteNumericCheck(run->file(), state.LoopResults);
  run->ReleaseThread2();
  const bool written = run->FinishRecord();
  measure::Services().pause(kEndPauseMs);
  end->measured = true;
  end->how = written ? measure::RunEnd::Complete : measure::RunEnd::Failed;
  return written ? 0 : 1;
}

// The record from the opening of its file to its close, whichever way it ends: its exit
// status, with how it ended in *end.
int RunRecord(RunState& state, const ProgramOptions& options, RecordEnd* end) {
  // Whichever way the run ends from here, the scope lets thread 2 go and closes the
  // results file.
  RunScope run(state);
  int status = 1;
  if (!OpenWithHeader(&run, state, options, &status)) {
    if (status == plat::kInterruptedStatus) end->how = measure::RunEnd::Interrupted;
    return status;
  }
  end->begun = true;
  if (!measure::ProcessorInfo.HasSSE) return StopWithoutSse(&run, options);
  if (!StartThread2(&run, options.console)) return 1;
  if (!CalibrateAndMeasure(state, options)) {
    end->how = measure::RunEnd::Interrupted;
    return plat::kInterruptedStatus;
  }
  return WriteResultsAndEnd(&run, state, end);
}

}  // namespace

int RunWhetstoneProgram(const ProgramOptions& options) {
  // The run's state lives as long as the run; thread 2 works on it too.
  RunState state;
  StartRun(&state);
  measure::DescribeSystem();
  PrintBanner(options.console);
  const time_t started = measure::Services().now();
  measure::FormatRunDate(state.StartText, sizeof state.StartText, started);

  RecordEnd end;
  const int status = RunRecord(state, options, &end);
  // The record is closed: the run's line follows it in the log beside it.
  measure::AppendRunLog(options.resultsPath, started, end.how);
  if (end.how == measure::RunEnd::Complete) measure::ReportResultsAppended(options.resultsPath);
  // The summary comes only at the end: a record cut short holds none of its figures.
  if (end.how == measure::RunEnd::Interrupted && end.begun)
    measure::ReportRecordIncomplete(options.resultsPath, 0, kSummaryFigures);
  // Started on a console of its own (from Explorer), its window would close with the
  // figures: keep it open until a key is pressed.
  if (end.measured && plat::ConsoleOwnedAlone()) WaitForKey(options, options.console);
  return status;
}

}  // namespace whetstone
