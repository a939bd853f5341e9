// The CPU speed test's log: the report a run appends to the log file, and the texts
// of this build that it carries.
#pragma once

#include <cstddef>
#include <string>

const size_t kPathSize = 260;

// The log file name: "CPUInfo.txt" at start, the L option's value, or the full path
// chosen in the Save dialog (which the next dialog proposes).
extern char LogFileName[kPathSize];

const char* VersionText();      // "32 bit Version 1.0" or "64 bit Version 1.0"
const char* BuildBanner();      // " Compiled by" the compiler that built the program
const char* AssemblerBanner();  // the assembler that produced the kernels, and its version

// One report as the log receives it.
std::string CpuLogText();
// Opens LogFileName for appending and closes it again, writing nothing. Null when it
// opened, else "Cannot open log file" (the reason is on standard error).
const char* CheckCpuLogOpens();
// Appends the report to LogFileName and sets ResultsSaved. Null on success, else what
// failed ("Cannot open log file", "Cannot write log file"; the first also when an
// interrupt ended the wait for another save); nothing is shown here.
const char* AppendCpuLog();
