// A synthetic machine, a scripted display, the fake run services and fixed figures for
// whole test runs, and the record those figures give.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "measure/build_info.h"
#include "measure/system_description.h"
#include "measure/testing/fake_machine.h"
#include "measure/testing/fake_services.h"
#include "measure/testing/run_log_reading.h"
#include "memspeed/driver.h"
#include "memspeed/index_array.h"
#include "memspeed/panel.h"
#include "memspeed/program.h"
#include "memspeed/results_file.h"
#include "shell/testing/scripted_display.h"

// The tests on this fixture use the program's names as the program does.
using namespace memspeed;

class MemoryRunFixture : public ::testing::Test {
 protected:
  // This test's run of the shell: option A, the end of the run and the exit status.
  shell::ShellRun shellRun;
  // The MB/s figure a column gets at a size: column x 1000 + size + 1, unless the
  // override returns one of its own (0 or more).
  static double Figure(int column, int size) {
    if (figureOverride) {
      double f = figureOverride(column, size);
      if (f >= 0) return f;
    }
    return column * 1000.0 + size + 1;
  }
  static double CounterMs(int column, int size) { return column * 100.0 + size; }
  static uint32_t ClockMs(int column, int size) { return static_cast<uint32_t>(column * 100 + size + 50); }

  static std::string Figures(int column, int sizes) {
    std::string s;
    char text[64];
    for (int i = 0; i < sizes; ++i) {
      std::snprintf(text, sizeof text, "%8.0f", Figure(column, i));
      s += text;
    }
    return s;
  }
  static std::string CounterTimes(int column, int sizes) {
    std::string s;
    char text[64];
    for (int i = 0; i < sizes; ++i) {
      std::snprintf(text, sizeof text, "%8.0f", CounterMs(column, i));
      s += text;
    }
    return s;
  }
  static std::string ClockTimes(int column, int sizes) {
    std::string s;
    char text[64];
    for (int i = 0; i < sizes; ++i) {
      std::snprintf(text, sizeof text, "%8d", static_cast<int>(ClockMs(column, i)));
      s += text;
    }
    return s;
  }
  static std::string DateText() {
    time_t t = measure::FakeServices::kFixedTime;
    return std::ctime(&t);
  }

  static void Store(int column, int size) {
    ResultTables.MBytesPerSecond[size][column] = Figure(column, size);
    ResultTables.CounterMilliseconds[size][column] = CounterMs(column, size);
    ResultTables.ClockMilliseconds[size][column] = ClockMs(column, size);
  }
  static void AfterMeasurement(int test, int size) {
    ++measurements;
    if (test == cancelAt.test && size == cancelAt.size) current->display.escapeState = releaseOnCancel ? 0 : 1;
  }
  static double FakeSingle(int test, int size, int column) {
    EXPECT_EQ(test, column);
    EXPECT_NE(nullptr, IndexArray);
    Store(column, size);
    AfterMeasurement(test, size);
    return Figure(column, size);
  }
  static PairResult FakePair(int test, int size, int column) {
    EXPECT_EQ(5 + 2 * (test - 5), column);
    Store(column, size);
    Store(column + 1, size);
    AfterMeasurement(test, size);
    return PairResult{Figure(column, size), Figure(column + 1, size)};
  }

  // The program's run on the fixed figures, into plan.resultsFile; the array's memory
  // is refused while failAllocation is set.
  int RunMemoryTests() {
    services.failFromBlock = failAllocation ? 1 : 0;
    return memspeed::RunMemoryTests(plan);
  }
  // The main window's commands and the auto-run flow with that run.
  static shell::Next Command(int command) { return RunCommand(command, current->plan); }
  static shell::Next BeforeLoop() { return AutoRunBeforeLoop(current->plan); }

  static void ResetState() {
    FreeIndexArray();
    TimingDetails = 0;
    MemRun = MemRunState();
    EscapeStateAtStart = 0;
    TestPanel = nullptr;
    RunningLog = nullptr;
  }

  void SetUp() override {
    ResetState();
    current = this;
    figureOverride = nullptr;
    cancelAt = {0, 0};
    releaseOnCancel = false;
    failAllocation = false;
    measurements = 0;
    fake.SetTypicalFacts();
    plan.measureSingle = FakeSingle;
    plan.measurePair = FakePair;
  }
  void TearDown() override {
    ResetState();
    current = nullptr;
  }

  // The report the fixed figures give, with sizes figures a row and the runtime
  // tables when asked for.
  static std::string Report(int sizes, bool tables) {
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
    for (int line = 0; line < measure::kDescriptionLines; ++line)
      s += std::string(measure::SystemDescription.Lines[line]) + "\n";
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

  // A results file as the program wrote it (text mode: the Windows builds write CR LF
  // line ends).
  static std::string ReadAll(const char* path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Installed memory of the synthetic machine, described as at start-up.
  void InstallMemory(int mb) {
    fake.facts.totalPhysical = static_cast<uint64_t>(mb) << 20;
    measure::DescribeSystem();
  }

  struct Point {
    int test, size;
  };
  static inline MemoryRunFixture* current = nullptr;
  static inline double (*figureOverride)(int column, int size) = nullptr;
  static inline Point cancelAt{0, 0};
  static inline bool releaseOnCancel = false;
  static inline bool failAllocation = false;
  static inline int measurements = 0;

  measure::FakeMachine fake;
  measure::FakeMachineScope scope{&fake};
  measure::FakeServices services;  // pauses counted, not slept; the clock at kFixedTime
  shell::ScriptedDisplay display;
  RunPlan plan;  // the fake measurements and the results file of the test
};

// For tests whose runs append to a results file of the test's own: the file is
// removed before and after each test.
class FileRunFixture : public MemoryRunFixture {
 protected:
  static constexpr const char* kFile = "memspeed_test_record.txt";
  void SetUp() override {
    MemoryRunFixture::SetUp();
    std::remove(kFile);
    std::remove(measure::kRunLogName);
    plan.resultsFile = kFile;
  }
  void TearDown() override {
    std::remove(kFile);
    std::remove(measure::kRunLogName);
    MemoryRunFixture::TearDown();
  }
  // The record's end as the display is told it, for a run that stopped short.
  static std::string Incomplete(int held) {
    return "Run interrupted: the record in " + measure::AbsolutePath(kFile) + " is incomplete (" +
           std::to_string(held) + " of 48 figures)";
  }
  measure::ScopedEnvironment runLogOn{"SUITE_RUN_LOG", nullptr};  // whatever the caller's is
  measure::RecordEndLines ends;
};
