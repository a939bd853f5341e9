// The CPU speed test's log: the report a run appends to the log file, and the texts
// of this build that it carries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "cpuspeed/result_rows.h"

namespace cpuspeed {

const size_t kPathSize = 260;

// The log file name: "CPUInfo.txt" at start, the L option's value, or the full path
// chosen in the Save dialog (which the next dialog proposes).
extern char LogFileName[kPathSize];

const char* VersionText();      // "32 bit Version 1.0" or "64 bit Version 1.0"
const char* BuildBanner();      // " Compiled by" the compiler that built the program
const char* AssemblerBanner();  // the assembler that produced the kernels, and its version

// What one report says of a run, as the run hands it over.
struct CpuReport {
  const int32_t (*results)[kCpuPasses];  // kCpuRows rows of whole MIPS or MFLOPS
  bool sse;                              // the float rows came from the SSE kernels (else x87)
  const char* runTimeStamp;              // ctime text of the run's start, newline included
  time_t started;                        // the run's start that text shows
};

// One report as the log receives it.
std::string CpuLogText(const CpuReport& report);
// Opens LogFileName for appending and closes it again, writing nothing. Null when it
// opened, else "Cannot open log file" (the reason is on standard error).
const char* CheckCpuLogOpens();
// Appends the report to LogFileName. Null on success (the results are then saved),
// else what failed ("Cannot open log file", "Cannot write log file"; the first also
// when an interrupt ended the wait for another save); nothing is shown here.
const char* AppendCpuLog(const CpuReport& report);

}  // namespace cpuspeed
