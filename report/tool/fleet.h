// The fleet view: one results folder per node (as the Slurm job writes them), each node's
// figures against the median of the nodes of the same kind of machine, and the nodes
// that stand out. Computed from the reader's records only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/reader/model.h"

namespace report {

struct FleetNode {
  std::string name;  // the folder's name: the node name
  std::string path;
  ReadResult data;
  bool readable = true;
};

// The records of one machine key (MachineId, report/reader/machine_id.h): the same CPU,
// CPU count, system and nominal memory. Measured clock and free memory differ between
// runs and do not count.
struct MachineKind {
  std::string machineId;
  MachineDescription machine;  // of the first record of this kind
  std::string text;            // "AMD EPYC, 15 CPUs, 24103 MB, Linux 6.18"
  std::vector<size_t> nodes;   // indexes into FleetView::nodes, in order
  bool judged() const;         // kMinNodes nodes or more
};

// One node's value of a figure: the median of its runs, with their range, against the
// median of its kind.
struct NodeValue {
  size_t node = 0;
  int n = 0;                    // runs (complete records) it was measured in
  std::vector<double> samples;  // the node's series values, in the order they ran
  double median = 0, min = 0, max = 0;
  double ratio = 0;   // median / the kind's median
  double zScore = 0;  // (median - kind median) / (1.4826 x MAD of the node medians); NaN for a MAD of 0
  double pValue = 0;  // two-sided Mann-Whitney of its runs against the other nodes'; NaN under kMinRuns runs
  bool outlier = false;
};

// One figure of one program and build over the nodes of one kind: a series per node.
struct FleetFigure {
  size_t kind = 0;
  Program program = Program::Whetstone;
  std::string build;
  std::string_view test, unit;
  int threads = 1;
  double sizeKB = 0;      // 0 where the figure has none
  std::string name;       // "Serial RD, 1 thread, 6 KB"
  double median = 0;      // of the node medians
  double mad = 0;         // median absolute deviation of the node medians
  bool judged = false;    // enough nodes (kMinNodes) to call an outlier
  bool headline = false;  // one of the figures the page charts
  std::vector<NodeValue> values;
};

struct FleetOutlier {
  size_t figure = 0;  // index into FleetView::figures
  size_t value = 0;   // index into that figure's values
};

struct FleetView {
  std::string folder;
  double threshold = 0.10;  // a fraction: 0.10 is 10%
  std::vector<FleetNode> nodes;
  std::vector<MachineKind> kinds;
  std::vector<FleetFigure> figures;  // by kind, program, build, then in the records' order
  std::vector<FleetOutlier> outliers;
  std::vector<std::string> warnings;  // what limits every verdict: one run per node
  std::vector<std::string> notes;     // nodes without records, missing figures, mixed machines
};

// A node is an outlier for a figure of its kind (of kMinNodes nodes or more with the
// figure) when all of these hold:
// - its median lies more than the threshold (FleetView::threshold) from the kind's median;
// - its robust z-score is beyond kOutlierZ, so that a figure the nodes spread widely over
//   names only a node far beyond that spread (with a MAD of 0 the threshold alone decides);
// - with kMinRuns runs or more, the two-sided Mann-Whitney test of its runs against the
//   other nodes' runs gives p below kSignificance (statistics.h); 3 runs against the
//   other nodes' 6 can give p = 0.024, 3 against 3 no less than 0.1.
// Fewest nodes of a kind to name an outlier: of two, neither is the odd one.
extern const size_t kMinNodes;
extern const double kOutlierZ;  // 3.5
extern const int kMinRuns;      // 3
// The warning of a fleet whose nodes each ran once.
extern const char* const kOneRunWarning;

// Every subfolder of folder is a node, read with its results files; sorted by name. What
// is no node is named in *skipped with the reason (never damage): a file, a link to
// nothing, and a second way to a node already counted (a link to it), which is counted
// once, by the folder it is rather than by its name. False (with *error) when the folder
// cannot be listed or holds no subfolder.
bool ReadFleet(const std::string& folder, std::vector<FleetNode>* nodes, std::vector<Problem>* skipped,
               std::string* error);

// Fills kinds, figures, outliers, warnings and notes from the nodes' records: per node
// the series of its complete records as benchreport forms them (BuildSeries).
void BuildFleet(FleetView* view);

}  // namespace report
