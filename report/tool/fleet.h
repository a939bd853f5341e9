// The fleet view: one results folder per node (as the Slurm job writes them), each node's
// figures against the median of the nodes of the same kind of machine, and the nodes
// that stand out. Computed from the reader's records only.
#pragma once

#include <string>
#include <vector>

#include "report/reader/model.h"

namespace report {

struct FleetNode {
  std::string name;  // the folder's name: the node name
  std::string path;
  ReadResult data;
  bool readable = true;
};

// Nodes whose descriptions name the same CPU (vendor, brand, feature and model codes),
// CPU count, OS and total memory (within kMemoryTolerance). Measured clock and free
// memory differ between runs and do not count.
struct MachineKind {
  MachineDescription machine;  // of the first record of this kind
  std::string text;            // "AMD EPYC, 15 CPUs, 24103 MB, Linux 6.18"
  std::vector<size_t> nodes;   // indexes into FleetView::nodes, in order
};

// One node's value of a figure: the median of its runs, with their range.
struct NodeValue {
  size_t node = 0;
  int n = 0;
  double median = 0, min = 0, max = 0;
  double ratio = 0;  // median / the fleet median
  bool outlier = false;
};

// One figure of one program and build over the nodes of one kind.
struct FleetFigure {
  size_t kind = 0;
  Program program = Program::Whetstone;
  std::string build;
  Figure figure;          // test, threads, thread, pass, size and unit (value unused)
  std::string name;       // "Serial RD, 1 thread, 6 KB"
  double median = 0;      // of the node medians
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
  std::vector<std::string> notes;  // nodes without records, missing figures, mixed machines
};

// Fewest nodes with a figure for its median to name an outlier: of two, neither is the odd one.
extern const size_t kMinNodes;
// Total memory of one kind may differ by this fraction (firmware keeps different amounts).
extern const double kMemoryTolerance;

// Every subfolder of folder is a node, read with its results files; sorted by name.
// False (with *error) when the folder cannot be listed or holds no subfolder.
bool ReadFleet(const std::string& folder, std::vector<FleetNode>* nodes, std::string* error);

// Fills kinds, figures, outliers and notes from the nodes' records.
void BuildFleet(FleetView* view);

// Whether two descriptions are of the same kind of machine.
bool SameMachineKind(const MachineDescription& a, const MachineDescription& b);

}  // namespace report
