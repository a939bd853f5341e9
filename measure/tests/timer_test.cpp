/*
 * Runs the interval timer on a fake counter that moves by counterStep at each read, so the
 * expected times are exact. The timer state is global and outlives each test, so a test sets its
 * own start.
 */
#include <gtest/gtest.h>

#include "measure/testing/fake_machine.h"
#include "measure/timer.h"

namespace {

TEST(Timer, EndTimerTwiceMeasuresFromTheSameStart) {
  measure::FakeMachine m;
  measure::FakeMachineScope scope(&m);
  m.counterStep = 25000;  // 2.5 ms at 10 MHz
  measure::StartTimer();
  int64_t start = measure::Timer.startCount;
  measure::EndTimer();
  EXPECT_DOUBLE_EQ(measure::Timer.elapsedSeconds, 0.0025);
  // 2.5 ms is cut to 2, not rounded to 3.
  EXPECT_EQ(measure::Timer.elapsedMilliseconds, 2);
  measure::EndTimer();
  EXPECT_DOUBLE_EQ(measure::Timer.elapsedSeconds, 0.005);
  EXPECT_EQ(measure::Timer.startCount, start);
}

TEST(Timer, MillisecondsTruncateAndStartDefaultsToTheOrigin) {
  measure::FakeMachine m;
  measure::FakeMachineScope scope(&m);
  m.counterStep = 9999;  // 0.9999 ms
  measure::StartTimer();
  measure::EndTimer();
  EXPECT_EQ(measure::Timer.elapsedMilliseconds, 0);

  measure::Timer.startCount = 0;  // no StartTimer: measured from the counter's origin
  m.counter = 0;
  m.counterStep = 50000;
  // The read returns 50000, 5 ms from zero; the next one returns 100000, hence 0.01 s below.
  measure::EndTimer();
  EXPECT_DOUBLE_EQ(measure::Timer.elapsedSeconds, 0.005);
  EXPECT_DOUBLE_EQ(measure::SecondsSinceStart(), 0.01);
  EXPECT_DOUBLE_EQ(measure::Timer.elapsedSeconds, 0.005);  // workers' reads store nothing
}

}  // namespace
