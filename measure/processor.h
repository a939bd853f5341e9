// Processor identification by CPUID and the clock rate measured with RDTSC.
#pragma once

#include <cstdint>

namespace measure {

struct ProcessorInfoState {
  char VendorString[16];      // 12 characters of CPUID leaf 0 + zero bytes; " " before it is read
  int32_t VendorCode;         // 1 Intel, 2 AMD, 0 other
  uint32_t ModelCode;         // leaf 1 EAX
  uint32_t Cpuid1Ebx;         // leaf 1 EBX
  uint32_t Cpuid1Ecx;         // leaf 1 ECX
  uint32_t FeaturesCode;      // leaf 1 EDX
  uint32_t ExtendedFeatures;  // leaf 0x80000001 EDX, AMD only
  char BrandString[52];       // leaves 0x80000002..4 + zero bytes; " " before it is read
  int32_t HasMMX, HasSSE, HasSSE2, HasSSE3, Has3DNow;
  int32_t CpuCount;
  int32_t MeasuredMHz;
};

struct TscSampleState {
  uint32_t StartCycles;
  uint32_t EndCycles;
  uint32_t CycleCount;  // EndCycles - StartCycles, modulo 2^32
};

extern ProcessorInfoState ProcessorInfo;
extern TscSampleState TscSample;

void IdentifyProcessor();
void ReadVendor();
void ReadFeatures();
void SampleCycles();
void MeasureMHz();
// Whole MHz of one sample, rounded to nearest, in the build's own arithmetic
// (x87 in the 32-bit build, double in the 64-bit build).
int32_t MhzFromSample(uint32_t cycles, double seconds);

}  // namespace measure
