// The terminal summary: per program a legend of its columns and the table of figures.
#include <algorithm>
#include <cmath>
#include <cstdio>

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

namespace {

std::string RatioText(double r) {
  if (std::isnan(r)) return "";
  char text[40];
  std::snprintf(text, sizeof text, "x%.2f", r);
  return text;
}

// Pads to a width in characters (the texts are UTF-8).
std::string Pad(const std::string& s, size_t width, bool right) {
  size_t n = DisplayWidth(s);
  if (n >= width) return s;
  return right ? std::string(width - n, ' ') + s : s + std::string(width - n, ' ');
}

std::string Heading(const ComparisonBlock& block, size_t c) {
  const ComparisonColumn& col = block.columns[c];
  int sameLabel = 0;
  for (const auto& other : block.columns) sameLabel += other.label == col.label;
  return TerminalText(sameLabel > 1 && !col.build.empty() ? col.label + "/" + col.build : col.label);
}

}  // namespace

void WriteSummary(std::ostream& out, const std::vector<ComparisonBlock>& blocks) {
  for (const ComparisonBlock& block : blocks) {
    out << ProgramTitle(block.program) << "\n";
    for (size_t c = 0; c < block.columns.size(); ++c) {
      const ComparisonColumn& col = block.columns[c];
      out << "  " << Heading(block, c) << ": ";
      // Texts of the data are shown with their control codes escaped: a CPU brand or a
      // folder name can hold anything, and none of it may act on the terminal.
      if (!col.build.empty()) out << "build " << TerminalText(col.build) << ", ";
      out << (col.date.empty() ? "no date" : TerminalText(col.date));
      if (!col.machine.empty()) out << ", " << TerminalText(col.machine);
      if (col.records > 1) out << " (latest of " << col.records << " records)";
      if (!col.record->complete) out << " [incomplete: " << TerminalText(col.record->endNote) << "]";
      if (col.record->program == Program::Whetstone && !col.record->numericCheck.empty())
        out << ", numeric results " << TerminalText(col.record->numericCheck);
      if (c == block.baseline && block.columns.size() > 1) out << " (baseline)";
      out << "\n";
    }
    std::vector<std::string> names, units;
    for (const auto& row : block.rows) {
      names.push_back(TerminalText(row.name));
      units.push_back(TerminalText(row.unit));
    }
    size_t nameWidth = std::string("Geometric mean").size();
    size_t unitWidth = 4;
    for (size_t r = 0; r < names.size(); ++r) {
      nameWidth = std::max(nameWidth, DisplayWidth(names[r]));
      unitWidth = std::max(unitWidth, DisplayWidth(units[r]));
    }
    std::vector<size_t> widths;
    for (size_t c = 0; c < block.columns.size(); ++c) {
      size_t w = 9;
      for (const auto& row : block.rows) w = std::max(w, ValueText(row.values[c]).size());
      w = std::max(w, DisplayWidth(Heading(block, c)));
      widths.push_back(w);
    }
    const bool ratios = block.columns.size() > 1;
    auto line = [&](const std::string& name, const std::string& unit, const std::vector<std::string>& cells,
                    const std::vector<std::string>& ratioCells) {
      std::string text = "  " + Pad(name, nameWidth, false) + "  " + Pad(unit, unitWidth, false);
      for (size_t c = 0; c < cells.size(); ++c) {
        text += "  " + Pad(cells[c], widths[c], true);
        if (ratios && c != block.baseline) text += " " + Pad(ratioCells[c], 6, false);
      }
      while (!text.empty() && text.back() == ' ') text.pop_back();
      out << text << "\n";
    };
    std::vector<std::string> head, blank(block.columns.size());
    for (size_t c = 0; c < block.columns.size(); ++c) head.push_back(Heading(block, c));
    line("", "", head, blank);
    auto rowCells = [&](const std::vector<double>& values, std::vector<std::string>* cells,
                        std::vector<std::string>* ratioCells) {
      for (size_t c = 0; c < values.size(); ++c) {
        cells->push_back(ValueText(values[c]));
        ratioCells->push_back(c == block.baseline ? "" : RatioText(Ratio(values[c], values[block.baseline])));
      }
    };
    for (size_t r = 0; r < block.rows.size(); ++r) {
      std::vector<std::string> cells, ratioCells;
      rowCells(block.rows[r].values, &cells, &ratioCells);
      line(names[r], units[r], cells, ratioCells);
    }
    std::vector<std::string> cells, ratioCells;
    rowCells(block.geomeans, &cells, &ratioCells);
    line("Geometric mean", "", cells, ratioCells);
    if (block.geomeanRows < block.rows.size())
      out << "  (geometric mean over the " << block.geomeanRows << " of " << block.rows.size()
          << " figures that every column has)\n";
    out << "\n";
  }
}

}  // namespace report
