#include "report/tool/series.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <tuple>

#include "report/tool/statistics.h"

namespace report {

const double kNoisySpread = 0.10;

bool Series::Noisy() const { return !(spread <= kNoisySpread); }

void SeriesValues::CopyTo(std::vector<double>* out) const {
  if (!inPlace_) {
    out->assign(held_.begin(), held_.end());
    return;
  }
  out->resize(count_);
  const Record* const* runs = runs_->data() + first_;
  for (size_t i = 0; i < count_; ++i) (*out)[i] = runs[i]->figures.value(figure_);
}

void SeriesValues::Hold() {
  if (!inPlace_) return;
  std::vector<double> v;
  CopyTo(&v);
  v.reserve(runs_->size() - first_);  // room for a value of every run left
  held_ = std::move(v);
  inPlace_ = false;
  runs_.reset();
}

void SeriesValues::push_back(double v) {
  Hold();
  held_.push_back(v);
}

void SeriesValues::AddFigure(const std::shared_ptr<const std::vector<const Record*>>& runs, size_t run, size_t figure) {
  if (!inPlace_ && held_.empty() && figure <= UINT32_MAX) {
    runs_ = runs;
    inPlace_ = true;
    figure_ = static_cast<uint32_t>(figure);
    first_ = run;
    count_ = 1;
    return;
  }
  if (inPlace_ && runs_ == runs && run == first_ + count_ && figure == figure_) {
    ++count_;
    return;
  }
  push_back((*runs)[run]->figures.value(figure));
}

void Summarize(Series* s) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (s->values.empty()) {
    s->min = s->median = s->max = s->latest = s->spread = nan;
    return;
  }
  // One buffer for every series: the values are gathered once, then reordered for the
  // median.
  static std::vector<double> values;
  s->values.CopyTo(&values);
  s->min = Minimum(values);
  s->max = Maximum(values);
  s->latest = values.back();
  s->median = MedianInPlace(&values);
  s->spread = s->min > 0 ? s->max / s->min - 1 : nan;
}

namespace {

struct Key {
  std::string_view test, unit;
  int threads;
  double sizeKB;
  bool operator<(const Key& o) const {
    return std::tie(test, threads, sizeKB, unit) < std::tie(o.test, o.threads, o.sizeKB, o.unit);
  }
  bool operator==(const Key& o) const {
    return threads == o.threads && sizeKB == o.sizeKB && test == o.test && unit == o.unit;
  }
};

class GroupBuilder {
 public:
  // The group's records are its runs: the builder adds each in turn.
  explicit GroupBuilder(SeriesGroup* g)
      : g_(g), runs_(std::make_shared<const std::vector<const Record*>>(g->records)) {}
  void Add(size_t run) {
    const Record& r = *(*runs_)[run];
    g_->machine = &*r.machine;
    if (g_->program == Program::Cpu) {
      AddCpu(r);
      return;
    }
    // A record of the last one's shape, with no series made since, places its figures
    // as that one did: the places are replayed without reading the figures' kinds.
    if (placedShape_ && r.figures.shape() == placedShape_ && g_->series.size() == placedSeries_) {
      for (const auto& [i, at] : placed_) Place(r, run, i, at);
      return;
    }
    placed_.clear();
    size_t k = 0;
    const size_t figures = r.figures.size();
    for (size_t i = 0; i < figures; ++i) {
      const Figure f = r.figures[i];
      if (!IsResultFigure(g_->program, f)) continue;
      // Records of one program mostly list their figures in the same order: try the
      // place of the last record's k-th figure before looking the key up.
      Key key{f.test, f.unit, f.threads, f.sizeKB};
      size_t at = k < order_.size() && g_->series[order_[k]].threads == key.threads && Same(order_[k], key) ? order_[k]
                                                                                                            : Find(key);
      if (k < order_.size())
        order_[k] = at;
      else
        order_.push_back(at);
      ++k;
      placed_.emplace_back(i, at);
      Place(r, run, i, at);
    }
    placedShape_ = r.figures.shape();
    placedSeries_ = g_->series.size();
  }

 private:
  // Figure i of the record r (the run's) as a value of series `at`.
  void Place(const Record& r, size_t run, size_t i, size_t at) {
    Series& s = g_->series[at];
    s.values.AddFigure(runs_, run, i);
    if (s.lastRecord != &r) {
      ++s.runs;
      s.busyRuns += OnBusyMachine(r);
    }
    s.lastRecord = &r;
  }

