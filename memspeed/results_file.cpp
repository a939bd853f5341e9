#include "memspeed/results_file.h"

#include "measure/build_info.h"
#include "measure/system_description.h"
#include "memspeed/driver.h"
#include "memspeed/index_array.h"

const char* const ResultsFile = "Vimbrel.txt";

namespace {

void WriteRuntimeTables(FILE* file) {
  std::fprintf(file, " Runtime Milliseconds QueryPerformanceCounter\n");
  for (int column = 1; column <= kColumnTotal; ++column) {
    std::fprintf(file, "%s", TestLabels[column]);
    for (int i = 0; i < SizeCount; ++i) std::fprintf(file, "%8.0f", ResultTables.CounterMilliseconds[i][column]);
    std::fprintf(file, "\n");
  }
  std::fprintf(file, " Runtime Milliseconds timeGetTime\n");
  for (int column = 1; column <= kColumnTotal; ++column) {
    std::fprintf(file, "%s", TestLabels[column]);
    for (int i = 0; i < SizeCount; ++i)
      std::fprintf(file, "%8d", static_cast<int>(ResultTables.ClockMilliseconds[i][column]));
    std::fprintf(file, "\n");
  }
  std::fprintf(file, "\n");
}

}  // namespace

const char* VersionText() { return BuildBits() == 64 ? "64 bit Version 1.1" : "32 bit Version 1.1"; }

const char* BuildBanner() {
  static char banner[200];
  if (!banner[0]) std::snprintf(banner, sizeof banner, "  Compiled by %s for %d bit code", CompilerText(), BuildBits());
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

void WriteTrailer(FILE* file, const char* date) {
  std::fprintf(file, "\n                     End of test %s\n", date);
  std::fprintf(file, "%s\n\n", "           For approximate speed in MIPS divide MBytes/Second by 3.2");
  WriteSystemDescription(file);
  if (TimingDetails) WriteRuntimeTables(file);
}
