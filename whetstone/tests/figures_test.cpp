/*
 * Checks the pure arithmetic of figures.h with tables of inputs, without running a loop or a
 * thread. Floats are compared exactly, so a changed order of operations or rounding can show up
 * here.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "whetstone/figures.h"

using namespace whetstone;

namespace {

TEST(CalibratedPassesTest, SizesTheRunToTenSeconds) {
  struct Case {
    int32_t passes;
    float seconds;
    int32_t expected;
  } cases[] = {
      {25, 0.3f, 833},                 // trunc(250 / 0.3)
      {1, 0.25f, 40},                  // a first run already over 0.2 s
      {1, 100.0f, 1},                  // at least 1
      {5, 0.0f, 5},                    // nothing measured: unchanged
      {9765625, 0.0001f, 2147483647},  // too many for the counter: the largest it holds
  };
  // The last row asks for about 9.8e11 passes, far above int32_t, so it checks the clamp.
  for (const Case& c : cases)
    EXPECT_EQ(CalibratedPasses(c.passes, c.seconds, 10.0f), c.expected)
        << c.passes << " passes in " << c.seconds << " s";
}

// In the first row 4 passes of 1000000 operations in 0.25 s give 16 million per second; thread 2
// made 2 passes against 4, so it gets 8, and the total is 24.
TEST(RatesOfTest, MainRateFromTimeAndThread2RateFromPasses) {
  struct Case {
    float ops;
    int32_t mainPasses, thread2Passes;
    float seconds;
    LoopRates rates;
  } cases[] = {
      {1000000.0f, 4, 2, 0.25f, {16.0f, 8.0f, 24.0f}},
      {1000000.0f, 4, 0, 0.25f, {16.0f, 0.0f, 16.0f}},  // thread 2 started no pass
      {19200.0f, 5, 5, 0.0f, {0.0f, 0.0f, 0.0f}},       // no time measured
  };
  for (const Case& c : cases) {
    LoopRates r = RatesOf(c.ops, c.mainPasses, c.thread2Passes, c.seconds);
    EXPECT_EQ(r.main, c.rates.main) << c.ops << " " << c.seconds;
    EXPECT_EQ(r.thread2, c.rates.thread2) << c.ops << " " << c.seconds;
    EXPECT_EQ(r.total, c.rates.total) << c.ops << " " << c.seconds;
  }
}

TEST(MwipsOfTest, PassesPerTenSecondsOrZero) {
  EXPECT_EQ(MwipsOf(5915, 0.0f), 0.0f);
  // 1000 passes in 5 s would be 2000 in ten seconds.
  EXPECT_EQ(MwipsOf(1000, 5.0f), 2000.0f);
}

}  // namespace
