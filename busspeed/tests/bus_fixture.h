// Shared pieces of the bus speed test's unit tests: pattern-filled reader buffers, a
// synthetic counter, and program-start state and the fake run services around every test.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "busspeed/driver.h"
#include "busspeed/kernels.h"
#include "busspeed/program.h"
#include "measure/probe.h"
#include "measure/processor.h"
#include "measure/system_description.h"
#include "measure/testing/fake_services.h"
#include "platform/platform.h"
#include "shell/testing/scripted_display.h"

namespace busspeed {

// Fills every table of figures a record writes (all of BusRun.results but SavedPasses) with
// entry(table, test, size), so that each figure read back can be told apart.
inline void FillFigureTables(int32_t (*entry)(int table, int test, int size)) {
  int32_t(*tables[])[kMaxSizes] = {BusRun.results.Part1Rates,
                                   BusRun.results.Part2Rates,
                                   BusRun.results.CalibrateMicroseconds,
                                   BusRun.results.Part1Milliseconds,
                                   BusRun.results.Part1Passes,
                                   BusRun.results.Part2ThreadCount,
                                   BusRun.results.Part2MillisecondsThread1,
                                   BusRun.results.Part2MillisecondsThread2};
  for (int t = 0; t < 8; ++t)
    for (int n = 1; n <= 7; ++n)
      for (int s = 0; s < kMaxSizes; ++s) tables[t][n][s] = entry(t, n, s);
}

// A counter of 10 MHz for the timer: every read on the thread that installed it moves
// it by mainStep ticks; a read on any other thread (a reader) sees the last main-thread
// value plus otherStep, so each reader's time from the common start is otherStep.
class FakeClock {
 public:
  FakeClock(int64_t mainStep, int64_t otherStep) {
    mainStep_ = mainStep;
    otherStep_ = otherStep;
    value_ = 1000000;
    reads_ = 0;
    owner_ = std::this_thread::get_id();
    probe_.calls().counterNow = Now;
    probe_.calls().counterFrequency = [] { return static_cast<int64_t>(10000000); };
  }
  static int64_t MainReads() { return reads_; }

 private:
  static int64_t Now() {
    if (std::this_thread::get_id() == owner_) {
      ++reads_;
      return value_ += mainStep_;
    }
    return value_.load() + otherStep_;
  }
  measure::ProbeReplacement probe_;
  static inline std::atomic<int64_t> value_{0};
  static inline int64_t mainStep_ = 0, otherStep_ = 0, reads_ = 0;
  static inline std::thread::id owner_;
};

// Seconds as ticks of the fake 10 MHz counter, one tick more, so that whole milliseconds
// and microseconds do not sit on the edge of a truncation (0.06 s x 1000 is 59.99...
// in the 32-bit build's extended precision).
// NOLINTNEXTLINE(bugprone-incorrect-roundings): the seconds are never negative
inline int64_t Ticks(double seconds) { return static_cast<int64_t>(seconds * 10000000.0 + 0.5) + 1; }

// Both readers with pattern-filled buffers of the given size plus a guard area of
// zeros behind it, so that a read beyond the size would spoil the accumulator.
class ReaderBuffers {
 public:
  explicit ReaderBuffers(int64_t bytes, int64_t guardBytes = 4096) : words_(bytes / WordBytes) {
    int64_t total = (bytes + guardBytes) / WordBytes;
    for (int k = 1; k <= 2; ++k) {
      Readers[k].buffer = static_cast<DataWord*>(plat::AlignedAlloc(static_cast<size_t>(total * WordBytes), 64));
      std::memset(Readers[k].buffer, 0, static_cast<size_t>(total * WordBytes));
      FillPattern(Readers[k].buffer, words_);
      Readers[k].VectorAccumulator = static_cast<VectorWords*>(plat::AlignedAlloc(sizeof(VectorWords), 16));
      ResetAccumulators(&Readers[k]);
    }
    CurrentWords = static_cast<int32_t>(words_);
  }
  ~ReaderBuffers() {
    for (int k = 1; k <= 2; ++k) {
      plat::AlignedFree(Readers[k].buffer);
      plat::AlignedFree(Readers[k].VectorAccumulator);
      Readers[k] = ReaderContext();
    }
    CurrentWords = 0;
  }
  int64_t words() const { return words_; }

 private:
  int64_t words_;
};

// Program-start state of the bus speed test, a scripted display, a processor with SSE2,
// and the fake run services: memory from the real allocator, pauses counted but not
// slept, the clock standing at FakeServices::kFixedTime.
class BusTest : public ::testing::Test {
 protected:
  // This test's run of the shell: option A, the end of the run and the exit status.
  shell::ShellRun shellRun;
  void SetUp() override {
    services.emplace();
    BusSettings = BusSettingsState();
    BusRun = BusRunState();
    CurrentTest = CurrentWords = Passes = 0;
    ConnectRunEvents();
    std::memset(&measure::ProcessorInfo, 0, sizeof measure::ProcessorInfo);
    measure::ProcessorInfo.HasSSE2 = 1;
    measure::ProcessorInfo.HasSSE = 1;
  }
  void TearDown() override {
    BusSettings = BusSettingsState();
    BusRun = BusRunState();
    CurrentTest = CurrentWords = Passes = 0;
    services.reset();
  }
  // New fake services in place of the current ones, with their counts at zero.
  measure::FakeServices& FreshServices() { return services.emplace(); }
  // The messages shown so far, as "caption|text".
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& m : display.messages) out.push_back(m.caption + "|" + m.text);
    return out;
  }

  shell::ScriptedDisplay display;
  std::optional<measure::FakeServices> services;
};

}  // namespace busspeed
