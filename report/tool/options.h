// benchreport's command line, parsed into one value before anything is read or written.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "report/tool/comparison.h"
#include "report/tool/fleet_outputs.h"
#include "report/tool/inputs.h"
#include "report/tool/series.h"

namespace report {

struct Options {
  enum class Action { Report, Help, Version };
  Action action = Action::Report;
  std::vector<Input> runs;  // the INPUTs in order, each with its label (not yet told apart)
  std::string baseline;
  Pick pick = Pick::Median;
  std::string jsonFile, csvFile, compareFile, htmlFile;  // empty where not asked for
  bool summary = false, headlines = false;
  bool noisiestGiven = false;
  size_t noisiest = 0;
  SeriesOptions series;
  FleetCommand fleet;  // fleet.folder empty: the comparison of the INPUTs
  bool Fleet() const { return !fleet.folder.empty(); }
  // The terminal text is printed (with or without files).
  bool Printed() const { return summary || headlines || noisiestGiven; }
  bool Files() const { return !jsonFile.empty() || !csvFile.empty() || !compareFile.empty() || !htmlFile.empty(); }
};

// The arguments after the program's name. Returns false with the usage error's text (the
// tool exits 2 on it) for a wrong command line: an unknown option, a value missing or not
// of its kind, options that do not go together, no input. -h/--help and --version stop
// the parsing where they stand (Action::Help, Action::Version).
bool ParseOptions(const std::vector<std::string>& args, Options* options, std::string* error);

// A percentage as --outlier takes it: a plain decimal number ("10", "12.5"), no sign,
// exponent, hexadecimal or blanks. False for anything else.
bool ParsePlainDecimal(const std::string& text, double* value);

}  // namespace report
