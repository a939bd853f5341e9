// The run's arithmetic and timed pass, and whole runs: their states and rows, their
// blocks and workers, and memory that cannot be had.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <vector>

#include "cpuspeed/driver.h"
#include "cpuspeed/kernels.h"
#include "cpuspeed/run_scope.h"
#include "cpuspeed/tests/run_fixture.h"
#include "measure/processor.h"
#include "measure/testing/fake_machine.h"
#include "measure/timer.h"
#include "platform/interrupt.h"
#include "tests/support/sanitizer.h"

using namespace cpuspeed;

namespace {

const int kBlocks = sizeof(void*) == 8 ? 4 : 2;

TEST(RegisterAddRate, RoundsHalfUpInMillionsPerSecond) {
  const struct {
    double calls, operations, seconds;
    int32_t rate;
  } cases[] = {
      {3000, 2200000, 1.2, 5500},  // 5500.5 after the half is added
      {2500, 8000000, 1.0, 20000}, {10, 2000000, 1.0, 20},           {3, 500000, 1.0, 2},  // 1.5 rounds up
      {1, 1499999, 1.0, 1},                                                                // just below a half
      {0, 8000000, 1.3, 0},        {1e12, 8000000, 1.0, 2147483647},  // beyond 32 bits: the largest value, not garbage
      {100, 2200000, 0.0, 0},                                         // no time measured
      {-1e12, 8000000, 1.0, 0},                                       // below zero: 0, not the lowest value
  };
  for (const auto& c : cases)
    EXPECT_EQ(RegisterAddRate(c.calls, c.operations, c.seconds), c.rate)
        << c.calls << " calls of " << c.operations << " in " << c.seconds << " s";
}

// The main thread's pass on a synthetic counter of 10 MHz that advances a set number
// of ticks at every reading.
class TimedPassTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(blocks.ObtainBlocks()); }
  void Run(KernelKind kind, bool sse, int64_t ticksPerRead) {
    measure::FakeMachine machine;
    machine.counterStep = ticksPerRead;
    measure::FakeMachineScope scope(&machine);
    measure::ProcessorInfo.HasSSE = sse ? 1 : 0;
    result = TimedPass(kind);
  }
  PassResult result = {};
  CpuRunScope blocks;  // the kernels' blocks, from the real services
};

TEST_F(TimedPassTest, LastsAtLeastOneSecondInGroupsOfTen) {
  const struct {
    int64_t ticksPerRead;
    double calls, seconds;
  } cases[] = {
      {3000000, 40, 1.2},   // 0.3, 0.6, 0.9 s are too short: four groups
      {10000000, 10, 1.0},  // exactly one second after the first group
      {50000000, 10, 5.0},  // a very fast clock still makes ten calls
  };
  for (const auto& c : cases) {
    Run(KernelKind::Integer, true, c.ticksPerRead);
    EXPECT_EQ(result.calls, c.calls) << c.ticksPerRead;
    EXPECT_DOUBLE_EQ(result.seconds, c.seconds) << c.ticksPerRead;
    EXPECT_EQ(MainCalls, c.calls);
  }
}

TEST_F(TimedPassTest, ResetsTheKernelDataOfCopyA) {
  IntegerStartA = 99;
  Run(KernelKind::Integer, true, 3000000);
  EXPECT_EQ(IntegerResultA, 2200004);  // every call started from 1
  EXPECT_EQ(IntegerStartA, 1);

  for (int i = 0; i < 8; ++i) SseBlockA[i] = 5.0f;  // accumulator and addend both off
  Run(KernelKind::Float, true, 3000000);
  EXPECT_EQ(result.calls, 40);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(SseBlockA[i], 2000000.0f) << i;
#if defined(CPUSPEED_HAS_X87_KERNELS)
  for (int i = 0; i < 4; ++i) X87AccumulatorsA[i] = 3.0f;
  SseBlockA[0] = 0.0f;
  Run(KernelKind::Float, false, 3000000);
  EXPECT_EQ(result.calls, 40);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(X87AccumulatorsA[i], 500001.0f) << i;
  EXPECT_EQ(SseBlockA[0], 0.0f) << "the SSE kernel ran without SSE";
#endif
}

class RunTest : public RunFixture {};

TEST_F(RunTest, StatesRowsAndWorkerRatesOfOneRun) {
  SKIP_UNDER_THREAD_SANITIZER(
      "suspends busy threads, and the sanitizer cannot deliver the suspend signal to a thread that never calls the C "
      "library");

  CpuRun.resultsSaved = 1;
  CpuRun.timeStamp[0] = 0;
  ASSERT_EQ(RunAllCpuTests(CpuRun), 1);
  EXPECT_EQ(run().states, (std::vector<CpuStep>{CpuStep::SeparateFloat, CpuStep::SeparateInteger, CpuStep::TwoThreads,
                                                CpuStep::FourThreads, CpuStep::StoppingWorkers, CpuStep::Finished}));
  EXPECT_EQ(CpuRun.step, CpuStep::Finished);
  EXPECT_EQ(CpuRun.resultsSaved, 0);
  const time_t start = measure::FakeServices::kFixedTime;  // the run's clock
  EXPECT_STREQ(CpuRun.timeStamp, std::ctime(&start));
  EXPECT_EQ(CpuRun.timeStamp[24], '\n');

  // Main-thread rows: 20 calls in one second of 8,000,000 or 2,200,000 operations.
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(CpuRun.results[0][p], 160) << p;
    EXPECT_EQ(CpuRun.results[1][p], 44) << p;
    EXPECT_EQ(CpuRun.results[2][p], 160) << p;
    EXPECT_EQ(CpuRun.results[4][p], 160) << p;
  }
  EXPECT_EQ(run().mainCallsAtStop, 20);
  EXPECT_DOUBLE_EQ(run().secondsAtStop, 1.0);
  EXPECT_EQ(CpuRun.results[5][2], RegisterAddRate(run().workerCalls[0], 2200000, 1.0));
  EXPECT_EQ(CpuRun.results[6][2], RegisterAddRate(run().workerCalls[1], 8000000, 1.0));
  EXPECT_EQ(CpuRun.results[7][2], RegisterAddRate(run().workerCalls[2], 2200000, 1.0));

  // Every panel drew itself from the state it was made in.
  const char* lastLines[] = {" Floating Point Test Running", " Integer Test Running", " Two Thread Test Running",
                             " Four Thread Test Running",    " 32 bit Integer MIPS ", " Test Finished"};
  ASSERT_EQ(display.panels.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    const std::vector<std::string>& lines = display.panels[i].contents[0].lines;
    EXPECT_EQ(lines.back().compare(0, std::string(lastLines[i]).size(), lastLines[i]), 0) << lines.back();
    EXPECT_EQ(display.panels[i].open, i == 5);
  }
}

