// What the fleet view writes: the terminal text (outliers first), JSON, CSV and the page;
// and the command that reads the node folders and writes them.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "report/tool/fleet.h"

namespace report {

// The rule, the warnings, the outliers (with their runs, z-score and p-value), the kinds of
// machine (one of too few nodes named as too small to judge) and the notes, then per kind,
// program and build the median of each figure and each node's ratio to it (an outlier
// marked with *).
void WriteFleetText(std::ostream& out, const FleetView& view);
// {"schemaVersion":..,"fleet":{"folder","thresholdPercent",..,"warnings","nodes","kinds","outliers","figures",
// "notes","problems"}}; outliers and node values carry zScore and pValue (null where none)
void WriteFleetJson(std::ostream& out, const FleetView& view);
// The same as compact JSON text (the page embeds it).
std::string FleetJsonText(const FleetView& view);
// That text with <, > and & escaped as ScriptSafeJson does, written as it is made.
void WriteFleetPageData(std::ostream& out, const FleetView& view);
// One row per node and figure, with the median of its kind, the ratio, the z-score, the
// p-value (empty where there is none) and whether it is an outlier.
void WriteFleetCsv(std::ostream& out, const FleetView& view);
// One self-contained page: a chart per headline figure, a bar per node (its runs' range
// where it has several), outliers marked, the kind's median as a line.
void WriteFleetHtml(std::ostream& out, const FleetView& view);

// The data embedded in a page's script element: JSON with <, > and & written as \u
// escapes, so that no text of the data can end the element or open another.
std::string ScriptSafeJson(const std::string& json);

struct FleetCommand {
  std::string folder;
  double thresholdPercent = 10;
  std::string jsonFile, csvFile, htmlFile;
  bool summary = false;  // the text as well as the files
};
// Writes to a path ("-" for standard output) through the given function; false when it
// could not. The tool's own writer, so that every output is written the same way.
using FleetWriter = std::function<bool(const std::string& path, const std::function<void(std::ostream&)>& write)>;
// Names on err what ReadFleet skipped and what each node's reading reported, escaped
// (TerminalText). 1 when a node could not be read, holds no record or holds damaged
// text (a problem with damage set); else 0: a note leaves the status alone.
int ReportFleetInputs(std::ostream& err, const std::vector<Problem>& skipped, const std::vector<FleetNode>& nodes);
// Reads the node folders and writes the view; what was skipped and what the reading
// reported go to standard error. Exit status: 0, or 1 when a node folder could not be
// read, holds no record or holds damaged text, or an output could not be written.
int RunFleet(const FleetCommand& command, const FleetWriter& writeTo);

}  // namespace report
