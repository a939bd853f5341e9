// The memory speed test's results file: its name, the texts of this build that it
// carries, and every line of the record a run appends. The run hands these functions
// the figures and labels they write, item by item as it measures.
#pragma once

#include <cstdio>

#include "memspeed/measurement.h"

namespace memspeed {

extern const char* const ResultsFile;  // "Vimbrel.txt"

const char* VersionText();  // "32 bit Version 1.1" or "64 bit Version 1.1"
const char* BuildBanner();  // the compiler that built this program and its version

// The record's heading, up to the " 1 Thread" line; date is the run's date text.
void WriteHeader(FILE* file, const char* date);
// The end of a record whose array could not be had.
void WriteNoMemory(FILE* file);

// A test's row: its 11-character label, then one figure per size as it is measured.
void WriteRowLabel(FILE* file, const char* label);
void WriteFigure(FILE* file, double mbps);
// The end of single-thread test 1 to 4; the fourth leaves a blank line after it.
void WriteSingleRowEnd(FILE* file, int test);
// The line before the first two-thread test.
void WriteTwoThreadsHeading(FILE* file);
// The end of two-thread test 5 to 8: the second thread's row with its figures at the
// sizeCount sizes, and a blank line after every test but the last.
void WriteSecondThreadRow(FILE* file, int test, const char* label, const double* figures, int sizeCount);

// The end of a cancelled record.
void WriteCancelEnd(FILE* file);
// The end of a record whose two-thread test could not start: the reason on a line.
void WriteFailureEnd(FILE* file, const char* reason);

// The runtime tables of a record: each column's label and its times at every size.
struct RuntimeTables {
  const char* labels[kColumnTotal + 1];  // columns 1 to 12
  const ResultTablesState* times;
  int sizeCount;
};
// The record's end: the end-of-test line, the MIPS note, the system description and,
// when tables is not null, the runtime tables.
void WriteTrailer(FILE* file, const char* date, const RuntimeTables* tables);

}  // namespace memspeed
