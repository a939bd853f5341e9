#include <cstdio>
#include <string>

#include "busspeed/results_file.h"
#include "busspeed/tests/bus_fixture.h"
#include "measure/build_info.h"
#include "measure/progress.h"
#include "measure/results_file.h"
#include "measure/testing/run_log_reading.h"
#include "measure/testing/text_capture.h"
#include "platform/interrupt.h"

using namespace busspeed;

namespace {

// Ends with a newline of its own, so the blank that the header writes after the date starts a new
// line.
const char kStamp[] = "Tue Dec 22 10:22:37 2026\n";

struct BuildTexts {
  const char* version;
  const char* note;
};

// Restates the texts for each build instead of asking the program for them. The divisor in the
// note is the word size in bytes: a rate of 800 MB/second means 200 million words of 4 bytes, or
// 100 million of 8.
BuildTexts ExpectedTexts() {
  if (sizeof(void*) == 4)
    return {"32 bit Version 1.2", " For 32 bit MIPS divide MB/Second by 4. SSE2 divide by 16 for 128 bit MIPS"};
  if (WordBytes == 8)
    return {"64 bit Version 1.2", " For 64 bit MIPS divide MB/Second by 8. SSE2 divide by 16 for 128 bit MIPS"};
  // What remains is a build with 64-bit pointers and 4-byte words.
  return {"64 bit/int32 Ver 1.2", " For 64 bit MIPS divide MB/Second by 4. SSE2 divide by 16 for 128 bit MIPS"};
}

// A newline at the end of the text adds no empty last line, but empty lines in between are kept:
// "a\n\nb\n" gives "a", "" and "b". Tests below count on this when they address lines by index.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The date text of the fake services' clock, as a run stamps its record.
std::string RunDate() {
  char date[32];
  measure::FormatRunDate(date, sizeof date, measure::FakeServices::kFixedTime);
  return date;
}

// The date is a parameter because the direct writer test passes a fixed stamp, whereas whole runs
// use the fake clock's time.
std::string ExpectedHeader(const std::string& date = kStamp) {
  return std::string("\n\n #####################################################################\n") +
         "      MP Bus Speed Test " + ExpectedTexts().version + " " + date + " \n" + BuildBanner() + "\n" + "      " +
         AssemblerBanner() + "\n\n" +
         " This version uses integer AND instructions to a single register, streaming\n"
         " data from caches or RAM. First test reads one word with a 32 word address\n"
         " increment for the next word. That is 128 bytes with 32 bit words and 256\n"
         " bytes with 64 bit words. Address increment reduces for following tests to\n"
         " one word (ReadAll). Last test reads all 16 byte SSE2 data. With two\n"
         " threads, each reads separate data, with both threads running the same\n"
         " number of passes as before.\n"
         "\n"
         "                  Part 1 - Single Thread MBytes/Second\n"
         "\n"
         "   Kbytes Inc32wds Inc16wds  Inc8wds  Inc4wds  Inc2wds  ReadAll 128bSSE2\n"
         "\n";
}

const char kDescription[] =
    "  Method line\n  Cpu line\n  Clock line\n  Features line\n  Api line\n"
    "  Architecture line\n  Os line\n  Memory line\n  Virtual line\n\n";

class ResultsFileTest : public BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    const char* lines[] = {"  Method line",       "  Cpu line", "  Clock line",  "  Features line", "  Api line",
                           "  Architecture line", "  Os line",  "  Memory line", "  Virtual line"};
    for (int i = 0; i < measure::kDescriptionLines; ++i)
      std::snprintf(measure::SystemDescription.Lines[i], measure::kDescriptionLineSize, "%s", lines[i]);
    file = measure::NewTempFile();
  }
  void TearDown() override {
    std::fclose(file);
    BusTest::TearDown();
  }
  // Distinct values: table t, test n, size s.
  static void FillTables() {
    FillFigureTables([](int t, int n, int s) { return (t + 1) * 1000000 + n * 1000 + s; });
  }
  FILE* file = nullptr;
};

