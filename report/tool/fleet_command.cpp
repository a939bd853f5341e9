// benchreport --fleet FOLDER: reads one folder per node and writes the fleet view.
#include <iostream>

#include "report/tool/fleet_outputs.h"

namespace report {

int RunFleet(const FleetCommand& command, const FleetWriter& writeTo) {
  FleetView view;
  view.folder = command.folder;
  // The command takes a percentage and the view a fraction: 10 becomes 0.10.
  view.threshold = command.thresholdPercent / 100;
  std::string error;
  if (!ReadFleet(command.folder, &view.nodes, &error)) {
    std::cerr << "benchreport: " << error << "\n";
    return 1;
  }
  // Problems with single nodes only set the exit status; the view is still built and written from
  // the nodes that could be read.
  int status = 0;
  for (const FleetNode& node : view.nodes) {
    for (const Problem& p : node.data.problems) {
      std::cerr << p.file;
      if (p.line) std::cerr << ":" << p.line;
      std::cerr << ": " << p.message << "\n";
    }
    if (!node.readable) {
      std::cerr << "benchreport: " << node.path << ": cannot be read\n";
      status = 1;
    } else if (node.data.records.empty()) {
      std::cerr << "benchreport: " << node.path << ": no results records\n";
      status = 1;
    }
  }
  BuildFleet(&view);

  bool files = !command.jsonFile.empty() || !command.csvFile.empty() || !command.htmlFile.empty();
  // The text goes to standard output when no file was asked for, or when the summary was requested
  // besides the files. A failed write does not stop the outputs after it.
  if ((!files || command.summary) && !writeTo("-", [&](std::ostream& o) { WriteFleetText(o, view); })) status = 1;
  if (!command.jsonFile.empty() && !writeTo(command.jsonFile, [&](std::ostream& o) { WriteFleetJson(o, view); }))
    status = 1;
  if (!command.csvFile.empty() && !writeTo(command.csvFile, [&](std::ostream& o) { WriteFleetCsv(o, view); }))
    status = 1;
  if (!command.htmlFile.empty()) {
    // Reported on standard error, so it does not mix with a summary on standard output.
    if (writeTo(command.htmlFile, [&](std::ostream& o) { WriteFleetHtml(o, view); }))
      std::cerr << "benchreport: fleet page written to " << command.htmlFile << "\n";
    else
      status = 1;
  }
  return status;
}

}  // namespace report
