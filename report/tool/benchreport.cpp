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
#include "report/tool/options.h"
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
    "                    --json, --csv and --html write the same view (--summary prints it\n"
    "                    too; the comparison's own options are refused)\n"
    "  --outlier PERCENT with --fleet: a node further than this from the median of its kind\n"
    "                    is an outlier, if also beyond the kind's spread (robust z-score\n"
    "                    over 3.5) and, from 3 runs, apart from the others' runs by the\n"
    "                    Mann-Whitney test (p < 0.05) (a plain decimal above 0 and below\n"
    "                    100, such as 10 or 12.5; default 10)\n"
    "  -h, --help        this text;  --version  the suite version it belongs to\n"
    "A FILE is replaced only once it is written whole; an input, or any file that holds a\n"
    "results record, is never written over.\n"
    "\n"
    "Exit status: 0 when every input was read, 1 when an input could not be read whole,\n"
    "holds damaged text (a line not understood, a cut or doubled row, a cut file, a record\n"
    "that breaks off without its program's end note) or a file without results records, or\n"
    "an output could not be written, 2 for a wrong command line or an output that would\n"
    "replace an input or a results file. A record its own program ended early (an\n"
    "interrupted or cancelled run) is listed as incomplete and is not damage.\n";

// Returns the exit status of a wrong command line, so a caller can report and leave in one
// statement. The message can repeat text from the command line, such as an output path, and is
// therefore escaped before it reaches the terminal.
int Usage(const std::string& message) {
  std::cerr << "benchreport: " << TerminalText(message) << "\nTry 'benchreport --help'.\n";
  return 2;
}

// Writes through the given function to FILE, or to standard output for "-"; a file is
// replaced only once it is written whole. what names the output in messages.
template <typename Write>
bool WriteTo(const std::string& path, const std::string& what, Write write) {
  // Success needs both Open and Commit: output that was written but not committed counts as a
  // failure. Both leave their reason in error, so one message serves either case. An exception
  // from write passes through to the handlers in main.
  report::OutputFile out;
  std::string error;
  if (out.Open(path, &error)) {
    write(out.stream());
    if (out.Commit(&error)) return true;
  }
  std::cerr << "benchreport: cannot write " << TerminalText(what) << ": " << error << "\n";
  return false;
}

