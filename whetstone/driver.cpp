#include "whetstone/driver.h"

#include <cstring>
#include <ctime>
#include <string>

#include "measure/processor.h"
#include "measure/progress.h"
#include "measure/results_file.h"
#include "measure/system_description.h"
#include "measure/timer.h"
#include "platform/console.h"
#include "platform/interrupt.h"
#include "whetstone/figures.h"
#include "whetstone/report.h"

RunState Run;

void ResetRunState() {
  Run = RunState();
  Run.CalibrationCount = 1;
  Run.TargetPasses = 1;
  std::memset(&MainState, 0, sizeof MainState);
  std::memset(&Thread2State, 0, sizeof Thread2State);
  Thread2State.T = t;
  InitLoopCounts();
}

void Thread2Step() {
  Run.Thread2Count = Run.Thread2Count + 1;
  const int loop = Run.CurrentLoop;
  if (loop >= 1 && loop <= kLoops) WhetstonePass(loop, &Thread2State);
  // The main thread raises thread 2 again at its next pass: an undoable lowering, which
  // the system may refuse; thread 2 then goes on at below normal.
  if (Run.TargetPasses - 2 < Run.Thread2Passes() + Run.MainPasses &&
      !plat::SetCurrentThreadPriority(plat::Priority::Idle, plat::PriorityChange::Undoable))
    Run.IdleRefused = 1;
}

void Thread2Main(void*) {
  do {
    Thread2Step();
  } while (Run.RunFlag != 0);
}

void RunAllLoops(FILE* console) {
  const bool measured = Run.CalibrationCount == 0;
  plat::Thread thread2 = Run.Thread2Handle;
  Run.CheckSum = 0.0f;
  for (int loop = 1; loop <= kLoops; ++loop) {
    if (plat::InterruptRequested()) return;  // the caller ends the program
    const int i = loop - 1;
    SetUpLoop(loop);
    StartTimer();
    if (loop >= 7) StartTimer();
    Run.CurrentLoop = loop;
    Run.MainPasses = 0;
    // Thread 2 is suspended here, possibly between reading and writing its count:
    // noting the count instead of clearing it keeps such a step counted exactly once.
    Run.Thread2Base = Run.Thread2Count;
    do {
      if (measured) {
        plat::ResumeThread(thread2);
        // Thread 2 stays at below normal or lower from here on: a lasting change.
        plat::SetThreadPriority(thread2, plat::Priority::BelowNormal, plat::PriorityChange::Lasting);
      }
      Run.MainPasses = Run.MainPasses + 1;
      WhetstonePass(loop, &MainState);
      if (measured) {
        plat::SuspendThread(thread2);
        if (loop <= 2) Thread2State.T = t;
      }
    } while (Run.Thread2Passes() + Run.MainPasses < Run.TargetPasses);
    EndTimer();

    const int32_t mainPasses = Run.MainPasses;
    const int32_t thread2Passes = Run.Thread2Passes();
    double seconds = Timer.ElapsedSeconds;
    if (loop == 1) seconds /= N1Multiplier;
    Run.LoopSeconds[i] = static_cast<float>(seconds);
    Run.CheckSum += ResultValue(loop, MainState) + ResultValue(loop, Thread2State);
    Run.TotalSeconds += Run.LoopSeconds[i];
    if (Run.CalibrationCount == 1) Run.LoopResults[i] = ResultValue(loop, MainState);
    if (measured) {
      const LoopRates rates = RatesOf(OpsPerPass(loop), mainPasses, thread2Passes, Run.LoopSeconds[i]);
      Run.MainRate[i] = rates.main;
      Run.Thread2Rate[i] = rates.thread2;
      Run.TotalRate[i] = rates.total;
      PrintLoopBlock(console, loop, Run, thread2Passes, mainPasses);
    }
  }
}

