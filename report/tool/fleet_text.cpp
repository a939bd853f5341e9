// The fleet view as terminal text: the outlying nodes first, then every figure by kind.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "report/tool/fleet_outputs.h"
#include "report/tool/outputs.h"
#include "report/tool/statistics.h"
#include "report/tool/text_escape.h"

namespace report {

namespace {

std::string RatioText(double r) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", r);
  return text;
}

std::string PercentText(double p) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", p);
  return text;
}

// A robust z-score, "-" where the node medians do not spread (a MAD of 0).
std::string ZText(double z) {
  if (std::isnan(z)) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", z);
  return text;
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

}  // namespace

void WriteFleetText(std::ostream& out, const FleetView& view) {
  out << "Fleet of " << view.nodes.size() << " node" << (view.nodes.size() == 1 ? "" : "s") << " in "
      << TerminalText(view.folder) << ": an outlier lies more than " << PercentText(view.threshold * 100)
      << "% from the median of its kind, its robust z-score beyond " << PercentText(kOutlierZ) << " and, from "
      << kMinRuns << " runs, its Mann-Whitney p below " << PercentText(kSignificance) << "\n";
  for (const std::string& warning : view.warnings) out << warning << "\n";
  // The outliers first: they are what the view is for.
  size_t nodeWidth = 4, nameWidth = 6;
  for (const FleetOutlier& o : view.outliers) {
    const FleetFigure& f = view.figures[o.figure];
    nodeWidth = std::max(nodeWidth, TerminalText(view.nodes[f.values[o.value].node].name).size());
    nameWidth = std::max(nameWidth, f.name.size());
  }
  size_t judgedKinds = 0;
  for (const MachineKind& k : view.kinds) judgedKinds += k.judged();
  if (!view.outliers.empty()) {
    // Per node: how many of its figures stand out.
    out << "Outlying nodes:";
    for (size_t n = 0; n < view.nodes.size(); ++n) {
      size_t outlying = 0, judged = 0;
      for (const FleetFigure& f : view.figures)
        for (const NodeValue& v : f.values)
          if (v.node == n && f.judged) {
            ++judged;
            outlying += v.outlier;
          }
      if (outlying)
        out << " " << TerminalText(view.nodes[n].name) << " (" << outlying << " of " << judged << " figures)";
    }
    out << "\nOutliers: " << view.outliers.size() << "\n";
    out << "  " << Pad("node", nodeWidth) << "  " << Pad("program", 9) << "  " << Pad("build", 5) << "  "
        << Pad("figure", nameWidth) << "  " << Pad("runs", 4, true) << "  " << Pad("value", 9, true) << "  "
        << Pad("median", 9, true) << "  " << Pad("ratio", 5, true) << "  " << Pad("z", 6, true) << "  "
        << Pad("p", 6, true) << "\n";
    for (const FleetOutlier& o : view.outliers) {
      const FleetFigure& f = view.figures[o.figure];
      const NodeValue& v = f.values[o.value];
      out << "  " << Pad(TerminalText(view.nodes[v.node].name), nodeWidth) << "  " << Pad(ProgramName(f.program), 9)
          << "  " << Pad(BuildText(f.build), 5) << "  " << Pad(f.name, nameWidth) << "  "
          << Pad(std::to_string(v.n), 4, true) << "  " << Pad(ValueText(v.median), 9, true) << "  "
          << Pad(ValueText(f.median), 9, true) << "  " << Pad(RatioText(v.ratio), 5, true) << "  "
          << Pad(ZText(v.zScore), 6, true) << "  " << Pad(PText(v.pValue), 6, true) << "\n";
    }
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
  if (view.kinds.size() == 1) {
    out << "Machines: one kind, " << TerminalText(view.kinds[0].text) << TooSmall(view.kinds[0]) << "\n";
  } else if (view.kinds.size() > 1) {
    out << "Machines: " << view.kinds.size() << " kinds, each compared only with its own\n";
    for (size_t k = 0; k < view.kinds.size(); ++k) {
      out << "  kind " << k + 1 << ": " << TerminalText(view.kinds[k].text) << ":";
      for (size_t n : view.kinds[k].nodes) out << " " << TerminalText(view.nodes[n].name);
      out << TooSmall(view.kinds[k]) << "\n";
    }
  }
  for (const std::string& note : view.notes) out << "Note: " << TerminalText(note) << "\n";

  // Per kind, program and build: the fleet median and every node's ratio.
  for (size_t from = 0; from < view.figures.size();) {
    const FleetFigure& head = view.figures[from];
    size_t to = from;
    while (to < view.figures.size() && view.figures[to].kind == head.kind && view.figures[to].program == head.program &&
           view.figures[to].build == head.build)
      ++to;
    const std::vector<size_t>& nodes = view.kinds[head.kind].nodes;
    size_t width = 6, figureWidth = 6;
    for (size_t n : nodes) width = std::max(width, TerminalText(view.nodes[n].name).size() + 1);
    for (size_t i = from; i < to; ++i) figureWidth = std::max(figureWidth, view.figures[i].name.size());
    out << "\n" << ProgramTitle(head.program) << ", build " << BuildText(head.build);
    if (view.kinds.size() > 1) out << ", kind " << head.kind + 1;
    out << ": ratio of each node to the median of its kind";
    if (!view.kinds[head.kind].judged()) out << " (too small to judge)";
    out << "\n";
    out << "  " << Pad("", figureWidth) << "  " << Pad("unit", 6) << "  " << Pad("median", 9, true);
    for (size_t n : nodes) out << "  " << Pad(TerminalText(view.nodes[n].name), width, true);
    out << "\n";
    for (size_t i = from; i < to; ++i) {
      const FleetFigure& f = view.figures[i];
      out << "  " << Pad(f.name, figureWidth) << "  " << Pad(std::string(f.unit), 6) << "  "
          << Pad(ValueText(f.median), 9, true);
      for (size_t n : nodes) {
        std::string cell = "-";
        for (const NodeValue& v : f.values)
          if (v.node == n) cell = RatioText(v.ratio) + (v.outlier ? "*" : "");
        out << "  " << Pad(cell, width, true);
      }
      out << "\n";
    }
    from = to;
  }
}

}  // namespace report
