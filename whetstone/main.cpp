// The single-precision two-thread Whetstone benchmark: runs once from the current
// directory and appends its report to Whets.txt there. It reads no options; --help and
// --version are answered, and other switches are ignored with a warning.
#include <cstdio>
#include <string>
#include <vector>

#include "measure/command_help.h"
#include "measure/program_identity.h"
#include "measure/progress.h"
#include "measure/quiet_check.h"
#include "measure/run_log.h"
#include "measure/standard_output.h"
#include "platform/interrupt.h"
#include "platform/platform.h"
#include "whetstone/driver.h"
#include "whetstone/results_file.h"

namespace {

void PrintHelp() {
  const std::string name = measure::ProgramFileName();
  std::printf(
      "%s"
      "Measures floating-point speed (MWIPS) with the single-precision Whetstone\n"
      "loops on two threads: a calibration, then the measured run; about 10 seconds\n"
      "in all (the calibration multiplies the passes by 5 until a pass lasts long\n"
      "enough).\n"
      "It takes no options.\n"
      "%s"
      "Example: %s\n"
      "Results are appended to Whets.txt in the current directory; the figures are\n"
      "shown on standard output.\n"
      "Exit status: 0 success, 1 failure, 130 interrupted (Ctrl-C).\n",
      measure::UsageLine("").c_str(), measure::kInfoRequestsHelp, name.c_str());
}

void PrintRecordEnded(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}
const measure::ProgressSink kConsoleSink = {nullptr, PrintRecordEnded};

// Each measured pass suspends and resumes thread 2; under Wine every such call is a
// round trip to the Wine server, which makes the figures much lower than the same
// build scores on Windows. The results file stays as it is; the person is told here.
void WarnIfUnderWine() {
  if (!plat::RunningUnderWine()) return;
  std::fprintf(stderr,
               "%s: running under Wine: the Whetstone figures are not comparable with a "
               "Windows PC\n",
               measure::ProgramFileName());
  std::fflush(stderr);
}

// Before the calibration: other load, a wandering clock or another of the suite's
// programs would change the figures.
void WarnIfMachineBusy() {
  const std::string notice = measure::CheckMachineQuiet();
  if (notice.empty()) return;
  std::fprintf(stderr, "%s\n", notice.c_str());
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: a closed standard descriptor must not be taken by a file.
  measure::OpenStandardStreams();
  std::vector<std::string> tokens(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  switch (measure::FindInfoRequest(tokens)) {
    case measure::InfoRequest::Help:
      PrintHelp();
      return measure::FinishStandardOutput(0);
    case measure::InfoRequest::Version:
      std::printf("%s\n %s\n",
                  measure::VersionLine(std::string(whetstone::kProgramTitle) + " Whetstone Benchmark").c_str(),
                  whetstone::BuildBanner());
      return measure::FinishStandardOutput(0);
    case measure::InfoRequest::None:
      break;
  }
  for (const std::string& token : tokens)
    if (measure::LooksLikeSwitch(token)) std::fprintf(stderr, "%s\n", measure::IgnoredSwitchWarning(token, "").c_str());
  measure::SetRunLogIdentity(measure::ProgramFileName(), measure::SuiteVersion());
  WarnIfUnderWine();
  WarnIfMachineBusy();
  plat::InstallInterruptHandler();
  measure::SetProgressSink(&kConsoleSink);
  whetstone::ProgramOptions options;
  return measure::FinishStandardOutput(whetstone::RunWhetstoneProgram(options));
}
