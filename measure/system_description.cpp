/*
 * Fills the lines and memory figures of the global SystemDescription from the system facts and the
 * processor identification, and prints the lines. DescribeSystem must run before
 * WriteSystemDescription, which only prints what is stored. Some lines are built in steps: a first
 * text is set, then Append adds to it, so the order of calls decides the wording. The facts come
 * through Probe(), whose entries a test can replace.
 */
#include "measure/system_description.h"

#include <cstring>

#include "measure/probe.h"
#include "measure/processor.h"

namespace measure {

SystemDescriptionState SystemDescription;

namespace {

char* Line(DescriptionLine i) { return SystemDescription.Lines[i]; }

// The line must already hold a terminated string. Text that does not fit is cut at 199 characters,
// so the line stays terminated.
void Append(DescriptionLine i, const char* text) {
  char* line = Line(i);
  size_t used = std::strlen(line);
  std::snprintf(line + used, kDescriptionLineSize - used, "%s", text);
}

// Name and build texts of the version line.
void DescribeVersion(const plat::SystemFacts& facts) {
  char name[40] = "";
  char build[40] = "";
  const char* pack = facts.servicePack;
  // Windows 9x packs its version numbers into the upper half of the build number: 0x040A08AE holds
  // build 0x08AE, 2222.
  uint32_t low16 = facts.buildNumber & 0xFFFFu;
  switch (facts.platformId) {
    case plat::kPlatformWin32s:
      std::snprintf(name, sizeof name, " Windows 32s ");
      break;
    case plat::kPlatformWindows9x:
      if (facts.majorVersion == 4 && facts.minorVersion == 0) {
        // The letter is looked for in the second character, as in " B"; testing pack[0] first
        // keeps an empty text from counting.
        std::snprintf(name, sizeof name, " Windows 95 %s",
                      (pack[0] && (pack[1] == 'C' || pack[1] == 'B')) ? "OSR2 " : "");
        std::snprintf(build, sizeof build, "build %d,", static_cast<int>(low16));
      } else if (facts.majorVersion == 4 && facts.minorVersion == 10) {
        std::snprintf(name, sizeof name, " Windows 98 %s", (pack[0] && pack[1] == 'A') ? "SE " : "");
        std::snprintf(build, sizeof build, "build %d,", static_cast<int>(low16));
      } else if (facts.majorVersion == 4 && facts.minorVersion == 90) {
        std::snprintf(name, sizeof name, " Windows ME ");
        std::snprintf(build, sizeof build, " ");
      } else {
        // Other 9x versions have no name of their own.
        std::snprintf(name, sizeof name, " Windows ");
      }
      break;
    case plat::kPlatformWindowsNT:
      std::snprintf(name, sizeof name, " Windows NT ");
      std::snprintf(build, sizeof build, "build %d,", static_cast<int>(facts.buildNumber));
      break;
    case plat::kPlatformLinux:
      std::snprintf(name, sizeof name, " Linux ");
      std::snprintf(build, sizeof build, "build %d,", static_cast<int>(facts.buildNumber));
      break;
    default:
      std::snprintf(name, sizeof name, " OS? ");
      break;
  }
  // Version 5.1, build 2600 of NT with "Service Pack 2" gives "  Windows NT  Version 5.1, build
  // 2600, Service Pack 2".
  std::snprintf(Line(OsLine), kDescriptionLineSize, " %s Version %d.%d, %s %s", name,
                static_cast<int>(facts.majorVersion), static_cast<int>(facts.minorVersion), build, pack);
}

const char* ArchitectureText(uint16_t code) {
  switch (code) {
    case plat::kArchUnknown:
      return "  Unknown processor architecture, ";
    case plat::kArchIntel:
      return "  Intel processor architecture, ";
    case plat::kArchIA64:
      return "  IA64 processor architecture, ";
    case plat::kArchAMD64:
      return "  AMD64 processor architecture, ";
  }
  // The caller then keeps the two blanks it put in the line before.
  return nullptr;
}

void DescribeClock(const char* clockText) {
  std::snprintf(Line(ClockLine), kDescriptionLineSize, "  ");
  // Some processors pad the brand with leading blanks, which are skipped here. The scan stops at
  // the terminating zero or after 49 characters; if all 49 are blank, no brand is added.
  const char* brand = ProcessorInfo.BrandString;
  int blanks = 0;
  while (blanks < 49 && brand[blanks] == ' ') ++blanks;
  if (blanks < 49) Append(ClockLine, brand + blanks);
  Append(ClockLine, " Measured");
  Append(ClockLine, clockText);
}

void DescribeFeatures() {
  Append(FeaturesLine, ProcessorInfo.HasMMX ? "Has MMX, " : "No MMX, ");
  Append(FeaturesLine, ProcessorInfo.HasSSE ? "Has SSE, " : "No SSE, ");
  Append(FeaturesLine, ProcessorInfo.HasSSE2 ? "Has SSE2, " : "No SSE2, ");
  Append(FeaturesLine, ProcessorInfo.HasSSE3 ? "Has SSE3, " : "No SSE3, ");
  Append(FeaturesLine, ProcessorInfo.Has3DNow ? "Has 3DNow, " : "No 3DNow,");
}

}  // namespace

int32_t MegabytesOf(uint64_t bytes) { return static_cast<int32_t>(static_cast<double>(bytes) / 1048576.0 + 0.9); }

void DescribeSystem() {
  // Clears what an earlier call left; a line that the path below does not fill, such as the clock
  // line of a 386, then prints empty.
  for (int i = 0; i < kDescriptionLines; ++i) SystemDescription.Lines[i][0] = 0;
  plat::SystemFacts facts;
  Probe().readSystemFacts(&facts);

  DescribeVersion(facts);
  std::snprintf(Line(ArchitectureLine), kDescriptionLineSize, "  ");
  std::snprintf(Line(FeaturesLine), kDescriptionLineSize, "  ");

  // For these two types IdentifyProcessor is not called, so ProcessorInfo is left as it was and no
  // clock or feature texts are added.
  if (facts.processorType == 386 || facts.processorType == 486) {
    std::snprintf(Line(CpuLine), kDescriptionLineSize, "  CPU Type 80%d", static_cast<int>(facts.processorType));
  } else {
    ProcessorInfo.CpuCount = static_cast<int32_t>(facts.processorCount);
    // Must come before the texts below, which read the clock, brand, vendor and feature fields of
    // ProcessorInfo.
    IdentifyProcessor();
    char clockText[24];
    std::snprintf(clockText, sizeof clockText, " %d MHz", ProcessorInfo.MeasuredMHz);

    const char* arch = ArchitectureText(facts.architecture);
    // Overwrites the whole line, so it has to precede the processor count appended below.
    if (arch) std::snprintf(Line(ArchitectureLine), kDescriptionLineSize, "%s", arch);
    DescribeClock(clockText);
    // A count of zero or less adds nothing to the line.
    if (ProcessorInfo.CpuCount == 1) {
      Append(ArchitectureLine, "1 CPU ");
    } else if (ProcessorInfo.CpuCount > 1) {
      char count[24];
      std::snprintf(count, sizeof count, "%d CPUs ", ProcessorInfo.CpuCount);
      Append(ArchitectureLine, count);
    }
    DescribeFeatures();
    std::snprintf(Line(CpuLine), kDescriptionLineSize, "  CPU %s, Features Code %8.8X, Model Code %8.8X",
                  ProcessorInfo.VendorString, ProcessorInfo.FeaturesCode, ProcessorInfo.ModelCode);
  }

  SystemDescription.MemoryMB = MegabytesOf(facts.totalPhysical);
  SystemDescription.FreeMemoryMB = MegabytesOf(facts.availablePhysical);
  SystemDescription.VirtualMB = MegabytesOf(facts.totalVirtual);
  SystemDescription.FreeVirtualMB = MegabytesOf(facts.availableVirtual);
  std::snprintf(Line(MemoryLine), kDescriptionLineSize, "  Memory %d MB, Free %d MB", SystemDescription.MemoryMB,
                SystemDescription.FreeMemoryMB);
  std::snprintf(Line(VirtualMemoryLine), kDescriptionLineSize, "  User Virtual Space %d MB, Free %d MB",
                SystemDescription.VirtualMB, SystemDescription.FreeVirtualMB);

  std::snprintf(Line(MethodLine), kDescriptionLineSize, "  CPUID and RDTSC Assembly Code");
  std::snprintf(Line(ApiLine), kDescriptionLineSize, "  %s", Probe().systemFactsSource());
}

void WriteSystemDescription(FILE* file) {
  // Lines come out in the order of DescriptionLine, not in the order they were filled; reordering
  // that enumeration changes the output.
  for (int i = 0; i < kDescriptionLines; ++i) std::fprintf(file, "%s\n", SystemDescription.Lines[i]);
  std::fprintf(file, "\n");
}

}  // namespace measure
