/*
 * Turns the argument list into an Options value in two stages. A loop takes the arguments left to
 * right: a known option goes through a table to its handler, which stores the value, and an
 * argument that is no option becomes an input. What depends on other options, or may still be
 * replaced by a later argument, waits in a Parser until the loop ends. Three checks then run in a
 * fixed order, and the first one that fails leaves its message in *error.
 */
#include "report/tool/options.h"

#include <cstdlib>
#include <string_view>

namespace report {

namespace {

// What the arguments leave to be checked once they are all seen.
struct Parser {
  // The caller's object, not owned; it must be set before a handler runs, since the handlers write
  // through it.
  Options* options = nullptr;
  std::string pendingLabel;
  // A flag of its own, because an empty label is a value that can be given and so cannot stand for
  // "none waiting".
  bool labelPending = false;
  // Kept as raw text and read after the loop, so of a repeated option only the last value is
  // checked and used.
  std::string noisiestText, outlierText;
  bool outlierGiven = false;
  // The options of the comparison alone, as given (the fleet view refuses them).
  bool pickGiven = false, compareGiven = false;
};

// An option's handler: takes its value (empty for a flag) into the options; false with
// *error for a value it cannot take.
using Handler = bool (*)(Parser& p, const std::string& value, std::string* error);

struct OptionRow {
  const char* name;
  // Also decides the parsing: a row with a message here consumes the next argument as its value.
  const char* missing;  // the message for a missing value; null for an option without one
  Handler handle;
};

const OptionRow kOptions[] = {
    {"--label", "--label needs a name",
     [](Parser& p, const std::string& v, std::string*) {
       p.pendingLabel = v;
       p.labelPending = true;
       return true;
     }},
    {"--baseline", "--baseline needs a label",
     [](Parser& p, const std::string& v, std::string*) {
       p.options->baseline = v;
       return true;
     }},
    {"--json", "--json needs a file name (- for standard output)",
     [](Parser& p, const std::string& v, std::string*) {
       p.options->jsonFile = v;
       return true;
     }},
    {"--csv", "--csv needs a file name (- for standard output)",
     [](Parser& p, const std::string& v, std::string*) {
       p.options->csvFile = v;
       return true;
     }},
    {"--csv-compare", "--csv-compare needs a file name (- for standard output)",
     [](Parser& p, const std::string& v, std::string*) {
       p.options->compareFile = v;
       p.compareGiven = true;
       return true;
     }},
    {"--pick", "--pick needs median, best or latest",
     [](Parser& p, const std::string& v, std::string* error) {
       // Noted apart from the value, because pick already starts as Median: without this, "--pick
       // median" would look the same as no --pick and could not be refused with --fleet.
       p.pickGiven = true;
       if (ParsePick(v, &p.options->pick)) return true;
       *error = "--pick needs median, best or latest";
       return false;
     }},
    {"--html", "--html needs a file name",
     [](Parser& p, const std::string& v, std::string* error) {
       p.options->htmlFile = v;
       // The page is written only to a named file, so the "-" that the other file options accept
       // is refused at once.
       if (v != "-") return true;
       *error = "--html needs a file name";
       return false;
     }},
    {"--summary", nullptr,
     [](Parser& p, const std::string&, std::string*) {
       p.options->summary = true;
       return true;
     }},
    {"--skip-busy", nullptr,
     [](Parser& p, const std::string&, std::string*) {
       p.options->series.skipBusy = true;
       return true;
     }},
    {"--headlines", nullptr,
     [](Parser& p, const std::string&, std::string*) {
       p.options->headlines = true;
       return true;
     }},
    {"--noisiest", "--noisiest needs a count",
     [](Parser& p, const std::string& v, std::string*) {
       p.noisiestText = v;
       p.options->noisiestGiven = true;
       return true;
     }},
    {"--fleet", "--fleet needs a folder",
     [](Parser& p, const std::string& v, std::string* error) {
       p.options->fleet.folder = v;
       if (!v.empty()) return true;
       *error = "--fleet needs a folder";
       return false;
     }},
    {"--outlier", "--outlier needs a percentage",
     [](Parser& p, const std::string& v, std::string*) {
       p.outlierText = v;
       p.outlierGiven = true;
       return true;
     }},
};

// Matches the whole argument, so "--json=x" is not found and ends as an unknown option. The
// pointer is into the static table and stays valid.
const OptionRow* FindOption(const std::string& arg) {
  for (const OptionRow& row : kOptions)
    if (arg == row.name) return &row;
  return nullptr;
}

// The values that are checked once every argument is seen: the outlier threshold and the
// count of noisy figures.
bool CheckValues(Parser& p, std::string* error) {
  Options& o = *p.options;
  if (p.outlierGiven) {
    double percent = 0;
    if (!ParsePlainDecimal(p.outlierText, &percent) || !(percent > 0 && percent < 100)) {
      *error = "--outlier needs a percentage above 0 and below 100 (a plain decimal such as 10 or 12.5), not \"" +
               p.outlierText + "\"";
      return false;
    }
    o.fleet.thresholdPercent = percent;
    // Tested here rather than in the handler, because --fleet may come after --outlier on the
    // command line.
    if (!o.Fleet()) {
      *error = "--outlier belongs to --fleet";
      return false;
    }
  }
  if (o.Fleet() && o.series.skipBusy) {
    *error = "--skip-busy belongs to the comparison, not to --fleet";
    return false;
  }
  if (o.noisiestGiven) {
    // Digits only: a count, not a sign or an expression.
    const std::string& text = p.noisiestText;
    // Six digits at most keep the value to 999999, so the stoul below can neither overflow nor
    // throw. "007" passes as 7 and "0" as 0, while "-1", "+5" and "1e3" are refused.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) {
      *error = "--noisiest needs a whole number, not " + text;
      return false;
    }
    o.noisiest = std::stoul(text);
  }
  return true;
}

// The options that go together: the fleet view reads its own folders and has no columns
// to pick from or ratios to list; the comparison needs an input.
bool CheckCombination(const Parser& p, std::string* error) {
  // The first case that applies sets the message, so a command line with several conflicts reports
  // one. The fleet cases come before the test for missing inputs, which a fleet run does not need.
  const Options& o = *p.options;
  if (o.Fleet() && (o.headlines || o.noisiestGiven))
    *error = "--headlines and --noisiest belong to the comparison, not to --fleet";
  else if (o.Fleet() && p.compareGiven)
    *error = "--csv-compare belongs to the comparison, not to --fleet";
  else if (o.Fleet() && p.pickGiven)
    *error = "--pick belongs to the comparison, not to --fleet";
  else if (o.Fleet() && (!o.runs.empty() || !o.baseline.empty() || p.labelPending))
    *error = "--fleet reads its node folders itself: give no other inputs, --label or --baseline";
  else if (o.runs.empty() && !o.Fleet())
    *error = "no results folder or file given";
  else if (p.labelPending)
    *error = "--label " + p.pendingLabel + " names no input";
  // The message doubles as the result, so *error must be empty on entry: ParseOptions clears it,
  // and CheckValues leaves it alone when it succeeds.
  return error->empty();
}

// At most one writer to standard output: the terminal text or one export.
bool CheckStandardOutput(const Options& o, std::string* error) {
  if (!o.Printed()) return true;
  const std::pair<const char*, const std::string*> outputs[] = {
      {"--json", &o.jsonFile}, {"--csv", &o.csvFile}, {"--csv-compare", &o.compareFile}, {"--html", &o.htmlFile}};
  for (const auto& [option, path] : outputs) {
    if (*path != "-") continue;
    *error = std::string(o.summary     ? "--summary"
                         : o.headlines ? "--headlines"
                                       : "--noisiest") +
             " and " + option + " - would both write to standard output";
    return false;
  }
  return true;
}

}  // namespace

