// The data model of the results files: every record of every program, with its machine
// description and its figures, as the reader finds them in the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/reader/index_iterator.h"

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

// A part of a record held by pointer, so that records can share one copy: reading gives
// the part (an empty one when the record has none); edit() gives the record a copy of its
// own to change.
template <typename T>
class Shared {
 public:
  Shared() = default;
  explicit Shared(std::shared_ptr<const T> shared) : p_(std::move(shared)) {}
  Shared& operator=(const T& v) {
    p_ = std::make_shared<const T>(v);
    return *this;
  }
  const T& operator*() const { return p_ ? *p_ : Empty(); }
  const T* operator->() const { return &**this; }
  operator const T&() const { return **this; }  // NOLINT(google-explicit-constructor)
  T& edit() {
    if (!p_ || p_.use_count() > 1) p_ = std::make_shared<T>(**this);
    // The copy was made here, not const: it is the record's own.
    return const_cast<T&>(*p_);
  }

 private:
  static const T& Empty() {
    static const T empty;
    return empty;
  }
  std::shared_ptr<const T> p_;
};

// A record's machine description: the records whose nine lines are the same (as the
// reader finds them, runs of one machine) share one copy, since a large input holds many
// records of few machines.
using SharedMachine = Shared<MachineDescription>;
// The shared copy of a description read from a results file: the same nine lines give
// the same copy.
SharedMachine ShareMachine(MachineDescription&& m);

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

// The figures of a record as held: 8 bytes each, the value alone. The kinds of figure
// (test name, unit, data size, threads, thread, pass, detail) are one list per shape of
// record that all records of that shape share: the records of one program and one
// layout list the same kinds in the same order, and a large input holds millions of
// figures in few shapes. Reading one gives a Figure value, so that
// `for (const Figure& f : record.figures)` reads as over a vector; a figure is changed
// with set(). Thread counts up to 127, thread numbers up to 63, passes up to 255, 64
// units and a million data sizes are held.
class FigureList {
 public:
  using const_iterator = IndexIterator<FigureList, Figure>;
  using iterator = const_iterator;
  using value_type = Figure;

  FigureList() = default;
  FigureList(std::initializer_list<Figure> figures) { *this = figures; }
  FigureList& operator=(std::initializer_list<Figure> figures);

  size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  void reserve(size_t n) { values_.reserve(n); }
  void clear();
  void resize(size_t n);
  void push_back(const Figure& f);
  void set(size_t i, const Figure& f);
  const_iterator erase(const_iterator at);
  Figure operator[](size_t i) const { return Get(i); }
  Figure front() const { return Get(0); }
  Figure back() const { return Get(values_.size() - 1); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, values_.size()); }
  // The i-th figure's value alone, without its kind.
  double value(size_t i) const { return values_[i]; }

  struct Shape;  // a list of kinds, shared (figure_list.cpp)
  // The list's kinds: two lists of one shape list the same kinds in the same order.
  const Shape* shape() const { return shape_; }

 private:
  Figure Get(size_t i) const;
  std::vector<double> values_;
  const Shape* shape_ = nullptr;  // the kinds of values_, in order; null while empty
};

// A text of a record held as a pointer into a table of texts that lives as long as the
// program: the records of one file share its path, and most records of a large input
// share their version, banners and machine key, so that each distinct text is held once.
// It reads as a const std::string; it is changed by assigning a new text.
class Text {
 public:
  Text() = default;
  explicit Text(std::string_view s) : p_(Find(s)) {}
  Text& operator=(std::string_view s) { return p_ = Find(s), *this; }
  Text& operator=(const std::string& s) { return *this = std::string_view(s); }
  Text& operator=(const char* s) { return *this = std::string_view(s); }
  void clear() { p_ = Empty(); }
  const std::string& str() const { return *p_; }
  operator const std::string&() const { return *p_; }  // NOLINT(google-explicit-constructor)
  operator std::string_view() const { return *p_; }    // NOLINT(google-explicit-constructor)
  bool empty() const { return p_->empty(); }
  size_t size() const { return p_->size(); }
  const char* c_str() const { return p_->c_str(); }
  const char* data() const { return p_->data(); }
  std::string::const_iterator begin() const { return p_->begin(); }
  std::string::const_iterator end() const { return p_->end(); }
  friend bool operator==(const Text& a, const Text& b) { return a.p_ == b.p_; }
  friend bool operator!=(const Text& a, const Text& b) { return a.p_ != b.p_; }
  friend bool operator<(const Text& a, const Text& b) { return *a.p_ < *b.p_; }
  friend bool operator==(const Text& a, std::string_view b) { return *a.p_ == b; }
  friend bool operator!=(const Text& a, std::string_view b) { return *a.p_ != b; }
  friend bool operator==(std::string_view a, const Text& b) { return a == *b.p_; }
  friend bool operator!=(std::string_view a, const Text& b) { return a != *b.p_; }
  friend std::string operator+(const Text& a, std::string_view b) { return *a.p_ + std::string(b); }
  friend std::string operator+(std::string_view a, const Text& b) { return std::string(a) + *b.p_; }
  friend std::ostream& operator<<(std::ostream& out, const Text& t);

 private:
  static const std::string* Empty() {
    static const std::string empty;
    return &empty;
  }
  static const std::string* Find(std::string_view s) { return s.empty() ? Empty() : Kept(s); }
  static const std::string* Kept(std::string_view s);  // the table's copy of s
  const std::string* p_ = Empty();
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
  Text build;                 // "32", "64", "64i" or empty when the record does not say
  Text versionText;           // as written, e.g. "64 bit/int32 Ver 1.2"
  Text date;                  // the run's date text without its newline
  Text timestamp;             // the date as ISO 8601 local time, "2026-12-23T17:01:52"; empty if unreadable
  Text machineId;             // MachineId of the description: the same for every run of one PC
  std::vector<Text> banners;  // compiler / assembler lines
  SharedMachine machine;
  FigureList figures;
  bool complete = false;
  Text endNote;                       // why it is incomplete: "cancelled", "memory refused", ...
  std::vector<std::string> messages;  // data errors, numeric-check lines, SSE notes
  // Whetstone only: "as expected", "non-standard" or empty when the check is missing.
  Text numericCheck;
  Text file;                         // where the record was read
  int line = 0;                      // its first line, counting from 1
  Shared<RunConditions> conditions;  // held apart: most records have none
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
