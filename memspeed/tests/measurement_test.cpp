// Calibration, single and two-thread measurement, MB/s arithmetic and the timer check.
#include <gtest/gtest.h>

#include <vector>

#include "measure/testing/fake_machine.h"
#include "measure/testing/fake_services.h"
#include "memspeed/index_array.h"
#include "memspeed/measurement.h"
#include "platform/platform.h"

using namespace memspeed;

namespace {

// Checks how a sweep is sized, timed and turned into MB/s, first on a fake counter and then with
// two worker threads. TimedKernel reads the sweep from Slot1 and advances the counter of the
// machine set here, so steps, repeats and call counts can be worked out by hand. The pair tests
// skip calibration: they write a TestSettings entry, put their own kernels into Tests where they
// need to count calls, and read the outcome from Slot1, Slot2 and ResultTables. Tests is shared by
// the whole program, so replaced kernels are put back.
measure::FakeMachine* machine = nullptr;
int64_t ticksPerWord = 0;
std::vector<int32_t> endsSeen, startsSeen;

// A kernel whose call takes ticksPerWord counter ticks per word it sweeps.
void TimedKernel() {
  endsSeen.push_back(Slot1.End);
  startsSeen.push_back(Slot1.Start);
  machine->counter += ticksPerWord * Slot1.Repeat * (Slot1.End - Slot1.Start);
}

class FakeTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.SetTypicalFacts();
    fake.counterStep = 0;  // time passes only inside TimedKernel
    fake.frequency = 1000000000;
    machine = &fake;
    endsSeen.clear();
    startsSeen.clear();
    TimingDetails = 0;
    // Saved before the assertion below, because TearDown runs even when SetUp fails and would
    // otherwise restore an unset entry.
    saved = Tests[1];
    ASSERT_TRUE(AllocateIndexArray(7));
  }
  void TearDown() override {
    Tests[1] = saved;
    FreeIndexArray();
    machine = nullptr;
  }
  measure::FakeMachine fake;
  // Declared after fake, so it is destroyed first and never outlives the machine it points to.
  measure::FakeMachineScope scope{&fake};
  TestInfo saved;
};

