// Vimbrel.txt records written by the memory speed test's own run on fixed figures
// (its test hooks), read back: complete runs, runtime tables, a cancel, refused memory.
#include "measure/build_info.h"
#include "memspeed/tests/run_fixture.h"
#include "report/tests/roundtrip_support.h"

namespace {

using namespace roundtrip;

// Runs the memory speed test on fixed figures, reads ResultsFile back and compares the records
// with the hooks that supplied the figures. The fixture removes the file around each test, sets
// the variant's machine and turns on the automatic run; each test then calls InstallMemory before
// RunMemoryTests. The positions in kSizesKB are the hooks' size numbers, and those in kTests are
// one less than their one-thread columns.
const double kSizesKB[8] = {6, 24, 96, 384, 768, 1536, 12288, 98304};
const char* const kTests[4] = {"Serial RD", "Serial RW", "Random RD", "Random RW"};

class MemoryRoundTrip : public MemoryRunFixture, public ::testing::WithParamInterface<Variant> {
 protected:
  void SetUp() override {
    MemoryRunFixture::SetUp();
    // Runs add to this file, so a leftover would upset the record counts.
    std::remove(ResultsFile);
    SetMachine(&fake, GetParam().system);
    shell::CurrentRun().setAutoRun(true);
  }
  void TearDown() override {
    std::remove(ResultsFile);
    MemoryRunFixture::TearDown();
  }
  report::ReadResult ReadBack() { return Read(FileBytes(ResultsFile, GetParam().ends)); }
};

TEST_P(MemoryRoundTrip, TwoRunsWithEveryFigureAndTheRuntimeTables) {
  InstallMemory(2048);
  RunMemoryTests();
  TimingDetails = 1;
  RunMemoryTests();
  auto result = ReadBack();
  ASSERT_EQ(2u, result.records.size());
  for (const auto& r : result.records) {
    EXPECT_TRUE(r.complete) << r.endNote;
    EXPECT_EQ(std::to_string(measure::BuildBits()), r.build);
    EXPECT_EQ(VersionText(), r.versionText);
    EXPECT_EQ(DateText().substr(0, 24), r.date);
    ExpectMachine(r.machine, GetParam().system);
    for (int t = 0; t < 4; ++t) {
      // Columns 1 to 4 are the one-thread tests; from 5 on each test has a pair. Serial RW, t = 1,
      // has 7 for thread 1 and 8 for thread 2.
      const int column = 5 + 2 * t;
      for (int s = 0; s < 8; ++s) {
        auto one = Find(r, kTests[t], 1, 0, kSizesKB[s]);
        auto first = Find(r, kTests[t], 2, 1, kSizesKB[s]);
        auto second = Find(r, kTests[t], 2, 2, kSizesKB[s]);
        auto both = Find(r, kTests[t], 2, 0, kSizesKB[s]);
        ASSERT_TRUE(one && first && second && both) << kTests[t] << " size " << s;
        EXPECT_EQ(Figure(t + 1, s), one->value);
        EXPECT_EQ(Figure(column, s), first->value);
        EXPECT_EQ(Figure(column + 1, s), second->value);
        EXPECT_EQ(Figure(column, s) + Figure(column + 1, s), both->value);
        EXPECT_EQ("MB/s", both->unit);
      }
    }
  }
  // TimingDetails was set after this run, so its record has no runtime tables.
  EXPECT_FALSE(Find(result.records[0], "Serial RW counter", 1, 0, 6, 0, true));
  // The runtime tables: the second row is labelled " Serial WR " and still means test 2.
  auto counter = Find(result.records[1], "Serial RW counter", 1, 0, 24, 0, true);
  auto clock = Find(result.records[1], "Random RW clock", 2, 2, 96, 0, true);
  ASSERT_TRUE(counter && clock);
  EXPECT_EQ(CounterMs(2, 1), counter->value);
  // Column 12 is 5 + 2 x 3 + 1, the second thread of Random RW; size 2 is 96 KB.
  EXPECT_EQ(ClockMs(12, 2), clock->value);
}

TEST_P(MemoryRoundTrip, FewerSizesOnASmallMachine) {
  InstallMemory(16);
  RunMemoryTests();
  auto result = ReadBack();
  ASSERT_EQ(1u, result.records.size());
  const auto& r = result.records[0];
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(4u * SizeCount * 4, r.figures.size());  // per test: one thread, two, and their sum
  // The first size left out. SizeCount must be below 8 here, or the index leaves the table.
  EXPECT_FALSE(Find(r, "Serial RD", 1, 0, kSizesKB[SizeCount]));
}

TEST_P(MemoryRoundTrip, CancelledRunIsKeptUpToItsLastFigure) {
  InstallMemory(2048);
  // Test 6 follows the four one-thread tests and the two-thread Serial RD; size 3 is 384 KB.
  cancelAt = {6, 3};  // Escape during the two-thread Serial RW test, at 384 KB
  RunMemoryTests();
  cancelAt = {0, 0};
  // Clears the Escape, which would otherwise still be set for the next run.
  display.escapeState = 0;
  RunMemoryTests();  // a complete run after it in the same file
  auto result = ReadBack();
  ASSERT_EQ(2u, result.records.size());
  const auto& r = result.records[0];
  EXPECT_FALSE(r.complete);
  EXPECT_EQ("cancelled", r.endNote);
  EXPECT_FALSE(r.machine->present);
  ASSERT_TRUE(Find(r, "Serial RD", 2, 0, 98304));
  ASSERT_TRUE(Find(r, "Serial RW", 2, 1, 384));
  EXPECT_EQ(Figure(7, 3), Find(r, "Serial RW", 2, 1, 384)->value);
  EXPECT_FALSE(Find(r, "Serial RW", 2, 1, 768));
  // The cut test has no sum of its threads, not even at 6 KB, a size before the cancel.
  EXPECT_FALSE(Find(r, "Serial RW", 2, 0, 6));
  EXPECT_TRUE(result.records[1].complete);
}

TEST_P(MemoryRoundTrip, RefusedMemoryLeavesAnEmptyRecord) {
  InstallMemory(2048);
  failAllocation = true;
  RunMemoryTests();
  auto result = ReadBack();
  ASSERT_EQ(1u, result.records.size());
  EXPECT_FALSE(result.records[0].complete);
  EXPECT_EQ("memory refused", result.records[0].endNote);
  EXPECT_TRUE(result.records[0].figures.empty());
}

INSTANTIATE_TEST_SUITE_P(Builds, MemoryRoundTrip, AllVariants(), VariantName);

}  // namespace