  bool Same(size_t at, const Key& key) const {
    const Series& s = g_->series[at];
    // Names are interned: the same text is most often the same view.
    return s.sizeKB == key.sizeKB && (s.test.data() == key.test.data() || s.test == key.test) &&
           (s.unit.data() == key.unit.data() || s.unit == key.unit);
  }
  // held: the series holds its values (computed ones), room made for every run.
  size_t Find(const Key& key, bool held = false) {
    auto it = index_.find(key);
    if (it != index_.end()) return it->second;
    Series s;
    s.test = key.test;
    s.unit = key.unit;
    s.threads = key.threads;
    s.sizeKB = key.sizeKB;
    if (held) s.values.reserve(runs_->size());
    g_->series.push_back(std::move(s));
    index_.emplace(key, g_->series.size() - 1);
    return g_->series.size() - 1;
  }
  // Per test and thread count, the threads' figures of one pass add up to the test's
  // figure of that pass; the record's passes are one run, and their median its value.
  // The sums are planned once per shape of record (which figure adds to which test's
  // pass), and taken again for every record of that shape while no series is made.
  void AddCpu(const Record& r) {
    if (!cpuShape_ || r.figures.shape() != cpuShape_ || g_->series.size() != cpuSeries_) PlanCpu(r);
    sums_.assign(cpuSlots_, 0.0);
    for (const auto& [i, slot] : cpuFigures_) sums_[slot] += r.figures.value(i);
    size_t slot = 0;
    for (const auto& [at, passes] : cpuTests_) {
      totals_.assign(sums_.begin() + static_cast<std::ptrdiff_t>(slot),
                     sums_.begin() + static_cast<std::ptrdiff_t>(slot + passes));
      slot += passes;
      Series& s = g_->series[at];
      s.values.push_back(MedianInPlace(&totals_));
      if (s.lastRecord != &r) {
        ++s.runs;
        s.busyRuns += OnBusyMachine(r);
      }
      s.lastRecord = &r;
    }
  }
  // The plan of r's shape: a slot per test and pass (the tests in the order first met,
  // each one's passes ascending), the slot of each result figure, and each test's series.
  void PlanCpu(const Record& r) {
    using TestKey = std::tuple<std::string_view, std::string_view, int>;  // test, unit, threads
    std::map<TestKey, std::map<int, size_t>> passes;                      // pass -> slot
    std::vector<TestKey> order;
    std::vector<std::pair<size_t, std::map<int, size_t>*>> figures;  // figure, its test's passes
    for (size_t i = 0; i < r.figures.size(); ++i) {
      const Figure f = r.figures[i];
      if (!IsResultFigure(g_->program, f)) continue;
      auto [it, added] = passes.try_emplace(TestKey{f.test, f.unit, f.threads});
      if (added) order.push_back(it->first);
      it->second.emplace(f.pass, 0);
      figures.emplace_back(i, &it->second);
    }
    cpuTests_.clear();
    cpuSlots_ = 0;
    for (const TestKey& key : order) {
      std::map<int, size_t>& slots = passes[key];
      for (auto& [pass, slot] : slots) slot = cpuSlots_++;
      cpuTests_.emplace_back(Find(Key{std::get<0>(key), std::get<1>(key), std::get<2>(key), 0}, true), slots.size());
    }
    cpuFigures_.clear();
    for (size_t k = 0; k < figures.size(); ++k)
      cpuFigures_.emplace_back(figures[k].first, figures[k].second->at(r.figures[figures[k].first].pass));
    cpuShape_ = r.figures.shape();
    cpuSeries_ = g_->series.size();
  }

  SeriesGroup* g_;
  std::shared_ptr<const std::vector<const Record*>> runs_;
  std::map<Key, size_t> index_;
  std::vector<size_t> order_;
  // The places (figure, series) of the last record read figure by figure, its shape and
  // the number of series after it.
  std::vector<std::pair<size_t, size_t>> placed_;
  const FigureList::Shape* placedShape_ = nullptr;
  size_t placedSeries_ = 0;
  // The CPU test's plan (PlanCpu): per result figure its slot, per test its series and
  // number of passes; the shape it is for and the number of series after it.
  std::vector<std::pair<size_t, size_t>> cpuFigures_, cpuTests_;
  size_t cpuSlots_ = 0;
  const FigureList::Shape* cpuShape_ = nullptr;
  size_t cpuSeries_ = 0;
  std::vector<double> sums_, totals_;
};

}  // namespace

std::vector<SeriesGroup> BuildSeries(const std::vector<Input>& runs, const SeriesOptions& options) {
  std::vector<SeriesGroup> groups;
  for (size_t k = 0; k < runs.size(); ++k) {
    // One pass over the records in the order they ran, each to its group.
    std::map<std::tuple<Program, std::string, std::string>, size_t> at;  // program, machine, build -> group
    std::vector<SeriesGroup> mine;
    std::vector<std::vector<const Record*>> members;
    size_t last = 0;  // the group of the record before, most often this one's too
    for (size_t i : TimeOrder(runs[k].data.records)) {
      const Record& r = runs[k].data.records[i];
      if (mine.empty() || mine[last].program != r.program || mine[last].machineId != r.machineId ||
          mine[last].build != r.build) {
        auto [it, added] = at.emplace(std::make_tuple(r.program, r.machineId, r.build), mine.size());
        last = it->second;
        if (added) {
          SeriesGroup g;
          g.run = k;
          g.machineId = r.machineId;
          g.machine = &*r.machine;
          g.program = r.program;
          g.build = r.build;
          mine.push_back(std::move(g));
          members.emplace_back();
        }
      }
      // The group's machine is told by a record that has its description.
      if (!mine[last].machine->present) mine[last].machine = &*r.machine;
      if (r.complete && options.skipBusy && OnBusyMachine(r))
        mine[last].busySkipped.push_back(&r);
      else if (r.complete)
        members[last].push_back(&r);
      else
        mine[last].incomplete.push_back(&r);
    }
    // The groups by program, each program's in the order first seen.
    std::vector<size_t> byProgram(mine.size());
    for (size_t g = 0; g < byProgram.size(); ++g) byProgram[g] = g;
    std::stable_sort(byProgram.begin(), byProgram.end(),
                     [&](size_t a, size_t b) { return mine[a].program < mine[b].program; });
    for (size_t g : byProgram) {
      mine[g].records = std::move(members[g]);
      GroupBuilder builder(&mine[g]);
      for (size_t run = 0; run < mine[g].records.size(); ++run) builder.Add(run);
      for (Series& s : mine[g].series) Summarize(&s);
      groups.push_back(std::move(mine[g]));
    }
  }
  return groups;
}

std::string SeriesName(Program program, const Series& s) {
  std::string name(s.test);
  if (program == Program::Whetstone) return name;
  name += ThreadsText(program, s.test, s.threads);
  if (s.sizeKB > 0) name += ", " + SizeText(s.sizeKB);
  return name;
}

}  // namespace report
