// The nine-line standard description of the machine that every program shows or writes.
#pragma once

#include <cstdint>
#include <cstdio>

namespace measure {

enum DescriptionLine {
  MethodLine = 0,
  CpuLine,
  ClockLine,
  FeaturesLine,
  ApiLine,
  ArchitectureLine,
  OsLine,
  MemoryLine,
  VirtualMemoryLine,
  kDescriptionLines
};

const int kDescriptionLineSize = 200;  // 199 characters and a terminating zero

struct SystemDescriptionState {
  char Lines[kDescriptionLines][kDescriptionLineSize];
  int32_t MemoryMB;       // total physical, MB of 1,048,576 bytes
  int32_t FreeMemoryMB;   // available physical
  int32_t VirtualMB;      // total user virtual address space
  int32_t FreeVirtualMB;  // available user virtual address space
};

extern SystemDescriptionState SystemDescription;

// Fills SystemDescription (and, through IdentifyProcessor, ProcessorInfo) afresh.
void DescribeSystem();
// Writes the nine lines with "%s\n" each, then one more "\n".
void WriteSystemDescription(FILE* file);
// Megabytes as the description counts them: trunc(bytes / 1,048,576 + 0.9).
int32_t MegabytesOf(uint64_t bytes);

}  // namespace measure