// The outputs: each to a file of its own, never over an input or a results file. Returns
// the exit status of a refusal, or 0.
int CheckOutputs(const report::Options& options) {
  struct Output {
    const char* option;
    // A reference into options, which outlives the table, so no path is copied.
    const std::string& path;
  };
  const Output outputs[] = {{"--json", options.jsonFile},
                            {"--csv", options.csvFile},
                            {"--csv-compare", options.compareFile},
                            {"--html", options.htmlFile}};
  const size_t kOutputs = sizeof outputs / sizeof outputs[0];
  std::vector<std::string> inputs;
  // One place more than the runs, for the fleet folder, which is protected from being written over
  // just as the inputs are.
  inputs.reserve(options.runs.size() + 1);
  for (const report::Input& run : options.runs) inputs.push_back(run.path);
  if (options.Fleet()) inputs.push_back(options.fleet.folder);
  // Refusals come first, for every output, and only then the check whether each can be written.
  // With one output refused and another unwritable the status is therefore 2, whatever their order
  // on the command line.
  for (size_t k = 0; k < kOutputs; ++k) {
    const Output& o = outputs[k];
    if (o.path.empty()) continue;
    // Starting at k + 1 compares each pair once and no output with itself. If --json and --csv
    // name the same file, the match is found at k = 0, m = 1, and the message names the options in
    // that order.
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
  // An option that was not given has an empty path and counts as writable. The first output that
  // fails ends the check with status 1, the same status as for a write that fails later.
  for (const Output& o : outputs) {
    const std::string why = o.path.empty() ? std::string() : report::UnwritableOutput(o.path);
    if (!why.empty()) {
      std::cerr << "benchreport: cannot write " << TerminalText(o.path) << ": " << why << "\n";
      return 1;
    }
  }
  return 0;
}

// The output options are parsed into the common Options, so they are carried over into a copy of
// the fleet command. RunFleet writes through the function passed to it, which gives the fleet view
// the same replacement and error messages as the other outputs. Its result becomes the exit
// status.
int RunFleetView(const report::Options& options) {
  report::FleetCommand fleet = options.fleet;
  fleet.jsonFile = options.jsonFile;
  fleet.csvFile = options.csvFile;
  fleet.htmlFile = options.htmlFile;
  fleet.summary = options.summary;
  return report::RunFleet(fleet, [](const std::string& path, const std::function<void(std::ostream&)>& w) {
    return WriteTo(path, path == "-" ? std::string("standard output") : path, w);
  });
}

// Reads every input and names what it could not read. Exit status 1 when an input could
// not be read whole, holds no record or holds damaged text; 0 otherwise (notes, such as a
// record its own program ended early, leave it alone).
int ReadInputs(std::vector<report::Input>* runs) {
  int status = 0;
  // An input that fails does not end the loop: the rest are still read and reported, and one
  // failure is enough for status 1. ReadingStatus is called for unreadable inputs too, as it is
  // told the outcome in readable.
  for (report::Input& run : *runs) {
    const bool readable = report::ReadPath(run.path, &run.data);
    if (report::ReadingStatus(run, readable, std::cerr)) status = 1;
  }
  return status;
}

// The page, and what it leaves out of the runs it lists. False when it was not written.
bool WritePage(const report::Options& options, const std::vector<report::Input>& runs,
               const std::vector<report::ComparisonBlock>& blocks) {
  // The notes on standard error follow only after the page has been written, so a failed write is
  // not followed by a claim that the page exists. Each left-out entry refers to its input by
  // index, so runs must be the same list the page was made from.
  const std::string& file = options.htmlFile;
  if (!WriteTo(file, file, [&](std::ostream& o) { report::WriteHtml(o, runs, blocks); })) return false;
  for (const report::PageLeftOut& l : report::PageLeftOuts(runs))
    std::cerr << "benchreport: the page shows the newest " << l.shown << " of " << l.records << " "
              << report::ProgramName(l.program) << (l.build.empty() ? "" : " " + TerminalText(l.build) + "-bit")
              << " records of " << TerminalText(runs[l.run].label) << "\n";
  std::cerr << "benchreport: report page written to " << TerminalText(file) << "\n";
  return true;
}

// The terminal text and the files asked for. Exit status 1 when one could not be written.
int WriteOutputs(const report::Options& o, const std::vector<report::Input>& runs,
                 const std::vector<report::SeriesGroup>& groups, const std::vector<report::ComparisonBlock>& blocks) {
  // Each output is attempted even when an earlier one failed; a failure only sets the status to 1.
  int status = 0;
  const bool files = o.Files();
  // Without an output file the summary is printed in any case. With files, text appears only if
  // asked for, and the inner conditions pick which: --noisiest beside --csv prints the noisy
  // figures without the summary. When both --summary and --headlines are given, the full summary
  // wins, because the headlines-only flag is then false.
  if ((!files || o.Printed()) && !WriteTo("-", "the summary to standard output", [&](std::ostream& out) {
        if (!files || o.summary || o.headlines) report::WriteSummary(out, blocks, o.headlines && !o.summary);
        if (o.noisiestGiven) report::WriteNoisiest(out, blocks, o.noisiest, o.htmlFile);
      }))
    status = 1;
  auto name = [](const std::string& path) { return path == "-" ? std::string("standard output") : path; };
  if (!o.jsonFile.empty() &&
      !WriteTo(o.jsonFile, name(o.jsonFile), [&](std::ostream& out) { report::WriteJson(out, runs, groups, blocks); }))
    status = 1;
  if (!o.csvFile.empty() &&
      !WriteTo(o.csvFile, name(o.csvFile), [&](std::ostream& out) { report::WriteCsv(out, runs); }))
    status = 1;
  if (!o.compareFile.empty() &&
      !WriteTo(o.compareFile, name(o.compareFile), [&](std::ostream& out) { report::WriteCsvCompare(out, blocks); }))
    status = 1;
  if (!o.htmlFile.empty() && !WritePage(o, runs, blocks)) status = 1;
  return status;
}

// Options are parsed and the outputs checked before any input is read, so a refusal comes without
// waiting for a long read. After that each step uses the result of the one before: records,
// labels, series, comparison, outputs. The call to sync_with_stdio has to come before the first
// use of the standard streams.
int Main(const std::vector<std::string>& args) {
  std::ios::sync_with_stdio(false);
  report::Options options;
  std::string error;
  if (!report::ParseOptions(args, &options, &error)) return Usage(error);
  // Help and version go through WriteTo like any other output, so a failed write to standard
  // output gives status 1 instead of passing unnoticed.
  if (options.action == report::Options::Action::Help)
    return WriteTo("-", "the help text to standard output", [](std::ostream& o) { o << kHelp; }) ? 0 : 1;
  if (options.action == report::Options::Action::Version)
    return WriteTo("-", "the version to standard output",
                   [](std::ostream& o) { o << measure::VersionLine("") << "\n"; })
               ? 0
               : 1;
  // The condition holds for any status but 0, so both 2 (refused) and 1 (cannot be written) end
  // the program here.
  if (const int refused = CheckOutputs(options)) return refused;
  if (options.Fleet()) return RunFleetView(options);

  // A reference, not a copy: ReadInputs and AssignLabels fill in the inputs within options itself.
  std::vector<report::Input>& runs = options.runs;
  // A status of 1 does not stop the program. What could be read is still compared and written, and
  // the status is kept for the end.
  int status = ReadInputs(&runs);
  report::AssignLabels(&runs);
  const std::vector<report::SeriesGroup> groups = report::BuildSeries(runs, options.series);
  std::vector<report::ComparisonBlock> blocks;
  // The baseline is a label, so it can be checked only now that the labels are assigned. A failure
  // here is reported as a wrong command line, with status 2 even if reading had already set 1, and
  // no output is written.
  if (!report::Compare(runs, groups, options.baseline, options.pick, &blocks, &error)) return Usage(error);
  // The outputs must be finished when this returns: std::exit does not destroy the locals of Main,
  // so nothing may be left for their destructors to write. The OutputFile of each WriteTo call is
  // already gone by then.
  if (WriteOutputs(options, runs, groups, blocks)) status = 1;
  // Everything is written: leave without taking the model apart piece by piece (the
  // system frees the memory at once, which counts on a large input).
  std::exit(status);
}

}  // namespace

// The arguments are converted inside the try block, so an exception from that is reported as well.
// Either handler falls through to status 1.
int main(int argc, char** argv) {
  report::NoteStandardStreams();
  try {
    return Main(plat::ArgumentsUtf8(argc, argv));
  } catch (const std::bad_alloc&) {
    // This handler stands before the one for std::exception, from which bad_alloc derives and
    // which would otherwise catch it. It prints a fixed text, since building an escaped string
    // could need memory again.
    std::fputs("benchreport: out of memory\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "benchreport: %s\n", TerminalText(e.what()).c_str());
  }
  return 1;
}
