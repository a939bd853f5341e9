// The description of the machine the tests run on: real CPUID and system calls.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "measure/processor.h"
#include "measure/system_description.h"

namespace {

TEST(RealMachine, DescriptionHasRealValues) {
  DescribeSystem();
  for (int i = 0; i < kDescriptionLines; ++i) std::printf("%s\n", SystemDescription.Lines[i]);
  EXPECT_GT(ProcessorInfo.MeasuredMHz, 100);
  EXPECT_EQ(ProcessorInfo.HasSSE, 1);  // every x86-64 processor has SSE and SSE2
  EXPECT_EQ(ProcessorInfo.HasSSE2, 1);
  EXPECT_GE(ProcessorInfo.CpuCount, 1);
  EXPECT_GT(SystemDescription.MemoryMB, 0);
  EXPECT_GT(SystemDescription.VirtualMB, 0);
  EXPECT_NE(std::string(SystemDescription.Lines[CpuLine]).find("Features Code"), std::string::npos);
}

}  // namespace
