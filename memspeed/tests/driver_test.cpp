// The run on fixed figures: the panel rows, the cancels by Escape and by interrupt, the
// early ends (file, memory, threads) with the record each leaves and what it gives back.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "memspeed/driver.h"
#include "memspeed/program.h"
#include "platform/interrupt.h"
#include "run_fixture.h"

namespace {

class RunTest : public FileRunFixture {};

TEST_F(RunTest, PanelRowsHoldTotalsOfBothThreads) {
  InstallMemory(31);
  RunMemoryTests();
  EXPECT_EQ(ends.lines, std::vector<std::string>{measure::ResultsAppendedLine(measure::AbsolutePath(kFile))});
  EXPECT_EQ(measure::RunLogStatuses(""), std::vector<std::string>{"complete"});
  EXPECT_EQ(8, MemRun.rowNumber);
  EXPECT_EQ(" Ser RD\t    1001\t    1002\t    1003\t    1004\t    1005\t    1006", std::string(MemRun.rowTexts[1]));
  // Row 5: columns 5 and 6 added.
  EXPECT_EQ(" Ser RD\t   11002\t   11004\t   11006\t   11008\t   11010\t   11012", std::string(MemRun.rowTexts[5]));
}

TEST_F(RunTest, EscapeCancelsBetweenMeasurements) {
  InstallMemory(31);
  cancelAt = {3, 2};  // Escape seen after test 3 at size 2
  EXPECT_EQ(0, RunMemoryTests());
  std::string text = ReadAll(kFile);
  std::string want = Report(6, false);
  want = want.substr(0, want.find(" Random RD ")) + " Random RD " + Figures(3, 3) + "\n\n\n";
  EXPECT_EQ(want, text);
  // Tests 1 and 2 at six sizes, test 3 at three.
  EXPECT_EQ(ends.lines, std::vector<std::string>{Incomplete(15)});
  EXPECT_EQ(measure::RunLogStatuses(""), std::vector<std::string>{"cancelled"});
  EXPECT_TRUE(shell::CurrentRun().quitRequested());
  EXPECT_EQ(nullptr, IndexArray);
  EXPECT_EQ(1, services.blocksGiven);  // the array's memory is given back
  EXPECT_EQ(1, services.blocksReleased);
  EXPECT_NE(nullptr, RunningLog);  // the log stays; the program ends
  EXPECT_EQ(1, shell::CurrentRun().exitStatus());
}

// A press made before the run (on the idle panel, or to close a menu) leaves the
// "pressed since" bit set; the run clears it as it starts and measures to the end.
TEST_F(RunTest, EscapePressedBeforeTheRunDoesNotCancelIt) {
  InstallMemory(31);
  MemoryAfterOptions();  // start-up reads the key state while Escape is up
  display.escapeState = 1;
  EXPECT_EQ(1, RunMemoryTests());
  EXPECT_EQ(Report(6, false), ReadAll(kFile));
  EXPECT_FALSE(shell::CurrentRun().quitRequested());
}

// An interrupt (Ctrl-C) cancels between measurements as Escape does.
TEST_F(RunTest, InterruptCancelsBetweenMeasurements) {
  InstallMemory(31);
  plat::RequestInterrupt();
  EXPECT_EQ(0, RunMemoryTests());
  plat::ClearInterrupt();
  std::string want = Report(6, false);
  want = want.substr(0, want.find(" Serial RD ")) + " Serial RD " + Figures(1, 1) + "\n\n\n";
  EXPECT_EQ(want, ReadAll(kFile));
  EXPECT_EQ(ends.lines, std::vector<std::string>{Incomplete(1)});
  EXPECT_EQ(measure::RunLogStatuses(""), std::vector<std::string>{"interrupted"});
  EXPECT_TRUE(shell::CurrentRun().quitRequested());
}

TEST_F(RunTest, ReleasingEscapeHeldAtStartCancelsToo) {
  InstallMemory(31);
  EscapeStateAtStart = static_cast<short>(0x8000);
  display.escapeState = static_cast<short>(0x8000);
  cancelAt = {5, 0};  // the fake measurement sets the state to 0 (released) here
  releaseOnCancel = true;
  EXPECT_EQ(0, RunMemoryTests());
  std::string text = ReadAll(kFile);
  const std::string end = " 2 Threads\n Serial RD1    5001\n\n\n";
  ASSERT_GT(text.size(), end.size());
  EXPECT_EQ(end, text.substr(text.size() - end.size()));
  // The four single-thread tests whole; the two-thread test begun has only its first
  // thread's row.
  EXPECT_EQ(ends.lines, std::vector<std::string>{Incomplete(24)});
}

TEST_F(RunTest, CancelUnderAutoRunFailsTheProcess) {
  InstallMemory(31);
  shell::CurrentRun().setAutoRun(true);
  cancelAt = {1, 0};
  EXPECT_EQ(0, RunMemoryTests());
  EXPECT_EQ(1, shell::CurrentRun().exitStatus());
  EXPECT_TRUE(shell::CurrentRun().quitRequested());
}

TEST_F(RunTest, EarlyEnds) {
  struct Case {
    const char* what;
    bool badFile, autoRun;
    const char* text;
    const char* caption;
  } cases[] = {
      {"file, interactive", true, false, "Cannot open results file", "ERROR WILL EXIT"},
      {"file, auto-run", true, true, nullptr, nullptr},
      {"memory, interactive", false, false, " Cannot allocate memory", " ERROR WILL EXIT"},
      {"memory, auto-run", false, true, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallMemory(31);
    std::remove(kFile);
    display.messages.clear();
    shell::ShellRun caseRun;
    shell::CurrentRun().setAutoRun(c.autoRun);
    plan.resultsFile = c.badFile ? "no-such-directory/Vimbrel.txt" : kFile;
    failAllocation = !c.badFile;
    EXPECT_EQ(0, RunMemoryTests());
    EXPECT_TRUE(shell::CurrentRun().quitRequested());
    EXPECT_EQ(1, shell::CurrentRun().exitStatus());  // in every mode
    if (c.text) {
      ASSERT_EQ(1u, display.messages.size());
      EXPECT_EQ(c.text, display.messages[0].text);
      EXPECT_EQ(c.caption, display.messages[0].caption);
      EXPECT_EQ(unsigned(shell::kMbIconWarning), display.messages[0].style);
    } else {
      EXPECT_TRUE(display.messages.empty());
    }
    EXPECT_EQ(0, measurements);
    EXPECT_EQ(0, services.blocksGiven);
    EXPECT_TRUE(display.panels.empty());
    if (c.badFile) {
      EXPECT_FALSE(std::ifstream(kFile).good());
    } else {
      std::string header = Report(6, false);
      header = header.substr(0, header.find(" 1 Thread\n") + 10);
      EXPECT_EQ(header + " Cannot allocate memory\n\n", ReadAll(kFile));
      EXPECT_EQ(measure::RunLogStatuses("").back(), "failed");
    }
    EXPECT_TRUE(ends.lines.empty());
  }
}

// A worker or a semaphore that cannot be made ends the run as memory that cannot be
// had does: no two-thread figure, the record ended with the cause, a failing status.
TEST_F(RunTest, ThreadsThatCannotStartEndTheRun) {
  for (bool autoRun : {false, true}) {
    SCOPED_TRACE(autoRun ? "auto-run" : "interactive");
    InstallMemory(31);
    std::remove(kFile);
    display.messages.clear();
    shell::ShellRun caseRun;
    shell::CurrentRun().setAutoRun(autoRun);
    plan.measurePair = [](int, int, int) {
      PairResult failed{0.0, 0.0};
      failed.failure = "Cannot start a thread";
      return failed;
    };
    EXPECT_EQ(0, RunMemoryTests());
    std::string want = Report(6, false);
    want = want.substr(0, want.find(" Serial RD1") + 11) + "\n\n Cannot start a thread\n\n";
    EXPECT_EQ(want, ReadAll(kFile));
    EXPECT_EQ(measure::RunLogStatuses("").back(), "failed");
    EXPECT_TRUE(ends.lines.empty());
    EXPECT_TRUE(shell::CurrentRun().quitRequested());
    EXPECT_EQ(1, shell::CurrentRun().exitStatus());
    EXPECT_EQ(nullptr, IndexArray);
    EXPECT_EQ(services.blocksGiven, services.blocksReleased);
    EXPECT_EQ(0, MemRun.testsRunning);
    ASSERT_EQ(autoRun ? 0u : 1u, display.messages.size());
    if (!autoRun) {
      EXPECT_EQ(" Cannot start a thread", display.messages[0].text);
    }
  }
}

}  // namespace
