// Whets.txt records written by the benchmark's own report functions, read back.
#include <cmath>
#include <cstdio>

#include "measure/build_info.h"
#include "report/tests/roundtrip_support.h"
#include "whetstone/figures.h"
#include "whetstone/results_file.h"

using namespace whetstone;

namespace {

using namespace roundtrip;

const char kStart[] = "Tue Nov 14 22:13:20 2023\n";
// A relative name, so the records land in the working directory. The file is opened for appending,
// which is why SetUp and TearDown both remove it: a file left by an earlier run would add records
// to the count a test expects.
const char kFile[] = "Whets.txt";

// Rates across every width FormatRate chooses: whole, one, two and three decimals.
const float kTotal[kLoops] = {1234.6f, 56.78f, 3.456f, 0.789f, 250.5f, 12.25f, 7000.4f, 1.5f};

class WhetstoneRoundTrip : public ::testing::TestWithParam<Variant> {
 protected:
  // The fake machine gets the variant's system before DescribeSystem runs, so that the description
  // is taken from the fake. The three rates of a loop differ, so a mixed-up column shows: loop 1
  // has 1234.6 in total, about 740.8 for the main thread and 493.8 for the second. ExpectedResults
  // counts loops from 1, the arrays from 0.
  void SetUp() override {
    std::remove(kFile);
    SetMachine(&fake, GetParam().system);
    measure::DescribeSystem();
    for (int i = 0; i < kLoops; ++i) {
      run.TotalRate[i] = kTotal[i];
      run.MainRate[i] = kTotal[i] * 0.6f;
      run.Thread2Rate[i] = kTotal[i] * 0.4f;
      run.LoopResults[i] = static_cast<float>(ExpectedResults(i + 1));
    }
    run.Mwips = 987.654f;
  }
  void TearDown() override { std::remove(kFile); }

  // One record per call, appended as the program appends its runs.
  void WriteRecord(bool sse) {
    FILE* file = std::fopen(kFile, "a+");
    ASSERT_NE(nullptr, file);
    WriteFileHeader(file, kStart);
    if (sse) {
      WriteSummary(file, run);
      WriteNumericCheck(file, run.LoopResults);
    } else {
      WriteNoSse(file);
    }
    measure::WriteSystemDescription(file);
    std::fclose(file);
  }

  RunState run;  // the figures of the run the records are written from
  measure::FakeMachine fake;
  // Declared after fake, so it is constructed once fake exists and destroyed before it.
  measure::FakeMachineScope scope{&fake};
};

// Half a unit of the last decimal FormatRate keeps.
double Rounding(double v) { return 1.001 * (v > 100 ? 0.5 : v > 10 ? 0.05 : v > 1 ? 0.005 : 0.0005); }

TEST_P(WhetstoneRoundTrip, EveryFigureOfTwoRecordsReadsBack) {
  WriteRecord(true);
  // Only the numeric result changes. The rates stay as they were, so both records can be compared
  // with the same run below.
  run.LoopResults[1] += 1.0f;  // the second run's loop 2 is non-standard
  WriteRecord(true);
  auto result = Read(FileBytes(kFile, GetParam().ends));
  ASSERT_EQ(2u, result.records.size());

  const char* const loops[kLoops] = {"MFLOPS 1", "MFLOPS 2",   "MFLOPS 3", "Cos MOPS",
                                     "Exp MOPS", "Fixpt MOPS", "If MOPS",  "Equal MOPS"};
  // Entry c is the loop number, counted from 1, whose rates stand in column c. Column 3, "Cos
  // MOPS", is loop 5, so its total is kTotal[4] = 250.5, accepted within 0.5005.
  const int loopOf[kLoops] = {1, 2, 6, 5, 8, 4, 3, 7};  // column order of the summary
  for (const auto& r : result.records) {
    EXPECT_EQ(report::Program::Whetstone, r.program);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(std::to_string(measure::BuildBits()), r.build);
    EXPECT_EQ("Tue Nov 14 22:13:20 2023", r.date);
    ExpectMachine(r.machine, GetParam().system);
    for (int c = 0; c < kLoops; ++c) {
      int i = loopOf[c] - 1;
      // The order is that of the thread numbers Find is asked for: 0 the total, 1 the main thread,
      // 2 the second.
      const float rates[3] = {run.TotalRate[i], run.MainRate[i], run.Thread2Rate[i]};
      for (int thread = 0; thread < 3; ++thread) {
        auto f = Find(r, loops[c], 2, thread);
        ASSERT_TRUE(f) << loops[c] << " thread " << thread;
        EXPECT_NEAR(rates[thread], f->value, Rounding(rates[thread])) << loops[c] << " thread " << thread;
        EXPECT_EQ(c < 3 ? "MFLOPS" : "MOPS", f->unit);
      }
    }
    EXPECT_NEAR(GmeanMflops(run), Find(r, "MFLOPS Gmean", 2, 0)->value, Rounding(GmeanMflops(run)));
    EXPECT_NEAR(VaxMips(run), Find(r, "Vax MIPS", 2, 0)->value, Rounding(VaxMips(run)));
    EXPECT_NEAR(987.654, Find(r, "MWIPS", 2, 0)->value, 0.5);
  }
  EXPECT_EQ("as expected", result.records[0].numericCheck);
  EXPECT_EQ("non-standard", result.records[1].numericCheck);
  ASSERT_EQ(1u, result.records[1].messages.size());
  // A find result of 0 means that the message begins with this text, not merely that it contains
  // it.
  EXPECT_EQ(0u, result.records[1].messages[0].find("Test 2 Non-standard result was"));
}

TEST_P(WhetstoneRoundTrip, RunWithoutSseIsKeptWithItsNote) {
  WriteRecord(false);
  auto result = Read(FileBytes(kFile, GetParam().ends));
  ASSERT_EQ(1u, result.records.size());
  const auto& r = result.records[0];
  EXPECT_TRUE(r.figures.empty());
  EXPECT_EQ("no SSE, nothing measured", r.endNote);
  ExpectMachine(r.machine, GetParam().system);
}

INSTANTIATE_TEST_SUITE_P(Builds, WhetstoneRoundTrip, AllVariants(), VariantName);

}  // namespace
