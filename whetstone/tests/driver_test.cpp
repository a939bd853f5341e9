#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "measure/processor.h"
#include "measure/system_description.h"
#include "measure/testing/fake_machine.h"
#include "measure/testing/fake_services.h"
#include "measure/testing/run_log_reading.h"
#include "measure/testing/text_capture.h"
#include "platform/interrupt.h"
#include "platform/platform.h"
#include "tests/support/sanitizer.h"
#include "whetstone/driver.h"
#include "whetstone/results_file.h"
#include "whetstone/run_scope.h"

namespace fs = std::filesystem;
using namespace whetstone;

namespace {

std::vector<float> scriptedSeconds;
size_t scriptedRun;
float ScriptedRun(RunState& run, FILE*) {
  run.TotalSeconds = scriptedSeconds[scriptedRun++];
  return run.TotalSeconds;
}

struct CalibrationCase {
  std::vector<float> seconds;
  const char* lines;
  int32_t passes;
};

TEST(CalibrateTest, RunsUntilARunTakesOverAFifthOfASecond) {
  const CalibrationCase cases[] = {
      {{0.01f, 0.05f, 0.3f},
       "Calibrate\n"
       "    0.01000 Seconds          1   Passes (x 100)\n"
       "    0.05000 Seconds          5   Passes (x 100)\n"
       "    0.30000 Seconds         25   Passes (x 100)\n"
       "\nUse 833  passes (x 100)\n",
       833},
      {{0.25f},
       "Calibrate\n"
       "    0.25000 Seconds          1   Passes (x 100)\n"
       "\nUse 40  passes (x 100)\n",
       40},
      // 0.2f is above 0.2 as a double: one run.
      {{0.2f},
       "Calibrate\n"
       "    0.20000 Seconds          1   Passes (x 100)\n"
       "\nUse 50  passes (x 100)\n",
       50},
      // Just below 0.2 s (printed as 0.20000) is not over the limit.
      {{0.19999999f, 0.4f},
       "Calibrate\n"
       "    0.20000 Seconds          1   Passes (x 100)\n"
       "    0.40000 Seconds          5   Passes (x 100)\n"
       "\nUse 125  passes (x 100)\n",
       125},
  };
  for (const CalibrationCase& c : cases) {
    RunState run;
    StartRun(&run);
    scriptedSeconds = c.seconds;
    scriptedRun = 0;
    measure::Capture out;
    Calibrate(run, out.file(), ScriptedRun, 10.0f);
    EXPECT_EQ(out.Text(), c.lines);
    EXPECT_EQ(scriptedRun, c.seconds.size());
    EXPECT_EQ(run.TargetPasses, c.passes);
    EXPECT_EQ(run.CalibrationCount, 0);
  }
}

TEST(CalibrateTest, StopsAfterTenRuns) {
  RunState run;
  StartRun(&run);
  scriptedSeconds.assign(12, 0.001f);
  scriptedRun = 0;
  measure::Capture out;
  Calibrate(run, out.file(), ScriptedRun, 10.0f);
  EXPECT_EQ(scriptedRun, 10u);
  EXPECT_NE(out.Text().find("    0.00100 Seconds    1953125   Passes (x 100)\n\nUse "), std::string::npos)
      << out.Text();
}

// The result column and the numeric check keep the first calibration run's values.
TEST(RunAllLoopsTest, ResultsComeFromTheFirstCalibrationRun) {
  RunState run;
  StartRun(&run);
  measure::Capture out;
  RunAllLoops(run, out.file());
  for (int loop = 1; loop <= kLoops; ++loop)
    EXPECT_EQ(run.LoopResults[loop - 1], static_cast<float>(ExpectedResults(loop))) << loop;
  run.CalibrationCount = 2;
  run.TargetPasses = 2;  // the second pass of N1 starts from T = 1 - t
  RunAllLoops(run, out.file());
  for (int loop = 1; loop <= kLoops; ++loop)
    EXPECT_EQ(run.LoopResults[loop - 1], static_cast<float>(ExpectedResults(loop))) << loop;
  EXPECT_NE(ResultValue(1, MainState), run.LoopResults[0]);
  EXPECT_EQ(out.Text(), "");  // calibration runs print nothing themselves
}

RelaxedAtomic<int> idleRunning;
void IdleBody(void*) {
  while (idleRunning) plat::SleepMilliseconds(1);
}

// A second thread that never steps: its rate is 0, the total is the main thread's,
// and the main thread does every pass.
TEST(RunAllLoopsTest, MeasuredRunWithoutThread2Passes) {
  SKIP_UNDER_THREAD_SANITIZER(
      "suspends busy threads, and the sanitizer cannot deliver the suspend signal to a thread that never calls the C "
      "library");

  RunState run;
  StartRun(&run);
  idleRunning = 1;
  plat::Thread idle = plat::StartThread(IdleBody, nullptr);
  ASSERT_NE(idle, nullptr);
  plat::SuspendThread(idle);
  run.Thread2Handle = idle;
  run.CalibrationCount = 0;
  run.TargetPasses = 3;
  measure::Capture out;
  RunAllLoops(run, out.file());
  plat::ResumeThread(idle);
  idleRunning = 0;
  EXPECT_TRUE(plat::WaitThread(idle, 5000));
  plat::CloseThread(idle);

  std::string text = out.Text();
  size_t blocks = 0;
  for (size_t at = 0; (at = text.find("Thread 2 Passes        0 Main Thread        3 ", at)) != std::string::npos; ++at)
    ++blocks;
  EXPECT_EQ(blocks, 8u) << text;
  for (int i = 0; i < kLoops; ++i) {
    EXPECT_EQ(run.Thread2Rate[i], 0.0f) << i;
    EXPECT_EQ(run.TotalRate[i], run.MainRate[i]) << i;
    EXPECT_GT(run.MainRate[i], 0.0f) << i;
  }
}

// With the real thread 2 and a target of one pass, the main thread does exactly one
// pass per loop; thread 2's rate is the main rate scaled by the ratio of the passes.
TEST(RunAllLoopsTest, MeasuredRunOnTwoThreads) {
  SKIP_UNDER_THREAD_SANITIZER(
      "suspends busy threads, and the sanitizer cannot deliver the suspend signal to a thread that never calls the C "
      "library");

  RunState run;
  StartRun(&run);
  run.RunFlag = 1;
  run.Thread2Handle = plat::StartThread(Thread2Main, &run);
  ASSERT_NE(run.Thread2Handle, nullptr);
  // Steps of no loop, which no loop may count (on a busy machine thread 2 may wait a
  // while for a processor).
  for (int waited = 0; run.Thread2Count == 0 && waited < 10000; ++waited) plat::SleepMilliseconds(1);
  plat::SuspendThread(run.Thread2Handle);
  EXPECT_GT(run.Thread2Count, 0);
  measure::Capture out;
  run.TargetPasses = 5;
  RunAllLoops(run, out.file());  // calibration: thread 2 stays suspended
  EXPECT_EQ(run.MainPasses, 5);
  EXPECT_EQ(run.Thread2Passes(), 0);
  const int32_t stepsWhileSuspended = run.Thread2Count;
  RunAllLoops(run, out.file());
  EXPECT_EQ(run.Thread2Count, stepsWhileSuspended);

  run.CalibrationCount = 0;
  run.TargetPasses = 1;
  RunAllLoops(run, out.file());
  plat::ResumeThread(run.Thread2Handle);
  run.RunFlag = 0;
  EXPECT_TRUE(plat::WaitThread(run.Thread2Handle, 5000));
  plat::CloseThread(run.Thread2Handle);
  run.Thread2Handle = nullptr;

  std::string text = out.Text();
  size_t blocks = 0;
  for (size_t at = 0; (at = text.find(" Main Thread        1 ", at)) != std::string::npos; ++at) ++blocks;
  EXPECT_EQ(blocks, 8u) << text;
  for (int i = 0; i < kLoops; ++i) {
    volatile float sum = run.Thread2Rate[i] + run.MainRate[i];  // rounded to float
    EXPECT_EQ(run.TotalRate[i], sum) << i;
    EXPECT_GE(run.Thread2Rate[i], 0.0f) << i;
  }
}

// However a run ends, its scope lets thread 2 go: the run flag cleared (so that the
// thread ends after its step) and the handle closed.
TEST(RunScopeTest, EndLetsThread2Go) {
  RunState run;
  StartRun(&run);
  {
    RunScope scope(run);
    // A thread 2 that waits for its run flag to clear, as the real one does.
    ASSERT_TRUE(scope.StartThread2([](void* state) {
      while (static_cast<RunState*>(state)->RunFlag) plat::SleepMilliseconds(1);
    }));
    EXPECT_NE(run.Thread2Handle, nullptr);
    EXPECT_EQ(run.RunFlag, 1);
  }
  EXPECT_EQ(run.Thread2Handle, nullptr);
  EXPECT_EQ(run.RunFlag, 0);
}

// A fresh directory for one test, removed afterwards.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Unique per process: test programs of other builds may run at the same time.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir = fs::temp_directory_path() /
          ("whet_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(stamp));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    path = (dir / "Whets.txt").string();
    keys = 0;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
    measure::ResetMeasurementState();
  }
  static int CountKey() {
    ++keys;
    return -1;
  }
  int RunProgram(FILE* console) {
    ProgramOptions options;
    options.console = console;
    options.resultsPath = path.c_str();
    options.waitForKey = CountKey;
    return RunWhetstoneProgram(options);
  }
  // A machine with MMX but neither SSE nor SSE2.
  void NoSseMachine() {
    machine.SetVendor("GenuineIntel");
    machine.SetFeatures(0x00000633, 0x00800000);
    machine.SetMaxExtendedLeaf(0x80000000u);
    machine.counterStep = 10000;
    machine.tscStep = 2222223;
    machine.SetTypicalFacts();
  }

