// The log report: its text for fixed results, its float wording, and how it is appended.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "cpuspeed/tests/cpu_fixture.h"
#include "measure/build_info.h"

using namespace cpuspeed;

namespace {

class LogTest : public CpuFixture {};

TEST_F(LogTest, ReportTextForFixedResults) {
  // Only the bit count and the assembler banner vary with the build; all else is fixed text.
  // Figures are right-aligned in eight characters after a space, so 8011 and 12345678 stand with a
  // single space between them.
  std::string expected =
      "\n\n #####################################################################\n"
      "   CPU ID and MP Speed Test " +
      std::string(measure::BuildBits() == 64 ? "64" : "32") +
      " bit Version 1.0 Tue Dec 22 10:23:42 2026\n"
      " \n"
      "      " +
      std::string(AssemblerBanner()) +
      "\n"
      "\n"
      "  CPUID and RDTSC Assembly Code\n"
      "  CPU GenuineIntel, Features Code BFEBFBFF, Model Code 000006F6\n"
      "  Intel(R) Core(TM)2 CPU 6600 @ 2.40GHz Measured 2400 MHz\n"
      "  Has MMX, Has SSE, Has SSE2, Has SSE3, No 3DNow,\n"
      "  Windows GetSystemInfo, GetVersionEx, GlobalMemoryStatus\n"
      "  AMD64 processor architecture, 2 CPUs\n"
      "  Windows NT  Version 5.1, build 2600, Service Pack 2\n"
      "  Memory      2047 MB,  Free     1536 MB\n"
      "  User Virtual Space  2048 MB,  Free  2000 MB\n"
      "\n"
      "  Speed adding to registers   Pass 1   Pass 2   Pass 3\n"
      "\n"
      "  Separate Tests\n"
      "  32 bit SSE   MFLOPS          1001     1011     1021\n"
      "  32 bit Integer MIPS          2001     2011     2021\n"
      "\n"
      "  Two Threads Equal Priority\n"
      "  32 bit SSE   MFLOPS          3001     3011     3021\n"
      "  32 bit Integer MIPS          4001     4011     4021\n"
      "\n"
      "  Four Threads, First Normal Priority, Others Normal - 1\n"
      "  32 bit SSE   MFLOPS          5001     5011     5021\n"
      "  32 bit Integer MIPS          6001     6011     6021\n"
      "  32 bit SSE   MFLOPS          7001     7011     7021\n"
      "  32 bit Integer MIPS          8001     8011 12345678\n"
      "\n";
  EXPECT_EQ(CpuLogText(LastRunReport(CpuRun)), expected);
  // The expected text above takes the banner from the same function, so it would match whatever
  // the banner said. Its wording is therefore checked here on its own.
  EXPECT_EQ(std::string(AssemblerBanner()), std::string("Kernels assembled by ") + measure::AssemblerText());
}

// The x87 kernels' rows (a 32-bit build on a processor without SSE) say Float.
TEST_F(LogTest, FloatWordingWithoutSse) {
  CpuReport report = LastRunReport(CpuRun);
  // The wording follows the report's own flag, so changing this copy is enough. No processor
  // record is touched and the test needs no x87 kernels in the build.
  report.sse = false;
  std::string log = CpuLogText(report);
  EXPECT_NE(log.find("  32 bit Float MFLOPS          1001     1011     1021\n"), std::string::npos);
  EXPECT_NE(log.find("  32 bit Float MFLOPS          7001     7011     7021\n"), std::string::npos);
  EXPECT_NE(log.find("  32 bit Integer MIPS          8001     8011 12345678\n"), std::string::npos);
  // The search includes the three spaces and MFLOPS, because the processor description still says
  // Has SSE.
  EXPECT_EQ(log.find("SSE   MFLOPS"), std::string::npos);
}

TEST_F(LogTest, EveryWriteAppendsOneWholeReport) {
  std::string report = CpuLogText(LastRunReport(CpuRun));
  {
    // The inner block closes this stream, so its line is in the file before the first report is
    // appended.
    std::ofstream earlier("CPUInfo.txt");
    earlier << "an earlier run\n";
  }
  EXPECT_EQ(WriteCpuLog(), 1);
  EXPECT_EQ(CpuRun.resultsSaved, 1);
  EXPECT_EQ(WriteCpuLog(), 1);
  // The older text must survive and each write must add a full report, so two writes of the same
  // results give the report twice.
  EXPECT_EQ(ReadFile(dir / "CPUInfo.txt"), "an earlier run\n" + report + report);
  EXPECT_TRUE(display.messages.empty());
  // Each record appended has its line, dated as the record is.
  const std::vector<std::string> lines = measure::RunLogLines("");
  // The two writes give two lines; the text put in by the plain stream has none. The count is
  // asserted first because an empty list would let the loop pass without checking anything.
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string& line : lines) {
    EXPECT_EQ(measure::RunLogField(line, "file"), "CPUInfo.txt");
    EXPECT_EQ(measure::RunLogField(line, "status"), "complete");
    EXPECT_EQ(measure::RunLogField(line, "started"), measure::LocalIsoTime(measure::FakeServices::kFixedTime));
  }
}

TEST_F(LogTest, FileThatCannotBeOpenedIsReportedAndLeavesTheResultsUnsaved) {
  std::snprintf(LogFileName, sizeof LogFileName, "%s", Path("missing/CPUInfo.txt").c_str());
  EXPECT_EQ(WriteCpuLog(), 0);
  EXPECT_EQ(CpuRun.resultsSaved, 0);
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_EQ(display.messages[0].text, "Cannot open log file");
  EXPECT_EQ(display.messages[0].caption, LogFileName);
  EXPECT_EQ(display.messages[0].style, shell::kMbIconWarning);
  // A failed write must not create the missing directory as a side effect.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

  shell::CurrentRun().setAutoRun(true);  // nobody to close a box: the reason goes to standard error
  EXPECT_EQ(WriteCpuLog(), 0);
  // Still the one box from the first call: with auto-run set, the second failure adds none.
  EXPECT_EQ(display.messages.size(), 1u);
}

#if defined(__linux__)
TEST_F(LogTest, ReportThatDoesNotReachTheDiskIsNotSaved) {
  // This device opens normally but refuses data with a disk-full error. Buffered output may meet
  // that error only when it is flushed or closed, so a successful open is no proof of a saved
  // report, and the message says write and not open.
  std::snprintf(LogFileName, sizeof LogFileName, "%s", "/dev/full");
  measure::ScopedEnvironment noLog("SUITE_RUN_LOG", "off");  // it would go to /dev
  EXPECT_EQ(WriteCpuLog(), 0);
  EXPECT_EQ(CpuRun.resultsSaved, 0);
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_EQ(display.messages[0].text, "Cannot write log file");
}
#endif

}  // namespace
