/*
 * Compares what the benchmark prints and files with expected text, mostly character for character,
 * so column widths, trailing blanks and blank lines count. No benchmark loop runs here: the tests
 * fill a RunState or a results array by hand, pass it to the writer with the FILE* of a Capture,
 * and read the text back. Parts that vary with the build, the compiler banner and the expected
 * loop results, are taken from the library itself. The test of the whole block also replaces the
 * machine with a fake one, and the flush test needs a real file on disk.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <regex>
#include <string>

#include "measure/system_description.h"
#include "measure/testing/fake_machine.h"
#include "measure/testing/text_capture.h"
#include "whetstone/figures.h"
#include "whetstone/results_file.h"

using namespace whetstone;

namespace {

const std::string kNotes =
    " Uses 2 threads second at THREAD_PRIORITY_BELOW_NORMAL. Code produced by\n"
    " compiler is not necessarily the same for both threads. So speed can vary\n"
    " between threads. Vax MIPS are over-inflated due to excessive optimisation.\n\n";

// The compiler's name differs between builds, so the expected text borrows BuildBanner() and adds
// only the leading space and the line end. Its content is checked separately, by pattern.
std::string Banner() { return std::string(" ") + BuildBanner() + "\n"; }

TEST(BuildBannerTest, NamesTheCompilerAndTheWordSize) {
  std::regex form("Compiled by GNU [0-9]+[.0-9a-z-]* \\(.+\\) (32|64) bit");
  EXPECT_TRUE(std::regex_match(BuildBanner(), form)) << BuildBanner();
  // The pattern accepts either word size. This ties it to the running build: pointers of 8 bytes
  // must give "64 bit".
  EXPECT_NE(std::string(BuildBanner()).find(std::to_string(sizeof(void*) * 8) + " bit"), std::string::npos);
}

// The boundary values belong to the range below them: 100.4 loses its decimals but 100.0 keeps
// one, and 10.0 keeps two where 10.04 has one. Negative values get three decimals whatever their
// size. Seven is a minimum width: -250.000 and 12345678 take eight characters and are not cut.
TEST(FormatRateTest, SevenCharactersWithDecimalsByMagnitude) {
  struct Case {
    float v;
    const char* text;
  } cases[] = {
      {1234.6f, "   1235"}, {100.4f, "    100"},   {100.0f, "  100.0"},       {10.04f, "   10.0"},
      {10.0f, "  10.00"},   {1.5f, "   1.50"},     {1.0f, "  1.000"},         {0.0f, "  0.000"},
      {-3.5f, " -3.500"},   {-250.0f, "-250.000"}, {12345678.0f, "12345678"},
  };
  for (const Case& c : cases) {
    measure::Capture out;
    FormatRate(out.file(), c.v);
    EXPECT_EQ(out.Text(), c.text) << c.v;
  }
}

TEST(ConsoleTest, BannerCalibrationAndHeading) {
  measure::Capture out;
  PrintBanner(out.file());
  PrintCalibrationLine(out.file(), 0.20802f, 125);
  PrintUsePasses(out.file(), 5915);
  PrintTableHeading(out.file());
  EXPECT_EQ(out.Text(), "\n Single Precision MP SSE Whetstone Benchmark \n\n" + Banner() + kNotes +
                            "    0.20802 Seconds        125   Passes (x 100)\n"
                            "\nUse 5915  passes (x 100)\n"
                            "\n Single Precision MP SSE Whetstone Benchmark \n\n" +
                            Banner() +
                            "\n"
                            "\nLoop content                  Result              MFLOPS      MOPS   Seconds\n\n");
}

// The rate of an MFLOPS loop falls under MFLOPS, that of a MOPS loop under MOPS.
TEST(ConsoleTest, LoopBlocksOfBothKinds) {
  // The arrays count from 0 and the loop numbers from 1, so index 0 feeds the N1 block and index 2
  // the N3 block.
  RunState run = {};
  run.LoopResults[0] = -1.12475013732910156f;
  run.MainRate[0] = 1118.177f;
  run.Thread2Rate[0] = 1073.717f;
  run.LoopSeconds[0] = 0.052f;
  run.LoopResults[2] = 1.0f;
  run.MainRate[2] = 1728.111f;
  // A thread 2 without a finished pass still gets its row, with 0 passes and a rate of 0.000.
  run.Thread2Rate[2] = 0.0f;
  run.LoopSeconds[2] = 0.2f;
  measure::Capture out;
  PrintLoopBlock(out.file(), 1, run, 2898, 3018);
  // Thread 2's pass count comes before the main thread's in the arguments. Eight digits fill the
  // count column and leave just the separating space.
  PrintLoopBlock(out.file(), 3, run, 0, 12345678);
  EXPECT_EQ(out.Text(),
            "N1 floating point     -1.12475013732910156      1118.177              0.052\n"
            "Thread 2 Passes     2898 Main Thread     3018   1073.717              0.052\n"
            "N3 if then else        1.00000000000000000                1728.111    0.200\n"
            "Thread 2 Passes        0 Main Thread 12345678                0.000    0.200\n");
}

TEST(ConsoleTest, MwipsLineAndWrongAnswer) {
  RunState run = {};
  run.Mwips = 10706.233f;
  run.TotalSeconds = 5.525f;
  // Any value but 0 would do to keep the "Wrong answer" text away; the sum itself is not printed.
  run.CheckSum = 17.5f;
  measure::Capture out;
  PrintMwips(out.file(), run);
  EXPECT_EQ(out.Text(),
            "\nMWIPS            " + std::string(30, ' ') + "10706.233" + std::string(14, ' ') + "5.525\n\n");

  RunState zero = {};  // nothing measured, check sum exactly 0
  measure::Capture none;
  PrintMwips(none.file(), zero);
  EXPECT_EQ(none.Text(),
            "\nMWIPS            " + std::string(34, ' ') + "0.000" + std::string(14, ' ') + "0.000\n\nWrong answer  ");
}

TEST(ConsoleTest, FailureLines) {
  measure::Capture out;
  PrintOpenFailure(out.file());
  PrintPressAnyKey(out.file());
  PrintNoSse(out.file());
  EXPECT_EQ(out.Text(),
            " Cannot open results file \n\n Press any key\n"
            " Cannot run SSE Instructions Not Available\n\n");
}

// Takes the loop number from 1, while the arrays filled from it start at 0. The cast gives the
// float that a results array holds.
float Expected(int loop) { return static_cast<float>(ExpectedResults(loop)); }

TEST(NumericCheckTest, AllAsExpected) {
  float results[kLoops];
  for (int loop = 1; loop <= kLoops; ++loop) results[loop - 1] = Expected(loop);
  measure::Capture out;
  EXPECT_EQ(WriteNumericCheck(out.file(), results), 0);
  EXPECT_EQ(out.Text(), " Numeric results were as expected\n\n");
}

TEST(NumericCheckTest, OneLinePerDifferingLoop) {
  float results[kLoops];
  for (int loop = 1; loop <= kLoops; ++loop) results[loop - 1] = Expected(loop);
  results[1] = -1.5f;
  char expected2[64];
  // Same width and decimals as the reported result: -1.5 takes 20 characters at 17 decimals, so
  // four blanks pad it to 24.
  snprintf(expected2, sizeof expected2, "%24.17f", ExpectedResults(2));
  measure::Capture out;
  EXPECT_EQ(WriteNumericCheck(out.file(), results), 1);
  EXPECT_EQ(out.Text(), std::string(" Test 2 Non-standard result was     -1.50000000000000000"
                                    " instead of ") +
                            expected2 + "\n\n");

  // One unit in the last place is a different text too.
  results[1] = Expected(2);
  // With two float arguments nextafter moves by one float step; a double step would vanish when
  // stored back into the array. The 2.0f only sets the direction.
  results[7] = std::nextafter(Expected(8), 2.0f);
  results[4] = 0.0f;
  measure::Capture two;
  EXPECT_EQ(WriteNumericCheck(two.file(), results), 2);
  std::string text = two.Text();
  // Loop 8 was altered before loop 5, yet the line for 5 must come first: the report follows loop
  // order.
  EXPECT_EQ(text.find(" Test 5 Non-standard result was      0.00000000000000000 instead of "), 0u) << text;
  EXPECT_NE(text.find("\n Test 8 Non-standard result was "), std::string::npos) << text;
  EXPECT_EQ(text.find("Numeric results were as expected"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
}

// The whole results block for fixed figures and a synthetic machine.
TEST(ResultsFileTest, ExactBlockForFixedFigures) {
  measure::FakeMachine machine;
  machine.SetVendor("GenuineIntel");
  // Model code first, then the feature bits. In the CPUID feature word MMX, SSE and SSE2 are bits
  // 23, 25 and 26, all set in 0780FBFF, hence the three "Has" entries below.
  machine.SetFeatures(0x00000F29, 0x0780FBFF);
  machine.SetMaxExtendedLeaf(0x80000004u);
  // The leading blanks must not reach the report, which indents the brand by its usual two spaces.
  machine.SetBrand("   Intel(R) Pentium(R) 4 CPU 2.00GHz");
  machine.counterStep = 10000;
  machine.tscStep = 2222223;
  machine.SetTypicalFacts();
  {
    // Has to be in place before DescribeSystem, or the description would come from the real
    // machine. The inner block ends the scope while the fake still exists.
    measure::FakeMachineScope scope(&machine);
    measure::DescribeSystem();

    RunState run = {};
    // Listed in loop order, whereas the table's columns run 1, 2, 6, 5, 8, 4, 3, 7. Unequal thread
    // rates reveal a swapped column: loops 4, 3 and 7 print 4.00, 5.00 and 6.00 for thread 1. Each
    // total is the sum of its two thread rates, as in 30 + 20.5 = 50.5.
    const float total[kLoops] = {1000, 1000, 8, 8, 50.5f, 1000, 8, 0.5f};
    const float main[kLoops] = {600, 700, 5, 4, 30, 500, 6, 0.25f};
    const float second[kLoops] = {400, 300, 3, 4, 20.5f, 500, 2, 0.25f};
    for (int i = 0; i < kLoops; ++i) {
      run.TotalRate[i] = total[i];
      run.MainRate[i] = main[i];
      run.Thread2Rate[i] = second[i];
      run.LoopResults[i] = Expected(i + 1);
    }
    run.Mwips = 2500.4f;
    // Only the MFLOPS loops 1, 2 and 6 enter, each at 1000; the small MOPS rates would pull the
    // mean down.
    EXPECT_EQ(GmeanMflops(run), 1000.0f);
    EXPECT_EQ(VaxMips(run), 40.0f);

    measure::Capture file;
    // The date text brings its own line end, as ctime's does.
    WriteFileHeader(file.file(), "Tue Dec 22 10:35:44 2026\n");
    WriteSummary(file.file(), run);
    WriteNumericCheck(file.file(), run.LoopResults);
    measure::WriteSystemDescription(file.file());
    EXPECT_EQ(file.Text(), " " + std::string(56, '*') + "\n\n" +
                               " Whetstone Single Precision MP SSE Benchmark Tue Dec 22 10:35:44 2026\n\n" + Banner() +
                               kNotes +
                               " MFLOPS    Vax  MWIPS MFLOPS MFLOPS MFLOPS    Cos    Exp  Fixpt     If  Equal\n"
                               "  Gmean   MIPS            1      2      3    MOPS   MOPS   MOPS   MOPS   MOPS\n"
                               "   1000   40.0   2500   1000   1000   1000   50.5  0.500   8.00   8.00   8.00\n"
                               "  Thread 1               600    700    500   30.0  0.250   4.00   5.00   6.00\n"
                               "  Thread 2               400    300    500   20.5  0.250   4.00   3.00   2.00\n"
                               "\n"
                               " Numeric results were as expected\n"
                               "\n"
                               "  CPUID and RDTSC Assembly Code\n"
                               "  CPU GenuineIntel, Features Code 0780FBFF, Model Code 00000F29\n"
                               "  Intel(R) Pentium(R) 4 CPU 2.00GHz Measured 2000 MHz\n"
                               "  Has MMX, Has SSE, Has SSE2, No SSE3, No 3DNow,\n"
                               "  Windows GetSystemInfo, GetVersionEx, GlobalMemoryStatus\n"
                               "  Intel processor architecture, 4 CPUs \n"
                               "  Windows NT  Version 5.1, build 2600, Service Pack 2\n"
                               "  Memory 2048 MB, Free 1500 MB\n"
                               "  User Virtual Space 2047 MB, Free 2000 MB\n"
                               "\n");
  }
}

// A zero rate makes the geometric mean 0.
TEST(ResultsFileTest, ZeroRateGivesZeroMean) {
  RunState run = {};
  run.TotalRate[0] = 500;
  run.TotalRate[1] = 0;
  run.TotalRate[5] = 700;
  EXPECT_EQ(GmeanMflops(run), 0.0f);
}

// The header reaches the file at once: a run that stops later still leaves it.
TEST(ResultsFileTest, HeaderIsFlushedAfterItsSecondLine) {
  const std::string name =
      "whet_header_flush_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".txt";
  const char* path = name.c_str();
  // Mode "a+" appends, so leftovers under this name would stand before the header and spoil the
  // comparison from position 0.
  std::remove(path);
  FILE* f = std::fopen(path, "a+");
  ASSERT_NE(f, nullptr);
  // A 64 KB buffer holds the whole header, so nothing reaches the disk without an explicit flush.
  // It must be set before the first write to the stream.
  setvbuf(f, nullptr, _IOFBF, 1 << 16);
  WriteFileHeader(f, "Mon Jan  1 00:00:00 2024\n");
  // Read while the stream is still open, since fclose would flush the rest and hide a missing
  // flush.
  std::string seen = measure::FileText(path);
  std::fclose(f);
  std::remove(path);
  const std::string firstTwo =
      " " + std::string(56, '*') + "\n\n Whetstone Single Precision MP SSE Benchmark Mon Jan  1 00:00:00 2024\n\n";
  // Compares only the beginning, because whether the later lines are on disk yet is left open.
  EXPECT_EQ(seen.substr(0, firstTwo.size()), firstTwo);
}

}  // namespace