  fs::path dir;
  std::string path;
  measure::FakeMachine machine;
  measure::FakeServices services;
  measure::ScopedEnvironment runLogOn{"SUITE_RUN_LOG", nullptr};  // whatever the caller's is
  static int keys;
};
int ProgramTest::keys;

const std::string kBannerTail =
    " Uses 2 threads second at THREAD_PRIORITY_BELOW_NORMAL. Code produced by\n"
    " compiler is not necessarily the same for both threads. So speed can vary\n"
    " between threads. Vax MIPS are over-inflated due to excessive optimisation.\n\n";

std::string ConsoleBanner() {
  return "\n Single Precision MP SSE Whetstone Benchmark \n\n " + std::string(BuildBanner()) + "\n" + kBannerTail;
}

// A directory where the results file should be: the banner, the two failure lines,
// one key wait, nothing written, and a failing exit status.
TEST_F(ProgramTest, ResultsFileCannotBeOpened) {
  fs::create_directory(path);
  NoSseMachine();
  measure::FakeMachineScope scope(&machine);
  measure::Capture console;
  EXPECT_EQ(RunProgram(console.file()), 1);
  EXPECT_EQ(console.Text(), ConsoleBanner() + " Cannot open results file \n\n Press any key\n");
  EXPECT_EQ(keys, 1);
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_TRUE(fs::is_empty(path));
  // Beside it only the run log, whose line says the run failed.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  EXPECT_EQ(measure::RunLogStatuses(dir.string()), std::vector<std::string>{"failed"});
  EXPECT_EQ(services.pauses, 0);
}

