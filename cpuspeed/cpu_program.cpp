#include "cpuspeed/cpu_program.h"

#include <cstdio>

#include "cpuspeed/cpu_report.h"
#include "cpuspeed/cpu_test.h"
#include "measure/build_info.h"
#include "platform/platform.h"
#include "shell/command_line.h"

namespace {

// The index of the token that served as the L option's value: it names a file and
// is not read as an option itself (a file name starting with L must not replace
// itself with the next token).
size_t logValueIndex = static_cast<size_t>(-1);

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

void ResetCpuOptions() {
  std::snprintf(LogFileName, sizeof LogFileName, "%s", "CPUInfo.txt");
  logValueIndex = static_cast<size_t>(-1);
}

void CpuOption(const std::vector<std::string>& tokens, size_t index) {
  if (index == 0) logValueIndex = static_cast<size_t>(-1);
  if (index == logValueIndex) return;
  if (tokens[index][0] == 'L' && index + 1 < tokens.size()) {
    std::snprintf(LogFileName, sizeof LogFileName, "%s", shell::FileNameValue(tokens, index));
    logValueIndex = index + 1;
  }
}

void CpuAfterOptions() {
  if (!plat::GetCurrentDir(StartupDirectory, sizeof StartupDirectory)) StartupDirectory[0] = 0;
}

void CpuFirstPanel() { RebuildTestPanel(); }

void CpuBeforeLoop() {
  if (RunAllCpuTests()) {
    RebuildTestPanel();
  } else {
    shell::QuitFlag = 1;
  }
  if (shell::AutoRunOption && !shell::QuitFlag) {
    RemoveTestPanel();
    if (!WriteCpuLog()) shell::ExitStatus = 1;
    shell::QuitFlag = 1;
  }
}

void CpuCommand(int command) {
  switch (command) {
    case shell::kCommandExit:
      if (!ResultsSaved) {
        int answer = shell::ShowMessageBox("Save last results ?", "Last Results Not Saved",
                                           shell::kMbYesNo | shell::kMbIconQuestion);
        // A save that was wanted but failed keeps the program open, so the results
        // are not lost: the message said why, and Exit can be chosen again.
        if (answer == shell::kIdYes && SaveWithDialog() == kSaveFailed) return;
      }
      shell::QuitFlag = 1;
      break;
    case shell::kCommandRun:
      if (!RunAllCpuTests()) shell::QuitFlag = 1;
      RebuildTestPanel();
      break;
    case shell::kCommandSave:
      RemoveTestPanel();
      SaveWithDialog();
      RebuildTestPanel();
      break;
    default:
      break;
  }
}

std::string CpuVersionText() {
  return std::string(VersionText()) + "\n Compiled by " + CompilerText() + "\n" + BuildBanner() + "\n";
}

const shell::ProgramDefinition& CpuProgram() {
  static const shell::ProgramDefinition program = {
      shell::ProgramKind::Cpu, CreationTitle(), 9,      CpuOption,
      CpuAfterOptions,         CpuFirstPanel,   CpuBeforeLoop, CpuCommand, CpuVersionText,
  };
  return program;
}
