#include <algorithm>

#include "busspeed/tests/bus_fixture.h"

using namespace busspeed;

namespace {

using DriverTest = BusTest;

TEST_F(DriverTest, AdjustPassesFollowsTheCalibrationRule) {
  struct Case {
    double t;
    int32_t before, after;
    bool ends;
  };
  const Case cases[] = {
      {0.0001, 1, 100, false},                      // far too short: a hundred times more
      {0.02, 1, 2, false},                          // trunc(2.5)
      {0.02, 3, 6, false},     {0.03, 1, 1, true},  // over half the target: trunc(1.67), done
      {0.03, 5, 5, true},      {0.06, 7, 7, true},  // over the target: unchanged
      {0.0005, 1, 100, false},                      // exactly 1 % of the target is not below it
  };
  BusSettings.TargetSeconds = 0.05;
  for (const Case& c : cases) {
    Passes = c.before;
    EXPECT_EQ(AdjustPasses(c.t), c.ends) << "t " << c.t;
    EXPECT_EQ(Passes, c.after) << "t " << c.t;
  }
  Passes = 1000000000;  // a clock that never moves cannot overflow the count
  EXPECT_FALSE(AdjustPasses(0.0));
  EXPECT_EQ(Passes, INT32_MAX);
}

TEST_F(DriverTest, SizeCountFollowsTheMemory) {
  const int32_t cases[][2] = {{2048, 8}, {384, 8}, {383, 7}, {256, 7}, {32, 7}, {31, 6}, {16, 6}};
  for (const auto& c : cases) EXPECT_EQ(SizeCountFor(c[0]), c[1]) << c[0] << " MB";
  // Every size is whole 768-word blocks and whole KB in both word widths.
  for (int s = 0; s < kMaxSizes; ++s) {
    EXPECT_EQ(SizeTable[s] % (768 * 8), 0) << s;
    EXPECT_EQ(SizeWords(s) * WordBytes, SizeTable[s]);
  }
  EXPECT_EQ(SizeTable[6] >> 10, 16380);
  EXPECT_EQ(SizeTable[7] >> 10, 131070);
}

TEST_F(DriverTest, RateArithmetic) {
  EXPECT_EQ(RateOf(0.006144, 1000000, 10, 32, 0.5), 3840);
  EXPECT_EQ(RateOf(1.572864, 3, 2, 1, 0.06), 157);  // part 2, RepeatCount 1: 2 runs in all
  EXPECT_EQ(RateOf(1.0, 1, 1, 1, 0.0), 0);
  EXPECT_EQ(RateOf(1.0e6, 1000000, 1000, 1, 1e-9), INT32_MAX);
}

// Each trial of a calibration and each measurement is one timer start and one end.
TEST_F(DriverTest, Part1CalibratesTimesAndStoresItsEntries) {
  ReaderBuffers buffers(6144);
  FakeClock clock(Ticks(0.06), 0);  // every interval 60 ms: the first trial ends it
  MeasurePart1(BusRun.results, 0, 1);
  EXPECT_EQ(FakeClock::MainReads(), 4);
  EXPECT_EQ(BusRun.results.CalibrateMicroseconds[1][0], 60000);
  EXPECT_EQ(BusRun.results.Part1Passes[1][0], 1);
  EXPECT_EQ(BusRun.results.SavedPasses[1][0], 1);
  EXPECT_EQ(BusRun.results.Part1Milliseconds[1][0], 60);
  EXPECT_EQ(BusRun.results.Part1Rates[1][0], 0);  // 0.006144 x 10 / (32 x 0.06) = 0.032
  MeasurePart1(BusRun.results, 0, 6);
  EXPECT_EQ(BusRun.results.Part1Rates[6][0], 1);  // 1.024
  EXPECT_FALSE(display.panels.empty());
}

TEST_F(DriverTest, ACalibrationThatNeverReachesHalfTheTargetStopsAfterTenTrials) {
  ReaderBuffers buffers(6144);
  BusSettings.RepeatCount = 3;
  FakeClock clock(Ticks(0.02), 0);  // every trial 20 ms: doubles and goes on
  MeasurePart1(BusRun.results, 0, 7);
  EXPECT_EQ(FakeClock::MainReads(), 2 * 10 + 2);
  EXPECT_EQ(BusRun.results.Part1Passes[7][0], 1024);
  EXPECT_EQ(BusRun.results.CalibrateMicroseconds[7][0], 20000);
  // 0.006144 x 1024 x 3 / (1 x 0.02)
  EXPECT_EQ(BusRun.results.Part1Rates[7][0], 943);
  EXPECT_EQ(Readers[1].VectorAccumulator->word[0], kVectorPattern);
}

TEST_F(DriverTest, Part2AddsBothReadersBytesOverTheLaterFinish) {
  ReaderBuffers buffers(1572864);
  BusSettings.RepeatCount = 1;
  BusRun.results.SavedPasses[6][5] = 3;
  FakeClock clock(Ticks(0.001), Ticks(0.06));  // each reader ends 60 ms after the start
  MeasurePart2(BusRun.results, 5, 6);
  EXPECT_EQ(BusRun.results.Part2Rates[6][5], 157);  // 1.572864 x 3 x 2 / (1 x 0.06)
  EXPECT_EQ(BusRun.results.Part2ThreadCount[6][5], 1);
  EXPECT_EQ(BusRun.results.Part2MillisecondsThread1[6][5], 60);
  EXPECT_EQ(BusRun.results.Part2MillisecondsThread2[6][5], 60);
  EXPECT_EQ(Readers[1].WordAccumulator, kFillPattern);
  EXPECT_EQ(Readers[2].WordAccumulator, kFillPattern);
  EXPECT_EQ(CurrentTest, 6);
}

TEST_F(DriverTest, Part2ReadersReadTheirOwnBuffersWithPart1sPassCount) {
  ReaderBuffers buffers(6144);
  BusRun.results.SavedPasses[1][0] = 2;
  Readers[2].buffer[0] = 0;                      // only reader 2 reads this
  FakeClock clock(Ticks(0.0001), Ticks(0.001));  // each reader ends 1 ms after the start
  MeasurePart2(BusRun.results, 0, 1);
  EXPECT_EQ(Passes, 2);
  EXPECT_EQ(Readers[1].WordAccumulator, kFillPattern);
  EXPECT_EQ(Readers[2].WordAccumulator, 0u);
  EXPECT_EQ(BusRun.results.Part2ThreadCount[1][0], 10);
  EXPECT_EQ(BusRun.results.Part2Rates[1][0], 7);  // 0.006144 x 2 x 20 / (32 x 0.001) = 7.68
}

// The done signals are waited for 1 ms only, far less than the readers take: the
// measurement still ends only after both readers have, so their times are complete
// and their buffers can be freed at once.
TEST_F(DriverTest, ReadersOutlastingTheWaitAreWaitedForBeforeAnythingIsReleased) {
  {
    ReaderBuffers buffers(1572864);
    services->SetWaitLimit(1);
    BusSettings.RepeatCount = 1;
    BusRun.results.SavedPasses[6][5] = 2000;  // about 100 ms of reading per reader
    int64_t start = plat::CounterNow();
    MeasurePart2(BusRun.results, 5, 6);
    double took = static_cast<double>(plat::CounterNow() - start) / plat::CounterFrequency();
    int32_t slower =
        std::max(BusRun.results.Part2MillisecondsThread1[6][5], BusRun.results.Part2MillisecondsThread2[6][5]);
    EXPECT_GT(slower, 5);
    EXPECT_LE(slower, static_cast<int32_t>(took * 1000) + 1);
    EXPECT_GE(took * 1000, BusRun.results.Part2MillisecondsThread1[6][5]);
    EXPECT_GE(took * 1000, BusRun.results.Part2MillisecondsThread2[6][5]);
    EXPECT_EQ(Readers[1].WordAccumulator, kFillPattern);
    EXPECT_EQ(Readers[2].WordAccumulator, kFillPattern);
  }  // buffers freed here: no reader may still be reading them
}

}  // namespace