// A run that an interrupt ends has no record, but its line in the run log says how it
// ended; a whole run's line comes with its record, when it is saved.
TEST_F(RunTest, AnInterruptedRunLeavesItsLineAndNoRecord) {
  plat::RequestInterrupt();
  EXPECT_EQ(RunAllCpuTests(CpuRun), 0);
  plat::ClearInterrupt();
  EXPECT_FALSE(std::filesystem::exists(dir / "CPUInfo.txt"));
  EXPECT_EQ(measure::RunLogStatuses(""), std::vector<std::string>{"interrupted"});
  EXPECT_EQ(measure::RunLogField(measure::RunLogLines("")[0], "file"), "CPUInfo.txt");
  ASSERT_EQ(RunAllCpuTests(CpuRun), 1);
  EXPECT_EQ(measure::RunLogStatuses(""), std::vector<std::string>{"interrupted"});
}

TEST_F(RunTest, EveryRunHasItsOwnWorkersAndBlocksAndFreesThemAfterTheWorkersEnd) {
  SKIP_UNDER_THREAD_SANITIZER(
      "suspends busy threads, and the sanitizer cannot deliver the suspend signal to a thread that never calls the C "
      "library");

  ASSERT_EQ(RunAllCpuTests(CpuRun), 1);
  ASSERT_EQ(RunAllCpuTests(CpuRun), 1);
  EXPECT_EQ(services->blocksGiven, 2 * kBlocks);
  EXPECT_EQ(services->blocksReleased, 2 * kBlocks);
  EXPECT_FALSE(releasedWhileWorkerRan);
  for (const CpuWorker& w : CpuWorkers) {
    EXPECT_EQ(w.handle, nullptr);
    EXPECT_EQ(w.running, 0);
  }
  EXPECT_EQ(SseBlockA, nullptr);
}

#if defined(CPUSPEED_HAS_X87_KERNELS)
TEST_F(RunTest, WithoutSseTheFloatRowsAreX87) {
  measure::ProcessorInfo.HasSSE = 0;
  ASSERT_EQ(RunAllCpuTests(CpuRun), 1);
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(CpuRun.results[0][p], 40) << p;  // 20 calls of 2,000,000 additions
    EXPECT_EQ(CpuRun.results[2][p], 40) << p;
    EXPECT_EQ(CpuRun.results[4][p], 40) << p;
  }
  EXPECT_EQ(CpuRun.results[6][2], RegisterAddRate(run().workerCalls[1], 2000000, 1.0));
  EXPECT_EQ(display.LastLines(949)[9].substr(0, 21), " 32 bit Float MFLOPS ");
}
#endif

TEST_F(RunTest, MemoryThatCannotBeHadEndsTheProgramAndChangesNothing) {
  for (int autoRun = 0; autoRun <= 1; ++autoRun) {
    for (int failAt = 0; failAt < kBlocks; ++failAt) {
      SCOPED_TRACE(testing::Message() << "auto-run " << autoRun << ", block " << failAt);
      RenewServices(failAt + 1);
      display.messages.clear();
      display.panels.clear();
      shell::ShellRun caseRun(autoRun != 0);
      CpuRun.resultsSaved = 1;
      CpuRun.step = CpuStep::Finished;
      int32_t before = CpuRun.results[3][1];
      EXPECT_EQ(RunAllCpuTests(CpuRun), 0);
      EXPECT_EQ(services->blocksGiven, failAt);
      EXPECT_EQ(services->blocksReleased, failAt) << "blocks obtained before the failure are freed";
      EXPECT_TRUE(shell::CurrentRun().quitRequested());
      EXPECT_EQ(shell::CurrentRun().exitStatus(), 1) << "in every mode";
      EXPECT_EQ(CpuRun.step, CpuStep::Finished);
      EXPECT_EQ(CpuRun.results[3][1], before);
      EXPECT_EQ(CpuRun.resultsSaved, 1);
      EXPECT_EQ(measure::RunLogStatuses("").back(), "failed");
      EXPECT_TRUE(display.panels.empty());
      if (autoRun) {
        EXPECT_TRUE(display.messages.empty());
      } else {
        ASSERT_EQ(display.messages.size(), 1u);
        EXPECT_EQ(display.messages[0].text, "Cannot allocate memory");
        EXPECT_EQ(display.messages[0].caption, "ERROR WILL EXIT");
        EXPECT_EQ(display.messages[0].style, shell::kMbIconWarning);
      }
    }
  }
}

}  // namespace
