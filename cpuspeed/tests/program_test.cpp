// The program as the shell runs it: command line, the run's schedule and its failures,
// the save and exit flows, and the auto-run flow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpuspeed/kernels.h"
#include "cpuspeed/tests/cpu_fixture.h"
#include "measure/testing/fake_machine.h"
#include "measure/timer.h"
#include "platform/platform.h"
#include "shell/command_line.h"

namespace {

const int kBlocks = sizeof(void*) == 8 ? 4 : 2;

// ---- Command line ----

class CommandLineTest : public CpuFixture {};

TEST_F(CommandLineTest, OptionsAutoRunAndLogFile) {
  const struct {
    const char* line;
    int autoRun;
    const char* logFile;
  } cases[] = {
      {"", 0, "CPUInfo.txt"},
      {"a", 1, "CPUInfo.txt"},
      {"a l mylog.txt", 1, "MYLOG.TXT"},
      {"l abc.txt", 1, "ABC.TXT"},  // the value token starts with A too
      {"a,l,mylog.txt", 1, "MYLOG.TXT"},
      {"l", 0, "CPUInfo.txt"},        // no value: nothing changes
      {"l lab.txt a", 1, "LAB.TXT"},  // a value is a file name, not an option
      {"x y z", 0, "CPUInfo.txt"},
      {"b b b b b b b b b l x.txt", 0, "CPUInfo.txt"},  // tokens beyond nine are ignored
      {"b b b b b b b l x.txt", 0, "X.TXT"},
  };
  for (const auto& c : cases) {
    ResetCpuOptions();
    const shell::ProgramDefinition& program = CpuProgram();
    std::vector<std::string> tokens = shell::SplitCommandLine(shell::PrepareCommandLine(c.line), program.maxTokens);
    shell::ApplyOptions(tokens, program.option);
    EXPECT_EQ(shell::AutoRunOption, c.autoRun) << '"' << c.line << '"';
    EXPECT_STREQ(LogFileName, c.logFile) << '"' << c.line << '"';
  }
}

TEST_F(CommandLineTest, ProgramDefinition) {
  const shell::ProgramDefinition& program = CpuProgram();
  EXPECT_EQ(program.kind, shell::ProgramKind::Cpu);
  EXPECT_STREQ(program.creationTitle, " Vantrel's CPU ID Program ");
  EXPECT_EQ(program.maxTokens, 9);
  StartupDirectory[0] = 0;
  program.afterOptions();
  EXPECT_EQ(std::filesystem::path(StartupDirectory), std::filesystem::current_path());
}

// ---- The run, on a synthetic 10 MHz counter that advances half a second at every
// reading, so that every pass is two groups of ten calls and exactly one second ----

// Records what the program shows, and checks at each rebuild during a run.
class RunDisplay : public shell::ScriptedDisplay {
 public:
  shell::PanelHandle CreatePanel(const shell::PanelDefinition& panel) override {
    states.push_back(CpuTestState);
    if (CpuTestState == 3) {
      // The four-thread test has ended and its workers are suspended: the rows of the
      // last pass come from their counts over the main thread's seconds.
      for (int k = 0; k < 3; ++k) workerCalls[k] = CpuWorkers[k].passCalls;
      secondsAtStop = Timer.ElapsedSeconds;
      mainCallsAtStop = MainCalls;
    }
    return ScriptedDisplay::CreatePanel(panel);
  }
  std::vector<int> states;
  double workerCalls[3] = {};
  double secondsAtStop = 0, mainCallsAtStop = 0;
};

struct BlockLog {
  int allocated = 0, released = 0, failAt = -1;
  bool releasedWhileWorkerRan = false;
};
BlockLog blockLog;

void* LoggedAllocate(size_t bytes, size_t alignment) {
  if (blockLog.allocated == blockLog.failAt) return nullptr;
  ++blockLog.allocated;
  return plat::AlignedAlloc(bytes, alignment);
}
void LoggedRelease(void* block) {
  for (const CpuWorker& w : CpuWorkers)
    if (w.running || w.handle) blockLog.releasedWhileWorkerRan = true;
  ++blockLog.released;
  plat::AlignedFree(block);
}

class RunTest : public CpuFixtureWith<RunDisplay> {
 protected:
  void SetUp() override {
    CpuFixtureWith<RunDisplay>::SetUp();
    machine.counterStep = 5000000;
    scope = new FakeMachineScope(&machine);
    ProcessorInfo.HasSSE = 1;
    blockLog = BlockLog();
    CpuMemory = {LoggedAllocate, LoggedRelease};
  }
  void TearDown() override {
    CpuMemory = {plat::AlignedAlloc, plat::AlignedFree};
    delete scope;
    CpuFixtureWith<RunDisplay>::TearDown();
  }
  RunDisplay& run() { return display; }
  FakeMachine machine;
  FakeMachineScope* scope = nullptr;
};

TEST_F(RunTest, StatesRowsAndWorkerRatesOfOneRun) {
  ResultsSaved = 1;
  ASSERT_EQ(RunAllCpuTests(), 1);
  EXPECT_EQ(run().states, (std::vector<int>{-1, 0, 1, 2, 3, 10}));
  EXPECT_EQ(CpuTestState, 10);
  EXPECT_EQ(ResultsSaved, 0);
  EXPECT_EQ(RunTimeStamp[24], '\n');
  EXPECT_EQ(RunTimeStamp[25], '\0');

  // Main-thread rows: 20 calls in one second of 8,000,000 or 2,200,000 operations.
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(CpuTestResults[0][p], 160) << p;
    EXPECT_EQ(CpuTestResults[1][p], 44) << p;
    EXPECT_EQ(CpuTestResults[2][p], 160) << p;
    EXPECT_EQ(CpuTestResults[4][p], 160) << p;
  }
  EXPECT_EQ(run().mainCallsAtStop, 20);
  EXPECT_DOUBLE_EQ(run().secondsAtStop, 1.0);
  EXPECT_EQ(CpuTestResults[5][2], RegisterAddRate(run().workerCalls[0], 2200000, 1.0));
  EXPECT_EQ(CpuTestResults[6][2], RegisterAddRate(run().workerCalls[1], 8000000, 1.0));
  EXPECT_EQ(CpuTestResults[7][2], RegisterAddRate(run().workerCalls[2], 2200000, 1.0));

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

TEST_F(RunTest, EveryRunHasItsOwnWorkersAndBlocksAndFreesThemAfterTheWorkersEnd) {
  ASSERT_EQ(RunAllCpuTests(), 1);
  ASSERT_EQ(RunAllCpuTests(), 1);
  EXPECT_EQ(blockLog.allocated, 2 * kBlocks);
  EXPECT_EQ(blockLog.released, 2 * kBlocks);
  EXPECT_FALSE(blockLog.releasedWhileWorkerRan);
  for (const CpuWorker& w : CpuWorkers) {
    EXPECT_EQ(w.handle, nullptr);
    EXPECT_EQ(w.running, 0);
  }
  EXPECT_EQ(SseBlockA, nullptr);
}

#if defined(CPUSPEED_HAS_X87_KERNELS)
TEST_F(RunTest, WithoutSseTheFloatRowsAreX87) {
  ProcessorInfo.HasSSE = 0;
  ASSERT_EQ(RunAllCpuTests(), 1);
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(CpuTestResults[0][p], 40) << p;  // 20 calls of 2,000,000 additions
    EXPECT_EQ(CpuTestResults[2][p], 40) << p;
    EXPECT_EQ(CpuTestResults[4][p], 40) << p;
  }
  EXPECT_EQ(CpuTestResults[6][2], RegisterAddRate(run().workerCalls[1], 2000000, 1.0));
  EXPECT_EQ(display.LastLines(949)[9].substr(0, 21), " 32 bit Float MFLOPS ");
}
#endif

