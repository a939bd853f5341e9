// benchreport: reads the suite's results files back and compares, exports and plots them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "report/reader/reader.h"
#include "report/tool/comparison.h"
#include "report/tool/fleet_outputs.h"
#include "report/tool/outputs.h"

namespace {

const char kHelp[] =
    "Usage: benchreport [options] INPUT...\n"
    "Reads the results files of the suite (Whets.txt, Vimbrel.txt, Quindle.txt, CPUInfo.txt\n"
    "and logs under other names) and compares the runs. Each INPUT is a results folder\n"
    "(one per machine or run) or a results file; its label is the folder's name.\n"
    "\n"
    "With no output option, prints a summary per program: the runs side by side, the\n"
    "ratio of each to the baseline and a geometric mean.\n"
    "\n"
    "Options:\n"
    "  --label NAME      label of the next INPUT (instead of its folder's name)\n"
    "  --baseline LABEL  the run the ratios divide by (default: the first)\n"
    "  --json FILE       the whole data model as JSON (FILE - for standard output)\n"
    "  --csv FILE        one row per figure, long form (FILE - for standard output)\n"
    "  --html FILE       one self-contained page with tables and charts\n"
    "  --summary         print the summary as well as writing the files above\n"
    "  --fleet FOLDER    the fleet view instead of INPUTs: FOLDER holds one results folder\n"
    "                    per node (named after it); per kind of machine, program and figure\n"
    "                    the fleet median, each node's ratio to it, and the outliers first;\n"
    "                    --json, --csv and --html write the same view\n"
    "  --outlier PERCENT with --fleet: a node further than this from the fleet median (and\n"
    "                    outside its own runs) is an outlier (default 10)\n"
    "  -h, --help        this text\n"
    "\n"
    "Exit status: 0 when every input was read, 1 when an input could not be read or\n"
    "holds no results record, or an output could not be written, 2 for a wrong command line.\n";

int Usage(const std::string& message) {
  std::cerr << "benchreport: " << message << "\nTry 'benchreport --help'.\n";
  return 2;
}

// Writes through the given function to FILE, or to standard output for "-".
template <typename Write>
bool WriteTo(const std::string& path, Write write) {
  if (path == "-") {
    write(std::cout);
    std::cout.flush();
    return static_cast<bool>(std::cout);
  }
  std::ofstream out(path, std::ios::binary);
  if (!out) {
    std::cerr << "benchreport: cannot write " << path << ": " << std::strerror(errno) << "\n";
    return false;
  }
  write(out);
  out.close();
  if (!out) {
    std::cerr << "benchreport: cannot write " << path << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<report::Run> runs;
  std::string baseline, jsonFile, csvFile, htmlFile, pendingLabel;
  bool labelPending = false, summary = false;
  report::FleetCommand fleet;
  std::string outlierText;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string* into) {
      if (i + 1 >= argc) return false;
      *into = argv[++i];
      return true;
    };
    if (arg == "-h" || arg == "--help") {
      std::cout << kHelp;
      return 0;
    } else if (arg == "--label") {
      if (!value(&pendingLabel)) return Usage("--label needs a name");
      labelPending = true;
    } else if (arg == "--baseline") {
      if (!value(&baseline)) return Usage("--baseline needs a label");
    } else if (arg == "--json") {
      if (!value(&jsonFile)) return Usage("--json needs a file name (- for standard output)");
    } else if (arg == "--csv") {
      if (!value(&csvFile)) return Usage("--csv needs a file name (- for standard output)");
    } else if (arg == "--html") {
      if (!value(&htmlFile) || htmlFile == "-") return Usage("--html needs a file name");
    } else if (arg == "--summary") {
      summary = true;
    } else if (arg == "--fleet") {
      if (!value(&fleet.folder) || fleet.folder.empty()) return Usage("--fleet needs a folder");
    } else if (arg == "--outlier") {
      if (!value(&outlierText)) return Usage("--outlier needs a percentage");
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage("unknown option " + arg);
    } else {
      report::Run run;
      run.input = arg;
      run.label = labelPending ? pendingLabel : report::DefaultLabel(arg);
      labelPending = false;
      runs.push_back(std::move(run));
    }
  }
  if (!outlierText.empty()) {
    char* end = nullptr;
    fleet.thresholdPercent = std::strtod(outlierText.c_str(), &end);
    if (end == outlierText.c_str() || *end || !(fleet.thresholdPercent > 0 && fleet.thresholdPercent < 100))
      return Usage("--outlier needs a percentage above 0 and below 100, not " + outlierText);
    if (fleet.folder.empty()) return Usage("--outlier belongs to --fleet");
  }
  if (!fleet.folder.empty()) {
    if (!runs.empty() || !baseline.empty() || labelPending)
      return Usage("--fleet reads its node folders itself: give no other inputs, --label or --baseline");
    if (!jsonFile.empty() && jsonFile == csvFile && jsonFile == "-")
      return Usage("--json - and --csv - cannot both use standard output");
    fleet.jsonFile = jsonFile;
    fleet.csvFile = csvFile;
    fleet.htmlFile = htmlFile;
    fleet.summary = summary;
    int status = report::RunFleet(fleet, [](const std::string& path, const std::function<void(std::ostream&)>& w) {
      return WriteTo(path, w);
    });
    std::cout.flush();
    std::exit(status);
  }
  if (runs.empty()) return Usage("no results folder or file given");
  if (labelPending) return Usage("--label " + pendingLabel + " names no input");
  if (!jsonFile.empty() && jsonFile == csvFile && jsonFile == "-")
    return Usage("--json - and --csv - cannot both use standard output");

  int status = 0;
  for (report::Run& run : runs) {
    bool readable = report::ReadPath(run.input, &run.data);
    for (const report::Problem& p : run.data.problems) {
      std::cerr << p.file;
      if (p.line) std::cerr << ":" << p.line;
      std::cerr << ": " << p.message << "\n";
    }
    if (!readable) {
      status = 1;
    } else if (run.data.records.empty()) {
      std::cerr << "benchreport: " << run.input << ": no results records\n";
      status = 1;
    }
  }

  std::vector<report::ComparisonBlock> blocks;
  std::string error;
  if (!report::Compare(runs, baseline, &blocks, &error)) return Usage(error);

  bool files = !jsonFile.empty() || !csvFile.empty() || !htmlFile.empty();
  if (!files || summary) report::WriteSummary(std::cout, blocks);
  if (!jsonFile.empty() && !WriteTo(jsonFile, [&](std::ostream& o) { report::WriteJson(o, runs); })) status = 1;
  if (!csvFile.empty() && !WriteTo(csvFile, [&](std::ostream& o) { report::WriteCsv(o, runs); })) status = 1;
  if (!htmlFile.empty()) {
    if (WriteTo(htmlFile, [&](std::ostream& o) { report::WriteHtml(o, runs, blocks); }))
      std::cerr << "benchreport: report page written to " << htmlFile << "\n";
    else
      status = 1;
  }
  std::cout.flush();
  // Everything is written: leave without taking the model apart piece by piece (the
  // system frees the memory at once, which counts on a large input).
  std::exit(status);
}
