// The terminal summary: per program a legend of its columns and the table of figures.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "report/tool/outputs.h"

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

std::string Pad(const std::string& s, size_t width, bool right) {
  if (s.size() >= width) return s;
  return right ? std::string(width - s.size(), ' ') + s : s + std::string(width - s.size(), ' ');
}

std::string Heading(const ComparisonBlock& block, size_t c) {
  const ComparisonColumn& col = block.columns[c];
  int sameLabel = 0;
  for (const auto& other : block.columns) sameLabel += other.label == col.label;
  return sameLabel > 1 && !col.build.empty() ? col.label + "/" + col.build : col.label;
}

}  // namespace

void WriteSummary(std::ostream& out, const std::vector<ComparisonBlock>& blocks) {
  for (const ComparisonBlock& block : blocks) {
    out << ProgramTitle(block.program) << "\n";
    for (size_t c = 0; c < block.columns.size(); ++c) {
      const ComparisonColumn& col = block.columns[c];
      out << "  " << Heading(block, c) << ": ";
      if (!col.build.empty()) out << "build " << col.build << ", ";
      out << (col.date.empty() ? "no date" : col.date);
      if (!col.machine.empty()) out << ", " << col.machine;
      if (col.records > 1) out << " (latest of " << col.records << " records)";
      if (!col.record->complete) out << " [incomplete: " << col.record->endNote << "]";
      if (col.record->program == Program::Whetstone && !col.record->numericCheck.empty())
        out << ", numeric results " << col.record->numericCheck;
      if (c == block.baseline && block.columns.size() > 1) out << " (baseline)";
      out << "\n";
    }
    size_t nameWidth = std::string("Geometric mean").size();
    size_t unitWidth = 4;
    for (const auto& row : block.rows) {
      nameWidth = std::max(nameWidth, row.name.size());
      unitWidth = std::max(unitWidth, row.unit.size());
    }
    std::vector<size_t> widths;
    for (size_t c = 0; c < block.columns.size(); ++c) {
      size_t w = 9;
      for (const auto& row : block.rows) w = std::max(w, ValueText(row.values[c]).size());
      w = std::max(w, Heading(block, c).size());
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
    for (const auto& row : block.rows) {
      std::vector<std::string> cells, ratioCells;
      rowCells(row.values, &cells, &ratioCells);
      line(row.name, row.unit, cells, ratioCells);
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