TEST_F(ResultsFileTest, BuildTextsNameTheBuildAndWhatBuiltIt) {
  EXPECT_STREQ(VersionText(), ExpectedTexts().version);
  EXPECT_STREQ(NoteLine(), ExpectedTexts().note);
  EXPECT_NE(std::string(BuildBanner()).find(measure::CompilerText()), std::string::npos);
  EXPECT_NE(std::string(AssemblerBanner()).find(measure::AssemblerText()), std::string::npos);
}

TEST_F(ResultsFileTest, HeaderAndPart2Heading) {
  WriteRunHeader(file, kStamp);
  WritePart2Heading(file);
  EXPECT_EQ(measure::StreamText(file), ExpectedHeader() +
                                           "\n"
                                           "               Part 2 - Two Threads Total MBytes/Second\n"
                                           "\n"
                                           "   Kbytes Inc32wds Inc16wds  Inc8wds  Inc4wds  Inc2wds  ReadAll 128bSSE2\n"
                                           "\n");
}

TEST_F(ResultsFileTest, TablesRightAlignEightColumnsAfterOneBlank) {
  BusRun.results.Part1Rates[1][0] = 3840;
  BusRun.results.Part1Rates[7][0] = 0;
  BusRun.results.Part1Rates[6][1] = 123456789;
  BusRun.results.Part1Rates[2][1] = -5;
  WriteRateTable(file, BusRun.results.Part1Rates, 2);
  EXPECT_EQ(measure::StreamText(file),
            "        6     3840        0        0        0        0        0        0\n"
            "       24        0       -5        0        0        0 123456789        0\n");
}

TEST_F(ResultsFileTest, TrailerWithoutDebugTables) {
  FillTables();
  WriteRunTrailer(file, BusRun.results, 3, false);
  EXPECT_EQ(measure::StreamText(file), std::string("\n ") + ExpectedTexts().note + "\n\n" + kDescription);
}

TEST_F(ResultsFileTest, TrailerWithDebugTablesHoldsSixTablesBeforeTheDescription) {
  FillTables();
  WriteRunTrailer(file, BusRun.results, 2, true);
  std::string expected = std::string("\n ") + ExpectedTexts().note + "\n\n";
  const char* titles[] = {"calibrate pass 1 microsecs", "part 1 msecs",          "part 1 passes",
                          "part 2 threadcount",         "part 2 msecs Thread 1", "part 2 msecs Thread 2"};
  for (int t = 0; t < 6; ++t) {
    expected += std::string(titles[t]) + "\n";
    const int kb[] = {6, 24};
    for (int s = 0; s < 2; ++s) {
      char line[200];
      int base = (t + 3) * 1000000 + s;
      std::snprintf(line, sizeof line, " %8d %8d %8d %8d %8d %8d %8d %8d\n", kb[s], base + 1000, base + 2000,
                    base + 3000, base + 4000, base + 5000, base + 6000, base + 7000);
      expected += line;
    }
  }
  expected += kDescription;
  EXPECT_EQ(measure::StreamText(file), expected);
}

// Whole runs on the real kernels, with a clock where every interval takes 60 ms.
class RunTest : public ResultsFileTest {
 protected:
  void SetUp() override {
    ResultsFileTest::SetUp();
    name = ::testing::UnitTest::GetInstance()->current_test_info()->name() + std::string("_Quindle.txt");
    std::remove(name.c_str());
    std::snprintf(BusSettings.ResultsFileName, sizeof BusSettings.ResultsFileName, "%s", name.c_str());
    measure::SystemDescription.MemoryMB = 16;
    std::remove(measure::kRunLogName);
  }
  void TearDown() override {
    std::remove(name.c_str());
    std::remove(measure::kRunLogName);
    ResultsFileTest::TearDown();
  }
  std::string name;
  measure::ScopedEnvironment runLogOn{"SUITE_RUN_LOG", nullptr};  // whatever the caller's is
};

