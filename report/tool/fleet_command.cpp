// benchreport --fleet FOLDER: reads one folder per node and writes the fleet view.
#include <iostream>

#include "report/tool/fleet_outputs.h"
#include "report/tool/text_escape.h"

namespace report {

namespace {

// "file:line: message", escaped as every text the tool prints.
void PrintProblem(std::ostream& err, const Problem& p) {
  err << TerminalText(p.file);
  if (p.line) err << ":" << p.line;
  err << ": " << TerminalText(p.message) << "\n";
}

// Writes the text, JSON, CSV and page the command asks for; false when one could not be.
bool WriteOutputs(const FleetCommand& command, const FleetView& view, const FleetWriter& writeTo) {
  bool written = true;
  bool files = !command.jsonFile.empty() || !command.csvFile.empty() || !command.htmlFile.empty();
  // The text is the default output: with only a JSON file asked for, files is true and the text is
  // left out unless summary is set. A failed write only clears written, so the outputs after it
  // are still tried.
  if ((!files || command.summary) && !writeTo("-", [&](std::ostream& o) { WriteFleetText(o, view); })) written = false;
  if (!command.jsonFile.empty() && !writeTo(command.jsonFile, [&](std::ostream& o) { WriteFleetJson(o, view); }))
    written = false;
  if (!command.csvFile.empty() && !writeTo(command.csvFile, [&](std::ostream& o) { WriteFleetCsv(o, view); }))
    written = false;
  if (!command.htmlFile.empty()) {
    if (writeTo(command.htmlFile, [&](std::ostream& o) { WriteFleetHtml(o, view); }))
      std::cerr << "benchreport: fleet page written to " << TerminalText(command.htmlFile) << "\n";
    else
      written = false;
  }
  return written;
}

}  // namespace

int ReportFleetInputs(std::ostream& err, const std::vector<Problem>& skipped, const std::vector<FleetNode>& nodes) {
  for (const Problem& p : skipped) PrintProblem(err, p);
  int status = 0;
  for (const FleetNode& node : nodes) {
    for (const Problem& p : node.data.problems) {
      PrintProblem(err, p);
      if (p.damage) status = 1;
    }
    if (!node.readable) {
      err << "benchreport: " << TerminalText(node.path) << ": cannot be read\n";
      // An unreadable node gets this message alone, not the one about missing records as well.
      status = 1;
    } else if (node.data.records.empty()) {
      err << "benchreport: " << TerminalText(node.path) << ": no results records\n";
      status = 1;
    }
  }
  return status;
}

int RunFleet(const FleetCommand& command, const FleetWriter& writeTo) {
  FleetView view;
  view.folder = command.folder;
  // The view holds a fraction: 10 percent becomes 0.10, and the JSON multiplies it by 100 again.
  view.threshold = command.thresholdPercent / 100;
  std::string error;
  std::vector<Problem> skipped;
  if (!ReadFleet(command.folder, &view.nodes, &skipped, &error)) {
    // With no node left, the skipped entries can show why, for example a folder holding only
    // files.
    ReportFleetInputs(std::cerr, skipped, {});
    std::cerr << "benchreport: " << TerminalText(error) << "\n";
    return 1;
  }
  int status = ReportFleetInputs(std::cerr, skipped, view.nodes);
  BuildFleet(&view);
  // Status is only ever raised here, so a 1 from the inputs survives a successful write.
  if (!WriteOutputs(command, view, writeTo)) status = 1;
  return status;
}

}  // namespace report
