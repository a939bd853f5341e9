// Whether the machine is quiet enough to measure: other processes keeping processors
// busy, a frequency governor that lets the clock wander, another of the suite's
// programs running. Every program asks once at start, before it times anything, and
// shows the warning (if any) where the person will see it; the results files are not
// touched. The readings come through a table of replaceable calls, so that tests can
// feed the rule readings of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "measure/replaced_calls.h"
#include "platform/platform.h"

namespace measure {

// What the check saw over its short sample.
struct ActivityReadings {
  double busyShare = -1;                   // share of all processors' time others kept busy; <0 unknown
  double othersRunnable = -1;              // mean threads ready to run besides this one; <0 unknown
  std::string governors;                   // frequency governors, blank-separated; empty unknown
  std::vector<std::string> suitePrograms;  // other suite programs running, sorted, each once
};

// The rule: where readings pass these limits the machine is busy.
const double kBusyShareLimit = 0.10;      // more than a tenth of all processor time
const double kOthersRunnableLimit = 1.0;  // on average a whole other thread wanting to run

// The warning for these readings, one line without a line end; empty when quiet.
std::string QuietMachineWarning(const ActivityReadings& readings);

// Whether a process name (as the system lists it) is one of the suite's measuring
// programs: "quindle64", "QUINDLE64I.EXE" are, "quindle64x" and "benchreport" are not.
bool IsSuiteProgram(const std::string& processName);

// The calls the check makes; tests replace them.
struct ActivityProbe {
  bool (*readProcessorTimes)(plat::ProcessorTimes* out);
  int (*runnableThreads)();
  void (*readFrequencyGovernors)(char* buf, size_t size);
  void (*listOtherProcesses)(void (*visit)(const char* name, void* arg), void* arg);
  void (*sleepMilliseconds)(uint32_t ms);
};
// The table in use; starts with the real platform calls.
ActivityProbe& Activity();
// The real platform calls.
const ActivityProbe& RealActivity();
// Replaces entries of Activity() for as long as it lives (measure/replaced_calls.h).
using ActivityReplacement = ReplacedCalls<ActivityProbe, Activity, RealActivity>;

// How long the check samples the processors (a fraction of a second), and in how many
// steps it reads the runnable count meanwhile.
const uint32_t kActivitySampleMs = 250;
const int kRunnableSamples = 5;

// Samples the machine through the probe.
ActivityReadings ReadActivity();

// The whole check: the warning for this machine now, or empty when it is quiet. The
// test harness, whose machine is busy by design, sets SUITE_QUIET_CHECK=off to skip it.
std::string CheckMachineQuiet();

// What the program's check at start found, kept for the log of its runs: the readings
// and whether they made the machine busy. Null before the check and when it is off.
struct QuietCheckResult {
  ActivityReadings readings;
  bool busy = false;
};
const QuietCheckResult* LastQuietCheck();
// Forgets the last check, as at program start (for tests).
void ForgetQuietCheck();

}  // namespace measure
