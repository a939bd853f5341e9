// The fleet view as terminal text: the outlying nodes first, then every figure by kind.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "report/tool/fleet_outputs.h"
#include "report/tool/outputs.h"
#include "report/tool/statistics.h"
#include "report/tool/text_escape.h"

namespace report {

namespace {

std::string RatioText(double r) { return FixedText(r, 2); }

std::string PercentText(double p) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", p);
  return text;
}

// A robust z-score, "-" where the node medians do not spread (a MAD of 0).
std::string ZText(double z) {
  if (std::isnan(z)) return "-";
  return FixedText(z, 1);
}

// A p-value, "-" for a node of too few runs to test.
std::string PText(double p) {
  if (std::isnan(p)) return "-";
  if (p < 0.001) return "<0.001";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", p);
  return text;
}

// ": too small to judge (2 nodes, 3 needed)" for a kind of too few nodes.
std::string TooSmall(const MachineKind& k) {
  if (k.judged()) return "";
  return ": too small to judge (" + std::to_string(k.nodes.size()) + (k.nodes.size() == 1 ? " node, " : " nodes, ") +
         std::to_string(kMinNodes) + " needed)";
}

std::string BuildText(const std::string& build) { return build.empty() ? "-" : build; }

std::string Pad(const std::string& s, size_t width, bool right = false) {
  if (s.size() >= width) return s;
  return right ? std::string(width - s.size(), ' ') + s : s + std::string(width - s.size(), ' ');
}

// The node names as the terminal shows them, escaped once.
std::vector<std::string> ShownNames(const FleetView& view) {
  std::vector<std::string> names;
  names.reserve(view.nodes.size());
  for (const FleetNode& n : view.nodes) names.push_back(TerminalText(n.name));
  return names;
}

void WriteRule(std::ostream& out, const FleetView& view) {
  out << "Fleet of " << view.nodes.size() << " node" << (view.nodes.size() == 1 ? "" : "s") << " in "
      << TerminalText(view.folder) << ": an outlier lies more than " << PercentText(view.threshold * 100)
      << "% from the median of its kind, its robust z-score beyond " << PercentText(kOutlierZ) << " and, from "
      << kMinRuns << " runs, its Mann-Whitney p below " << PercentText(kSignificance) << "\n";
  for (const std::string& warning : view.warnings) out << TerminalText(warning) << "\n";
}

// "Outlying nodes: n3 (5 of 60 figures) ...": per node how many of its judged figures
// stand out, counted in one pass over the figures.
void WriteOutlyingNodes(std::ostream& out, const FleetView& view, const std::vector<std::string>& names) {
  std::vector<size_t> outlying(view.nodes.size(), 0), judged(view.nodes.size(), 0);
  for (const FleetFigure& f : view.figures) {
    if (!f.judged) continue;
    for (const NodeValue& v : f.values) {
      ++judged[v.node];
      outlying[v.node] += v.outlier;
    }
  }
  out << "Outlying nodes:";
  for (size_t n = 0; n < view.nodes.size(); ++n)
    if (outlying[n]) out << " " << names[n] << " (" << outlying[n] << " of " << judged[n] << " figures)";
  out << "\n";
}

// The table of outliers, with their runs, z-score and p-value.
void WriteOutlierTable(std::ostream& out, const FleetView& view, const std::vector<std::string>& names) {
  size_t nodeWidth = 4, nameWidth = 6;
  for (const FleetOutlier& o : view.outliers) {
    const FleetFigure& f = view.figures[o.figure];
    nodeWidth = std::max(nodeWidth, names[f.values[o.value].node].size());
    nameWidth = std::max(nameWidth, f.name.size());
  }
  out << "Outliers: " << view.outliers.size() << "\n";
  out << "  " << Pad("node", nodeWidth) << "  " << Pad("program", 9) << "  " << Pad("build", 5) << "  "
      << Pad("figure", nameWidth) << "  " << Pad("runs", 4, true) << "  " << Pad("value", 9, true) << "  "
      << Pad("median", 9, true) << "  " << Pad("ratio", 5, true) << "  " << Pad("z", 6, true) << "  "
      << Pad("p", 6, true) << "\n";
  for (const FleetOutlier& o : view.outliers) {
    const FleetFigure& f = view.figures[o.figure];
    const NodeValue& v = f.values[o.value];
    out << "  " << Pad(names[v.node], nodeWidth) << "  " << Pad(ProgramName(f.program), 9) << "  "
        << Pad(TerminalText(BuildText(f.build)), 5) << "  " << Pad(TerminalText(f.name), nameWidth) << "  "
        << Pad(std::to_string(v.n), 4, true) << "  " << Pad(ValueText(v.median), 9, true) << "  "
        << Pad(ValueText(f.median), 9, true) << "  " << Pad(RatioText(v.ratio), 5, true) << "  "
        << Pad(ZText(v.zScore), 6, true) << "  " << Pad(PText(v.pValue), 6, true) << "\n";
  }
}

// The outliers, or why there are none.
void WriteOutliers(std::ostream& out, const FleetView& view, const std::vector<std::string>& names) {
  size_t judgedKinds = 0;
  for (const MachineKind& k : view.kinds) judgedKinds += k.judged();
  if (!view.outliers.empty()) {
    WriteOutlyingNodes(out, view, names);
    WriteOutlierTable(out, view, names);
  } else if (view.kinds.empty()) {
    out << "Outliers: not judged, no node holds results records\n";
  } else if (judgedKinds == view.kinds.size()) {
    out << "Outliers: none\n";
  } else if (judgedKinds) {
    out << "Outliers: none among the kinds of " << kMinNodes << " nodes or more\n";
  } else {
    out << "Outliers: not judged, " << (view.kinds.size() == 1 ? "the kind" : "every kind")
        << " of machine has fewer than " << kMinNodes << " nodes\n";
  }
}

// The kinds of machine with their nodes, and the notes.
void WriteKinds(std::ostream& out, const FleetView& view, const std::vector<std::string>& names) {
  if (view.kinds.size() == 1) {
    out << "Machines: one kind, " << TerminalText(view.kinds[0].text) << TooSmall(view.kinds[0]) << "\n";
  } else if (view.kinds.size() > 1) {
    out << "Machines: " << view.kinds.size() << " kinds, each compared only with its own\n";
    for (size_t k = 0; k < view.kinds.size(); ++k) {
      out << "  kind " << k + 1 << ": " << TerminalText(view.kinds[k].text) << ":";
      for (size_t n : view.kinds[k].nodes) out << " " << names[n];
      out << TooSmall(view.kinds[k]) << "\n";
    }
  }
  for (const std::string& note : view.notes) out << "Note: " << TerminalText(note) << "\n";
}

// "  " and a node's ratio ("-" where it lacks the figure, an outlier marked *), right
// aligned in width: written in place, as the table has a cell per node and figure.
void WriteCell(std::ostream& out, const NodeValue* v, size_t width) {
  char cell[17] = "-";  // RatioText's 15 characters at most, and the mark
  int length = 1;
  if (v) {
    const std::string ratio = RatioText(v->ratio);
    length = static_cast<int>(std::min<size_t>(ratio.size(), 15));
    std::memcpy(cell, ratio.data(), length);
    if (v->outlier) cell[length++] = '*';
  }
  static const std::string kSpaces(256, ' ');
  out.write(kSpaces.data(), 2);
  for (size_t pad = width > static_cast<size_t>(length) ? width - length : 0; pad;) {
    const size_t some = std::min(pad, kSpaces.size());
    out.write(kSpaces.data(), static_cast<std::streamsize>(some));
    pad -= some;
  }
  out.write(cell, length);
}

// The figures [from, to) of one kind, program and build: the fleet median and every
// node's ratio to it. slot[n] is scratch of one entry per node, all npos on entry and on
// return: a figure's values are found by node in one pass rather than a search per cell.
void WriteFigureTable(std::ostream& out, const FleetView& view, size_t from, size_t to,
                      const std::vector<std::string>& names, std::vector<size_t>& slot) {
  const FleetFigure& head = view.figures[from];
  const std::vector<size_t>& nodes = view.kinds[head.kind].nodes;
  size_t width = 6, figureWidth = 6;
  for (size_t n : nodes) width = std::max(width, names[n].size() + 1);
  for (size_t i = from; i < to; ++i) figureWidth = std::max(figureWidth, TerminalText(view.figures[i].name).size());
  out << "\n" << ProgramTitle(head.program) << ", build " << TerminalText(BuildText(head.build));
  if (view.kinds.size() > 1) out << ", kind " << head.kind + 1;
  out << ": ratio of each node to the median of its kind";
  if (!view.kinds[head.kind].judged()) out << " (too small to judge)";
  out << "\n";
  out << "  " << Pad("", figureWidth) << "  " << Pad("unit", 6) << "  " << Pad("median", 9, true);
  for (size_t n : nodes) out << "  " << Pad(names[n], width, true);
  out << "\n";
  for (size_t i = from; i < to; ++i) {
    const FleetFigure& f = view.figures[i];
    for (size_t j = 0; j < f.values.size(); ++j) slot[f.values[j].node] = j;  // the last value of a node counts
    out << "  " << Pad(TerminalText(f.name), figureWidth) << "  " << Pad(TerminalText(f.unit), 6) << "  "
        << Pad(ValueText(f.median), 9, true);
    for (size_t n : nodes) WriteCell(out, slot[n] == std::string::npos ? nullptr : &f.values[slot[n]], width);
    out << "\n";
    for (const NodeValue& v : f.values) slot[v.node] = std::string::npos;
  }
}

}  // namespace

void WriteFleetText(std::ostream& out, const FleetView& view) {
  const std::vector<std::string> names = ShownNames(view);
  WriteRule(out, view);
  // The outliers first: they are what the view is for.
  WriteOutliers(out, view, names);
  WriteKinds(out, view, names);
  // Per kind, program and build: the fleet median and every node's ratio.
  std::vector<size_t> slot(view.nodes.size(), std::string::npos);
  for (size_t from = 0; from < view.figures.size();) {
    const FleetFigure& head = view.figures[from];
    size_t to = from;
    while (to < view.figures.size() && view.figures[to].kind == head.kind && view.figures[to].program == head.program &&
           view.figures[to].build == head.build)
      ++to;
    WriteFigureTable(out, view, from, to, names, slot);
    from = to;
  }
}

}  // namespace report
