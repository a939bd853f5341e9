// The noisiest figures: every figure of the tables whose runs spread over the noisy limit,
// largest spread first, for the end of a suite run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "report/tool/outputs.h"
#include "report/tool/text_escape.h"

namespace report {

// Walks the cells of each block, counts the series that have at least two values, and turns the
// noisy ones into finished lines of text paired with their spread. The lines are sorted by spread,
// then at most count of them are printed under a heading that gives both totals. A closing line
// tells how many were left out and, where page is not empty, names it.
void WriteNoisiest(std::ostream& out, const std::vector<ComparisonBlock>& blocks, size_t count,
                   const std::string& page) {
  struct Entry {
    double spread;  // infinite where it is unknown (a figure of 0)
    std::string text;
  };
  std::vector<Entry> noisy;
  size_t figures = 0;
  for (const ComparisonBlock& block : blocks) {
    std::set<std::string> names;
    for (const ComparisonColumn& col : block.columns) names.insert(col.name);
    for (const ComparisonRow& row : block.rows)
      for (size_t c = 0; c < row.cells.size(); ++c) {
        const Series* s = row.cells[c].series;
        // A cell may have no series, and a single value has nothing to be compared with; neither
        // enters the total, so the heading's "of" counts comparable figures only.
        if (!s || s->n() < 2) continue;
        ++figures;
        if (!s->Noisy()) continue;
        const ComparisonColumn& col = block.columns[c];
        std::string text = ProgramTitle(block.program);
        if (!col.build.empty()) text += " " + col.build;
        // The column's name is added only where the block has more than one distinct name;
        // otherwise it would tell no lines apart.
        if (names.size() > 1) text += " (" + col.name + ")";
        text += ": " + row.name + ": " + ValueText(s->min) + " to " + ValueText(s->max) + " " + std::string(row.unit);
        const std::string spread = std::isnan(s->spread) ? "spread ?" : "spread " + FixedText(s->spread * 100, 0) + "%";
        text += ", " + spread + " over " + std::to_string(s->runs) + (s->runs == 1 ? " run" : " runs");
        // An unknown spread is stored as infinity and so comes first; a NaN in the comparison
        // would break the ordering that stable_sort relies on.
        noisy.push_back({std::isnan(s->spread) ? std::numeric_limits<double>::infinity() : s->spread, text});
      }
  }
  // Largest first; figures of one spread keep the tables' order.
  std::stable_sort(noisy.begin(), noisy.end(), [](const Entry& a, const Entry& b) { return a.spread > b.spread; });
  char limit[16];
  std::snprintf(limit, sizeof limit, "%.0f%%", kNoisySpread * 100);
  if (!figures) {
    out << "Noisiest figures: no figure has several runs to compare.\n";
    return;
  }
  out << "Noisiest figures: " << (noisy.empty() ? std::string("none") : std::to_string(noisy.size())) << " of "
      << figures << " vary by more than " << limit << " over their runs (max/min - 1)" << (noisy.empty() ? "." : ":")
      << "\n";
  const size_t shown = std::min(count, noisy.size());
  for (size_t k = 0; k < shown; ++k) out << "  " << TerminalText(noisy[k].text) << "\n";
  if (shown < noisy.size()) {
    out << "  and " << noisy.size() - shown << " more";
    if (!page.empty()) out << " in " << TerminalText(page);
    out << "\n";
  }
}

}  // namespace report
