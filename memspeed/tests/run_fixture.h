// A synthetic machine, a scripted display and fixed figures for whole test runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "measure/system_description.h"
#include "measure/testing/fake_machine.h"
#include "memspeed/driver.h"
#include "memspeed/index_array.h"
#include "memspeed/panel.h"
#include "memspeed/program.h"
#include "memspeed/results_file.h"
#include "shell/testing/scripted_display.h"

class MemoryRunFixture : public ::testing::Test {
 protected:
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
    time_t t = kNow;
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
  static bool Allocate(int sizeCount) { return failAllocation ? false : AllocateIndexArray(sizeCount); }
  static void Pause(uint32_t ms) { current->pauses.push_back(ms); }
  static time_t Now() { return kNow; }

  static void ResetState() {
    ResetRunHooks();
    FreeIndexArray();
    TimingDetails = 0;
    ResultsAvailable = 0;
    TestsRunning = 0;
    TestNumber = 0;
    RowNumber = 0;
    EscapeStateAtStart = 0;
    std::memset(RowTexts, 0, sizeof RowTexts);
    std::memset(TestLabels, 0, sizeof TestLabels);
    TestPanel = nullptr;
    RunningLog = nullptr;
    shell::QuitFlag = 0;
    shell::AutoRunOption = 0;
    shell::ExitStatus = 0;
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
    RunHooks.measureSingle = FakeSingle;
    RunHooks.measurePair = FakePair;
    RunHooks.allocateArray = Allocate;
    RunHooks.pause = Pause;
    RunHooks.now = Now;
  }
  void TearDown() override {
    ResetState();
    current = nullptr;
  }

  // Installed memory of the synthetic machine, described as at start-up.
  void InstallMemory(int mb) {
    fake.facts.totalPhysical = static_cast<uint64_t>(mb) << 20;
    DescribeSystem();
  }

  static constexpr time_t kNow = 1700000000;
  struct Point {
    int test, size;
  };
  static inline MemoryRunFixture* current = nullptr;
  static inline double (*figureOverride)(int column, int size) = nullptr;
  static inline Point cancelAt{0, 0};
  static inline bool releaseOnCancel = false;
  static inline bool failAllocation = false;
  static inline int measurements = 0;

  FakeMachine fake;
  FakeMachineScope scope{&fake};
  shell::ScriptedDisplay display;
  std::vector<uint32_t> pauses;
};
