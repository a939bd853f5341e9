// The description of the machine the tests run on: real CPUID and system calls.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "measure/processor.h"
#include "measure/system_description.h"

namespace {

TEST(RealMachine, DescriptionHasRealValues) {
  measure::DescribeSystem();
  for (int i = 0; i < measure::kDescriptionLines; ++i) std::printf("%s\n", measure::SystemDescription.Lines[i]);
  EXPECT_GT(measure::ProcessorInfo.MeasuredMHz, 100);
  EXPECT_EQ(measure::ProcessorInfo.HasSSE, 1);  // every x86-64 processor has SSE and SSE2
  EXPECT_EQ(measure::ProcessorInfo.HasSSE2, 1);
  EXPECT_GE(measure::ProcessorInfo.CpuCount, 1);
  EXPECT_GT(measure::SystemDescription.MemoryMB, 0);
  EXPECT_GT(measure::SystemDescription.VirtualMB, 0);
  EXPECT_NE(std::string(measure::SystemDescription.Lines[measure::CpuLine]).find("Features Code"), std::string::npos);
}

}  // namespace