bool ParsePlainDecimal(const std::string& text, double* value) {
  // Without a point, find gives npos and substr takes the whole text. "12.5" splits into "12" and
  // "5"; "1.2.3" leaves "2.3" as the fraction, which fails the digit test.
  const size_t point = text.find('.');
  const std::string_view whole = std::string_view(text).substr(0, point);
  const std::string_view fraction =
      point == std::string::npos ? std::string_view() : std::string_view(text).substr(point + 1);
  auto digits = [](std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == s.npos; };
  // Digits are required on both sides of a point, so ".5" and "5." are refused. *value is not
  // written on failure.
  if (!digits(whole) || (point != std::string::npos && !digits(fraction))) return false;
  // Digits and one point read the same in every locale's strtod.
  *value = std::strtod(text.c_str(), nullptr);
  return true;
}

bool ParseOptions(const std::vector<std::string>& args, Options* options, std::string* error) {
  *options = Options();
  error->clear();
  Parser p;
  p.options = options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Returns before the final checks, so "--help" works without an input. An error in an earlier
    // argument still wins, and after an option that needs a value, "--help" is taken as that
    // value.
    if (arg == "-h" || arg == "--help" || arg == "--version") {
      options->action = arg == "--version" ? Options::Action::Version : Options::Action::Help;
      return true;
    }
    if (const OptionRow* row = FindOption(arg)) {
      std::string value;
      if (row->missing) {
        if (i + 1 >= args.size()) {
          *error = row->missing;
          return false;
        }
        // Takes the next argument whatever it looks like and steps over it: "--json --csv" names a
        // file "--csv" and does not turn on the CSV export.
        value = args[++i];
      }
      if (!row->handle(p, value, error)) return false;
    } else if (arg.size() > 1 && arg[0] == '-') {
      *error = "unknown option " + arg;
      return false;
    } else {
      // A lone "-" also arrives here as an input's path, since the test above asks for more than
      // one character.
      Input run;
      run.path = arg;
      run.label = p.labelPending ? p.pendingLabel : DefaultLabel(arg);
      run.labelGiven = p.labelPending;
      // A label serves one input: in "--label a x y", x is labelled a and y gets its default. A
      // label still waiting after the loop is an error.
      p.labelPending = false;
      options->runs.push_back(std::move(run));
    }
  }
  // The order matters: CheckCombination takes a message already in *error as its own failure, so
  // it may run only after CheckValues has succeeded. On failure *options stays partly filled.
  return CheckValues(p, error) && CheckCombination(p, error) && CheckStandardOutput(*options, error);
}

}  // namespace report
