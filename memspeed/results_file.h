// The memory speed test's results file: its name, the sections of the record a run
// appends, and the texts of this build that it carries.
#pragma once

#include <cstdio>

extern const char* const ResultsFile;  // "Vimbrel.txt"

const char* VersionText();  // "32 bit Version 1.1" or "64 bit Version 1.1"
const char* BuildBanner();  // the compiler that built this program and its version

// The record's heading, up to the " 1 Thread" line; date is the run's date text.
void WriteHeader(FILE* file, const char* date);
// The record's end: the end-of-test line, the MIPS note, the system description and,
// when TimingDetails is set, the runtime tables.
void WriteTrailer(FILE* file, const char* date);
