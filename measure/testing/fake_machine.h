// A synthetic machine for tests: CPUID leaves, counter, time-stamp counter and system
// facts all come from the fields below while a FakeMachine is installed.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "measure/probe.h"
#include "platform/platform.h"

namespace measure {

struct FakeMachine {
  std::map<uint32_t, plat::CpuidRegs> leaves;  // missing leaves read as zeros
  int64_t counter = 0;
  int64_t counterStep = 100;     // ticks added at every counter read
  int64_t frequency = 10000000;  // as under Wine
  uint64_t tsc = 0;
  uint64_t tscStep = 1000;  // cycles added at every RDTSC
  plat::SystemFacts facts;
  std::string factsSource = "Windows GetSystemInfo, GetVersionEx, GlobalMemoryStatus";

  // Vendor in leaf 0, feature words in leaf 1, maximum extended leaf, brand text.
  void SetVendor(const char* twelve);
  void SetFeatures(uint32_t eax, uint32_t edx, uint32_t ecx = 0);
  void SetMaxExtendedLeaf(uint32_t max);
  void SetBrand(const char* brand);  // up to 48 characters, zero padded
  // A Windows XP SP2 PC with 4 processors and 2 GB: a starting point for tests.
  void SetTypicalFacts();

  // Routes the probe here; a ProbeReplacement that lives meanwhile puts the real
  // machine back.
  void Install();
};

// Installs the machine for one test and resets the measurement records.
class FakeMachineScope {
 public:
  explicit FakeMachineScope(FakeMachine* m);
  ~FakeMachineScope();

 private:
  ProbeReplacement probe_;
};

// Puts ProcessorInfo and the description back to their program-start values.
void ResetMeasurementState();

}  // namespace measure
