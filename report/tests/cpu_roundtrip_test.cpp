// CPUInfo.txt reports made by the CPU speed test's own log text from fixed results,
// read back: every row, pass and thread, with SSE and (32-bit build) without.
#include <cstdio>
#include <cstring>

#include "cpuspeed/driver.h"
#include "cpuspeed/results_file.h"
#include "measure/build_info.h"
#include "report/reader/text_lines.h"
#include "report/tests/roundtrip_support.h"

namespace {

using namespace roundtrip;
using namespace cpuspeed;

const char kFile[] = "CPUInfo.txt";

class CpuRoundTrip : public ::testing::TestWithParam<Variant> {
 protected:
  void SetUp() override { std::remove(kFile); }
  void TearDown() override { std::remove(kFile); }

  // Results row r, pass p: r x 1000 + p + 1; the report appended as a save does.
  void Save(bool sse) {
    SetMachine(&fake, GetParam().system, sse);
    measure::DescribeSystem();
    for (int r = 0; r < kCpuRows; ++r)
      for (int p = 0; p < kCpuPasses; ++p) CpuRun.results[r][p] = r * 1000 + p + 1;
    std::snprintf(CpuRun.timeStamp, sizeof CpuRun.timeStamp, "%s", "Wed Dec 23 17:00:07 2026\n");
    FILE* file = std::fopen(kFile, "a+");
    ASSERT_NE(nullptr, file);
    std::fputs(CpuLogText(LastRunReport(CpuRun)).c_str(), file);
    std::fclose(file);
  }

  void ExpectRows(const report::Record& r, const char* floatTest) {
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(std::to_string(measure::BuildBits()), r.build);
    EXPECT_EQ(VersionText(), r.versionText);
    EXPECT_EQ("Wed Dec 23 17:00:07 2026", r.date);
    ASSERT_EQ(1u, r.banners.size());
    EXPECT_EQ(report::Trim(AssemblerBanner()), r.banners[0]);
    ExpectMachine(r.machine, GetParam().system);
    // Row order of the log: which test, how many threads, and which thread it is.
    struct Row {
      bool isFloat;
      int threads, thread;
    };
    const Row rows[kCpuRows] = {{true, 1, 0}, {false, 1, 0}, {true, 2, 1}, {false, 2, 2},
                                {true, 4, 1}, {false, 4, 2}, {true, 4, 3}, {false, 4, 4}};
    for (int k = 0; k < kCpuRows; ++k)
      for (int p = 1; p <= 3; ++p) {
        auto f = Find(r, rows[k].isFloat ? floatTest : "Integer MIPS", rows[k].threads, rows[k].thread, 0, p);
        ASSERT_TRUE(f) << "row " << k << " pass " << p;
        EXPECT_EQ(k * 1000 + p, f->value);
        EXPECT_EQ(rows[k].isFloat ? "MFLOPS" : "MIPS", f->unit);
      }
    EXPECT_EQ(24u, r.figures.size());
  }

  measure::FakeMachine fake;
  measure::FakeMachineScope scope{&fake};
};

TEST_P(CpuRoundTrip, TwoSavesReadBackRowByRow) {
  Save(true);
  Save(true);
  auto result = Read(FileBytes(kFile, GetParam().ends));
  ASSERT_EQ(2u, result.records.size());
  for (const auto& r : result.records) ExpectRows(r, "SSE MFLOPS");
}

TEST_P(CpuRoundTrip, ProcessorWithoutSse) {
  Save(false);
  auto result = Read(FileBytes(kFile, GetParam().ends));
  ASSERT_EQ(1u, result.records.size());
  // The 32-bit build has x87 kernels for such a processor; the 64-bit one always uses SSE.
  ExpectRows(result.records[0], measure::BuildBits() == 32 ? "Float MFLOPS" : "SSE MFLOPS");
}

INSTANTIATE_TEST_SUITE_P(Builds, CpuRoundTrip, AllVariants(), VariantName);

}  // namespace
