/*
 * Tests the quiet-machine check in two halves: the rule that turns readings into a warning, fed
 * with readings made by hand, and the reading itself, fed through replaced system calls. The
 * replaced calls take their answers from the fixture's FakeActivity, which they reach through the
 * global pointer fake, set in SetUp and cleared in TearDown. Processor times, runnable counts,
 * governors and process names go through ReadActivity into ActivityReadings. The last test follows
 * them on through CheckMachineQuiet into the run log's entry.
 */
#include "measure/quiet_check.h"

#include <gtest/gtest.h>

#include "measure/run_log.h"
#include "measure/testing/run_log_reading.h"

#include <string>
#include <utility>
#include <vector>

namespace {

struct RuleCase {
  const char* what;
  measure::ActivityReadings readings;
  const char* warning;  // "" when the machine counts as quiet
};

// A negative share or count means that the reading is unknown, and such a reading gives no
// warning.
measure::ActivityReadings Readings(double busy, double runnable, const char* governors,
                                   std::vector<std::string> programs = {}) {
  measure::ActivityReadings r;
  r.busyShare = busy;
  r.othersRunnable = runnable;
  r.governors = governors;
  r.suitePrograms = std::move(programs);
  return r;
}

// The busy share must pass 0.10 to warn, so exactly 0.10 is still quiet, whereas one full runnable
// thread is already enough. Governors arrive separated by spaces; "performance" is left out of the
// warning and the rest are joined by commas. Several reasons are joined by semicolons in a fixed
// order.
TEST(QuietMachineRule, WarnsForEachReadingPastItsLimit) {
  const RuleCase cases[] = {
      {"idle", Readings(0.02, 0.2, "performance"), ""},
      {"nothing known (Windows without readings)", Readings(-1, -1, ""), ""},
      {"busy share at the limit", Readings(0.10, 0, ""), ""},
      {"busy share over the limit", Readings(0.35, 0, ""),
       "Machine not quiet (others use 35% of processor time): figures may vary."},
      {"runnable just below one", Readings(0, 0.8, ""), ""},
      {"one other thread always runnable", Readings(0.06, 1.0, ""),
       "Machine not quiet (1.0 other threads runnable): figures may vary."},
      {"governor other than performance", Readings(0, 0, "performance powersave"),
       "Machine not quiet (CPU governor powersave, not performance): figures may vary."},
      {"two programs of the suite", Readings(0, 0, "", {"dunmo64", "kestrum64"}),
       "Machine not quiet (dunmo64, kestrum64 running): figures may vary."},
      {"everything at once", Readings(0.5, 2.4, "ondemand schedutil", {"sorvet32"}),
       "Machine not quiet (others use 50% of processor time; 2.4 other threads runnable; "
       "CPU governor ondemand, schedutil, not performance; sorvet32 running): figures may vary."},
  };
  for (const RuleCase& c : cases) EXPECT_EQ(measure::QuietMachineWarning(c.readings), c.warning) << c.what;
}

// The whole name has to fit: a known program, then 32 or 64, with ".exe" allowed in either letter
// case. A bare "sorvet" lacks the number, and "dunmo64.exe.bak" has text left over.
TEST(QuietMachineRule, KnowsTheSuiteProgramsByName) {
  for (const char* name : {"sorvet64", "kestrum32", "QUINDLE64I.EXE", "quindle64.exe", "dunmo64"})
    EXPECT_TRUE(measure::IsSuiteProgram(name)) << name;
  for (const char* name : {"quindle64x", "benchreport", "sorvet", "bash", ".exe", "dunmo64.exe.bak"})
    EXPECT_FALSE(measure::IsSuiteProgram(name)) << name;
}

// A machine read through the probe: processor times at the start and the end of the
// sample, runnable counts one after another, governors and other processes.
struct FakeActivity {
  // Running totals, busy time first and then all time; the share comes from the difference between
  // two readings.
  std::vector<plat::ProcessorTimes> times;
  std::vector<int> runnable;
  std::string governors;
  std::vector<std::string> processes;
  uint32_t slept = 0;
  // Positions of the next answer in times and runnable; each call uses up one.
  size_t timesRead = 0, runnableRead = 0;
};
// The replaced calls are lambdas without captures, so they find the current test's machine through
// this pointer.
FakeActivity* fake = nullptr;

class ReadActivityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = &machine;
    measure::ActivityProbe& p = activity.calls();
    // Fails once the list is used up, which lets a test make the second reading fail by giving
    // only one.
    p.readProcessorTimes = [](plat::ProcessorTimes* out) {
      if (fake->timesRead >= fake->times.size()) return false;
      *out = fake->times[fake->timesRead++];
      return true;
    };
    p.runnableThreads = [] {
      return fake->runnableRead < fake->runnable.size() ? fake->runnable[fake->runnableRead++] : -1;
    };
    p.readFrequencyGovernors = [](char* buf, size_t size) { snprintf(buf, size, "%s", fake->governors.c_str()); };
    p.listOtherProcesses = [](void (*visit)(const char*, void*), void* arg) {
      for (const std::string& name : fake->processes) visit(name.c_str(), arg);
    };
    // Adds up the time asked for without waiting, so the length of the sample can be checked at no
    // cost.
    p.sleepMilliseconds = [](uint32_t ms) { fake->slept += ms; };
  }
  void TearDown() override { fake = nullptr; }
  measure::ActivityReplacement activity;
  FakeActivity machine;
};

