// Quindle.txt records written by the bus speed test's own section writers from fixed
// tables, read back: both parts, the diagnostic tables, a record that ends after its header,
// records an interrupt cut short in either part.
#include "busspeed/driver.h"
#include "busspeed/results_file.h"
#include "busspeed/tests/bus_fixture.h"
#include "measure/build_info.h"
#include "report/reader/text_lines.h"
#include "report/tests/roundtrip_support.h"

using namespace busspeed;

namespace {

using namespace roundtrip;

// Appends records to a results file in the working directory, reads the bytes back through the
// report reader and compares each figure with the formula that filled the tables, so a shifted row
// or column shows as a wrong number. SetUp installs the machine description and fills the tables,
// and WriteRecord depends on both. Each test runs once per Variant, which supplies the system
// description and the line ends.
const char kStamp[] = "Tue Dec 22 10:22:37 2026\n";
const char kFile[] = "Quindle.txt";
const char* const kTests[7] = {"Inc32wds", "Inc16wds", "Inc8wds", "Inc4wds", "Inc2wds", "ReadAll", "128bSSE2"};

std::string ExpectedBuild() {
  if (BUS_WORD_BYTES == 8) return "64";
  return measure::BuildBits() == 64 ? "64i" : "32";
}

// Every table entry differs: table k, test n, size s.
int32_t Entry(int k, int n, int s) { return k * 100000 + n * 1000 + s * 10 + 1; }

class BusRoundTrip : public ::testing::TestWithParam<Variant> {
 protected:
  void SetUp() override {
    std::remove(kFile);
    BusSettings = BusSettingsState();
    SetMachine(&fake, GetParam().system);
    measure::DescribeSystem();
    FillFigureTables(Entry);
  }
  void TearDown() override {
    std::remove(kFile);
    BusSettings = BusSettingsState();
  }

  void WriteRecord(int rows, bool finished) {
    FILE* file = std::fopen(kFile, "a+");
    ASSERT_NE(nullptr, file);
    WriteRunHeader(file, kStamp);
    if (finished) {
      WriteRateTable(file, BusRun.results.Part1Rates, rows);
      WritePart2Heading(file);
      WriteRateTable(file, BusRun.results.Part2Rates, rows);
      WriteRunTrailer(file, BusRun.results, rows, BusSettings.DebugTables != 0);
    }
    std::fclose(file);
  }