TEST_F(RunTest, ThreeRunsAppendThreeCompleteRecords) {
  FakeClock clock(Ticks(0.06), Ticks(0.06));
  BusSettings.RepeatCount = 2;
  measure::RecordEndLines ends;
  for (int run = 0; run < 3; ++run) ASSERT_EQ(RunBusTest(BusRun), 1);
  EXPECT_TRUE(display.messages.empty());
  EXPECT_EQ(ends.lines, std::vector<std::string>(3, measure::ResultsAppendedLine(measure::AbsolutePath(name.c_str()))));
  EXPECT_EQ(measure::RunLogStatuses(""), (std::vector<std::string>{"complete", "complete", "complete"}));
  EXPECT_EQ(measure::RunLogField(measure::RunLogLines("")[0], "file"), name);
  std::string text = measure::FileText(name);
  std::string header = ExpectedHeader(RunDate());
  const char kTable2[] =
      "\n"
      "               Part 2 - Two Threads Total MBytes/Second\n"
      "\n"
      "   Kbytes Inc32wds Inc16wds  Inc8wds  Inc4wds  Inc2wds  ReadAll 128bSSE2\n"
      "\n";
  // Part 1: trunc(MB x 1 x 2 / (increment x 0.06)); part 2 twice that.
  std::string part1, part2;
  for (int s = 0; s < 6; ++s) {
    char line1[200], line2[200];
    int32_t r1[8], r2[8];
    const int inc[] = {0, 32, 16, 8, 4, 2, 1, 1};
    for (int n = 1; n <= 7; ++n) {
      r1[n] = static_cast<int32_t>(SizeMB(s) * 2 / (inc[n] * 0.06));
      r2[n] = static_cast<int32_t>(SizeMB(s) * 4 / (inc[n] * 0.06));
    }
    std::snprintf(line1, sizeof line1, " %8d %8d %8d %8d %8d %8d %8d %8d\n", SizeTable[s] >> 10, r1[1], r1[2], r1[3],
                  r1[4], r1[5], r1[6], r1[7]);
    std::snprintf(line2, sizeof line2, " %8d %8d %8d %8d %8d %8d %8d %8d\n", SizeTable[s] >> 10, r2[1], r2[2], r2[3],
                  r2[4], r2[5], r2[6], r2[7]);
    part1 += line1;
    part2 += line2;
  }
  std::string record = header + part1 + kTable2 + part2 + "\n " + ExpectedTexts().note + "\n\n" + kDescription;
  EXPECT_EQ(text, record + record + record);
  // Known figures of the smallest and largest rows.
  EXPECT_EQ(SplitLines(record)[20], "        6        0        0        0        0        0        0        0");
  EXPECT_EQ(SplitLines(record)[25], "     1536        1        3        6       13       26       52       52");
  EXPECT_EQ(BusRun.results.Part1Rates[6][5], 52);
  EXPECT_EQ(BusRun.results.Part2Rates[6][5], 104);
  EXPECT_EQ(BusRun.part1Rows, 6);
  EXPECT_EQ(BusRun.part2Rows, 6);
  EXPECT_STREQ(BusRun.statusText, " ------ Test Finished ------");
  EXPECT_EQ(CurrentTest, 0);
  EXPECT_EQ(CurrentWords, 0);
  EXPECT_EQ(Readers[1].buffer, nullptr);
  // Each run pauses a second after its record is complete, then frees its memory.
  EXPECT_EQ(services->pauses, 3);
  EXPECT_EQ(services->pausedMs, 3000u);
  EXPECT_EQ(services->blocksGiven, 3 * 4);
  EXPECT_EQ(services->blocksReleased, 3 * 4);
}

