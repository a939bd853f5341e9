// The records of whole runs on fixed figures, line for line: six and eight sizes, the
// runtime tables, the widths of the figures, and records appended run after run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "memspeed/results_file.h"
#include "run_fixture.h"

namespace {

class RecordTest : public FileRunFixture {};

TEST_F(RecordTest, SixSizesWithoutRuntimeTables) {
  InstallMemory(31);
  EXPECT_EQ(1, RunMemoryTests());
  EXPECT_EQ(6, SizeCount);
  EXPECT_EQ(Report(6, false), ReadAll(kFile));
  EXPECT_FALSE(shell::CurrentRun().quitRequested());
  EXPECT_EQ(0, MemRun.testsRunning);
  EXPECT_EQ(nullptr, IndexArray);
  EXPECT_EQ(8, services.pauses);  // 500 ms after each test
  EXPECT_EQ(4000u, services.pausedMs);
}

TEST_F(RecordTest, EightSizesWithRuntimeTables) {
  InstallMemory(2048);
  TimingDetails = 1;
  EXPECT_EQ(1, RunMemoryTests());
  std::string text = ReadAll(kFile);
  EXPECT_EQ(Report(8, true), text);
  EXPECT_NE(std::string::npos, text.find("\n Serial WR      200     201     202"));
}

TEST_F(RecordTest, FigureFormatting) {
  InstallMemory(31);
  figureOverride = [](int column, int size) {
    const double figures[] = {4.9152, 12345.6, 123456789.0, 0.4, 99999999.6, 7};
    return column == 1 ? figures[size] : -1.0;
  };
  RunMemoryTests();
  std::string text = ReadAll(kFile);
  std::string row = std::string("\n Serial RD ") + "       5" + "   12346" + "123456789" + "       0" + "100000000" +
                    "       7" + "\n";
  EXPECT_NE(std::string::npos, text.find(row)) << text;
  EXPECT_EQ(Report(6, false), text);  // the report itself uses the same figures
}

TEST_F(RecordTest, ThreeRunsAppendThreeReports) {
  InstallMemory(31);
  {
    FILE* f = std::fopen(kFile, "w");
    std::fputs("earlier results\n", f);
    std::fclose(f);
  }
  for (int run = 0; run < 3; ++run) EXPECT_EQ(1, RunMemoryTests());
  std::string one = Report(6, false);
  EXPECT_EQ("earlier results\n" + one + one + one, ReadAll(kFile));
}

}  // namespace