void Calibrate(FILE* console, float (*runOnce)(FILE*), float runSeconds) {
  fprintf(console, "Calibrate\n");
  for (int run = 0; run < 10; ++run) {
    if (plat::InterruptRequested()) return;
    Run.TotalSeconds = 0.0f;
    const float seconds = runOnce(console);
    Run.TotalSeconds = seconds;
    PrintCalibrationLine(console, seconds, Run.TargetPasses);
    fflush(console);
    Run.CalibrationCount = Run.CalibrationCount + 1;
    if (static_cast<double>(seconds) > 0.2) break;
    Run.TargetPasses = Run.TargetPasses * 5;
  }
  Run.TargetPasses = CalibratedPasses(Run.TargetPasses, Run.TotalSeconds, runSeconds);
  Run.CalibrationCount = 0;
  PrintUsePasses(console, Run.TargetPasses);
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

float RunAllLoopsTimed(FILE* console) {
  RunAllLoops(console);
  return Run.TotalSeconds;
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

// The description block ends every results block; the file is closed here. False
// when any write to the file failed (a full disk, say): the caller then reports the
// run as failed instead of claiming results that were not stored.
bool FinishFile(ResultsWriter* results, unsigned pauseMs) {
  WriteSystemDescription(results->file);
  const bool written = CloseResultsFile(results);
  if (pauseMs) plat::SleepMilliseconds(pauseMs);
  return written;
}

// Ends the program after an interrupt: thread 2 is let go, and the results file keeps
// what was written before (its header).
int StopInterrupted(ResultsWriter* results) {
  plat::ResumeThread(Run.Thread2Handle);
  Run.RunFlag = 0;
  plat::CloseThread(Run.Thread2Handle);
  Run.Thread2Handle = nullptr;
  CloseResultsFile(results);
  return plat::kInterruptedStatus;
}

}  // namespace

int RunWhetstoneProgram(const ProgramOptions& options) {
  FILE* console = options.console;
  ResetRunState();
  DescribeSystem();
  PrintBanner(console);

  FormatRunDate(Run.StartText, sizeof Run.StartText, time(nullptr));

  // The file is locked from here to its close: a second copy started in the same
  // folder waits here, before it measures anything.
  ResultsWriter results;
  if (!OpenResultsFile(&results, options.resultsPath)) {
    if (results.interrupted) return plat::kInterruptedStatus;  // nothing was written
    PrintOpenFailure(console);
    WaitForKey(options, console);
    return 1;
  }
  FILE* file = results.file;
  WriteFileHeader(file, Run.StartText);
  // A file that cannot take the header would not take the results either.
  if (!FlushResultsFile(&results)) {
    CloseResultsFile(&results);
    return 1;
  }

  if (!ProcessorInfo.HasSSE) {
    WriteNoSse(file);
    PrintNoSse(console);
    SayFailureOnStandardError(console, NoSseText());
    WaitForKey(options, console);
    FinishFile(&results, options.pauseMs);
    return 1;
  }

  Run.RunFlag = 1;
  Run.Thread2Handle = plat::StartThread(Thread2Main, nullptr);
  if (!Run.Thread2Handle) {
    const char* failure = " Cannot start the second thread\n\n";
    fputs(failure, file);
    fputs(failure, console);
    SayFailureOnStandardError(console, failure);
    FinishFile(&results, 0);
    return 1;
  }
  // Thread 2 is never raised above below normal again: a lasting lowering.
  plat::SetThreadPriority(Run.Thread2Handle, plat::Priority::BelowNormal, plat::PriorityChange::Lasting);
  plat::SuspendThread(Run.Thread2Handle);

  Calibrate(console, RunAllLoopsTimed, options.runSeconds);
  if (plat::InterruptRequested()) return StopInterrupted(&results);

  PrintTableHeading(console);
  Run.TotalSeconds = 0.0f;
  Run.IdleRefused = 0;  // thread 2 is suspended: only the measured run's refusals count
  RunAllLoops(console);
  if (plat::InterruptRequested()) return StopInterrupted(&results);
  if (Run.IdleRefused) PrintIdleRefused(options.notes);

  Run.Mwips = MwipsOf(Run.TargetPasses, Run.TotalSeconds);
  PrintMwips(console, Run);
  fflush(console);

  WriteSummary(file, Run);
  WriteNumericCheck(file, Run.LoopResults);

  plat::ResumeThread(Run.Thread2Handle);
  Run.RunFlag = 0;
  plat::CloseThread(Run.Thread2Handle);
  Run.Thread2Handle = nullptr;

  bool written = FinishFile(&results, options.pauseMs);
  if (written) ReportResultsAppended(options.resultsPath);
  // Started on a console of its own (from Explorer), its window would close with the
  // figures: keep it open until a key is pressed.
  if (plat::ConsoleOwnedAlone()) WaitForKey(options, console);
  return written ? 0 : 1;
}