// Busy share: (400 - 100) / (2000 - 1000) = 0.3. Runnable: the mean of 1, 2, 3, 1, 3 is 2, less
// the caller itself, giving 1.0. "Kestrum64.exe" and "kestrum64" become one entry, and the names
// come out sorted.
TEST_F(ReadActivityTest, TakesBusyShareAndRunnableMeanOverTheSample) {
  machine.times = {{100, 1000}, {400, 2000}};
  machine.runnable = {1, 2, 3, 1, 3};  // the caller is one of each
  machine.governors = "powersave";
  machine.processes = {"bash", "Kestrum64.exe", "sorvet64", "kestrum64", "benchreport"};
  measure::ActivityReadings r = measure::ReadActivity();
  EXPECT_DOUBLE_EQ(r.busyShare, 0.3);
  EXPECT_DOUBLE_EQ(r.othersRunnable, 1.0);
  EXPECT_EQ(r.governors, "powersave");
  EXPECT_EQ(r.suitePrograms, (std::vector<std::string>{"kestrum64", "sorvet64"}));
  // The whole sample stays a fraction of a second.
  EXPECT_GT(machine.slept, 100u);
  EXPECT_LE(machine.slept, 500u);
}

// With no runnable counts given, the first call already returns -1, so both readings stay unknown.
TEST_F(ReadActivityTest, LeavesUnknownWhatTheSystemDoesNotSay) {
  machine.times = {{100, 1000}};  // the second reading fails
  measure::ActivityReadings r = measure::ReadActivity();
  EXPECT_LT(r.busyShare, 0);
  EXPECT_LT(r.othersRunnable, 0);
  EXPECT_EQ(measure::QuietMachineWarning(r), "");
}

// The total moves by 2000 - 2000 = 0, which cannot be divided by, and the busy time even falls.
TEST_F(ReadActivityTest, CountersThatDoNotMoveForwardGiveNoShare) {
  machine.times = {{500, 2000}, {400, 2000}};
  EXPECT_LT(measure::ReadActivity().busyShare, 0);
}

// The check at start is kept for the run log's lines: its readings and its verdict, or
// nothing when the check is off.
TEST_F(ReadActivityTest, TheCheckAtStartIsKeptForTheRunLog) {
  machine.times = {{100, 1000}, {400, 2000}};
  machine.runnable = {1, 1, 1, 1, 1};
  machine.processes = {"dunmo64"};
  {
    // With a null value the check runs; the value "off" below turns it off.
    measure::ScopedEnvironment on("SUITE_QUIET_CHECK", nullptr);
    EXPECT_NE(measure::CheckMachineQuiet(), "");
  }
  const measure::RunLogEntry entry = measure::ThisRunEntry("Quindle.txt", 0, measure::RunEnd::Complete);
  ASSERT_TRUE(entry.quietChecked);
  EXPECT_DOUBLE_EQ(entry.quiet.readings.busyShare, 0.3);
  EXPECT_DOUBLE_EQ(entry.quiet.readings.othersRunnable, 0.0);
  EXPECT_EQ(entry.quiet.readings.suitePrograms, (std::vector<std::string>{"dunmo64"}));
  EXPECT_TRUE(entry.quiet.busy);
  {
    measure::ScopedEnvironment off("SUITE_QUIET_CHECK", "off");
    EXPECT_EQ(measure::CheckMachineQuiet(), "");
  }
  // A check that is switched off also drops the kept result of the earlier one, so no stale
  // readings reach a later log line.
  EXPECT_EQ(measure::LastQuietCheck(), nullptr);
  EXPECT_FALSE(measure::ThisRunEntry("Quindle.txt", 0, measure::RunEnd::Complete).quietChecked);
}

}  // namespace
