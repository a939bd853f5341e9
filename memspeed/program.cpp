#include "memspeed/program.h"

#include "memspeed/measurement.h"
#include "memspeed/panel.h"
#include "memspeed/test_run.h"

void MemoryOption(const std::vector<std::string>& tokens, size_t index) {
  if (!tokens[index].empty() && tokens[index][0] == 'D') TimingDetails = 1;
}

void MemoryAfterOptions() {
  EscapeStateAtStart = shell::EscapeKeyState();
  shell::SetMainTitle(MainTitle());
}

void MemoryFirstPanel() {
  if (!shell::AutoRunOption) OpenTestPanel();
}

void MemoryBeforeLoop() {
  if (!shell::AutoRunOption) return;
  RunMemoryTests();
  shell::QuitFlag = 1;
}

void MemoryCommand(int command) {
  switch (command) {
    case shell::kCommandExit:
      shell::QuitFlag = 1;
      break;
    case shell::kCommandDisplayResults:
      OpenTestPanel();
      break;
    case shell::kCommandRun:
      TestsRunning = 1;
      OpenTestPanel();
      RunMemoryTests();
      break;
    default:
      break;
  }
}

std::string MemoryVersionText() { return std::string(VersionText()) + "\n" + BuildBanner() + "\n"; }

const shell::ProgramDefinition& MemoryProgram() {
  static const shell::ProgramDefinition program = {
      shell::ProgramKind::Memory, " Kestrum Memory Test", 5, MemoryOption, MemoryAfterOptions,
      MemoryFirstPanel,           MemoryBeforeLoop,       MemoryCommand, MemoryVersionText,
  };
  return program;
}