// The record's header, dated by the run services' clock.
std::string Header() {
  const time_t fixed = measure::FakeServices::kFixedTime;
  return " " + std::string(56, '*') + "\n\n" + " Whetstone Single Precision MP SSE Benchmark " + std::ctime(&fixed) +
         "\n" + " " + BuildBanner() + "\n" + kBannerTail;
}

std::string NoSseBlock() {
  std::string block = Header() +
                      " Cannot run SSE Instructions Not Available\n\n"
                      "  CPUID and RDTSC Assembly Code\n"
                      "  CPU GenuineIntel, Features Code 00800000, Model Code 00000633\n"
                      "   Measured 2000 MHz\n"
                      "  Has MMX, No SSE, No SSE2, No SSE3, No 3DNow,\n"
                      "  Windows GetSystemInfo, GetVersionEx, GlobalMemoryStatus\n"
                      "  Intel processor architecture, 4 CPUs \n"
                      "  Windows NT  Version 5.1, build 2600, Service Pack 2\n"
                      "  Memory 2048 MB, Free 1500 MB\n"
                      "  User Virtual Space 2047 MB, Free 2000 MB\n"
                      "\n";
  return block;
}

// Without SSE no loop runs and no thread starts: the file gets the header, the
// message and the description, standard error the message; the run reports failure.
TEST_F(ProgramTest, NoSse) {
  NoSseMachine();
  measure::FakeMachineScope scope(&machine);
  measure::Capture console;
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunProgram(console.file()), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot run SSE Instructions Not Available\n");
  EXPECT_EQ(console.Text(), ConsoleBanner() + " Cannot run SSE Instructions Not Available\n\n Press any key\n");
  EXPECT_EQ(keys, 1);
  EXPECT_EQ(measure::FileText(path), NoSseBlock());
  EXPECT_EQ(measure::RunLogStatuses(dir.string()), std::vector<std::string>{"failed"});
  EXPECT_EQ(services.pauses, 1);  // the pause before the end, after the record
  EXPECT_EQ(services.pausedMs, kEndPauseMs);
}

