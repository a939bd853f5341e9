// The data model of the results files: every record of every program, with its machine
// description and its figures, as the reader finds them in the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace report {

// The nine-line machine description that closes (or, in the CPU log, opens) a record.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name is the loop counter of the implicit copy of lines[9]
struct MachineDescription {
  bool present = false;  // all nine lines were found
  std::string lines[9];  // the lines as written
  std::string vendor;    // "GenuineIntel"; empty for an 80386/80486
  uint32_t featuresCode = 0;
  uint32_t modelCode = 0;
  std::string cpuType;       // "80386" or "80486" when the CPU line names one
  std::string brand;         // brand text of the clock line (may be empty)
  int mhz = 0;               // measured clock
  std::string features;      // "Has MMX, Has SSE, ..." without the leading blanks
  std::string api;           // the line naming the system calls used
  std::string architecture;  // "AMD64", "Intel", "IA64", "Unknown" or empty
  int cpuCount = 0;
  std::string osName;     // "Windows NT", "Linux", "Windows 98 SE", ...
  std::string osVersion;  // "5.1"
  std::string osBuild;    // "2600" (the number of "build N,"), may be empty
  std::string osDetail;   // service-pack or kernel text after the build
  int memoryMB = 0, freeMemoryMB = 0;
  int64_t virtualMB = 0, freeVirtualMB = 0;
};

// One measured value. threads is the number of threads of the test; thread is 0 for a
// figure of the whole test (the sum over threads) and 1.. for one thread's own figure.
// The names are views of texts that live as long as the program (literals, or Intern's),
// since a large input holds millions of figures.
struct Figure {
  std::string_view test;  // "Serial RD", "Inc32wds", "Integer MIPS", "MFLOPS 1", "MWIPS", ...
  int threads = 1;
  int thread = 0;
  int pass = 0;       // CPU speed test: pass 1 to 3; 0 elsewhere
  double sizeKB = 0;  // data size; 0 where the figure has none
  double value = 0;
  std::string_view unit;  // "MB/s", "MFLOPS", "MOPS", "MIPS", "MWIPS", "ms", "us", "passes"
  bool detail = false;    // a diagnostic (runtime or calibration table), not a result
};

enum class Program { Whetstone, Memory, Bus, Cpu };
// A lasting copy of a name made while reading (the same text gives the same view).
std::string_view Intern(std::string_view name);

const char* ProgramName(Program p);   // "whetstone", "memory", "bus", "cpu"
const char* ProgramTitle(Program p);  // "Whetstone benchmark", "Memory speed", ...

// What the programs log about a run beside its record (the line of suite-runs.jsonl that
// has the record's file, program, build and start time): how it ended, whether it ran
// under Wine, and what the quiet-machine check saw.
struct RunConditions {
  bool known = false;         // a line of the run log belongs to the record
  std::string status;         // "complete", "interrupted", "cancelled" or "failed"
  std::string program;        // the deliverable, "kestrum64"
  bool wine = false;          // measured under Wine
  bool quietChecked = false;  // the quiet-machine check ran (its figures follow)
  bool busy = false;          // the check warned: the machine was not quiet
  double othersCpuPercent = 0;
  double runnableThreads = 0;
  std::string governor;  // empty when unknown
  std::vector<std::string> otherSuitePrograms;
  std::string host, suite, ended;  // ended: ISO 8601 local time
  std::string log;                 // the run log it came from
  int logLine = 0;                 // and its line, counting from 1
};
// The text that marks a record measured under Wine.
extern const char kWineNote[];  // "measured under Wine: not comparable with a Windows PC"

struct Record {
  Program program = Program::Whetstone;
  std::string build;                 // "32", "64", "64i" or empty when the record does not say
  std::string versionText;           // as written, e.g. "64 bit/int32 Ver 1.2"
  std::string date;                  // the run's date text without its newline
  std::string timestamp;             // the date as ISO 8601 local time, "2026-12-23T17:01:52"; empty if unreadable
  std::string machineId;             // MachineId of the description: the same for every run of one PC
  std::vector<std::string> banners;  // compiler / assembler lines
  MachineDescription machine;
  std::vector<Figure> figures;
  bool complete = false;
  std::string endNote;                // why it is incomplete: "cancelled", "memory refused", ...
  std::vector<std::string> messages;  // data errors, numeric-check lines, SSE notes
  // Whetstone only: "as expected", "non-standard" or empty when the check is missing.
  std::string numericCheck;
  std::string file;  // where the record was read
  int line = 0;      // its first line, counting from 1
  RunConditions conditions;
  // A record without its description (a memory run cancelled with Escape) takes the
  // machine key of a record around it in its file: that record's first line, else 0.
  int machineFromLine = 0;
};

struct Problem {
  std::string file;
  int line = 0;  // 0 for the file as a whole
  std::string message;
  // The text is damaged (a line not understood, a cut or doubled row, a cut file, a record
  // that breaks off without its program's end note): the tool then exits 1. A note (a
  // file passed over, a record its own program ended early) leaves the exit status alone.
  bool damage = false;
};

struct ReadResult {
  std::vector<Record> records;
  std::vector<Problem> problems;
  uint64_t bytes = 0;
};

}  // namespace report
