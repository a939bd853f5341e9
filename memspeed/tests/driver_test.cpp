// The whole run on fixed figures: the results file text, the panel rows, the pauses,
// the three early ends, and reports appended run after run.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "measure/build_info.h"
#include "measure/system_description.h"
#include "measure/testing/fake_machine.h"
#include "memspeed/driver.h"
#include "memspeed/index_array.h"
#include "memspeed/panel.h"
#include "memspeed/program.h"
#include "memspeed/results_file.h"
#include "platform/interrupt.h"
#include "run_fixture.h"
#include "shell/testing/scripted_display.h"

namespace {

const char* kFile = "memspeed_run_test.txt";

std::string ReadAll(const char* path) {
  std::ifstream in(path);  // text mode: the Windows builds write CR LF line ends
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class RunTest : public MemoryRunFixture {
 protected:
  void SetUp() override {
    MemoryRunFixture::SetUp();
    std::remove(kFile);
    RunHooks.resultsFile = kFile;
  }
  void TearDown() override {
    std::remove(kFile);
    MemoryRunFixture::TearDown();
  }

  // The report the fixed figures give, with sizes figures a row and the runtime
  // tables when asked for.
  std::string Report(int sizes, bool tables) const {
    std::string date = DateText();
    std::string s;
    s += "\n #####################################################################\n";
    s += std::string("  Kestrum Write/Read Test ") + VersionText() + " " + date + " \n";
    s += std::string(BuildBanner()) + "\n\n";
    s += " The program uses the same code for serial and random use via a complex\n"
         " indexing structure and comprises Read (RD) and Read/Write (RW) tests.\n"
         " They are run to use data from L1 cache, L2 cache and RAM, firstly as a\n"
         " single thread and secondly using two threads.\n\n"
         "               ------------------ MBytes Per Second At --------------------\n"
         "               6 KB   24 KB   96 KB  384 KB  768 KB 1536 KB   12 MB   96 MB\n"
         " 1 Thread\n";
    const char* single[] = {" Serial RD ", " Serial RW ", " Random RD ", " Random RW "};
    for (int t = 1; t <= 4; ++t) s += single[t - 1] + Figures(t, sizes) + "\n";
    s += "\n 2 Threads\n";
    const char* pairs[] = {" Serial RD", " Serial RW", " Random RD", " Random RW"};
    for (int t = 5; t <= 8; ++t) {
      int column = 5 + 2 * (t - 5);
      s += pairs[t - 5] + std::string("1") + Figures(column, sizes) + "\n";
      s += pairs[t - 5] + std::string("2") + Figures(column + 1, sizes) + "\n";
      if (t < 8) s += "\n";
    }
    s += "\n                     End of test " + date + "\n";
    s += "           For approximate speed in MIPS divide MBytes/Second by 3.2\n\n";
    for (int line = 0; line < kDescriptionLines; ++line) s += std::string(SystemDescription.Lines[line]) + "\n";
    s += "\n";
    if (tables) {
      const char* labels[] = {" Serial RD ", " Serial WR ", " Random RD ", " Random RW ", " Serial RD1", " Serial RD2",
                              " Serial RW1", " Serial RW2", " Random RD1", " Random RD2", " Random RW1", " Random RW2"};
      s += " Runtime Milliseconds QueryPerformanceCounter\n";
      for (int c = 1; c <= 12; ++c) s += labels[c - 1] + CounterTimes(c, sizes) + "\n";
      s += " Runtime Milliseconds timeGetTime\n";
      for (int c = 1; c <= 12; ++c) s += labels[c - 1] + ClockTimes(c, sizes) + "\n";
      s += "\n";
    }
    return s;
  }
};

TEST_F(RunTest, SixSizesWithoutRuntimeTables) {
  InstallMemory(31);
  EXPECT_EQ(1, RunMemoryTests());
  EXPECT_EQ(6, SizeCount);
  EXPECT_EQ(Report(6, false), ReadAll(kFile));
  EXPECT_EQ(0, shell::QuitFlag);
  EXPECT_EQ(0, TestsRunning);
  EXPECT_EQ(nullptr, IndexArray);
  EXPECT_EQ(std::vector<uint32_t>(8, 500), pauses);
}

TEST_F(RunTest, EightSizesWithRuntimeTables) {
  InstallMemory(2048);
  TimingDetails = 1;
  EXPECT_EQ(1, RunMemoryTests());
  std::string text = ReadAll(kFile);
  EXPECT_EQ(Report(8, true), text);
  EXPECT_NE(std::string::npos, text.find("\n Serial WR      200     201     202"));
}

TEST_F(RunTest, FigureFormatting) {
  InstallMemory(31);
  figureOverride = [](int column, int size) {
    const double figures[] = {4.9152, 12345.6, 123456789.0, 0.4, 99999999.6, 7};
    return column == 1 ? figures[size] : -1.0;
  };
  RunMemoryTests();
  std::string text = ReadAll(kFile);
  std::string row = std::string("\n Serial RD ") + "       5" + "   12346" + "123456789" + "       0" + "100000000" +
                    "       7" + "\n";
  EXPECT_NE(std::string::npos, text.find(row)) << text;
  EXPECT_EQ(Report(6, false), text);  // the report itself uses the same figures
}

TEST_F(RunTest, PanelRowsHoldTotalsOfBothThreads) {
  InstallMemory(31);
  RunMemoryTests();
  EXPECT_EQ(8, RowNumber);
  EXPECT_EQ(" Ser RD\t    1001\t    1002\t    1003\t    1004\t    1005\t    1006", std::string(RowTexts[1]));
  // Row 5: columns 5 and 6 added.
  EXPECT_EQ(" Ser RD\t   11002\t   11004\t   11006\t   11008\t   11010\t   11012", std::string(RowTexts[5]));
}

TEST_F(RunTest, ThreeRunsAppendThreeReports) {
  InstallMemory(31);
  {
    FILE* f = std::fopen(kFile, "w");
    std::fputs("earlier results\n", f);
    std::fclose(f);
  }
  for (int run = 0; run < 3; ++run) EXPECT_EQ(1, RunMemoryTests());
  std::string one = Report(6, false);
  EXPECT_EQ("earlier results\n" + one + one + one, ReadAll(kFile));
}

TEST_F(RunTest, EscapeCancelsBetweenMeasurements) {
  InstallMemory(31);
  cancelAt = {3, 2};  // Escape seen after test 3 at size 2
  EXPECT_EQ(0, RunMemoryTests());
  std::string text = ReadAll(kFile);
  std::string want = Report(6, false);
  want = want.substr(0, want.find(" Random RD ")) + " Random RD " + Figures(3, 3) + "\n\n\n";
  EXPECT_EQ(want, text);
  EXPECT_EQ(1, shell::QuitFlag);
  EXPECT_EQ(nullptr, IndexArray);
  EXPECT_NE(nullptr, RunningLog);  // the log stays; the program ends
  EXPECT_EQ(1, shell::ExitStatus);
}

// A press made before the run (on the idle panel, or to close a menu) leaves the
// "pressed since" bit set; the run clears it as it starts and measures to the end.
TEST_F(RunTest, EscapePressedBeforeTheRunDoesNotCancelIt) {
  InstallMemory(31);
  MemoryAfterOptions();  // start-up reads the key state while Escape is up
  display.escapeState = 1;
  EXPECT_EQ(1, RunMemoryTests());
  EXPECT_EQ(Report(6, false), ReadAll(kFile));
  EXPECT_EQ(0, shell::QuitFlag);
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
  EXPECT_EQ(1, shell::QuitFlag);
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
}

TEST_F(RunTest, CancelUnderAutoRunFailsTheProcess) {
  InstallMemory(31);
  shell::AutoRunOption = 1;
  cancelAt = {1, 0};
  EXPECT_EQ(0, RunMemoryTests());
  EXPECT_EQ(1, shell::ExitStatus);
  EXPECT_EQ(1, shell::QuitFlag);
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
    shell::QuitFlag = 0;
    shell::ExitStatus = 0;
    shell::AutoRunOption = c.autoRun;
    RunHooks.resultsFile = c.badFile ? "no-such-directory/Vimbrel.txt" : kFile;
    failAllocation = !c.badFile;
    EXPECT_EQ(0, RunMemoryTests());
    EXPECT_EQ(1, shell::QuitFlag);
    EXPECT_EQ(1, shell::ExitStatus);  // in every mode
    if (c.text) {
      ASSERT_EQ(1u, display.messages.size());
      EXPECT_EQ(c.text, display.messages[0].text);
      EXPECT_EQ(c.caption, display.messages[0].caption);
      EXPECT_EQ(unsigned(shell::kMbIconWarning), display.messages[0].style);
    } else {
      EXPECT_TRUE(display.messages.empty());
    }
    EXPECT_EQ(0, measurements);
    EXPECT_TRUE(display.panels.empty());
    if (c.badFile) {
      EXPECT_FALSE(std::ifstream(kFile).good());
    } else {
      std::string header = Report(6, false);
      header = header.substr(0, header.find(" 1 Thread\n") + 10);
      EXPECT_EQ(header + " Cannot allocate memory\n\n", ReadAll(kFile));
    }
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
    shell::QuitFlag = 0;
    shell::ExitStatus = 0;
    shell::AutoRunOption = autoRun;
    RunHooks.measurePair = [](int, int, int) {
      PairResult failed{0.0, 0.0};
      failed.failure = "Cannot start a thread";
      return failed;
    };
    EXPECT_EQ(0, RunMemoryTests());
    std::string want = Report(6, false);
    want = want.substr(0, want.find(" Serial RD1") + 11) + "\n\n Cannot start a thread\n\n";
    EXPECT_EQ(want, ReadAll(kFile));
    EXPECT_EQ(1, shell::QuitFlag);
    EXPECT_EQ(1, shell::ExitStatus);
    EXPECT_EQ(nullptr, IndexArray);
    EXPECT_EQ(0, TestsRunning);
    ASSERT_EQ(autoRun ? 0u : 1u, display.messages.size());
    if (!autoRun) {
      EXPECT_EQ(" Cannot start a thread", display.messages[0].text);
    }
  }
}

}  // namespace
