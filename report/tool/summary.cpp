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

std::string ValueText(double v) {
  if (std::isnan(v)) return "-";
  char text[40];
  double a = std::fabs(v);
  std::snprintf(text, sizeof text, a >= 100 || a == 0 ? "%.0f" : a >= 10 ? "%.1f" : a >= 1 ? "%.2f" : "%.3f", v);
  return text;
}

std::string SpreadText(const Series& s) {
  if (s.n() < 2) return "";
  if (std::isnan(s.spread)) return " ±?";
  char text[40];
  std::snprintf(text, sizeof text, " ±%.0f%%", s.spread * 100);
  return text;
}

std::string CellText(const ComparisonCell& cell) {
  if (!cell.series) return "-";
  return ValueText(cell.value) + SpreadText(*cell.series) + (cell.series->Noisy() && cell.series->n() > 1 ? "*" : "");
}

std::string RatioText(double ratio, Verdict verdict) {
  if (std::isnan(ratio)) return "";
  char text[40];
  std::snprintf(text, sizeof text, "x%.2f", ratio);
  const char* mark = verdict == Verdict::Faster        ? " faster"
                     : verdict == Verdict::Slower      ? " slower"
                     : verdict == Verdict::WithinNoise ? " ~"
                                                       : " ?";
  return text + std::string(mark);
}

namespace {

// Pads to a width in characters (the texts are UTF-8).
std::string Pad(const std::string& s, size_t width, bool right) {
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
    for (const Record* r : g.records)
      if (r->program == Program::Whetstone && r->numericCheck != "as expected") {
        out << ", numeric results " << TerminalText(r->numericCheck.empty() ? "not checked" : r->numericCheck);
        break;
      }
    if (!g.incomplete.empty()) {
      out << " [" << g.incomplete.size() << " incomplete, in no series:";
      for (size_t k = 0; k < g.incomplete.size(); ++k)
        out << (k ? "; " : " ") << TerminalText(g.incomplete[k]->date) << " " << TerminalText(g.incomplete[k]->endNote);
      out << "]";
    }
    if (col.baseline) out << " (baseline)";
    out << "\n";
  }
}

void WriteTable(std::ostream& out, const ComparisonBlock& block, bool headlines) {
  std::vector<const ComparisonRow*> rows;
  for (const ComparisonRow& row : block.rows)
    if (!headlines || row.headline) rows.push_back(&row);
  std::vector<std::string> names, units;
  for (const ComparisonRow* row : rows) {
    names.push_back(TerminalText(row->name));
    units.push_back(TerminalText(row->unit));
  }
  const std::string meanName = "Geometric mean of ratios";
  size_t nameWidth = headlines ? meanName.size() : 0, unitWidth = 4;
  for (size_t r = 0; r < names.size(); ++r) {
    nameWidth = std::max(nameWidth, DisplayWidth(names[r]));
    unitWidth = std::max(unitWidth, DisplayWidth(units[r]));
  }
  const size_t columns = block.columns.size();
  std::vector<std::vector<std::string>> cells(rows.size()), ratios(rows.size());
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < columns; ++c) {
      cells[r].push_back(CellText(rows[r]->cells[c]));
      ratios[r].push_back(RatioText(rows[r]->cells[c].ratio, rows[r]->cells[c].verdict));
    }
  std::vector<std::string> meanCells(columns), meanRatios(columns);
  for (size_t c = 0; c < columns; ++c) meanRatios[c] = RatioText(block.means[c].ratio, block.means[c].verdict);
  std::vector<size_t> widths(columns, 9), ratioWidths(columns, 0);
  for (size_t c = 0; c < columns; ++c) {
    widths[c] = std::max(widths[c], DisplayWidth(TerminalText(block.Heading(c))));
    for (size_t r = 0; r < rows.size(); ++r) {
      widths[c] = std::max(widths[c], DisplayWidth(cells[r][c]));
      ratioWidths[c] = std::max(ratioWidths[c], ratios[r][c].size());
    }
    if (headlines) ratioWidths[c] = std::max(ratioWidths[c], meanRatios[c].size());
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
  std::vector<std::string> head, blank(columns);
  for (size_t c = 0; c < columns; ++c) head.push_back(TerminalText(block.Heading(c)));
  line("", "", head, blank);
  for (size_t r = 0; r < rows.size(); ++r) line(names[r], units[r], cells[r], ratios[r]);
  if (headlines && columns > 1) {
    line(meanName, "", meanCells, meanRatios);
    for (size_t c = 0; c < columns; ++c)
      if (!std::isnan(block.means[c].ratio) && block.means[c].rows < block.rows.size()) {
        out << "  (" << TerminalText(block.Heading(c)) << ": over the " << block.means[c].rows << " of "
            << block.rows.size() << " figures both columns have)\n";
      }
  }
}

}  // namespace

void WriteSummary(std::ostream& out, const std::vector<ComparisonBlock>& blocks, bool headlinesOnly) {
  if (blocks.empty()) return;
  out << "Summary: the " << PickName(blocks[0].pick)
      << " of each figure's runs, with its spread (max/min - 1) where there are several;\n"
         "ratios only between columns of the same build. faster/slower: the difference is\n"
         "larger than the spread of both sides, each with 3 runs or more; ~ within the\n"
         "noise; ? too few runs to tell; * a spread over 10% (noisy).\n";
  // A run that holds records of several machines is shown as one column per machine.
  std::map<std::string, std::set<std::string>> machines;
  for (const ComparisonBlock& block : blocks)
    for (const ComparisonColumn& col : block.columns)
      if (col.name != col.label) machines[col.label].insert(col.name);
  for (const auto& [label, names] : machines) {
    out << TerminalText(label) << " holds records of " << names.size() << " machines, one column each:";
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
    out << ProgramTitle(block.program) << ", every figure\n";
    WriteTable(out, block, false);
    out << "\n";
  }
}

}  // namespace report
