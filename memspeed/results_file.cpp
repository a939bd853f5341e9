/*
 * Formats a run's record straight onto an open stdio stream, keeping nothing between calls but the
 * cached banner. The caller sets the order: heading, then for each test a label, its figures and a
 * row end, and last the trailer or one of the short endings. These functions return no write
 * status; RunScope's Flush and Close report failures.
 */
#include "memspeed/results_file.h"

#include "measure/build_info.h"
#include "measure/system_description.h"

namespace memspeed {

const char* const ResultsFile = "Vimbrel.txt";

namespace {

// The times are indexed by size first, so looping over columns outside and sizes inside prints one
// row per column. Columns count from 1, and labels[0] is not read.
void WriteRuntimeTables(FILE* file, const RuntimeTables& tables) {
  std::fprintf(file, " Runtime Milliseconds QueryPerformanceCounter\n");
  for (int column = 1; column <= kColumnTotal; ++column) {
    std::fprintf(file, "%s", tables.labels[column]);
    for (int i = 0; i < tables.sizeCount; ++i)
      std::fprintf(file, "%8.0f", tables.times->CounterMilliseconds[i][column]);
    std::fprintf(file, "\n");
  }
  std::fprintf(file, " Runtime Milliseconds timeGetTime\n");
  for (int column = 1; column <= kColumnTotal; ++column) {
    std::fprintf(file, "%s", tables.labels[column]);
    // The cast supplies the int that %8d takes from the variable arguments.
    for (int i = 0; i < tables.sizeCount; ++i)
      std::fprintf(file, "%8d", static_cast<int>(tables.times->ClockMilliseconds[i][column]));
    std::fprintf(file, "\n");
  }
  std::fprintf(file, "\n");
}

}  // namespace

const char* VersionText() { return measure::BuildBits() == 64 ? "64 bit Version 1.1" : "32 bit Version 1.1"; }

const char* BuildBanner() {
  static char banner[200];
  // Static storage starts zeroed, so an empty first byte means the text is not built yet; later
  // calls return the same buffer.
  if (!banner[0])
    std::snprintf(banner, sizeof banner, "  Compiled by %s for %d bit code", measure::CompilerText(),
                  measure::BuildBits());
  return banner;
}

void WriteHeader(FILE* file, const char* date) {
  std::fprintf(file, "\n #####################################################################\n");
  std::fprintf(file, "  Kestrum Write/Read Test %s %s \n", VersionText(), date);
  std::fprintf(file, "%s\n\n", BuildBanner());
  std::fprintf(file, " The program uses the same code for serial and random use via a complex\n");
  std::fprintf(file, " indexing structure and comprises Read (RD) and Read/Write (RW) tests.\n");
  std::fprintf(file, " They are run to use data from L1 cache, L2 cache and RAM, firstly as a\n");
  std::fprintf(file, " single thread and secondly using two threads.\n\n");
  std::fprintf(file, "               ------------------ MBytes Per Second At --------------------\n");
  std::fprintf(file, "               6 KB   24 KB   96 KB  384 KB  768 KB 1536 KB   12 MB   96 MB\n");
  std::fprintf(file, " 1 Thread\n");
}

void WriteNoMemory(FILE* file) { std::fprintf(file, " Cannot allocate memory\n\n"); }

void WriteRowLabel(FILE* file, const char* label) { std::fprintf(file, "%s", label); }

// Eight characters, right-aligned, no decimals: after an 11-character label the first figure ends
// at column 19, under the end of "6 KB" in the heading.
void WriteFigure(FILE* file, double mbps) { std::fprintf(file, "%8.0f", mbps); }

void WriteSingleRowEnd(FILE* file, int test) {
  std::fprintf(file, "\n");
  if (test == 4) std::fprintf(file, "\n");
}

void WriteTwoThreadsHeading(FILE* file) { std::fprintf(file, " 2 Threads\n"); }

// The leading newline ends the first thread's row, which WriteFigure leaves open. Test 8 adds no
// blank line because the trailer begins with its own newline.
void WriteSecondThreadRow(FILE* file, int test, const char* label, const double* figures, int sizeCount) {
  std::fprintf(file, "\n%s", label);
  for (int i = 0; i < sizeCount; ++i) WriteFigure(file, figures[i]);
  std::fprintf(file, "\n");
  if (test < kTestTotal) std::fprintf(file, "\n");
}

// The first newline ends the row cut short; the other two leave blank lines.
void WriteCancelEnd(FILE* file) { std::fprintf(file, "\n\n\n"); }

void WriteFailureEnd(FILE* file, const char* reason) { std::fprintf(file, "\n\n %s\n\n", reason); }

void WriteTrailer(FILE* file, const char* date, const RuntimeTables* tables) {
  std::fprintf(file, "\n                     End of test %s\n", date);
  std::fprintf(file, "%s\n\n", "           For approximate speed in MIPS divide MBytes/Second by 3.2");
  measure::WriteSystemDescription(file);
  if (tables) WriteRuntimeTables(file, *tables);
}

}  // namespace memspeed
