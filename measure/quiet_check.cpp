/*
 * Samples processor load, runnable threads, frequency governors and running suite programs, then
 * turns the readings into a one-line warning. CheckMachineQuiet drives this: ReadActivity gathers
 * the readings through the replaceable probe, and QuietMachineWarning applies the limits without
 * touching the machine. The outcome is kept in file-level state, where LastQuietCheck finds it
 * until it is forgotten or another check begins.
 */
#include "measure/quiet_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace measure {

namespace {

const ActivityProbe kRealActivityProbe = {
    plat::ReadProcessorTimes, plat::RunnableThreads,   plat::ReadFrequencyGovernors,
    plat::ListOtherProcesses, plat::SleepMilliseconds,
};
ActivityProbe activeProbe = kRealActivityProbe;

// Entries must be lower case and without ".exe", because they are compared with the output of
// BareName.
const char* const kSuitePrograms[] = {
    "sorvet32", "sorvet64", "kestrum32", "kestrum64", "quindle32", "quindle64", "quindle64i", "dunmo32", "dunmo64",
};

// A process name as the suite names its programs: lower case, without ".exe".
std::string BareName(std::string name) {
  // The cast to unsigned char matters: tolower is undefined for negative values other than EOF,
  // which a plain char can hold.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
  return name;
}

std::string JoinWith(const std::vector<std::string>& items, const char* separator) {
  std::string joined;
  for (const std::string& item : items) {
    if (!joined.empty()) joined += separator;
    joined += item;
  }
  return joined;
}

void CollectSuiteProgram(const char* name, void* arg) {
  std::vector<std::string>* seen = static_cast<std::vector<std::string>*>(arg);
  std::string bare = BareName(name);
  // Several processes of one program, or names differing only in case or ".exe", are listed once.
  if (IsSuiteProgram(bare) && std::find(seen->begin(), seen->end(), bare) == seen->end()) seen->push_back(bare);
}

}  // namespace

ActivityProbe& Activity() { return activeProbe; }
const ActivityProbe& RealActivity() { return kRealActivityProbe; }

bool IsSuiteProgram(const std::string& processName) {
  const std::string name = BareName(processName);
  for (const char* program : kSuitePrograms)
    if (name == program) return true;
  return false;
}

std::string QuietMachineWarning(const ActivityReadings& readings) {
  std::vector<std::string> reasons;
  char text[96];
  // An unknown reading is -1, which stays below both this limit and the next, so it adds no
  // reason.
  if (readings.busyShare > kBusyShareLimit) {
    // Rounds halves up before printing: a share of 0.125 shows as 13%, where %.0f alone would
    // usually give 12.
    std::snprintf(text, sizeof text, "others use %.0f%% of processor time", std::floor(readings.busyShare * 100 + 0.5));
    reasons.push_back(text);
  }
  if (readings.othersRunnable >= kOthersRunnableLimit) {
    std::snprintf(text, sizeof text, "%.1f other threads runnable", readings.othersRunnable);
    reasons.push_back(text);
  }
  std::vector<std::string> governors;
  const std::string& names = readings.governors;
  // Splits at blanks; empty pieces from repeated blanks are skipped, and the last piece moves at
  // past the end, which stops the loop.
  for (size_t at = 0; at < names.size();) {
    size_t end = names.find(' ', at);
    if (end == std::string::npos) end = names.size();
    std::string governor = names.substr(at, end - at);
    if (!governor.empty() && governor != "performance") governors.push_back(governor);
    at = end + 1;
  }
  if (!governors.empty()) reasons.push_back("CPU governor " + JoinWith(governors, ", ") + ", not performance");
  if (!readings.suitePrograms.empty()) reasons.push_back(JoinWith(readings.suitePrograms, ", ") + " running");
  if (reasons.empty()) return "";
  return "Machine not quiet (" + JoinWith(reasons, "; ") + "): figures may vary.";
}

ActivityReadings ReadActivity() {
  const ActivityProbe& probe = activeProbe;
  ActivityReadings readings;
  plat::ProcessorTimes before, after;
  bool timesRead = probe.readProcessorTimes(&before);
  // The runnable count is a snapshot: its mean over the sample, the caller (running
  // while it reads) left out. This thread sleeps in between, so the processor time
  // that passes meanwhile is that of the other processes.
  int counted = 0;
  double runnable = 0;
  for (int i = 0; i < kRunnableSamples; ++i) {
    // Sleeping only between readings gives four pauses for five readings; integer division makes
    // each 62 ms, 248 ms in total.
    if (i > 0) probe.sleepMilliseconds(kActivitySampleMs / (kRunnableSamples - 1));
    int now = probe.runnableThreads();
    // Readings below 1 are left out of the mean. Counts of 1, 3, 2, 1, 3 become 0, 2, 1, 0, 2
    // without the caller: a mean of 1.0, which just reaches the limit.
    if (now >= 1) {
      runnable += now - 1;
      ++counted;
    }
  }
  if (counted > 0) readings.othersRunnable = runnable / counted;
  // The share stays unknown unless both reads succeed, total time has advanced (it is the divisor)
  // and busy time has not gone backwards.
  if (timesRead && probe.readProcessorTimes(&after) && after.total > before.total && after.busy >= before.busy)
    readings.busyShare =
        static_cast<double>(after.busy - before.busy) / static_cast<double>(after.total - before.total);
  char governors[256];
  probe.readFrequencyGovernors(governors, sizeof governors);
  readings.governors = governors;
  probe.listOtherProcesses(CollectSuiteProgram, &readings.suitePrograms);
  // Sorting makes the warning independent of the order in which processes are listed.
  std::sort(readings.suitePrograms.begin(), readings.suitePrograms.end());
  return readings;
}

namespace {
QuietCheckResult lastCheck;
bool checkMade = false;
}  // namespace

std::string CheckMachineQuiet() {
  // Cleared first, so a check that is switched off leaves LastQuietCheck null and not showing an
  // earlier result.
  checkMade = false;
  const char* setting = std::getenv("SUITE_QUIET_CHECK");
  if (setting && std::strcmp(setting, "off") == 0) return "";
  lastCheck.readings = ReadActivity();
  std::string warning = QuietMachineWarning(lastCheck.readings);
  lastCheck.busy = !warning.empty();
  checkMade = true;
  return warning;
}

// The pointer refers to the one stored result, which the next check overwrites.
const QuietCheckResult* LastQuietCheck() { return checkMade ? &lastCheck : nullptr; }
void ForgetQuietCheck() { checkMade = false; }

}  // namespace measure
