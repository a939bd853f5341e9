/*
 * Runs processor identification and clock measurement on a scripted machine instead of the real
 * one. A test fills a FakeMachine, puts it in place with a FakeMachineScope, calls the code and
 * then reads the results from the globals ProcessorInfo, Timer and TscSample. Identification adds
 * to ProcessorInfo's flags without clearing them, so what an earlier call left there matters to a
 * later one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "measure/processor.h"
#include "measure/testing/fake_machine.h"
#include "measure/timer.h"

namespace {

struct VendorCase {
  const char* vendor;
  uint32_t maxExtended;
  uint32_t amdExtendedEdx;
  int vendorCode;
  const char* brand;  // expected BrandString
  int has3DNow;
  uint32_t extendedFeatures;
};

class VendorTest : public ::testing::TestWithParam<VendorCase> {};

// The expected zeros for Has3DNow and HasSSE2 hold only if those flags were zero before the call,
// because identification does not clear them.
TEST_P(VendorTest, VendorCodeBrandAndExtendedFeatures) {
  const VendorCase& c = GetParam();
  measure::FakeMachine m;
  m.SetVendor(c.vendor);
  // In 0x0383FBFF bits 23 (MMX) and 25 (SSE) are set and bit 26 (SSE2) is clear; the last
  // argument's bit 0 is SSE3.
  m.SetFeatures(0x00000F29, 0x0383FBFF, 0x1);
  m.SetMaxExtendedLeaf(c.maxExtended);
  m.leaves[0x80000001u] = plat::CpuidRegs{0, 0, 0, c.amdExtendedEdx};
  m.SetBrand("Fake Processor 2000");
  measure::FakeMachineScope scope(&m);

  measure::IdentifyProcessor();
  EXPECT_EQ(std::string(measure::ProcessorInfo.VendorString), c.vendor);
  EXPECT_EQ(measure::ProcessorInfo.VendorCode, c.vendorCode);
  EXPECT_EQ(std::string(measure::ProcessorInfo.BrandString), c.brand);
  EXPECT_EQ(measure::ProcessorInfo.Has3DNow, c.has3DNow);
  EXPECT_EQ(measure::ProcessorInfo.ExtendedFeatures, c.extendedFeatures);
  EXPECT_EQ(measure::ProcessorInfo.ModelCode, 0x00000F29u);
  EXPECT_EQ(measure::ProcessorInfo.FeaturesCode, 0x0383FBFFu);
  EXPECT_EQ(measure::ProcessorInfo.HasMMX, 1);
  EXPECT_EQ(measure::ProcessorInfo.HasSSE, 1);
  EXPECT_EQ(measure::ProcessorInfo.HasSSE2, 0);
  EXPECT_EQ(measure::ProcessorInfo.HasSSE3, 1);
}

// The brand text lies in leaves 0x80000002 to 0x80000004, so a highest leaf of 0x80000003 gives "
// ", as does an unrecognised vendor. Extended features are kept for AMD alone: 0x80000000 has bit
// 31 (3DNow) set and 0x00400000 has not.
INSTANTIATE_TEST_SUITE_P(
    Vendors, VendorTest,
    ::testing::Values(VendorCase{"GenuineIntel", 0x80000008u, 0x80000000u, 1, "Fake Processor 2000", 0, 0},
                      VendorCase{"genuineintel", 0x80000008u, 0, 1, "Fake Processor 2000", 0, 0},
                      VendorCase{"AuthenticAMD", 0x80000008u, 0x80000000u, 2, "Fake Processor 2000", 1, 0x80000000u},
                      VendorCase{"AuthenticAMD", 0x80000008u, 0x00400000u, 2, "Fake Processor 2000", 0, 0x00400000u},
                      VendorCase{"CyrixInstead", 0x80000008u, 0x80000000u, 0, " ", 0, 0},
                      VendorCase{"GenuineIntel", 0x80000003u, 0, 1, " ", 0, 0},
                      VendorCase{"AuthenticAMD", 0x80000003u, 0x80000000u, 2, " ", 1, 0x80000000u},
                      VendorCase{"GenuineIntel", 0x00000001u, 0, 1, " ", 0, 0}));

TEST(ProcessorFlags, AreOnlyEverSetNeverCleared) {
  measure::FakeMachine m;
  m.SetVendor("GenuineIntel");
  m.SetFeatures(0x6FB, 0x0780FBFF);  // MMX, SSE, SSE2
  measure::FakeMachineScope scope(&m);
  measure::IdentifyProcessor();
  EXPECT_EQ(measure::ProcessorInfo.HasSSE2, 1);
  // The scope holds a pointer to the machine, so a change made here is seen by the next
  // identification.
  m.SetFeatures(0x6FB, 0);
  measure::IdentifyProcessor();
  EXPECT_EQ(measure::ProcessorInfo.HasMMX, 1);
  EXPECT_EQ(measure::ProcessorInfo.HasSSE, 1);
  EXPECT_EQ(measure::ProcessorInfo.HasSSE2, 1);
  EXPECT_EQ(measure::ProcessorInfo.FeaturesCode, 0u);
}

// The figure is cycles / seconds * 0.000001 + 0.5, truncated: 25,000,000 / 0.0100 gives 2500.
TEST(ClockMeasurement, MhzArithmeticRoundsToNearest) {
  EXPECT_EQ(measure::MhzFromSample(25000000u, 0.0100), 2500);
  EXPECT_EQ(measure::MhzFromSample(25000000u, 0.0101), 2475);  // 2475.2 + 0.5, truncated
  // 2499.5 exactly halfway: the 64-bit build's double arithmetic rounds it up; the
  // 32-bit build's x87 product with 0.000001 (a double just below 1e-6) lands below.
  EXPECT_EQ(measure::MhzFromSample(24995000u, 0.0100), sizeof(void*) == 8 ? 2500 : 2499);
  EXPECT_EQ(measure::MhzFromSample(4000000000u, 1.0), 4000);  // counts above 2^31 are unsigned
}

TEST(ClockMeasurement, SampleSpinsUntilTenMillisecondsAndTakesTheBest) {
  measure::FakeMachine m;
  m.counterStep = 10000;  // each counter read 1 ms later
  m.tscStep = 3000000;    // each RDTSC 3,000,000 cycles later
  measure::FakeMachineScope scope(&m);
  measure::SampleCycles();
  // StartTimer, TSC, then EndTimer at 1..10 ms; a TSC read after each of the first nine.
  EXPECT_EQ(measure::Timer.elapsedMilliseconds, 10);
  // The tenth timer reading reaches 10 ms and ends the loop before another TSC read, so nine steps
  // are counted, not ten.
  EXPECT_EQ(measure::TscSample.CycleCount, 9u * 3000000u);
  EXPECT_EQ(measure::TscSample.EndCycles - measure::TscSample.StartCycles, measure::TscSample.CycleCount);
  measure::MeasureMHz();
  EXPECT_EQ(measure::ProcessorInfo.MeasuredMHz, 2700);  // 27,000,000 cycles in 10 ms
}

}  // namespace