TEST_F(RunTest, SizesFollowTheMemoryAndDebugTablesComeBeforeTheDescription) {
  FakeClock clock(Ticks(0.06), Ticks(0.06));
  measure::SystemDescription.MemoryMB = 256;
  BusSettings.RepeatCount = 1;
  BusSettings.DebugTables = 1;
  static std::vector<size_t> requests;
  requests.clear();
  measure::Services().allocate = [](size_t bytes, size_t alignment) {
    requests.push_back(bytes);
    return plat::AlignedAlloc(bytes, alignment);
  };
  ASSERT_EQ(RunBusTest(BusRun), 1);
  // Two buffers of the largest size, then the two vector accumulators, each alone on
  // a cache line.
  EXPECT_EQ(requests, (std::vector<size_t>{16773120, 16773120, 64, 64}));
  std::vector<std::string> lines = SplitLines(measure::FileText(name));
  auto at = [&](const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == text) return static_cast<int>(i);
    return -1;
  };
  int table1 = at("   Kbytes Inc32wds Inc16wds  Inc8wds  Inc4wds  Inc2wds  ReadAll 128bSSE2");
  ASSERT_GT(table1, 0);
  EXPECT_EQ(lines[table1 + 8].substr(0, 9), "    16380");  // 7 rows, then the blank line
  EXPECT_EQ(lines[table1 + 9], "");
  int passes = at("part 1 passes");
  ASSERT_GT(passes, 0);
  EXPECT_EQ(lines[passes + 1], "        6        1        1        1        1        1        1        1");
  int threads = at("part 2 threadcount");
  EXPECT_EQ(lines[threads + 7], "    16380        1        1        1        1        1        1        1");
  int last = at("part 2 msecs Thread 2");
  EXPECT_EQ(lines[last + 1], "        6       60       60       60       60       60       60       60");
  EXPECT_EQ(lines[last + 8], "  Method line");
}

TEST_F(RunTest, WithoutSse2The128BitColumnStaysZero) {
  FakeClock clock(Ticks(0.06), Ticks(0.06));
  measure::ProcessorInfo.HasSSE2 = 0;
  BusRun.results.Part1Rates[7][0] = 99;  // left from an earlier run
  ASSERT_EQ(RunBusTest(BusRun), 1);
  for (int s = 0; s < 6; ++s) {
    EXPECT_EQ(BusRun.results.Part1Rates[7][s], 0);
    EXPECT_EQ(BusRun.results.Part2Rates[7][s], 0);
    EXPECT_GT(BusRun.results.Part1Rates[6][s], 0);
  }
}

TEST_F(RunTest, AResultsFileThatCannotBeOpenedStopsTheRunBeforeAnything) {
  std::snprintf(BusSettings.ResultsFileName, sizeof BusSettings.ResultsFileName, "no_such_dir/OUT.TXT");
  EXPECT_EQ(RunBusTest(BusRun), 0);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"no_such_dir/OUT.TXT|Cannot open log file"}));
  EXPECT_EQ(display.messages[0].style, shell::kMbIconWarning);
  EXPECT_EQ(BusRun.part1Rows, -2);
  EXPECT_TRUE(display.panels.empty());
  shell::CurrentRun().setAutoRun(true);  // nobody to close a box: nothing is shown
  display.messages.clear();
  EXPECT_EQ(RunBusTest(BusRun), 0);
  EXPECT_TRUE(display.messages.empty());
  // The log beside the file that could not be opened cannot be written either: said once.
  EXPECT_TRUE(measure::RunLogLines("no_such_dir").empty());
}

// From the n-th of the four blocks on, memory is refused: the blocks obtained are freed,
// the record is the header alone, the program is to end; the box is left out under
// auto-run.
TEST_F(RunTest, MemoryThatCannotBeHadLeavesTheHeaderOnlyAndFreesEverything) {
  for (int autoRun = 0; autoRun <= 1; ++autoRun) {
    for (int failAt = 1; failAt <= 4; ++failAt) {
      std::remove(name.c_str());
      display.messages.clear();
      shell::ShellRun caseRun;
      shell::CurrentRun().setAutoRun(autoRun);
      measure::FakeServices& fake = FreshServices();
      fake.failFromBlock = failAt;
      EXPECT_EQ(RunBusTest(BusRun), 0);
      EXPECT_EQ(fake.blocksGiven, failAt - 1) << "fail at " << failAt;
      EXPECT_EQ(fake.blocksReleased, fake.blocksGiven) << "fail at " << failAt;
      EXPECT_EQ(fake.pauses, 0);
      EXPECT_TRUE(shell::CurrentRun().quitRequested());
      EXPECT_EQ(measure::FileText(name), ExpectedHeader(RunDate())) << "fail at " << failAt;
      EXPECT_EQ(measure::RunLogStatuses("").back(), "failed");
      if (autoRun)
        EXPECT_TRUE(display.messages.empty());
      else
        EXPECT_EQ(Messages(), (std::vector<std::string>{"ERROR WILL EXIT|Cannot allocate memory"}));
    }
  }
}

