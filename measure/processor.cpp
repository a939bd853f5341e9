/*
 * Identifies the processor through CPUID and estimates its clock rate by counting time-stamp
 * cycles against the timer. IdentifyProcessor runs the whole sequence: vendor, feature registers
 * and brand string, clock rate, then the flags derived from the stored registers. Results pass
 * between the steps through the globals ProcessorInfo and TscSample, so the steps depend on their
 * order. CPUID and the cycle counter are reached through Probe(), so replaced entries take effect
 * here too.
 */
#include "measure/processor.h"

#include <cstring>

#include "measure/probe.h"
#include "measure/timer.h"

namespace measure {

ProcessorInfoState ProcessorInfo = {{' '}, 0, 0, 0, 0, 0, 0, {' '}, 0, 0, 0, 0, 0, 0, 0};
TscSampleState TscSample = {0, 0, 0};

namespace {

const uint32_t kSampleMilliseconds = 10;

void StoreRegs(char* to, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  std::memcpy(to, &a, 4);
  std::memcpy(to + 4, &b, 4);
  std::memcpy(to + 8, &c, 4);
  std::memcpy(to + 12, &d, 4);
}

// An empty busy loop: one register counted down from 1000 to 0.
inline void CountDown() {
  uint32_t n = 1000;
  __asm__ volatile("1:\n\tdec %0\n\tjnz 1b" : "+r"(n));
}

// Compares the 12 vendor characters without regard to case.
bool VendorIs(const char* name) {
  for (int i = 0; i < 12; ++i) {
    char a = ProcessorInfo.VendorString[i], b = name[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

void ReadVendor() {
  plat::CpuidRegs r;
  Probe().cpuid(0, &r);
  // CPUID leaf 0 spreads the name over EBX, EDX, ECX in that order: "Genu", "ineI", "ntel".
  std::memcpy(ProcessorInfo.VendorString, &r.ebx, 4);
  std::memcpy(ProcessorInfo.VendorString + 4, &r.edx, 4);
  std::memcpy(ProcessorInfo.VendorString + 8, &r.ecx, 4);
  std::memset(ProcessorInfo.VendorString + 12, 0, 4);
}

void ReadFeatures() {
  plat::CpuidRegs r;
  Probe().cpuid(1, &r);
  ProcessorInfo.ModelCode = r.eax;
  ProcessorInfo.Cpuid1Ebx = r.ebx;
  ProcessorInfo.Cpuid1Ecx = r.ecx;
  ProcessorInfo.FeaturesCode = r.edx;

  Probe().cpuid(0x80000000u, &r);
  if (r.eax < 0x80000000u) return;
  // VendorCode must be set before this call, since it decides which extended leaves are read.
  if (ProcessorInfo.VendorCode == 2) {
    plat::CpuidRegs e;
    Probe().cpuid(0x80000001u, &e);
    ProcessorInfo.ExtendedFeatures = e.edx;
  } else if (ProcessorInfo.VendorCode != 1) {
    return;  // no brand string for other vendors
  }
  Probe().cpuid(0x80000000u, &r);
  // The brand string needs all three leaves, so the highest supported one must reach 0x80000004;
  // otherwise BrandString stays as it was.
  if (r.eax < 0x80000004u) return;
  for (uint32_t i = 0; i < 3; ++i) {
    plat::CpuidRegs b;
    Probe().cpuid(0x80000002u + i, &b);
    StoreRegs(ProcessorInfo.BrandString + size_t{16} * i, b.eax, b.ebx, b.ecx, b.edx);
  }
  std::memset(ProcessorInfo.BrandString + 48, 0, 4);
}

void SampleCycles() {
  TscSample.StartCycles = 0;
  TscSample.EndCycles = 0;
  StartTimer();
  TscSample.StartCycles = static_cast<uint32_t>(Probe().readTsc());
  for (;;) {
    EndTimer();
    if (static_cast<uint32_t>(Timer.elapsedMilliseconds) >= kSampleMilliseconds) break;
    CountDown();
    // Read before the next EndTimer, so the last cycle reading and the final elapsed time lie
    // close together.
    TscSample.EndCycles = static_cast<uint32_t>(Probe().readTsc());
  }
  // Unsigned subtraction survives one wrap of the low 32 bits: 0x100 - 0xFFFFFF00 gives 0x200.
  TscSample.CycleCount = TscSample.EndCycles - TscSample.StartCycles;
}

int32_t MhzFromSample(uint32_t cycles, double seconds) {
#if defined(__i386__)
  // x87: cycles / seconds x 0.000001 + 0.5 in extended precision.
  long double mhz =
      static_cast<long double>(cycles) / static_cast<long double>(seconds) * static_cast<long double>(0.000001) + 0.5L;
  return static_cast<int32_t>(mhz);
#else
  // The cast truncates, so adding 0.5 rounds to nearest: 25996000 cycles in 0.01 s give 2599.6 +
  // 0.5, stored as 2600.
  double mhz = static_cast<double>(cycles) / 1000000.0 / seconds + 0.5;
  return static_cast<int32_t>(mhz);
#endif
}

void MeasureMHz() {
  int32_t best = 0;
  for (int i = 0; i < 10; ++i) {
    SampleCycles();
    int32_t mhz = MhzFromSample(TscSample.CycleCount, Timer.elapsedSeconds);
    // The highest of ten samples wins; starting from 0 keeps a negative result out.
    if (mhz > best) best = mhz;
  }
  ProcessorInfo.MeasuredMHz = best;
}

void IdentifyProcessor() {
  ReadVendor();
  // Set between the two reads because ReadFeatures branches on it; an unmatched vendor leaves the
  // initial 0.
  if (VendorIs("GenuineIntel")) ProcessorInfo.VendorCode = 1;
  if (VendorIs("AuthenticAMD")) ProcessorInfo.VendorCode = 2;
  ReadFeatures();
  MeasureMHz();
  if (ProcessorInfo.FeaturesCode & 0x800000u) ProcessorInfo.HasMMX = 1;
  if (ProcessorInfo.FeaturesCode & 0x2000000u) ProcessorInfo.HasSSE = 1;
  if (ProcessorInfo.FeaturesCode & 0x4000000u) ProcessorInfo.HasSSE2 = 1;
  if (ProcessorInfo.Cpuid1Ecx & 1u) ProcessorInfo.HasSSE3 = 1;
  if (ProcessorInfo.VendorCode == 2 && (ProcessorInfo.ExtendedFeatures & 0x80000000u)) ProcessorInfo.Has3DNow = 1;
}

}  // namespace measure