TEST_F(RunTest, MemoryThatCannotBeHadEndsTheProgramAndChangesNothing) {
  for (int autoRun = 0; autoRun <= 1; ++autoRun) {
    for (int failAt = 0; failAt < kBlocks; ++failAt) {
      SCOPED_TRACE(testing::Message() << "auto-run " << autoRun << ", block " << failAt);
      blockLog = BlockLog();
      blockLog.failAt = failAt;
      display.messages.clear();
      display.panels.clear();
      shell::AutoRunOption = autoRun;
      shell::QuitFlag = 0;
      shell::ExitStatus = 0;
      ResultsSaved = 1;
      CpuTestState = 10;
      int32_t before = CpuTestResults[3][1];
      EXPECT_EQ(RunAllCpuTests(), 0);
      EXPECT_EQ(blockLog.released, failAt) << "blocks obtained before the failure are freed";
      EXPECT_EQ(shell::QuitFlag, 1);
      EXPECT_EQ(shell::ExitStatus, 1) << "in every mode";
      EXPECT_EQ(CpuTestState, 10);
      EXPECT_EQ(CpuTestResults[3][1], before);
      EXPECT_EQ(ResultsSaved, 1);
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

TEST_F(RunTest, AutoRunWritesTheLogWithoutDialogsAndEnds) {
  shell::AutoRunOption = 1;
  CpuFirstPanel();
  CpuBeforeLoop();
  EXPECT_EQ(shell::QuitFlag, 1);
  EXPECT_EQ(shell::ExitStatus, 0);
  EXPECT_EQ(TestPanel, nullptr);
  EXPECT_FALSE(display.panels.back().open);
  EXPECT_TRUE(display.saveDialogDirs.empty());
  EXPECT_TRUE(display.messages.empty());
  EXPECT_EQ(ReadFile(dir / "CPUInfo.txt"), CpuLogText());
  EXPECT_EQ(ResultsSaved, 1);
}

TEST_F(RunTest, AutoRunThatCannotOpenItsLogFailsBeforeMeasuring) {
  shell::AutoRunOption = 1;
  std::snprintf(LogFileName, sizeof LogFileName, "%s", Path("missing/log.txt").c_str());
  testing::internal::CaptureStderr();
  CpuBeforeLoop();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(shell::QuitFlag, 1);
  EXPECT_EQ(shell::ExitStatus, 1);
  EXPECT_TRUE(display.messages.empty());
  EXPECT_TRUE(run().states.empty()) << "nothing is measured";
  EXPECT_NE(said.find(std::string(LogFileName) + ": Cannot open log file\n"), std::string::npos) << said;
}

TEST_F(RunTest, InteractiveStartRunsOnceAndWaits) {
  CpuFirstPanel();
  CpuBeforeLoop();
  EXPECT_EQ(shell::QuitFlag, 0);
  EXPECT_EQ(run().states, (std::vector<int>{10, -1, 0, 1, 2, 3, 10, 10}));
  EXPECT_TRUE(display.panels.back().open);
  EXPECT_FALSE(std::filesystem::exists(dir / "CPUInfo.txt"));

  CpuCommand(shell::kCommandRun);
  EXPECT_EQ(shell::QuitFlag, 0);
  EXPECT_EQ(run().states.size(), 15u);
  EXPECT_TRUE(display.panels.back().open);
}

// ---- Save and Exit ----

class FlowTest : public CpuFixture {
 protected:
  int OpenPanels() const {
    int n = 0;
    for (const auto& p : display.panels) n += p.open;
    return n;
  }
  const std::string question = "Save last results ?";
};

TEST_F(FlowTest, ExitAfterSavingAsksNothing) {
  ResultsSaved = 1;
  CpuCommand(shell::kCommandExit);
  EXPECT_TRUE(display.messages.empty());
  EXPECT_EQ(shell::QuitFlag, 1);
}

TEST_F(FlowTest, ExitWithUnsavedResults) {
  const struct {
    const char* name;
    int answer;
    const char* chosen;  // null: no dialog expected; "": cancelled
    bool written, quits;
  } cases[] = {
      {"No", shell::kIdNo, nullptr, false, true},
      {"Yes, then a file", shell::kIdYes, "chosen.txt", true, true},
      {"Yes, then cancel", shell::kIdYes, "", false, true},
      // The save was wanted and failed: the program stays, so nothing is lost.
      {"Yes, then a file that cannot be opened", shell::kIdYes, "missing/x.txt", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResultsSaved = 0;
    shell::QuitFlag = 0;
    display.messages.clear();
    display.saveDialogDirs.clear();
    display.messageAnswers = {c.answer};
    if (c.chosen) display.saveAnswers = {*c.chosen ? Path(c.chosen) : std::string()};
    std::filesystem::remove(dir / "chosen.txt");
    CpuCommand(shell::kCommandExit);
    ASSERT_GE(display.messages.size(), 1u);
    EXPECT_EQ(display.messages[0].text, question);
    EXPECT_EQ(display.messages[0].caption, "Last Results Not Saved");
    EXPECT_EQ(display.messages[0].style, shell::kMbYesNo | shell::kMbIconQuestion);
    EXPECT_EQ(display.saveDialogDirs.size(), c.chosen ? 1u : 0u);
    EXPECT_EQ(std::filesystem::exists(dir / "chosen.txt"), c.written);
    EXPECT_EQ(ResultsSaved, c.written ? 1 : 0);
    EXPECT_EQ(shell::QuitFlag, c.quits ? 1 : 0);
    EXPECT_EQ(display.messages.size(), c.quits ? 1u : 2u);
  }
}

TEST_F(FlowTest, SaveAppendsToTheChosenFileAndRestoresTheStartupDirectory) {
  std::filesystem::create_directories(dir / "elsewhere");
  RebuildTestPanel();
  display.saveAnswers = {Path("saved.txt"), Path("saved.txt")};
  std::filesystem::current_path(dir / "elsewhere");  // as a dialog may leave it
  CpuCommand(shell::kCommandSave);
  EXPECT_EQ(std::filesystem::current_path(), dir);
  std::filesystem::current_path(dir / "elsewhere");
  CpuCommand(shell::kCommandSave);
  EXPECT_EQ(std::filesystem::current_path(), dir);

  std::string report = CpuLogText();
  EXPECT_EQ(ReadFile(dir / "saved.txt"), report + report);  // two saves, two reports
  EXPECT_EQ(ResultsSaved, 1);
  EXPECT_EQ(std::string(LogFileName), Path("saved.txt"));  // what the next dialog proposes
  EXPECT_EQ(display.saveDialogDirs, (std::vector<std::string>{dir.string(), dir.string()}));
  // The panel was removed before each dialog and rebuilt after it.
  ASSERT_EQ(display.panels.size(), 3u);
  EXPECT_EQ(OpenPanels(), 1);
  EXPECT_TRUE(display.panels.back().open);

  CpuCommand(shell::kCommandExit);
  EXPECT_TRUE(display.messages.empty());
  EXPECT_EQ(shell::QuitFlag, 1);
}

TEST_F(FlowTest, SaveCancelledOrFailedWritesNothingAndStaysUnsaved) {
  RebuildTestPanel();
  display.saveAnswers = {"", Path("missing/x.txt")};
  CpuCommand(shell::kCommandSave);
  CpuCommand(shell::kCommandSave);
  EXPECT_EQ(ResultsSaved, 0);
  EXPECT_EQ(display.messages.size(), 1u);  // the file that cannot be opened
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  EXPECT_EQ(OpenPanels(), 1);
  EXPECT_EQ(shell::QuitFlag, 0);
}

}  // namespace
