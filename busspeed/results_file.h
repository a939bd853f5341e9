// The bus speed test's results file: the sections of the record a run appends, and the
// texts that differ between the three builds.
#pragma once

#include <cstdint>
#include <cstdio>

#include "busspeed/result_tables.h"

namespace busspeed {

// "32 bit Version 1.2", "64 bit Version 1.2" or "64 bit/int32 Ver 1.2".
const char* VersionText();
// The results file's note line on MIPS from MB/second.
const char* NoteLine();
// Build banners of the results file: the compiler of the program and the assembler of
// its kernels, with their versions.
const char* BuildBanner();
const char* AssemblerBanner();

// Results-file sections, in the order a run writes them.
void WriteRunHeader(FILE* file, const char* timeStamp);
void WriteRateTable(FILE* file, const int32_t table[8][kMaxSizes], int rows);
void WritePart2Heading(FILE* file);
// The note line, the six diagnostic tables of results (rows sizes) when debugTables is
// set, and the system description.
void WriteRunTrailer(FILE* file, const BusResultsState& results, int rows, bool debugTables);
// The line that ends a record cut short (a reader that could not start).
void WriteFailureEnd(FILE* file, const char* failure);
// The note that ends a record an interrupt cut short, after the rows it measured.
void WriteInterruptedEnd(FILE* file);
// A data check's difference, as the record keeps it.
void WriteDataError(FILE* file, const char* message);

}  // namespace busspeed
