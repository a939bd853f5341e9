/*
 * Checks the text lines of the machine description against a fake machine, so the expected texts
 * do not depend on the computer running the tests. SetUp fills in a default machine, a test
 * changes what it needs, and Describe then installs the fake and runs DescribeSystem. The lines
 * are read back from the global SystemDescription, so a change to the machine counts only if it is
 * made before Describe. The megabyte rounding is tested directly, without a machine.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "measure/processor.h"
#include "measure/system_description.h"
#include "measure/testing/fake_machine.h"
#include "measure/testing/text_capture.h"

namespace {

// Returning std::string makes EXPECT_EQ compare the characters, where two char pointers would be
// compared by address.
std::string LineOf(measure::DescriptionLine i) { return measure::SystemDescription.Lines[i]; }

// An Intel processor with MMX, SSE and SSE2, a brand with three leading blanks, and a
// clock that measures 2000 MHz (20,000,000 cycles in every 10 ms sample).
class DescriptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine.SetVendor("GenuineIntel");
    machine.SetFeatures(0x00000F29, 0x0780FBFF);
    // The brand text is held in CPUID leaves 80000002h to 80000004h, so the highest extended leaf
    // must reach the last of them.
    machine.SetMaxExtendedLeaf(0x80000004u);
    machine.SetBrand("   Intel(R) Pentium(R) 4 CPU 2.00GHz");
    machine.counterStep = 10000;  // 1 ms a read
    machine.tscStep = 2222223;    // 9 reads: 20,000,007 cycles
    machine.SetTypicalFacts();
  }
  void TearDown() override { measure::ResetMeasurementState(); }
  // Describes the fake machine; the lines stay for the test to read.
  void Describe() {
    // Some tests describe twice with changed facts, so what the previous call left is cleared
    // first.
    measure::ResetMeasurementState();
    measure::ProbeReplacement probe;
    machine.Install();
    measure::DescribeSystem();
  }
  measure::FakeMachine machine;
};

TEST_F(DescriptionTest, AllNineLinesOfAnXpMachine) {
  Describe();
  // The entries follow the order of the DescriptionLine values, since the loop below uses its
  // index for both. The third one shows that the brand's three leading blanks are dropped: the two
  // left are the line's own indent.
  const char* expected[] = {
      "  CPUID and RDTSC Assembly Code",
      "  CPU GenuineIntel, Features Code 0780FBFF, Model Code 00000F29",
      "  Intel(R) Pentium(R) 4 CPU 2.00GHz Measured 2000 MHz",
      "  Has MMX, Has SSE, Has SSE2, No SSE3, No 3DNow,",
      "  Windows GetSystemInfo, GetVersionEx, GlobalMemoryStatus",
      "  Intel processor architecture, 4 CPUs ",
      "  Windows NT  Version 5.1, build 2600, Service Pack 2",
      "  Memory 2048 MB, Free 1500 MB",
      "  User Virtual Space 2047 MB, Free 2000 MB",
  };
  for (int i = 0; i < measure::kDescriptionLines; ++i) EXPECT_EQ(LineOf(measure::DescriptionLine(i)), expected[i]) << i;

  char buffer[4096] = {0};
  FILE* f = measure::NewTempFile();
  ASSERT_NE(f, nullptr);
  measure::WriteSystemDescription(f);
  // A stream must be repositioned between writing and reading; this also takes the read back to
  // the first byte.
  std::rewind(f);
  size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  std::string text(buffer, n);
  std::string want;
  for (const char* line : expected) want += std::string(line) + "\n";
  // The written description ends with one empty line after the last text line.
  want += "\n";
  EXPECT_EQ(text, want);
}

struct OsCase {
  uint32_t platform, major, minor, build;
  const char* pack;
  const char* line;
};

class OsLineTest : public DescriptionTest, public ::testing::WithParamInterface<OsCase> {};

TEST_P(OsLineTest, NameAndBuildTexts) {
  const OsCase& c = GetParam();
  machine.facts.platformId = c.platform;
  machine.facts.majorVersion = c.major;
  machine.facts.minorVersion = c.minor;
  machine.facts.buildNumber = c.build;
  // No length is checked here, so a case's pack text must fit the servicePack field.
  std::strcpy(machine.facts.servicePack, c.pack);
  Describe();
  EXPECT_EQ(LineOf(measure::OsLine), c.line);
}

// On platform 1 the build is the low 16 bits of the number: 0x040A08AE gives 0x08AE, which is
// 2222, while its high half repeats version 4.10. The pack letter also picks the name: B or C
// turns Windows 95 into OSR2, and A turns Windows 98 into SE. The 32s, ME and unknown platform
// rows expect no build at all.
INSTANTIATE_TEST_SUITE_P(
    Versions, OsLineTest,
    ::testing::Values(OsCase{0, 3, 11, 7, "", "  Windows 32s  Version 3.11,  "},
                      OsCase{1, 4, 0, 0x040003B6u, " C", "  Windows 95 OSR2  Version 4.0, build 950,  C"},
                      OsCase{1, 4, 0, 0x040003B6u, " B", "  Windows 95 OSR2  Version 4.0, build 950,  B"},
                      OsCase{1, 4, 0, 0x040003B6u, " A", "  Windows 95  Version 4.0, build 950,  A"},
                      OsCase{1, 4, 10, 0x040A08AEu, " A ", "  Windows 98 SE  Version 4.10, build 2222,  A "},
                      OsCase{1, 4, 10, 0x040A07CEu, "", "  Windows 98  Version 4.10, build 1998, "},
                      OsCase{1, 4, 90, 3000, " ", "  Windows ME  Version 4.90,    "},
                      OsCase{2, 5, 1, 2600, "Service Pack 2", "  Windows NT  Version 5.1, build 2600, Service Pack 2"},
                      OsCase{7, 9, 9, 1, "x", "  OS?  Version 9.9,  x"},
                      OsCase{plat::kPlatformLinux, 6, 1, 76, "6.1.76-amd64",
                             "  Linux  Version 6.1, build 76, 6.1.76-amd64"}));

struct ArchCase {
  uint16_t code;
  uint32_t cpus;
  const char* line;
};

class ArchitectureTest : public DescriptionTest, public ::testing::WithParamInterface<ArchCase> {};

TEST_P(ArchitectureTest, TextAndProcessorCount) {
  machine.facts.architecture = GetParam().code;
  machine.facts.processorCount = GetParam().cpus;
  Describe();
  EXPECT_EQ(LineOf(measure::ArchitectureLine), GetParam().line);
}

// The count is plural from 2 up and left out when it is 0. Code 5 has no text of its own, so only
// the count follows the indent, whereas 0xFFFF is named Unknown.
INSTANTIATE_TEST_SUITE_P(Codes, ArchitectureTest,
                         ::testing::Values(ArchCase{9, 4, "  AMD64 processor architecture, 4 CPUs "},
                                           ArchCase{0, 1, "  Intel processor architecture, 1 CPU "},
                                           ArchCase{6, 2, "  IA64 processor architecture, 2 CPUs "},
                                           ArchCase{0xFFFF, 0, "  Unknown processor architecture, "},
                                           ArchCase{5, 2, "  2 CPUs "}));

TEST_F(DescriptionTest, OldProcessorsAreNotAskedAnything) {
  machine.facts.processorType = 486;
  Describe();
  EXPECT_EQ(LineOf(measure::CpuLine), "  CPU Type 80486");
  EXPECT_EQ(LineOf(measure::ClockLine), "");
  EXPECT_EQ(LineOf(measure::FeaturesLine), "  ");
  EXPECT_EQ(LineOf(measure::ArchitectureLine), "  ");
  machine.facts.processorType = 386;
  // Starting from zero lets the last check notice a clock read, as each one would advance tsc by
  // tscStep.
  machine.tsc = 0;
  Describe();
  EXPECT_EQ(LineOf(measure::CpuLine), "  CPU Type 80386");
  EXPECT_EQ(machine.tsc, 0u);  // no clock samples were taken
}

TEST_F(DescriptionTest, OtherVendorHasNoBrandAndAmdMayHave3DNow) {
  // The brand set in SetUp is still in the fake, so its absence from the clock line comes from the
  // vendor alone.
  machine.SetVendor("CentaurHauls");
  Describe();
  EXPECT_EQ(LineOf(measure::ClockLine), "   Measured 2000 MHz");
  EXPECT_EQ(LineOf(measure::FeaturesLine), "  Has MMX, Has SSE, Has SSE2, No SSE3, No 3DNow,");

  machine.SetVendor("AuthenticAMD");
  // The third argument supplies the feature word whose bit 0 reports SSE3, so the expected text
  // changes from No SSE3 to Has SSE3.
  machine.SetFeatures(0x00020F51, 0x078BFBFF, 1);
  // Bit 31 of the last register reports 3DNow; 0xE0000000 sets bits 31, 30 and 29.
  machine.leaves[0x80000001u] = plat::CpuidRegs{0, 0, 0, 0xE0000000u};
  Describe();
  EXPECT_EQ(LineOf(measure::FeaturesLine), "  Has MMX, Has SSE, Has SSE2, Has SSE3, Has 3DNow, ");
  EXPECT_EQ(LineOf(measure::CpuLine), "  CPU AuthenticAMD, Features Code 078BFBFF, Model Code 00020F51");
}

TEST(Megabytes, RoundUpFromNineTenths) {
  // Cutting off the fraction would give 511 here; the 511.05 case below shows that a small excess
  // is still dropped.
  EXPECT_EQ(measure::MegabytesOf(static_cast<uint64_t>(511.9 * 1048576.0)), 512);
  EXPECT_EQ(measure::MegabytesOf(511ull << 20), 511);
  EXPECT_EQ(measure::MegabytesOf(static_cast<uint64_t>(511.05 * 1048576.0)), 511);
  EXPECT_EQ(measure::MegabytesOf(0xFFFFFFFFull), 4096);  // byte counts are unsigned
  // 2^47 bytes are 2^27 MB, so a large 64-bit address space must come through without being cut to
  // 32 bits first.
  EXPECT_EQ(measure::MegabytesOf(1ull << 47), 134217728);
}

}  // namespace