  measure::FakeMachine fake;
  measure::FakeMachineScope scope{&fake};
};

TEST_P(BusRoundTrip, BothPartsAndTheDiagnosticTables) {
  WriteRecord(8, true);
  BusSettings.DebugTables = 1;
  WriteRecord(6, true);
  auto result = Read(FileBytes(kFile, GetParam().ends));
  ASSERT_EQ(2u, result.records.size());
  const int rows[2] = {8, 6};
  for (int k = 0; k < 2; ++k) {
    const auto& r = result.records[k];
    EXPECT_TRUE(r.complete) << r.endNote;
    EXPECT_EQ(ExpectedBuild(), r.build);
    EXPECT_EQ(VersionText(), r.versionText);
    EXPECT_EQ("Tue Dec 22 10:22:37 2026", r.date);
    ASSERT_EQ(2u, r.banners.size());
    EXPECT_EQ(report::Trim(BuildBanner()), r.banners[0]);  // banners are kept without their blanks
    EXPECT_EQ(report::Trim(AssemblerBanner()), r.banners[1]);
    ExpectMachine(r.machine, GetParam().system);
    size_t figures = 0;
    for (int s = 0; s < rows[k]; ++s) {
      double kb = SizeTable[s] >> 10;
      for (int n = 1; n <= 7; ++n) {
        auto one = Find(r, kTests[n - 1], 1, 0, kb);
        auto two = Find(r, kTests[n - 1], 2, 0, kb);
        ASSERT_TRUE(one && two) << kTests[n - 1] << " " << kb;
        EXPECT_EQ(Entry(0, n, s), one->value);
        EXPECT_EQ(Entry(1, n, s), two->value);
        figures += 2;
      }
    }
    if (rows[k] < kMaxSizes) {
      EXPECT_FALSE(Find(r, "ReadAll", 1, 0, SizeTable[rows[k]] >> 10));
    }
    if (k == 0) {
      EXPECT_EQ(figures, r.figures.size());
    }
  }
  // The six diagnostic tables of the second record, each with its threads and unit.
  const auto& r = result.records[1];
  struct Detail {
    int table, threads, thread;
    const char* unit;
  };
  const Detail details[] = {{2, 1, 0, "us"},     {3, 1, 0, "ms"}, {4, 1, 0, "passes"},
                            {5, 2, 0, "passes"}, {6, 2, 1, "ms"}, {7, 2, 2, "ms"}};
  for (const Detail& d : details) {
    std::optional<report::Figure> found;
    for (const auto& f : r.figures)
      if (f.detail && f.unit == d.unit && f.threads == d.threads && f.thread == d.thread && f.test == "Inc4wds" &&
          f.sizeKB == 96)
        found = f;
    ASSERT_TRUE(found) << "table " << d.table;
    EXPECT_EQ(Entry(d.table, 4, 2), found->value);
  }
}

TEST_P(BusRoundTrip, RecordWithItsHeaderOnlyIsKeptIncomplete) {
  WriteRecord(0, false);
  WriteRecord(8, true);
  auto result = Read(FileBytes(kFile, GetParam().ends));
  ASSERT_EQ(2u, result.records.size());
  EXPECT_FALSE(result.records[0].complete);
  EXPECT_TRUE(result.records[0].figures.empty());
  EXPECT_EQ("ends after its header (memory refused or stopped)", result.records[0].endNote);
  EXPECT_TRUE(result.records[1].complete);
}

// An interrupt in part 1 leaves that part's rows measured whole, in part 2 the whole of
// part 1 and part 2's rows so far; then the note. Their figures are read as an
// incomplete record's, with the note as its end and nothing reported.
TEST_P(BusRoundTrip, RecordCutByAnInterruptKeepsItsRowsAsFigures) {
  const struct {
    int part1Rows, part2Rows;  // part2Rows -1: part 2 not begun
  } cases[] = {{3, -1}, {8, 2}, {8, 0}};
  for (const auto& c : cases) {
    std::remove(kFile);
    FILE* file = std::fopen(kFile, "a+");
    ASSERT_NE(nullptr, file);
    WriteRunHeader(file, kStamp);
    WriteRateTable(file, BusRun.results.Part1Rates, c.part1Rows);
    if (c.part2Rows >= 0) {
      WritePart2Heading(file);
      WriteRateTable(file, BusRun.results.Part2Rates, c.part2Rows);
    }
    WriteInterruptedEnd(file);
    std::fclose(file);
    WriteRecord(8, true);  // a whole record after it is read as before
    auto result = Read(FileBytes(kFile, GetParam().ends));
    SCOPED_TRACE(testing::Message() << c.part1Rows << " and " << c.part2Rows << " rows");
    EXPECT_TRUE(result.problems.empty()) << result.problems[0].message;
    ASSERT_EQ(2u, result.records.size());
    const report::Record& r = result.records[0];
    EXPECT_FALSE(r.complete);
    EXPECT_EQ("Run interrupted", r.endNote);
    const size_t rows = static_cast<size_t>(c.part1Rows) + static_cast<size_t>(c.part2Rows > 0 ? c.part2Rows : 0);
    ASSERT_EQ(7 * rows, r.figures.size());
    const report::Figure& last = r.figures.back();
    const int lastTable = c.part2Rows > 0 ? 1 : 0;
    const int lastSize = (c.part2Rows > 0 ? c.part2Rows : c.part1Rows) - 1;
    EXPECT_EQ("128bSSE2", last.test);
    EXPECT_EQ(lastTable + 1, last.threads);
    EXPECT_EQ(Entry(lastTable, 7, lastSize), last.value);
    EXPECT_TRUE(result.records[1].complete);
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, BusRoundTrip, AllVariants(), VariantName);

}  // namespace
