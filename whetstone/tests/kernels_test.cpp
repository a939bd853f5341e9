#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "whetstone/kernels.h"

using namespace whetstone;

namespace {

std::string Text(double v) {
  char buffer[64];
  snprintf(buffer, sizeof buffer, "%24.17f", v);
  return buffer;
}

class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitLoopCounts();
    MainState = WhetstoneState();
    Thread2State = WhetstoneState();
    Thread2State.T = t;
  }
  void TearDown() override { InitLoopCounts(); }
};

// One pass of each loop from its set-up, on the main thread's instance, gives this
// build's expected result to all 17 printed decimals: the arithmetic (order of the
// sums, precision of N5 and N8, the math functions) is the build's.
TEST_F(KernelTest, OnePassOfEachLoopGivesTheBuildsExpectedResult) {
  for (int loop = 1; loop <= kLoops; ++loop) {
    SetUpLoop(loop);
    MainState.T = t;
    WhetstonePass(loop, &MainState);
    EXPECT_EQ(Text(ResultValue(loop, MainState)), Text(ExpectedResults(loop))) << "loop " << loop;
  }
}

// Thread 2 works on its own instance: the same pass there leaves the main thread's
// variables alone and, with T = t, gives the same result.
TEST_F(KernelTest, PassesTouchOnlyTheirOwnInstance) {
  for (int loop = 1; loop <= kLoops; ++loop) {
    SetUpLoop(loop);
    MainState.T = t;
    Thread2State.T = t;
    WhetstoneState before = MainState;
    WhetstonePass(loop, &Thread2State);
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): bytes, so that no write hides as -0 or NaN
    EXPECT_EQ(0, memcmp(&before, &MainState, sizeof before)) << "loop " << loop;
    WhetstonePass(loop, &MainState);
    EXPECT_EQ(Text(ResultValue(loop, Thread2State)), Text(ResultValue(loop, MainState))) << "loop " << loop;
  }
}

TEST_F(KernelTest, N1N2AndN5TurnTIntoOneMinusT) {
  for (int loop : {1, 2, 5}) {
    SetUpLoop(loop);
    EXPECT_EQ(MainState.T, t);
    WhetstonePass(loop, &MainState);
    EXPECT_EQ(MainState.T, 1.0f - t) << "loop " << loop;
  }
}

// N6 on thread 2 multiplies by its own T, which N1, N2 and N5 may have moved.
TEST_F(KernelTest, N6OnThread2UsesItsT) {
  SetUpLoop(6);
  Thread2State.T = 1.0f - t;
  WhetstonePass(6, &Thread2State);
  WhetstonePass(6, &MainState);
  EXPECT_NE(Thread2State.Z, MainState.Z);
}

TEST_F(KernelTest, N3LeavesJByTheParityOfTheCount) {
  struct Case {
    int32_t count;
    int32_t j;
  } cases[] = {{34500, 1}, {34501, 0}, {1, 0}, {2, 1}, {0, 1}};
  for (const Case& c : cases) {
    Count3 = c.count;
    SetUpLoop(3);
    WhetstonePass(3, &MainState);
    EXPECT_EQ(MainState.J, c.j) << "count " << c.count;
    EXPECT_EQ(ResultValue(3, MainState), static_cast<float>(c.j));
  }
}

TEST_F(KernelTest, N4KeepsItsIndicesAndStoresSixAndSix) {
  SetUpLoop(4);
  MainState.E[0] = MainState.E[1] = -5.0f;
  WhetstonePass(4, &MainState);
  EXPECT_EQ(MainState.J, 1);
  EXPECT_EQ(MainState.K, 2);
  EXPECT_EQ(MainState.L, 3);
  EXPECT_EQ(MainState.E[0], 6.0f);
  EXPECT_EQ(MainState.E[1], 6.0f);
  EXPECT_EQ(ResultValue(4, MainState), 12.0f);
}

// A pass started from indices of another loop's set-up (thread 2 finishing after a
// new set-up) stores only inside E: the guard words beside it stay.
TEST_F(KernelTest, N4AndN7FromForeignIndicesStayInsideE) {
  struct Guarded {
    float before[8];
    WhetstoneState s;
    float after[8];
  } g;
  for (float& f : g.before) f = 42.0f;
  for (float& f : g.after) f = 42.0f;
  for (int loop : {4, 7}) {
    g.s = WhetstoneState();
    g.s.J = -7;
    g.s.K = 1000;
    g.s.L = 5;
    g.s.X = g.s.Y = g.s.Z = g.s.T = 42.0f;
    Count4 = Count7 = 50;
    WhetstonePass(loop, &g.s);
    for (float f : g.before) EXPECT_EQ(f, 42.0f) << "loop " << loop;
    for (float f : g.after) EXPECT_EQ(f, 42.0f) << "loop " << loop;
    EXPECT_EQ(g.s.X, 42.0f);
    EXPECT_EQ(g.s.T, 42.0f);
  }
}

TEST_F(KernelTest, N7AlternatesE2BetweenTwoAndThree) {
  for (int32_t count : {61600, 61601}) {
    Count7 = count;
    SetUpLoop(7);
    WhetstonePass(7, &MainState);
    EXPECT_EQ(MainState.E[2], count % 2 == 0 ? 3.0f : 2.0f) << "count " << count;
  }
}

TEST_F(KernelTest, N5WithACountOfOneOnlyChangesT) {
  Count5 = 1;
  SetUpLoop(5);
  WhetstonePass(5, &MainState);
  EXPECT_EQ(MainState.X, 0.5f);
  EXPECT_EQ(MainState.Y, 0.5f);
  EXPECT_EQ(MainState.T, 1.0f - t);
}

TEST_F(KernelTest, SetUpPutsBothInstancesInTheLoopsStartingState) {
  Thread2State.T = 0.25f;
  SetUpLoop(1);
  for (WhetstoneState* s : {&MainState, &Thread2State}) {
    EXPECT_EQ(s->E[0], 1.0f);
    EXPECT_EQ(s->E[1], -1.0f);
    EXPECT_EQ(s->E[2], -1.0f);
    EXPECT_EQ(s->E[3], -1.0f);
  }
  EXPECT_EQ(MainState.T, t);
  EXPECT_EQ(Thread2State.T, 0.25f);  // the driver resets thread 2's T, not the set-up
  t1 = 0.0f;
  SetUpLoop(8);
  EXPECT_EQ(t1, 0.50000024f);
  EXPECT_EQ(MainState.X, 0.75f);
  EXPECT_EQ(Thread2State.X, 0.75f);
}

TEST_F(KernelTest, LoopTable) {
  struct Row {
    const char* label;
    float ops;
    bool mflops;
  } rows[kLoops] = {
      {"N1 floating point", 19200.0f, true},   {"N2 floating point", 134400.0f, true},
      {"N3 if then else  ", 103500.0f, false}, {"N4 fixed point   ", 315000.0f, false},
      {"N5 sin,cos etc.  ", 83200.0f, false},  {"N6 floating point", 539400.0f, true},
      {"N7 assignments   ", 184800.0f, false}, {"N8 exp,sqrt etc. ", 37200.0f, false},
  };
  for (int loop = 1; loop <= kLoops; ++loop) {
    EXPECT_STREQ(LoopLabel(loop), rows[loop - 1].label);
    EXPECT_EQ(OpsPerPass(loop), rows[loop - 1].ops) << loop;
    EXPECT_EQ(IsMflopsLoop(loop), rows[loop - 1].mflops) << loop;
  }
}

}  // namespace
