#include <gtest/gtest.h>

#include "measure/testing/fake_machine.h"
#include "measure/timer.h"

namespace {

TEST(Timer, EndTimerTwiceMeasuresFromTheSameStart) {
  FakeMachine m;
  FakeMachineScope scope(&m);
  m.counterStep = 25000;  // 2.5 ms at 10 MHz
  StartTimer();
  int64_t start = Timer.startCount;
  EndTimer();
  EXPECT_DOUBLE_EQ(Timer.elapsedSeconds, 0.0025);
  EXPECT_EQ(Timer.elapsedMilliseconds, 2);
  EndTimer();
  EXPECT_DOUBLE_EQ(Timer.elapsedSeconds, 0.005);
  EXPECT_EQ(Timer.startCount, start);
}

TEST(Timer, MillisecondsTruncateAndStartDefaultsToTheOrigin) {
  FakeMachine m;
  FakeMachineScope scope(&m);
  m.counterStep = 9999;  // 0.9999 ms
  StartTimer();
  EndTimer();
  EXPECT_EQ(Timer.elapsedMilliseconds, 0);

  Timer.startCount = 0;  // no StartTimer: measured from the counter's origin
  m.counter = 0;
  m.counterStep = 50000;
  EndTimer();
  EXPECT_DOUBLE_EQ(Timer.elapsedSeconds, 0.005);
  EXPECT_DOUBLE_EQ(SecondsSinceStart(), 0.01);
  EXPECT_DOUBLE_EQ(Timer.elapsedSeconds, 0.005);  // workers' reads store nothing
}

}  // namespace