// For size 3 at 300 ticks a word, 12,288 words take 3,686,400 ticks and 18,432 take 5,529,600, so
// the last step under the limit, 12,288, is kept. For size 6, 192 units would not divide its 2,048
// units evenly, while 128 go in 16 times. For size 0 at 400 ticks, a sweep takes 614,400, so 8
// repeats stay under 5,000,000 and 9 would pass it.
TEST_F(FakeTimerTest, CalibrationPaths) {
  // 1% of the minimum time is 5,000,000 ticks at this frequency.
  struct Case {
    const char* what;
    int size;
    int64_t ticks;
    int32_t step, end, repeat, wordsPerCall;
  } cases[] = {
      {"third growth pass over 1%: 2 steps, 8 units", 3, 300, 12288, 12288, 1, 12288},
      {"first pass over 1%: falls back to End", 3, 1000, 6144, 6144, 1, 6144},
      {"3 steps of 64 units: 192 units down to 128", 6, 15, 196608, 196608, 1, 196608},
      {"whole size short, first try long enough", 0, 400, 0, 1536, 8, 1536},
      {"whole size short, second try long enough", 0, 100, 0, 1536, 32, 1536},
      {"whole size always short: capped", 0, 1, 0, 1536, 1000, 1536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ticksPerWord = c.ticks;
    // Clears what the previous case left, so the expected values can come only from this
    // calibration.
    Slot1 = SweepState();
    Calibrate(c.size, TimedKernel);
    EXPECT_EQ(0, Slot1.Start);
    EXPECT_EQ(c.step, Slot1.Step);
    EXPECT_EQ(c.end, Slot1.End);
    EXPECT_EQ(c.repeat, Slot1.Repeat);
    EXPECT_EQ(c.wordsPerCall, Slot1.WordsPerCall);
  }
}

TEST_F(FakeTimerTest, GrowthPassesSweepFromWordZero) {
  ticksPerWord = 300;
  Calibrate(3, TimedKernel);
  // The pass that goes over the limit is still swept, so 18432 appears here although the step kept
  // is 12288.
  EXPECT_EQ((std::vector<int32_t>{6144, 12288, 18432}), endsSeen);
  EXPECT_EQ((std::vector<int32_t>{0, 0, 0}), startsSeen);
}

TEST_F(FakeTimerTest, SingleMeasurementCountsCallsAndWrapsAround) {
  // Size 1 (6,144 words), calibrated to one unit a call: 1,536 x 1,000 ticks a call.
  Tests[1].first = TimedKernel;
  ticksPerWord = 4000;
  double mbps = MeasureSingle(1, 1, 1);
  const SweepSettings& s = TestSettings[1][1];
  EXPECT_EQ(1536, s.Step);
  EXPECT_EQ(1, s.Repeat);
  // 0.5 s at 6,144,000 ticks a call: 82 calls reach it.
  EXPECT_EQ(82, s.Calls);
  double seconds = 82 * 6144000 / 1e9;
  // 4 bytes x 82 x 1,536 words is 503,808 bytes in 0.503808 s, exactly 1 MB/s.
  EXPECT_DOUBLE_EQ(4.0 * 82 * 1536 / seconds * 0.000001, mbps);
  EXPECT_DOUBLE_EQ(mbps, ResultTables.MBytesPerSecond[1][1]);
  EXPECT_DOUBLE_EQ(seconds * 1000, ResultTables.CounterMilliseconds[1][1]);
  // Calls after calibration start at 0 and step through the size: 0, 1536, 3072, 4608, 0...
  std::vector<int32_t> starts(startsSeen.end() - 82, startsSeen.end());
  for (int c = 0; c < 82; ++c) ASSERT_EQ((c % 4) * 1536, starts[c]) << c;
  // The real millisecond clock saw no time pass: the clocks disagree.
  EXPECT_EQ(1, TimingDetails);
}

TEST(MBytesPerSecondFigure, HundredCallsOf6144WordsInHalfASecond) {
  EXPECT_NEAR(4.9152, MBytesPerSecond(100.0 * 1 * 6144, 0.5), 1e-12);
}

// Against 500 ms, differences of 40 and 45 ms are accepted and 60 ms is flagged in both
// directions, as is a clock that did not move.
TEST(TimerCheck, SetsTimingDetailsOnlyWhenClocksDisagree) {
  struct Case {
    uint32_t ms;
    double seconds;
    int flag;
  } cases[] = {{500, 0.5, 0}, {460, 0.5, 0}, {545, 0.5, 0}, {440, 0.5, 1}, {560, 0.5, 1}, {0, 0.5, 1}, {0, 3.0, 1}};
  for (const Case& c : cases) {
    TimingDetails = 0;
    CheckTimers(c.ms, c.seconds);
    EXPECT_EQ(c.flag, TimingDetails) << c.ms << " ms against " << c.seconds << " s";
  }
  TimingDetails = 0;
}

// Two-thread measurement on the real clock, with kernels that count their own calls.
int calls1 = 0, calls2 = 0;
std::vector<int32_t> starts2;
void CountingKernel1() { ++calls1; }
// Only the second worker touches calls2 and starts2, and the test reads them after MeasurePair
// returns, so they need no lock.
void CountingKernel2() {
  ++calls2;
  starts2.push_back(Slot2.Start);
}

TEST(PairMeasurement, EachWorkerMakesTheSingleThreadCallsAndWraps) {
  ASSERT_TRUE(AllocateIndexArray(6));
  TestInfo saved = Tests[5];
  Tests[5].first = CountingKernel1;
  Tests[5].second = CountingKernel2;
  // Pair test 5 takes the settings of single test 1. Being set by hand, they add no calibration
  // calls to the 37 counted.
  TestSettings[1][1] = SweepSettings{0, 1536, 1536, 1, 1536, 37};
  PairResult r = MeasurePair(5, 1, 5);
  // Restored before the checks, since a failed ASSERT leaves the test at once and would keep the
  // counting kernels in Tests.
  Tests[5] = saved;
  FreeIndexArray();
  EXPECT_EQ(37, calls1);
  EXPECT_EQ(37, calls2);
  ASSERT_EQ(37u, starts2.size());
  for (int c = 0; c < 37; ++c) ASSERT_EQ((c % 4) * 1536, starts2[c]) << c;
  EXPECT_GT(Slot1.Seconds, 0.0);
  EXPECT_GT(Slot2.Seconds, 0.0);
  EXPECT_DOUBLE_EQ(4.0 * 37 * 1536 / Slot1.Seconds * 0.000001, r.first);
  EXPECT_DOUBLE_EQ(r.first, ResultTables.MBytesPerSecond[1][5]);
  EXPECT_DOUBLE_EQ(r.second, ResultTables.MBytesPerSecond[1][6]);
  EXPECT_DOUBLE_EQ(Slot2.Seconds * 1000, ResultTables.CounterMilliseconds[1][6]);
}

TEST(PairMeasurement, RealKernelsShareTheArrayAndKeepItValid) {
  ASSERT_TRUE(AllocateIndexArray(6));
  // Steps of 3,072 words cross the 24,576 words of size 2 in 8 calls, so 200 calls make 25 full
  // passes for each worker.
  TestSettings[4][2] = SweepSettings{0, 3072, 3072, 1, 3072, 200};
  PairResult r = MeasurePair(8, 2, 11);
  const int32_t words = DataSizes[2].words;
  for (int32_t p = 0; p < words; ++p) ASSERT_TRUE(IndexArray[p] >= 0 && IndexArray[p] < words) << p;
  FreeIndexArray();
  EXPECT_GT(r.first, 0.0);
  EXPECT_GT(r.second, 0.0);
}

}  // namespace

// Workers slower than the gate limit: the measurement must wait for them to finish.
int slowCalls1 = 0, slowCalls2 = 0;
bool sweeping = false;
void SlowKernel1() {
  sweeping = true;
  plat::SleepMilliseconds(30);
  // Counted after the sleep, so a call still in progress when MeasurePair returns leaves the count
  // short.
  ++slowCalls1;
}
void SlowKernel2() {
  plat::SleepMilliseconds(30);
  ++slowCalls2;
}

TEST(PairMeasurement, GateTimeoutWaitsForTheWorkersBeforeReturning) {
  measure::FakeServices services;
  ASSERT_TRUE(AllocateIndexArray(6));
  TestInfo saved = Tests[6];
  Tests[6].first = SlowKernel1;
  Tests[6].second = SlowKernel2;
  // Each worker needs about 120 ms for its 4 calls of 30 ms, so a 5 ms limit runs out long before
  // they finish.
  services.SetWaitLimit(5);
  TestSettings[2][0] = SweepSettings{0, 1536, 0, 1, 1536, 4};
  PairResult r = MeasurePair(6, 0, 7);
  bool complete = slowCalls1 == 4 && slowCalls2 == 4;  // read at once, before anything else
  Tests[6] = saved;
  FreeIndexArray();
  EXPECT_TRUE(sweeping);
  EXPECT_TRUE(complete);
  // The four sleeps come to 120 ms; checking for 100 leaves room for timer granularity.
  EXPECT_GE(Slot1.Seconds, 0.1);
  EXPECT_DOUBLE_EQ(4.0 * 4 * 1536 / Slot2.Seconds * 0.000001, r.second);
}
