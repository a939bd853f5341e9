// Repeated runs as series: the complete records of one run (label), machine, program and
// build, and per figure its value in each of them with n, minimum, median, maximum and
// spread. Computed from the records alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/reader/index_iterator.h"
#include "report/tool/inputs.h"

namespace report {

// The values of a series, one per run. Runs of one machine, program and build most
// often list their figures in one layout: the values are then read in place, the same
// figure of each record, rather than copied. A series whose runs differ in layout (or a
// record that gives two values, or values computed from the figures) holds its own.
class SeriesValues {
 public:
  using const_iterator = IndexIterator<SeriesValues, double>;

  size_t size() const { return inPlace_ ? count_ : held_.size(); }
  bool empty() const { return size() == 0; }
  double operator[](size_t i) const { return inPlace_ ? (*runs_)[first_ + i]->figures.value(figure_) : held_[i]; }
  double back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }
  // The values into *out (its room reused).
  void CopyTo(std::vector<double>* out) const;

  // Adds a value that is held.
  void push_back(double v);
  void reserve(size_t n) { held_.reserve(n); }
  // Adds the value of figure `figure` of the run runs[run], read in place while every
  // run from the series' first gives one, at the same place of its record.
  void AddFigure(const std::shared_ptr<const std::vector<const Record*>>& runs, size_t run, size_t figure);

 private:
  void Hold();  // the values read in place so far, copied
  std::shared_ptr<const std::vector<const Record*>> runs_;
  bool inPlace_ = false;
  uint32_t figure_ = 0;  // the figure's index in each run's record
  size_t first_ = 0;     // runs[first_] gives the first value
  size_t count_ = 0;
  std::vector<double> held_;
};

// One figure measured again and again: one value per run (complete record), so that the
// runs are the samples a comparison tests. The CPU test's three passes of a record are one
// run, whose value is their median; its figures of one test under several threads add up
// to the test's total of each pass.
struct Series {
  std::string_view test;
  int threads = 1;
  double sizeKB = 0;  // 0 where the figure has none
  std::string_view unit;
  SeriesValues values;  // one per run, in the order the records ran
  int runs = 0;         // records it was measured in
  int busyRuns = 0;     // of them, runs logged on a machine that was not quiet
  double min = 0, median = 0, max = 0, latest = 0;
  double spread = 0;                   // max / min - 1; NaN when min is not positive
  const Record* lastRecord = nullptr;  // the record measured last, while the series is built
  size_t n() const { return values.size(); }
  bool Noisy() const;  // spread over kNoisySpread
};

extern const double kNoisySpread;  // 0.10

// The series of one run's records of one machine, program and build.
struct SeriesGroup {
  size_t run = 0;  // index into the runs
  std::string machineId;
  const MachineDescription* machine = nullptr;  // of its latest record
  Program program = Program::Whetstone;
  std::string build;
  std::vector<const Record*> records;     // complete ones, by time
  std::vector<const Record*> incomplete;  // listed, in no series
  std::vector<Series> series;             // in the order first measured
  // Complete records left out by SeriesOptions::skipBusy.
  std::vector<const Record*> busySkipped;
};

struct SeriesOptions {
  bool skipBusy = false;  // leave out the runs logged on a busy machine
};

// Groups in the order of the runs, then of the programs, then as first seen in a run.
std::vector<SeriesGroup> BuildSeries(const std::vector<Input>& runs, const SeriesOptions& options = {});

// The run log's marks: measured under Wine; on a machine the quiet check found busy.
inline bool UnderWine(const Record& r) { return r.conditions->known && r.conditions->wine; }
inline bool OnBusyMachine(const Record& r) { return r.conditions->known && r.conditions->busy; }

// Fills min, median, max, latest and spread from values.
void Summarize(Series* s);

// "Serial RD, 2 threads, 6 KB", "MWIPS", "Integer MIPS, 2 threads beside 2 float"
std::string SeriesName(Program program, const Series& s);

}  // namespace report
