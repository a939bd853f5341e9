// The two-worker gate: both bodies run, each on its own argument, and only once the
// gate is opened; after ReleaseAndFinish both have returned.
#include <gtest/gtest.h>

#include <atomic>

#include "measure/worker_pair.h"
#include "platform/platform.h"

namespace {

std::atomic<int> runs{0};

void CountRun(void* arg) {
  ++*static_cast<int*>(arg);
  ++runs;
}

TEST(WorkerPair, BothBodiesRunOnlyAfterTheGateOpensAndHaveEndedAfterFinish) {
  runs = 0;
  int first = 0, second = 0;
  measure::WorkerPair pair;
  ASSERT_EQ(pair.Start(CountRun, &first, &second, 50000), nullptr);
  plat::SleepMilliseconds(50);  // time for a worker that ignored the gate to run
  EXPECT_EQ(runs.load(), 0);
  pair.ReleaseAndFinish();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  // The pair can be used again for the next measurement.
  ASSERT_EQ(pair.Start(CountRun, &first, &second, 50000), nullptr);
  pair.ReleaseAndFinish();
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 2);
}

}  // namespace