// Each run appends its block; earlier blocks stay as they were.
TEST_F(ProgramTest, TwoRunsAppendTwoBlocks) {
  {
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("an earlier run\n", f);
    std::fclose(f);
  }
  NoSseMachine();
  measure::FakeMachineScope scope(&machine);
  measure::Capture console;
  RunProgram(console.file());
  const std::string first = NoSseBlock();
  RunProgram(console.file());
  const std::string second = NoSseBlock();
  EXPECT_EQ(measure::FileText(path), "an earlier run\n" + first + second);
  EXPECT_EQ(measure::RunLogStatuses(dir.string()), (std::vector<std::string>{"failed", "failed"}));
}

// The whole flow on the real machine, sized to a very short measured run.
TEST_F(ProgramTest, ShortRunOnTheRealMachine) {
  SKIP_UNDER_THREAD_SANITIZER(
      "suspends busy threads, and the sanitizer cannot deliver the suspend signal to a thread that never calls the C "
      "library");

  measure::Capture console;
  ProgramOptions options;
  options.console = console.file();
  options.resultsPath = path.c_str();
  options.runSeconds = 0.05f;
  options.waitForKey = CountKey;
  measure::RecordEndLines ends;
  EXPECT_EQ(RunWhetstoneProgram(options), 0);
  EXPECT_EQ(ends.lines, std::vector<std::string>{"Results appended to " + path});
  const std::vector<std::string> log = measure::RunLogLines(dir.string());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(measure::RunLogField(log[0], "file"), "Whets.txt");
  EXPECT_EQ(measure::RunLogField(log[0], "status"), "complete");
  EXPECT_EQ(measure::RunLogField(log[0], "started"), measure::LocalIsoTime(measure::FakeServices::kFixedTime));
  EXPECT_EQ(keys, 0);
  const std::string text = console.Text();
  EXPECT_EQ(text.find(ConsoleBanner() + "Calibrate\n"), 0u) << text;
  EXPECT_NE(text.find("\nLoop content "), std::string::npos) << text;
  EXPECT_NE(text.find("\nMWIPS "), std::string::npos) << text;
  EXPECT_EQ(text.find("Wrong answer"), std::string::npos) << text;
  const std::string file = measure::FileText(path);
  EXPECT_EQ(file.find(" " + std::string(56, '*') + "\n\n Whetstone "), 0u) << file;
  EXPECT_NE(file.find("\n\n Numeric results were as expected\n\n  CPUID and RDTSC Assembly Code\n"), std::string::npos)
      << file;
  EXPECT_EQ(file.substr(file.size() - 2), "\n\n");
  EXPECT_EQ(services.pauses, 1);
}

// An interrupt before the calibration ends the run at once: thread 2 is let go, the
// record keeps its header and nothing more, and the program ends as interrupted.
TEST_F(ProgramTest, InterruptedRunKeepsTheHeaderAndLetsThread2Go) {
  measure::Capture console;
  measure::RecordEndLines ends;
  plat::RequestInterrupt();
  const int status = RunProgram(console.file());
  plat::ClearInterrupt();
  EXPECT_EQ(status, plat::kInterruptedStatus);
  EXPECT_EQ(ends.lines,
            std::vector<std::string>{"Run interrupted: the record in " + path + " is incomplete (0 of 11 figures)"});
  EXPECT_EQ(measure::RunLogStatuses(dir.string()), std::vector<std::string>{"interrupted"});
  EXPECT_EQ(console.Text(), ConsoleBanner() + "Calibrate\n");
  EXPECT_EQ(measure::FileText(path), Header());
  EXPECT_EQ(services.pauses, 0);
  EXPECT_EQ(keys, 0);
}

#ifdef __linux__
// Writes that fail (here: a full device) make the run report failure, and a file that
// cannot take the header is not measured for.
TEST_F(ProgramTest, FailedWritesGiveAFailingStatus) {
  measure::Capture console;
  ProgramOptions options;
  options.console = console.file();
  options.resultsPath = "/dev/full";
  options.runSeconds = 0.01f;
  measure::ScopedEnvironment noLog("SUITE_RUN_LOG", "off");  // it would go to /dev
  options.waitForKey = CountKey;
  EXPECT_EQ(RunWhetstoneProgram(options), 1);
  EXPECT_EQ(console.Text(), ConsoleBanner());
  EXPECT_EQ(services.pauses, 0);
}
#endif

}  // namespace
