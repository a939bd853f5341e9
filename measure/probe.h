// Every fact the measurement support reads from the machine comes through this one
// table, so that tests can replace an entry with synthetic values (fake CPUID leaves,
// fake system facts, a fake counter) and put the real one back afterwards.
#pragma once

#include <cstdint>

#include "measure/replaced_calls.h"
#include "platform/platform.h"

namespace measure {

struct MachineProbe {
  int64_t (*counterNow)();
  int64_t (*counterFrequency)();
  void (*cpuid)(uint32_t leaf, plat::CpuidRegs* out);
  uint64_t (*readTsc)();
  void (*readSystemFacts)(plat::SystemFacts* out);
  const char* (*systemFactsSource)();
};

// The table in use; starts with the real platform calls.
MachineProbe& Probe();
// The real platform calls.
const MachineProbe& RealProbe();
// Replaces entries of Probe() for as long as it lives (measure/replaced_calls.h).
using ProbeReplacement = ReplacedCalls<MachineProbe, Probe, RealProbe>;

}  // namespace measure