// An interrupt ends the run at the next measurement: the record keeps the rows of the
// sizes measured whole, in its tables' own format (part 1's table, or part 1's whole and
// part 2's begun), then the note that ends it; the file is closed and the memory freed;
// nothing is shown and the run does not fail the program. The display learns how many
// figures the record holds, and the run log that the run was interrupted.
TEST_F(RunTest, AnInterruptKeepsTheRowsMeasuredWhole) {
  const std::string part2Heading =
      "\n"
      "               Part 2 - Two Threads Total MBytes/Second\n"
      "\n"
      "   Kbytes Inc32wds Inc16wds  Inc8wds  Inc4wds  Inc2wds  ReadAll 128bSSE2\n"
      "\n";
  // Steps: 1 the filled buffers, then one per measurement of part 1 (6 sizes of 7
  // tests), one at its end, then two per measurement of part 2 and one per size.
  struct Case {
    int interruptAtStep;
    int part1Rows;  // rows of part 1 in the record
    int part2Rows;  // of part 2; -1: no part 2 heading
  };
  const Case cases[] = {
      {2, 0, -1},               // in the first size of part 1
      {1 + 7 + 1, 1, -1},       // in the second size of part 1
      {1 + 42 + 2, 6, 0},       // in the first size of part 2
      {1 + 42 + 1 + 15, 6, 1},  // after the first size of part 2
  };
  static int steps, interruptAt;
  FakeClock clock(Ticks(0.06), Ticks(0.06));
  for (const Case& c : cases) {
    std::remove(name.c_str());
    std::remove(measure::kRunLogName);
    measure::FakeServices& fake = FreshServices();
    steps = 0;
    interruptAt = c.interruptAtStep;
    DriverEvents.stepDone = [] {
      if (++steps == interruptAt) plat::RequestInterrupt();
    };
    measure::RecordEndLines ends;
    EXPECT_EQ(RunBusTest(BusRun), 0);
    plat::ClearInterrupt();
    measure::Capture rows;
    WriteRateTable(rows.file(), BusRun.results.Part1Rates, c.part1Rows);
    if (c.part2Rows >= 0) {
      std::fputs(part2Heading.c_str(), rows.file());
      WriteRateTable(rows.file(), BusRun.results.Part2Rates, c.part2Rows);
    }
    EXPECT_EQ(measure::FileText(name), ExpectedHeader(RunDate()) + rows.Text() + "\n Run interrupted\n\n")
        << "step " << c.interruptAtStep;
    const int held = 7 * (c.part1Rows + (c.part2Rows > 0 ? c.part2Rows : 0));
    EXPECT_EQ(ends.lines,
              std::vector<std::string>{"Run interrupted: the record in " + measure::AbsolutePath(name.c_str()) +
                                       " is incomplete (" + std::to_string(held) + " of 84 figures)"});
    EXPECT_EQ(measure::RunLogStatuses(""), std::vector<std::string>{"interrupted"});
    EXPECT_EQ(fake.blocksReleased, fake.blocksGiven);
    EXPECT_EQ(fake.blocksGiven, 4);
    EXPECT_EQ(fake.pauses, 0);
    EXPECT_EQ(CurrentTest, 0);
    EXPECT_EQ(Readers[1].buffer, nullptr);
    EXPECT_TRUE(display.messages.empty());
    EXPECT_FALSE(shell::CurrentRun().quitRequested());
  }
}

}  // namespace
