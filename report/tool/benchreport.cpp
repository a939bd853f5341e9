// benchreport: reads the suite's results files back and compares, exports and plots them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "measure/program_identity.h"
#include "platform/platform.h"
#include "report/reader/reader.h"
#include "report/tool/comparison.h"
#include "report/tool/fleet_outputs.h"
#include "report/tool/output_file.h"
#include "report/tool/outputs.h"
#include "report/tool/text_escape.h"

namespace {

using report::TerminalText;

const char kHelp[] =
    "Usage: benchreport [options] INPUT...\n"
    "Reads the results files of the suite (Whets.txt, Vimbrel.txt, Quindle.txt, CPUInfo.txt\n"
    "and logs under other names) and compares the runs. Each INPUT is a results folder\n"
    "(one per machine or run) or a results file; its label is the folder's name, with\n"
    "the folders above it where two inputs have the same name. A folder's .html, .htm,\n"
    ".json and .csv files (pages and exports) are not read; any other file without a\n"
    "record is named on standard error.\n"
    "\n"
    "The complete records of one input, machine, program and build form a series: each\n"
    "figure with its runs (one value per record), median, minimum, maximum and spread\n"
    "(max/min - 1). With no output option, prints a summary: per program the headline\n"
    "figures of every column and the geometric mean of its ratios, then every figure.\n"
    "Ratios compare one build with the same build only, each with its 95% interval from\n"
    "the runs; a verdict says faster or slower when a Mann-Whitney test of the runs gives\n"
    "p < 0.05, within-noise when it does not, and few-runs when the runs are too few for\n"
    "p to fall below 0.05 (3 against 3; 4 against 4 or 3 against 5 are enough).\n"
    "\n"
    "The programs log the conditions of each run in suite-runs.jsonl beside their\n"
    "results files (how it ended, Wine, whether the machine was quiet); it is read with\n"
    "the folder and joined to each record. Records measured under Wine are marked as not\n"
    "comparable with a Windows PC, and so are the ratios that involve them; each series\n"
    "counts its runs on a busy machine.\n"
    "\n"
    "Options:\n"
    "  --label NAME      label of the next INPUT (instead of its folder's name)\n"
    "  --baseline LABEL  the column the ratios divide by, by any label shown (default:\n"
    "                    the first column of each build)\n"
    "  --pick WHICH      what the tables show of a series: median (default), best or latest\n"
    "  --json FILE       the whole data model as JSON, with its series and comparisons\n"
    "                    (FILE - for standard output)\n"
    "  --csv FILE        one row per figure, long form (FILE - for standard output)\n"
    "  --csv-compare FILE  one row per ratio with both sides and its verdict (FILE - for\n"
    "                    standard output)\n"
    "  --html FILE       one self-contained page with tables and charts (of each run,\n"
    "                    program and build the newest 20 records)\n"
    "  --skip-busy       leave the runs logged on a busy machine out of every series\n"
    "                    (they are still listed and exported)\n"
    "  --summary         print the summary as well as writing the files above (not with\n"
    "                    an export to standard output)\n"
    "  --headlines       print only the summary's headline figures of each program (with\n"
    "                    the files above too)\n"
    "  --noisiest COUNT  then print the COUNT figures whose runs vary most (spread over\n"
    "                    10%), largest first, and how many more the tables mark noisy\n"
    "  --fleet FOLDER    the fleet view instead of INPUTs: FOLDER holds one results folder\n"
    "                    per node (named after it); per kind of machine, program and figure\n"
    "                    the kind's median, each node's ratio to it, and the outliers first;\n"
    "                    --json, --csv and --html write the same view\n"
    "  --outlier PERCENT with --fleet: a node further than this from the median of its kind\n"
    "                    is an outlier, if also beyond the kind's spread (robust z-score\n"
    "                    over 3.5) and, from 3 runs, apart from the others' runs by the\n"
    "                    Mann-Whitney test (p < 0.05) (default 10)\n"
    "  -h, --help        this text;  --version  the suite version it belongs to\n"
    "A FILE is replaced only once it is written whole; an input, or any file that holds a\n"
    "results record, is never written over.\n"
    "\n"
    "Exit status: 0 when every input was read, 1 when an input could not be read whole or\n"
    "holds a file without results records, or an output could not be written, 2 for a\n"
    "wrong command line or an output that would replace an input or a results file.\n";

int Usage(const std::string& message) {
  std::cerr << "benchreport: " << TerminalText(message) << "\nTry 'benchreport --help'.\n";
  return 2;
}

// Writes through the given function to FILE, or to standard output for "-"; a file is
// replaced only once it is written whole. what names the output in messages.
template <typename Write>
bool WriteTo(const std::string& path, const std::string& what, Write write) {
  report::OutputFile out;
  std::string error;
  if (out.Open(path, &error)) {
    write(out.stream());
    if (out.Commit(&error)) return true;
  }
  std::cerr << "benchreport: cannot write " << TerminalText(what) << ": " << error << "\n";
  return false;
}

int Main(const std::vector<std::string>& args) {
  std::ios::sync_with_stdio(false);
  const size_t argc = args.size();
  std::vector<report::Input> runs;
  std::string baseline, jsonFile, csvFile, compareFile, htmlFile, pendingLabel;
  report::Pick pick = report::Pick::Median;
  bool labelPending = false, summary = false, headlines = false;
  report::SeriesOptions seriesOptions;
  std::string noisiestText;
  bool noisiestGiven = false;
  report::FleetCommand fleet;
  std::string outlierText;
  for (size_t i = 0; i < argc; ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::string* into) {
      if (i + 1 >= argc) return false;
      *into = args[++i];
      return true;
    };
    if (arg == "-h" || arg == "--help") {
      return WriteTo("-", "the help text to standard output", [](std::ostream& o) { o << kHelp; }) ? 0 : 1;
    } else if (arg == "--version") {
      return WriteTo("-", "the version to standard output", [](std::ostream& o) { o << VersionLine("") << "\n"; }) ? 0
                                                                                                                   : 1;
    } else if (arg == "--label") {
      if (!value(&pendingLabel)) return Usage("--label needs a name");
      labelPending = true;
    } else if (arg == "--baseline") {
      if (!value(&baseline)) return Usage("--baseline needs a label");
    } else if (arg == "--json") {
      if (!value(&jsonFile)) return Usage("--json needs a file name (- for standard output)");
    } else if (arg == "--csv") {
      if (!value(&csvFile)) return Usage("--csv needs a file name (- for standard output)");
    } else if (arg == "--csv-compare") {
      if (!value(&compareFile)) return Usage("--csv-compare needs a file name (- for standard output)");
    } else if (arg == "--pick") {
      std::string which;
      if (!value(&which) || !report::ParsePick(which, &pick)) return Usage("--pick needs median, best or latest");
    } else if (arg == "--html") {
      if (!value(&htmlFile) || htmlFile == "-") return Usage("--html needs a file name");
    } else if (arg == "--summary") {
      summary = true;
    } else if (arg == "--skip-busy") {
      seriesOptions.skipBusy = true;
    } else if (arg == "--headlines") {
      headlines = true;
    } else if (arg == "--noisiest") {
      if (!value(&noisiestText)) return Usage("--noisiest needs a count");
      noisiestGiven = true;
    } else if (arg == "--fleet") {
      if (!value(&fleet.folder) || fleet.folder.empty()) return Usage("--fleet needs a folder");
    } else if (arg == "--outlier") {
      if (!value(&outlierText)) return Usage("--outlier needs a percentage");
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage("unknown option " + arg);
    } else {
      report::Input run;
      run.path = arg;
      run.label = labelPending ? pendingLabel : report::DefaultLabel(arg);
      run.labelGiven = labelPending;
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
  if (!fleet.folder.empty() && seriesOptions.skipBusy)
    return Usage("--skip-busy belongs to the comparison, not to --fleet");
  size_t noisiest = 0;
  if (noisiestGiven) {
    // Digits only: a count, not a sign or an expression.
    if (noisiestText.empty() || noisiestText.size() > 6 ||
        noisiestText.find_first_not_of("0123456789") != std::string::npos)
      return Usage("--noisiest needs a whole number, not " + noisiestText);
    noisiest = std::stoul(noisiestText);
  }
  const bool printed = summary || headlines || noisiestGiven;
  if (!fleet.folder.empty() && (headlines || noisiestGiven))
    return Usage("--headlines and --noisiest belong to the comparison, not to --fleet");
  if (!fleet.folder.empty() && (!runs.empty() || !baseline.empty() || labelPending))
    return Usage("--fleet reads its node folders itself: give no other inputs, --label or --baseline");
  if (runs.empty() && fleet.folder.empty()) return Usage("no results folder or file given");
  if (labelPending) return Usage("--label " + pendingLabel + " names no input");

  // The outputs: each to a file of its own (or standard output, one at most), never over
  // an input or a results file.
  struct Output {
    const char* option;
    const std::string& path;
  };
  const Output outputs[] = {
      {"--json", jsonFile}, {"--csv", csvFile}, {"--csv-compare", compareFile}, {"--html", htmlFile}};
  const size_t kOutputs = sizeof outputs / sizeof outputs[0];
  std::vector<std::string> inputs;
  inputs.reserve(runs.size() + 1);
  for (const report::Input& run : runs) inputs.push_back(run.path);
  if (!fleet.folder.empty()) inputs.push_back(fleet.folder);
  for (size_t k = 0; k < kOutputs; ++k) {
    const Output& o = outputs[k];
    if (o.path.empty()) continue;
    if (printed && o.path == "-")
      return Usage(std::string(summary     ? "--summary"
                               : headlines ? "--headlines"
                                           : "--noisiest") +
                   " and " + o.option + " - would both write to standard output");
    for (size_t m = k + 1; m < kOutputs; ++m)
      if (!outputs[m].path.empty() && report::SameOutput(o.path, outputs[m].path))
        return Usage(std::string(o.option) + " and " + outputs[m].option + " name the same output " + o.path);
    std::string why = report::RefusedOutput(o.path, inputs);
    if (!why.empty()) {
      std::cerr << "benchreport: will not write " << o.option << " over " << TerminalText(o.path) << ": " << why
                << "\n";
      return 2;
    }
  }
  for (const Output& o : outputs) {
    std::string why = o.path.empty() ? std::string() : report::UnwritableOutput(o.path);
    if (!why.empty()) {
      std::cerr << "benchreport: cannot write " << TerminalText(o.path) << ": " << why << "\n";
      return 1;
    }
  }

  if (!fleet.folder.empty()) {
    fleet.jsonFile = jsonFile;
    fleet.csvFile = csvFile;
    fleet.htmlFile = htmlFile;
    fleet.summary = summary;
    return report::RunFleet(fleet, [](const std::string& path, const std::function<void(std::ostream&)>& w) {
      return WriteTo(path, path == "-" ? std::string("standard output") : path, w);
    });
  }

  int status = 0;
  for (report::Input& run : runs) {
    bool readable = report::ReadPath(run.path, &run.data);
    for (const report::Problem& p : run.data.problems) {
      std::cerr << TerminalText(p.file);
      if (p.line) std::cerr << ":" << p.line;
      std::cerr << ": " << TerminalText(p.message) << "\n";
    }
    if (!readable) {
      status = 1;
    } else if (run.data.records.empty()) {
      std::cerr << "benchreport: " << TerminalText(run.path) << ": no results records\n";
      status = 1;
    }
  }

  report::AssignLabels(&runs);
  const std::vector<report::SeriesGroup> groups = report::BuildSeries(runs, seriesOptions);
  std::vector<report::ComparisonBlock> blocks;
  std::string error;
  if (!report::Compare(runs, groups, baseline, pick, &blocks, &error)) return Usage(error);

  bool files = !jsonFile.empty() || !csvFile.empty() || !compareFile.empty() || !htmlFile.empty();
  if ((!files || printed) && !WriteTo("-", "the summary to standard output", [&](std::ostream& o) {
        if (!files || summary || headlines) report::WriteSummary(o, blocks, headlines && !summary);
        if (noisiestGiven) report::WriteNoisiest(o, blocks, noisiest, htmlFile);
      }))
    status = 1;
  auto name = [](const std::string& path) { return path == "-" ? std::string("standard output") : path; };
  if (!jsonFile.empty() &&
      !WriteTo(jsonFile, name(jsonFile), [&](std::ostream& o) { report::WriteJson(o, runs, groups, blocks); }))
    status = 1;
  if (!csvFile.empty() && !WriteTo(csvFile, name(csvFile), [&](std::ostream& o) { report::WriteCsv(o, runs); }))
    status = 1;
  if (!compareFile.empty() &&
      !WriteTo(compareFile, name(compareFile), [&](std::ostream& o) { report::WriteCsvCompare(o, blocks); }))
    status = 1;
  if (!htmlFile.empty()) {
    if (WriteTo(htmlFile, htmlFile, [&](std::ostream& o) { report::WriteHtml(o, runs, blocks); })) {
      for (const report::PageLeftOut& l : report::PageLeftOuts(runs))
        std::cerr << "benchreport: the page shows the newest " << l.shown << " of " << l.records << " "
                  << report::ProgramName(l.program) << (l.build.empty() ? "" : " " + TerminalText(l.build) + "-bit")
                  << " records of " << TerminalText(runs[l.run].label) << "\n";
      std::cerr << "benchreport: report page written to " << TerminalText(htmlFile) << "\n";
    } else {
      status = 1;
    }
  }
  // Everything is written: leave without taking the model apart piece by piece (the
  // system frees the memory at once, which counts on a large input).
  std::exit(status);
}

}  // namespace

int main(int argc, char** argv) {
  report::NoteStandardStreams();
  try {
    return Main(plat::ArgumentsUtf8(argc, argv));
  } catch (const std::bad_alloc&) {
    std::fputs("benchreport: out of memory\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "benchreport: %s\n", TerminalText(e.what()).c_str());
  }
  return 1;
}
