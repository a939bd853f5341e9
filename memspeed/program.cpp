#include "memspeed/program.h"

#include "memspeed/measurement.h"
#include "memspeed/panel.h"
#include "memspeed/results_file.h"
#include "platform/interrupt.h"

namespace memspeed {

MemRunState MemRun;

short EscapeStateAtStart = 0;

namespace {

// The Escape key state read as the run starts measuring. That reading also clears the
// "pressed since the last reading" bit, so a press made before the run (on the idle
// panel, or to close a menu) does not cancel it.
short escapeAtRunStart = 0;

void NoteEscapeAtRunStart() { escapeAtRunStart = shell::EscapeKeyState(); }

// Did the user ask to cancel since the last reading? A press during the run sets the
// low bit; a change of the high bit from the run's start is a press (or the release of
// a key held when the run started). An interrupt (Ctrl-C) cancels as well.
bool CancelRequested() {
  short state = shell::EscapeKeyState();
  if ((state & 1) || ((state ^ escapeAtRunStart) & 0x8000)) return true;
  return plat::InterruptRequested();
}

std::string MemoryVersionText() { return shell::VersionLines({VersionText(), BuildBanner()}); }

}  // namespace

void ConnectRunEvents() {
  DriverEvents = shell::ProgramRunEvents(RefreshRunningLog);
  DriverEvents.measuringStarts = NoteEscapeAtRunStart;
  DriverEvents.cancelRequested = CancelRequested;
}

int RunMemoryTests(const RunPlan& plan) {
  ConnectRunEvents();
  MemRun.unattendedRun = shell::CurrentRun().autoRun() ? 1 : 0;
  const int done = RunMeasurements(MemRun, plan);
  MemRun.testsRunning = 0;
  if (!done) {
    // A run that stops short ends the program with a failure status.
    shell::EndAfterFailedRun();
  } else if (shell::CurrentRun().autoRun()) {
    DestroyRunningLog();
  } else {
    OpenTestPanel();
  }
  return done;
}

void MemoryOption(const std::vector<std::string>& tokens, size_t index) {
  if (!tokens[index].empty() && tokens[index][0] == 'D') TimingDetails = 1;
}

void MemoryAfterOptions() {
  EscapeStateAtStart = shell::EscapeKeyState();
  shell::SetMainTitle(MainTitle());
}

void MemoryFirstPanel() {
  if (!shell::CurrentRun().autoRun()) OpenTestPanel();
}

shell::Next AutoRunBeforeLoop(const RunPlan& plan) {
  if (!shell::CurrentRun().autoRun()) return shell::Next::Stay;
  RunMemoryTests(plan);
  return shell::Next::Quit;
}

shell::Next MemoryBeforeLoop() { return AutoRunBeforeLoop(RunPlan()); }

shell::Next RunCommand(int command, const RunPlan& plan) {
  switch (command) {
    case shell::kCommandExit:
      return shell::Next::Quit;
    case shell::kCommandDisplayResults:
      OpenTestPanel();
      break;
    case shell::kCommandRun:
      MemRun.testsRunning = 1;
      OpenTestPanel();
      RunMemoryTests(plan);
      break;
    default:
      break;
  }
  return shell::Next::Stay;
}

shell::Next MemoryCommand(int command) { return RunCommand(command, RunPlan()); }

const shell::ProgramDefinition& MemoryProgram() {
  static const shell::ProgramDefinition program = {
      shell::ProgramKind::Memory,
      " Kestrum Memory Test",
      5,
      MemoryOption,
      MemoryAfterOptions,
      MemoryFirstPanel,
      MemoryBeforeLoop,
      MemoryCommand,
      MemoryVersionText,
  };
  return program;
}

}  // namespace memspeed
