#include "busspeed/program.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "busspeed/driver.h"
#include "busspeed/panel.h"
#include "busspeed/results_file.h"
#include "shell/command_line.h"

namespace {

// The leading integer of a value token, as "%d" reads it; false when there is none.
// Values beyond the 32-bit range are held at the end they lie beyond: a huge negative
// value is the lowest, never the highest. Read as 64 bits so that a 32-bit long makes
// no difference.
bool ReadInteger(const char* text, long long* value) {
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text, &end, 10);
  if (end == text) return false;
  if (v > INT_MAX) v = INT_MAX;  // strtoll's own overflow gives LLONG_MAX or LLONG_MIN
  if (v < INT_MIN) v = INT_MIN;
  *value = v;
  return true;
}

}  // namespace

void BusOption(const std::vector<std::string>& tokens, size_t index) {
  if (index >= tokens.size() || tokens[index].empty()) return;
  const char* value = shell::OptionValue(tokens, index);
  long long number = 0;
  switch (tokens[index][0]) {
    case 'D':
      BusSettings.DebugTables = 1;
      break;
    case 'L':
      if (value)
        std::snprintf(BusSettings.ResultsFileName, sizeof BusSettings.ResultsFileName, "%s",
                      shell::FileNameValue(tokens, index));
      break;
    case 'M':
      if (value && ReadInteger(value, &number)) BusSettings.TargetSeconds = (number < 1 ? 1 : number) / 1000.0;
      break;
    case 'P':
      if (value && ReadInteger(value, &number)) BusSettings.RepeatCount = static_cast<int32_t>(number < 1 ? 1 : number);
      break;
    default:
      break;
  }
}

namespace {

void ShowDataError(const char* text, const char* caption) {
  shell::ShowMessageBox(text, caption, shell::kMbIconWarning);
}

}  // namespace

void ConnectRunEvents() {
  DriverEvents = RunEvents();
  DriverEvents.stepDone = RebuildTestPanel;
  DriverEvents.fatalFailure = shell::FailProgram;
  DriverEvents.warning = ShowDataError;
}

void BusAfterOptions() { ConnectRunEvents(); }

void BusFirstPanel() { RebuildTestPanel(); }

void BusBeforeLoop() {
  if (!shell::AutoRunOption) return;
  int done = RunBusTest();
  if (done && !shell::QuitFlag) ClosePanel();
  if (!done) shell::ExitStatus = 1;
  shell::QuitFlag = 1;
}

void BusCommand(int command) {
  if (command == shell::kCommandExit) {
    shell::QuitFlag = 1;
  } else if (command == shell::kCommandRun) {
    if (!RunBusTest()) {
      shell::ExitStatus = 1;
      shell::QuitFlag = 1;
    }
    RebuildTestPanel();
  }
}

std::string BusVersionText() {
  return std::string(VersionText()) + "\n" + BuildBanner() + "\n" + AssemblerBanner() + "\n";
}

const shell::ProgramDefinition& BusProgram() {
  static const shell::ProgramDefinition program = {
      shell::ProgramKind::Bus, CreationTitle(), 13, BusOption, BusAfterOptions, BusFirstPanel, BusBeforeLoop,
      BusCommand, BusVersionText};
  return program;
}
