/*
 * Checks the interval arithmetic on a fake 10 MHz counter that moves by counterStep at each read,
 * so expected times follow from the number of reads.
 */
#include <gtest/gtest.h>

#include "measure/testing/fake_machine.h"
#include "measure/timer.h"

namespace {

TEST(Timer, EndTimerTwiceMeasuresFromTheSameStart) {
  FakeMachine m;
  FakeMachineScope scope(&m);
  m.counterStep = 25000;  // 2.5 ms at 10 MHz
  StartTimer();
  int64_t start = Timer.StartCount;
  EndTimer();
  EXPECT_DOUBLE_EQ(Timer.ElapsedSeconds, 0.0025);
  EXPECT_EQ(Timer.ElapsedMilliseconds, 2);
  // A second read makes 50000 ticks since the start, 5 ms, not another 2.5 ms.
  EndTimer();
  EXPECT_DOUBLE_EQ(Timer.ElapsedSeconds, 0.005);
  EXPECT_EQ(Timer.StartCount, start);
}

TEST(Timer, MillisecondsTruncateAndStartDefaultsToTheOrigin) {
  FakeMachine m;
  FakeMachineScope scope(&m);
  m.counterStep = 9999;  // 0.9999 ms
  StartTimer();
  EndTimer();
  EXPECT_EQ(Timer.ElapsedMilliseconds, 0);

  Timer.StartCount = 0;  // no StartTimer: measured from the counter's origin
  m.counter = 0;
  m.counterStep = 50000;
  EndTimer();
  EXPECT_DOUBLE_EQ(Timer.ElapsedSeconds, 0.005);
  // This second read finds the counter at 100000 ticks: 10 ms from zero.
  EXPECT_DOUBLE_EQ(SecondsSinceStart(), 0.01);
  EXPECT_DOUBLE_EQ(Timer.ElapsedSeconds, 0.005);  // workers' reads store nothing
}

}  // namespace
