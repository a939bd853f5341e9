/*
 * Formats the text record of a run, section by section, into a file the caller has opened. A full
 * record is the header, the part 1 rows, the part 2 heading, its rows and the trailer; the
 * functions hold no position or state, so the caller must keep that order. Write errors are not
 * reported from here, so the caller has to test the stream itself.
 */
#include "busspeed/results_file.h"

#include "busspeed/kernels.h"
#include "measure/build_info.h"
#include "measure/system_description.h"

namespace busspeed {

namespace {

// Together with WordBytes this tells the three builds apart: 32 bit, 64 bit with 8-byte words and
// 64 bit with 4-byte words.
const bool k64BitBuild = measure::BuildBits() == 64;

// One line is one size across all tests, so the test index runs while s stays fixed. The width of
// 8 is a minimum: a longer number is written in full and pushes the rest of its line to the right.
void WriteTableLine(FILE* file, int kb, const int32_t table[8][kMaxSizes], int s) {
  std::fprintf(file, " %8d %8d %8d %8d %8d %8d %8d %8d\n", kb, table[1][s], table[2][s], table[3][s], table[4][s],
               table[5][s], table[6][s], table[7][s]);
}

void WriteDebugTable(FILE* file, const char* title, const int32_t table[8][kMaxSizes], int rows) {
  std::fprintf(file, "%s\n", title);
  WriteRateTable(file, table, rows);
}

}  // namespace

const char* VersionText() {
  if (!k64BitBuild) return "32 bit Version 1.2";
  return WordBytes == 8 ? "64 bit Version 1.2" : "64 bit/int32 Ver 1.2";
}

// The divisor is the width of one load in bytes, which turns MB/second into millions of loads per
// second: 8000 MB/second is 1000 with 8-byte words and 500 with 16-byte SSE2 loads.
const char* NoteLine() {
  if (!k64BitBuild) return " For 32 bit MIPS divide MB/Second by 4. SSE2 divide by 16 for 128 bit MIPS";
  return WordBytes == 8 ? " For 64 bit MIPS divide MB/Second by 8. SSE2 divide by 16 for 128 bit MIPS"
                        : " For 64 bit MIPS divide MB/Second by 4. SSE2 divide by 16 for 128 bit MIPS";
}

// The macro must expand to a string literal, since the two texts are joined at compile time.
const char* BuildBanner() { return " Compiled by " SUITE_COMPILER_TEXT; }

const char* AssemblerBanner() { return "Kernels assembled by " SUITE_ASSEMBLER_TEXT; }

// The column heading of both parts' rate tables.
const char* const kTableColumns = "   Kbytes Inc32wds Inc16wds  Inc8wds  Inc4wds  Inc2wds  ReadAll 128bSSE2";

// Ends with the part 1 column heading, so the part 1 rate rows have to be the next thing written.
// The blank lines at the start set the record apart from one already in the file.
void WriteRunHeader(FILE* file, const char* timeStamp) {
  std::fprintf(file, "\n\n #####################################################################\n");
  std::fprintf(file, "      MP Bus Speed Test %s %s \n", VersionText(), timeStamp);
  std::fprintf(file, "%s\n", BuildBanner());
  std::fprintf(file, "      %s\n\n", AssemblerBanner());
  std::fprintf(file, " This version uses integer AND instructions to a single register, streaming\n");
  std::fprintf(file, " data from caches or RAM. First test reads one word with a 32 word address\n");
  std::fprintf(file, " increment for the next word. That is 128 bytes with 32 bit words and 256\n");
  std::fprintf(file, " bytes with 64 bit words. Address increment reduces for following tests to\n");
  std::fprintf(file, " one word (ReadAll). Last test reads all 16 byte SSE2 data. With two\n");
  std::fprintf(file, " threads, each reads separate data, with both threads running the same\n");
  std::fprintf(file, " number of passes as before.\n\n");
  std::fprintf(file, "                  Part 1 - Single Thread MBytes/Second\n\n");
  std::fprintf(file, "%s\n\n", kTableColumns);
}

// rows counts sizes from the start of SizeTable: 3 writes the lines for 6, 24 and 96 KB. Zero
// writes nothing, and a count above kMaxSizes stops at the end of the tables.
void WriteRateTable(FILE* file, const int32_t table[8][kMaxSizes], int rows) {
  for (int s = 0; s < rows && s < kMaxSizes; ++s) WriteTableLine(file, SizeTable[s] >> 10, table, s);
}

void WritePart2Heading(FILE* file) {
  std::fprintf(file, "\n");
  std::fprintf(file, "               Part 2 - Two Threads Total MBytes/Second\n\n");
  std::fprintf(file, "%s\n\n", kTableColumns);
}

void WriteRunTrailer(FILE* file, const BusResultsState& results, int rows, bool debugTables) {
  std::fprintf(file, "\n");
  std::fprintf(file, " %s\n\n", NoteLine());
  if (debugTables) {
    WriteDebugTable(file, "calibrate pass 1 microsecs", results.CalibrateMicroseconds, rows);
    WriteDebugTable(file, "part 1 msecs", results.Part1Milliseconds, rows);
    WriteDebugTable(file, "part 1 passes", results.Part1Passes, rows);
    WriteDebugTable(file, "part 2 threadcount", results.Part2ThreadCount, rows);
    WriteDebugTable(file, "part 2 msecs Thread 1", results.Part2MillisecondsThread1, rows);
    WriteDebugTable(file, "part 2 msecs Thread 2", results.Part2MillisecondsThread2, rows);
  }
  measure::WriteSystemDescription(file);
}

// The text goes through %s, so a percent sign in it is printed as it stands.
void WriteFailureEnd(FILE* file, const char* failure) { std::fprintf(file, "\n %s\n\n", failure); }

void WriteInterruptedEnd(FILE* file) { WriteFailureEnd(file, "Run interrupted"); }

void WriteDataError(FILE* file, const char* message) { std::fprintf(file, " %s\n", message); }

}  // namespace busspeed
