/*
 * Stands in for the hardware and system queries behind Probe(). Install makes one FakeMachine the
 * active one and points the probe's entries at plain functions that read it, so that object must
 * outlive their use. FakeMachineScope also clears the shared measurement records before and after
 * a test.
 */
#include "measure/testing/fake_machine.h"

#include <cstring>

#include "measure/probe.h"
#include "measure/processor.h"
#include "measure/system_description.h"
#include "measure/timer.h"

namespace measure {

namespace {

// The probe holds plain function pointers without a context argument, so the machine is reached
// through this pointer; Install must set it first.
FakeMachine* active = nullptr;

// Copies the bytes because the text need not be aligned for a 32-bit read.
uint32_t Word(const char* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

// The step is added before the value is returned: with the defaults the first read gives 100, the
// second 200.
int64_t FakeCounter() { return active->counter += active->counterStep; }
int64_t FakeFrequency() { return active->frequency; }
uint64_t FakeTsc() { return active->tsc += active->tscStep; }
void FakeCpuid(uint32_t leaf, plat::CpuidRegs* out) {
  auto it = active->leaves.find(leaf);
  *out = it == active->leaves.end() ? plat::CpuidRegs{0, 0, 0, 0} : it->second;
}
void FakeFacts(plat::SystemFacts* out) { *out = active->facts; }
const char* FakeSource() { return active->factsSource.c_str(); }

}  // namespace

void FakeMachine::SetVendor(const char* twelve) {
  // CPUID spreads the vendor text over EBX, EDX, ECX in that order, so characters 8 to 11 go into
  // the third field. twelve must have at least 12 readable bytes.
  leaves[0] = plat::CpuidRegs{1, Word(twelve), Word(twelve + 8), Word(twelve + 4)};
}

void FakeMachine::SetFeatures(uint32_t eax, uint32_t edx, uint32_t ecx) {
  leaves[1] = plat::CpuidRegs{eax, 0x00010800u, ecx, edx};
}

void FakeMachine::SetMaxExtendedLeaf(uint32_t max) { leaves[0x80000000u] = plat::CpuidRegs{max, 0, 0, 0}; }

void FakeMachine::SetBrand(const char* brand) {
  char text[48] = {0};
  // 48 bytes with no terminator when the brand fills them, as CPUID gives it.
  std::memcpy(text, brand, strnlen(brand, sizeof text));
  for (uint32_t i = 0; i < 3; ++i) {
    const char* p = text + size_t{16} * i;
    // Each of the three leaves carries 16 characters, in EAX, EBX, ECX, EDX order.
    leaves[0x80000002u + i] = plat::CpuidRegs{Word(p), Word(p + 4), Word(p + 8), Word(p + 12)};
  }
}

void FakeMachine::SetTypicalFacts() {
  facts = plat::SystemFacts();
  facts.platformId = plat::kPlatformWindowsNT;
  facts.majorVersion = 5;
  facts.minorVersion = 1;
  facts.buildNumber = 2600;
  std::strcpy(facts.servicePack, "Service Pack 2");
  facts.architecture = plat::kArchIntel;
  facts.processorType = 586;
  facts.processorCount = 4;
  // Shifting by 20 turns megabytes into bytes.
  facts.totalPhysical = 2048ull << 20;
  facts.availablePhysical = 1500ull << 20;
  facts.totalVirtual = 2047ull << 20;
  facts.availableVirtual = 2000ull << 20;
}

void FakeMachine::Install() {
  active = this;
  MachineProbe& p = Probe();
  p.counterNow = FakeCounter;
  p.counterFrequency = FakeFrequency;
  p.cpuid = FakeCpuid;
  p.readTsc = FakeTsc;
  p.readSystemFacts = FakeFacts;
  p.systemFactsSource = FakeSource;
}

void ResetMeasurementState() {
  std::memset(&ProcessorInfo, 0, sizeof ProcessorInfo);
  // The texts start as a single blank, not empty, so this must follow the memset.
  ProcessorInfo.VendorString[0] = ' ';
  ProcessorInfo.BrandString[0] = ' ';
  std::memset(&TscSample, 0, sizeof TscSample);
  std::memset(&SystemDescription, 0, sizeof SystemDescription);
  Timer = TimerState{0, 0.0, 0};
}

FakeMachineScope::FakeMachineScope(FakeMachine* m) {
  ResetMeasurementState();
  // The member probe_ is constructed before this body runs, so the replacement is already in place
  // when Install changes the probe.
  m->Install();
}

// The records are reset first; probe_ is destroyed after this body.
FakeMachineScope::~FakeMachineScope() { ResetMeasurementState(); }

}  // namespace measure
