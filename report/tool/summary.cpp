// The terminal summary: first the headline figures of every program with the geometric
// mean of its ratios, then every figure; each column's legend once per program.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "report/tool/outputs.h"
#include "report/tool/text_escape.h"

namespace report {

// Gives larger numbers fewer decimals, so that table cells stay short: 250 or more generally asks
// for none, 12.34 for one, 1.234 for two and 0.1234 for three. Zero is tested by itself, or it
// would fall to the last case and get three.
std::string ValueText(double v) {
  if (std::isnan(v)) return "-";
  double a = std::fabs(v);
  return FixedText(v, a >= 100 || a == 0 ? 0 : a >= 10 ? 1 : a >= 1 ? 2 : 3);
}

// Both counts are needed because one record can give two values: n() is then 2 while runs is 1,
// and that says nothing about how runs differ from each other.
bool ShowsSpread(const Series& s) { return s.runs >= 2 && s.n() >= 2; }

std::string SpreadText(const Series& s) {
  if (!ShowsSpread(s)) return "";
  // The spread is NaN when the smallest value is not positive, since max / min means nothing
  // there. The runs still exist, so a question mark is shown instead of nothing.
  if (std::isnan(s.spread)) return " ±?";
  return " ±" + FixedText(s.spread * 100, 0) + "%";
}

std::string CellText(const ComparisonCell& cell) {
  if (!cell.series) return "-";
  // The star follows the same condition as the spread, so a cell is never marked noisy without
  // showing the percentage that made it so.
  return ValueText(cell.value) + SpreadText(*cell.series) +
         (ShowsSpread(*cell.series) && cell.series->Noisy() ? "*" : "");
}

std::string RatioText(const ComparisonCell& cell) {
  if (std::isnan(cell.ratio)) return "";
  std::string text = "x" + FixedText(cell.ratio, 2);
  // A ratio can stand without its interval: with too few runs, such as 3 against 3, HodgesLehmann
  // gives an estimate but leaves both bounds NaN.
  if (!std::isnan(cell.ciLow) && !std::isnan(cell.ciHigh))
    text += " (" + FixedText(cell.ciLow, 2) + "–" + FixedText(cell.ciHigh, 2) + ")";
  // The question mark is the fallback, so a verdict added to the enum later would read as too few
  // runs until it gets its own case here.
  const char* mark = cell.verdict == Verdict::Faster        ? " faster"
                     : cell.verdict == Verdict::Slower      ? " slower"
                     : cell.verdict == Verdict::WithinNoise ? " ~"
                                                            : " ?";
  return text + mark;
}

// Two faster and three within noise of five rows with a mean of 1.05 read "x1.05: 2 faster, 3
// within noise, of 5"; counts of zero are left out.
std::string MeanText(const MeanRatio& mean) {
  if (std::isnan(mean.ratio)) return "";
  std::string out = "x" + FixedText(mean.ratio, 2) + ":";
  const std::pair<size_t, const char*> counts[] = {{mean.faster, "faster"},
                                                   {mean.slower, "slower"},
                                                   {mean.withinNoise, "within noise"},
                                                   {mean.fewRuns, "too few runs"}};
  for (const auto& [n, what] : counts)
    if (n) out += " " + std::to_string(n) + " " + what + ",";
  return out + " of " + std::to_string(mean.rows);
}

std::vector<std::string> FewRunsNotes(const ComparisonBlock& block, size_t column) {
  std::vector<std::string> notes;
  const size_t ref = block.columns[column].reference;
  // The largest size_t marks a column that is compared with no other; it must be caught before ref
  // is used as an index into the cells.
  if (ref == static_cast<size_t>(-1)) return notes;
  std::set<std::pair<size_t, size_t>> seen;
  for (const ComparisonRow& row : block.rows) {
    const ComparisonCell& cell = row.cells[column];
    // This test must come before the next line: a cell may have no series, and both series are
    // dereferenced there on the strength of the ratio being a number.
    if (std::isnan(cell.ratio) || cell.verdict != Verdict::FewRuns) continue;
    const int n = static_cast<int>(cell.series->n()), m = static_cast<int>(row.cells[ref].series->n());
    // One note per pair of run counts is enough: twenty figures measured 3 against 3 give a single
    // line, while a figure with 3 against 2 adds its own.
    if (!seen.emplace(n, m).second) continue;
    // For 3 against 3 the note ends in "4 against 4, or 3 against 5". The 0.05 is plain text here
    // and has to be changed together with kSignificance.
    notes.push_back(block.Heading(column) + " against " + block.Heading(ref) + ": " + std::to_string(n) +
                    (n == 1 ? " run" : " runs") + " against " + std::to_string(m) +
                    " cannot give p below 0.05; a verdict needs " + RunsNeededText(n, m));
  }
  return notes;
}

std::string WineText(size_t wineRuns, size_t runs) {
  if (!wineRuns) return "";
  // When every run is marked the note stands alone; otherwise it is preceded by the share, as in
  // "2 of 5 runs". BusyText gives the share in both cases.
  if (wineRuns == runs) return kWineNote;
  return std::to_string(wineRuns) + " of " + std::to_string(runs) + " runs " + kWineNote;
}

std::string BusyText(size_t busyRuns, size_t runs) {
  if (!busyRuns) return "";
  return std::to_string(busyRuns) + " of " + std::to_string(runs) + (runs == 1 ? " run" : " runs") +
         " on a busy machine";
}

namespace {

// Pads to a width in characters (the texts are UTF-8).
std::string Pad(const std::string& s, size_t width, bool right) {
  // Length in bytes would misalign the columns, as "±" and "–" take several bytes each. A text
  // already too wide is returned whole, never cut.
  size_t n = DisplayWidth(s);
  if (n >= width) return s;
  return right ? std::string(width - n, ' ') + s : s + std::string(width - n, ' ');
}

void WriteLegend(std::ostream& out, const ComparisonBlock& block) {
  for (size_t c = 0; c < block.columns.size(); ++c) {
    const ComparisonColumn& col = block.columns[c];
    const SeriesGroup& g = *col.group;
    // Texts of the data are shown with their control codes escaped: a CPU brand or a
    // folder name can hold anything, and none of it may act on the terminal.
    out << "  " << TerminalText(block.Heading(c)) << ": ";
    if (!col.build.empty()) out << "build " << TerminalText(col.build) << ", ";
    const size_t n = g.records.size();
    out << n << (n == 1 ? " record" : " records") << (n > 1 ? ", latest " : ", ")
        << (col.date.empty() ? "no date" : TerminalText(col.date));
    if (!col.machine.empty()) out << ", " << TerminalText(col.machine);
    // The first Whetstone record whose check differs from the expected text speaks for the column,
    // and the loop stops there; an empty check is reported as not checked.
    for (const Record* r : g.records)
      if (r->program == Program::Whetstone && r->numericCheck != "as expected") {
        out << ", numeric results " << TerminalText(r->numericCheck.empty() ? "not checked" : r->numericCheck.str());
        break;
      }
    if (col.wineRuns) out << ", " << WineText(col.wineRuns, n);
    if (col.busyRuns) out << ", " << BusyText(col.busyRuns, n);
    if (!g.busySkipped.empty())
      out << ", " << g.busySkipped.size() << (g.busySkipped.size() == 1 ? " run" : " runs")
          << " on a busy machine left out";
    if (!g.incomplete.empty()) {
      out << " [" << g.incomplete.size() << " incomplete, in no series:";
      for (size_t k = 0; k < g.incomplete.size(); ++k)
        out << (k ? "; " : " ") << TerminalText(g.incomplete[k]->date) << " " << TerminalText(g.incomplete[k]->endNote);
      out << "]";
    }
    if (col.baseline) out << " (baseline)";
    out << "\n";
  }
  // These records belong to no column, so they follow the column lines, and they are listed even
  // when the block has no columns at all.
  for (const ComparisonBlock::Unplaced& u : block.unplaced)
    out << "  " << TerminalText(u.label)
        << ": incomplete record without its machine description, in no column: " << TerminalText(u.record->date) << " "
        << TerminalText(u.record->endNote) << "\n";
}

// Beside a verdict whose comparison holds records measured under Wine.
std::string WineMark(const ComparisonBlock& block, size_t column) {
  return block.InvolvesWine(column) ? " (Wine)" : "";
}

// Builds every cell as text first, then measures the columns, then prints, because a column's
// width depends on its longest cell.
void WriteTable(std::ostream& out, const ComparisonBlock& block, bool headlines) {
  if (block.columns.empty()) return;
  std::vector<const ComparisonRow*> rows;
  for (const ComparisonRow& row : block.rows)
    if (!headlines || row.headline) rows.push_back(&row);
  std::vector<std::string> names, units;
  for (const ComparisonRow* row : rows) {
    // Escaping comes before measuring, since an escaped text can be longer than the raw one and
    // the padding must fit what is printed.
    names.push_back(TerminalText(row->name));
    units.push_back(TerminalText(row->unit));
  }
  const std::string meanName = "Geometric mean of ratios";
  size_t nameWidth = 0, unitWidth = 4;
  for (size_t r = 0; r < names.size(); ++r) {
    nameWidth = std::max(nameWidth, DisplayWidth(names[r]));
    unitWidth = std::max(unitWidth, DisplayWidth(units[r]));
  }
  const size_t columns = block.columns.size();
  std::vector<std::vector<std::string>> cells(rows.size()), ratios(rows.size());
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < columns; ++c) {
      cells[r].push_back(CellText(rows[r]->cells[c]));
      // The Wine mark is added only beside a ratio. Added to an empty one, it would give the ratio
      // column a width and show a mark with nothing to qualify.
      ratios[r].push_back(RatioText(rows[r]->cells[c]) +
                          (std::isnan(rows[r]->cells[c].ratio) ? "" : WineMark(block, c)));
    }
  // Value columns are at least 9 wide, while ratio columns start at 0 and stay there if no row has
  // a ratio; line() then leaves them out.
  std::vector<size_t> widths(columns, 9), ratioWidths(columns, 0);
  for (size_t c = 0; c < columns; ++c) {
    widths[c] = std::max(widths[c], DisplayWidth(TerminalText(block.Heading(c))));
    for (size_t r = 0; r < rows.size(); ++r) {
      widths[c] = std::max(widths[c], DisplayWidth(cells[r][c]));
      ratioWidths[c] = std::max(ratioWidths[c], DisplayWidth(ratios[r][c]));
    }
  }
  auto line = [&](const std::string& name, const std::string& unit, const std::vector<std::string>& values,
                  const std::vector<std::string>& ratioCells) {
    std::string text = "  " + Pad(name, nameWidth, false) + "  " + Pad(unit, unitWidth, false);
    for (size_t c = 0; c < columns; ++c) {
      text += "  " + Pad(values[c], widths[c], true);
      if (ratioWidths[c]) text += " " + Pad(ratioCells[c], ratioWidths[c], false);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out << text << "\n";
  };
  // The heading row passes blank ratio cells, which are padded like the others, so each heading
  // stays above its own values.
  std::vector<std::string> head, blank(columns);
  for (size_t c = 0; c < columns; ++c) head.push_back(TerminalText(block.Heading(c)));
  line("", "", head, blank);
  for (size_t r = 0; r < rows.size(); ++r) line(names[r], units[r], cells[r], ratios[r]);
  if (headlines && columns > 1) {
    // The means and the run counts too few for a verdict, each on a line of its own: they
    // are longer than a cell.
    for (size_t c = 0; c < columns; ++c) {
      // A column without a mean ratio skips the whole step, including its notes on too few runs.
      if (std::isnan(block.means[c].ratio)) continue;
      out << "  " << meanName << ", " << TerminalText(block.Heading(c)) << ": " << MeanText(block.means[c])
          << WineMark(block, c) << "\n";
      // The comparison is with all rows of the block, not just the headline rows in the table
      // above: a mean over 12 of 15 figures is said to be so.
      if (block.means[c].rows < block.rows.size())
        out << "  (" << TerminalText(block.Heading(c)) << ": over the " << block.means[c].rows << " of "
            << block.rows.size() << " figures both columns have)\n";
      for (const std::string& note : FewRunsNotes(block, c)) out << "  " << TerminalText(note) << "\n";
    }
  }
}

}  // namespace

void WriteSummary(std::ostream& out, const std::vector<ComparisonBlock>& blocks, bool headlinesOnly) {
  if (blocks.empty()) return;
  // The pick named here is taken from the first block and speaks for all of them. The 0.05 and 10%
  // below are literal text, to be kept in step with kSignificance and kNoisySpread.
  out << "Summary: the " << PickName(blocks[0].pick)
      << " of each figure's runs, with its spread (max/min - 1) where there\n"
         "are several; ratios only between columns of the same build, with their 95% interval\n"
         "from the runs (Hodges-Lehmann). faster/slower: a Mann-Whitney test of the runs gives\n"
         "p < 0.05; ~ within the noise; ? too few runs for p to fall below 0.05 (3 against 3\n"
         "cannot, 4 against 4 can); * a spread over 10% (noisy).\n";
  bool wine = false;
  for (const ComparisonBlock& block : blocks)
    for (size_t c = 0; c < block.columns.size(); ++c) wine = wine || block.InvolvesWine(c);
  if (wine) out << "(Wine): one side or both " << kWineNote << ".\n";
  // A run that holds records of several machines is shown as one column per machine.
  std::map<std::string, std::set<std::string>> machines;
  // A column's name differs from its label where a run was split by machine. The set keeps each
  // name once, though the same column may recur in the block of every program.
  for (const ComparisonBlock& block : blocks)
    for (const ComparisonColumn& col : block.columns)
      if (col.name != col.label) machines[col.label].insert(col.name);
  for (const auto& [label, names] : machines) {
    out << TerminalText(label) << " holds records of " << names.size() << " machines, one column each:";
    // Comparing addresses finds the last name of the set, which gets no semicolon; this needs the
    // loop variable to stay a reference, not a copy.
    for (const std::string& name : names) out << " " << TerminalText(name) << (&name == &*names.rbegin() ? "" : ";");
    out << "\n";
  }
  out << "\n";
  for (const ComparisonBlock& block : blocks) {
    out << ProgramTitle(block.program) << "\n";
    WriteLegend(out, block);
    WriteTable(out, block, true);
    out << "\n";
  }
  if (headlinesOnly) return;
  for (const ComparisonBlock& block : blocks) {
    // The legend, with any unplaced records, was already written in the first pass, so a block
    // without columns would leave only a bare title here.
    if (block.columns.empty()) continue;
    out << ProgramTitle(block.program) << ", every figure\n";
    WriteTable(out, block, false);
    out << "\n";
  }
}

}  // namespace report
