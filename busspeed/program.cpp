#include "busspeed/program.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "busspeed/driver.h"
#include "busspeed/panel.h"
#include "busspeed/results_file.h"
#include "measure/int32_range.h"
#include "shell/command_line.h"

namespace busspeed {

BusRunState BusRun;

namespace {

// The leading integer of a value token, as "%d" reads it; false when there is none.
// *whole tells whether the token is that number and nothing else.
// Values beyond the 32-bit range are held at the end they lie beyond: a huge negative
// value is the lowest, never the highest. Read as 64 bits so that a 32-bit long makes
// no difference.
bool ReadInteger(const char* text, long long* value, bool* whole) {
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text, &end, 10);
  *whole = end != text && *end == 0;
  if (end == text) return false;
  // strtoll's own overflow gives LLONG_MAX or LLONG_MIN, which are held too; every
  // value within the 32-bit range is exact as a double.
  *value = measure::TruncateToInt32(static_cast<double>(v));
  return true;
}

// Option m or p whose value is missing or is not a whole number: it is read as "%d"
// reads it (the leading digits, or nothing), and standard error names the value and
// the one the run uses instead, so that a mistyped value does not pass unseen.
void WarnValue(const std::vector<std::string>& tokens, size_t index, long long used) {
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(tokens[index][0])));
  if (const char* typed = shell::TypedValue(tokens, index))
    std::fprintf(stderr, "value '%s' of %c is not a number: using %lld\n", typed, letter, used);
  else
    std::fprintf(stderr, "option %c has no value: using %lld\n", letter, used);
  std::fflush(stderr);
}

long long TargetMilliseconds() { return std::llround(BusSettings.TargetSeconds * 1000.0); }

}  // namespace

void BusOption(const std::vector<std::string>& tokens, size_t index) {
  if (index >= tokens.size() || tokens[index].empty()) return;
  const char* value = shell::OptionValue(tokens, index);
  long long number = 0;
  bool whole = false;
  // A token that is the value of the option before it (a file name "mylog.txt" after
  // l) is still read by its first letter, but it was not meant as an option: its own
  // value gets no warning.
  const bool isValue = index > 0 && std::strchr("LMP", tokens[index - 1][0]) && tokens[index - 1][0];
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
      if (value && ReadInteger(value, &number, &whole)) BusSettings.TargetSeconds = (number < 1 ? 1 : number) / 1000.0;
      if (!whole && !isValue) WarnValue(tokens, index, TargetMilliseconds());
      break;
    case 'P':
      if (value && ReadInteger(value, &number, &whole))
        BusSettings.RepeatCount = static_cast<int32_t>(number < 1 ? 1 : number);
      if (!whole && !isValue) WarnValue(tokens, index, BusSettings.RepeatCount);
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
  DriverEvents = shell::ProgramRunEvents(RebuildTestPanel);
  DriverEvents.warning = ShowDataError;
}

void BusAfterOptions() { ConnectRunEvents(); }

void BusFirstPanel() { RebuildTestPanel(); }

shell::Next BusBeforeLoop() {
  if (!shell::CurrentRun().autoRun()) return shell::Next::Stay;
  int done = RunBusTest(BusRun);
  if (done && !shell::CurrentRun().quitRequested()) ClosePanel();
  if (!done) shell::EndAfterFailedRun();
  return shell::Next::Quit;
}

shell::Next BusCommand(int command) {
  if (command == shell::kCommandExit) return shell::Next::Quit;
  if (command == shell::kCommandRun) {
    if (!RunBusTest(BusRun)) shell::EndAfterFailedRun();
    RebuildTestPanel();
  }
  return shell::Next::Stay;
}

std::string BusVersionText() { return shell::VersionLines({VersionText(), BuildBanner(), AssemblerBanner()}); }

const shell::ProgramDefinition& BusProgram() {
  static const shell::ProgramDefinition program = {
      shell::ProgramKind::Bus, CreationTitle(), 13,         BusOption,     BusAfterOptions,
      BusFirstPanel,           BusBeforeLoop,   BusCommand, BusVersionText};
  return program;
}

}  // namespace busspeed
