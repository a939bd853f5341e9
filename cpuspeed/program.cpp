#include "cpuspeed/program.h"

#include <cstdio>

#include "cpuspeed/driver.h"
#include "cpuspeed/panel.h"
#include "measure/build_info.h"
#include "platform/interrupt.h"
#include "platform/platform.h"
#include "shell/command_line.h"
#include "shell/display.h"

namespace cpuspeed {

char StartupDirectory[kPathSize] = "";

namespace {

// The index of the token that served as the L option's value: it names a file and
// is not read as an option itself (a file name starting with L must not replace
// itself with the next token).
size_t logValueIndex = static_cast<size_t>(-1);
bool logNamed = false;  // option l named the log: where an unattended run saves

enum SaveOutcome { kSaveCancelled, kSaveFailed, kSaved };

// The Save dialog, then the report into the chosen file; the current directory goes
// back to the start-up directory, which the dialog may have changed.
SaveOutcome SaveWithDialog() {
  if (!ChooseLogFile()) return kSaveCancelled;
  int written = WriteCpuLog();
  if (StartupDirectory[0]) plat::SetCurrentDir(StartupDirectory);
  return written ? kSaved : kSaveFailed;
}

}  // namespace

void ConnectRunEvents() { DriverEvents = shell::ProgramRunEvents(RebuildTestPanel); }

int WriteCpuLog() {
  if (const char* failure = AppendCpuLog(LastRunReport(CpuRun))) {
    // Ctrl-C while another save held the log: nothing was written, and the program ends.
    if (plat::InterruptRequested()) {
      shell::CurrentRun().RequestQuit();
      return 0;
    }
    shell::ShowWarning(failure, LogFileName, shell::CurrentRun().autoRun());
    shell::CurrentRun().SetExitStatus(1);
    return 0;
  }
  CpuRun.resultsSaved = 1;
  return 1;
}

int ChooseLogFile() {
  const char* initialDir = StartupDirectory[0] ? StartupDirectory : nullptr;
  return shell::ShowSaveDialog(LogFileName, sizeof LogFileName, initialDir) ? 1 : 0;
}

void ResetCpuOptions() {
  std::snprintf(LogFileName, sizeof LogFileName, "%s", "CPUInfo.txt");
  logValueIndex = static_cast<size_t>(-1);
  logNamed = false;
}

void CpuOption(const std::vector<std::string>& tokens, size_t index) {
  if (index == 0) logValueIndex = static_cast<size_t>(-1);
  if (index == logValueIndex) return;
  if (tokens[index][0] == 'L' && index + 1 < tokens.size()) {
    std::snprintf(LogFileName, sizeof LogFileName, "%s", shell::FileNameValue(tokens, index));
    logValueIndex = index + 1;
    logNamed = true;
  }
}

void CpuAfterOptions() {
  ConnectRunEvents();
  if (!plat::GetCurrentDir(StartupDirectory, sizeof StartupDirectory)) StartupDirectory[0] = 0;
}

void CpuFirstPanel() { RebuildTestPanel(); }

shell::Next CpuBeforeLoop() {
  // Under option a the report can only go to the log named on the command line: a log
  // that cannot be opened ends the program before the run measures for seconds in
  // vain, as the other programs end when their results file cannot be opened.
  const bool autoRun = shell::CurrentRun().autoRun();
  if (autoRun) {
    if (const char* failure = CheckCpuLogOpens()) {
      shell::ShowWarning(failure, LogFileName, true);
      shell::EndAfterFailedRun();
      return shell::Next::Quit;
    }
  }
  if (!RunAllCpuTests(CpuRun)) return shell::Next::Quit;
  RebuildTestPanel();
  if (!autoRun || shell::CurrentRun().quitRequested()) return shell::Next::Stay;
  ClosePanel();
  if (!WriteCpuLog()) shell::EndAfterFailedRun();
  return shell::Next::Quit;
}

shell::Next CpuCommand(int command) {
  switch (command) {
    case shell::kCommandExit:
      if (!CpuRun.resultsSaved) {
        shell::Display* display = shell::CurrentDisplay();
        if (display && !display->SomeoneToAnswer() && logNamed) {
          // Nobody to answer, but the person named the log with option l: that is
          // where the results are wanted, so the answer is Yes and no dialog is asked.
          display->ShowNotice("Save last results ? answered Yes: the log file was named with l");
          if (!WriteCpuLog()) return shell::Next::Stay;
        } else {
          int answer = shell::ShowMessageBox("Save last results ?", "Last Results Not Saved",
                                             shell::kMbYesNo | shell::kMbIconQuestion);
          // A save that was wanted but failed keeps the program open, so the results
          // are not lost: the message said why, and Exit can be chosen again.
          if (answer == shell::kIdYes && SaveWithDialog() == kSaveFailed) return shell::Next::Stay;
          if (display && !display->SomeoneToAnswer())
            display->ShowNotice("Results not saved: give option l FILE to save them in FILE");
        }
      }
      return shell::Next::Quit;
    case shell::kCommandRun: {
      const bool ran = RunAllCpuTests(CpuRun);
      RebuildTestPanel();
      return ran ? shell::Next::Stay : shell::Next::Quit;
    }
    case shell::kCommandSave:
      ClosePanel();
      SaveWithDialog();
      RebuildTestPanel();
      break;
    default:
      break;
  }
  return shell::Next::Stay;
}

std::string CpuVersionText() { return shell::VersionLines({VersionText(), BuildBanner(), AssemblerBanner()}); }

const shell::ProgramDefinition& CpuProgram() {
  static const shell::ProgramDefinition program = {
      shell::ProgramKind::Cpu, CreationTitle(), 9,          CpuOption,      CpuAfterOptions,
      CpuFirstPanel,           CpuBeforeLoop,   CpuCommand, CpuVersionText,
  };
  return program;
}

}  // namespace cpuspeed
