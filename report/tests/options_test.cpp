// benchreport's command line: a table of argument lists, each with the options it gives
// or the usage error it is refused with.
#include "report/tool/options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using report::Options;

// The options that differ from their defaults, in one line: each input (path:label where
// a label is given; the folder's name is DefaultLabel's), then the values and flags.
std::string Describe(const Options& o) {
  // Help and version are described by one word alone, so a case that expects them says nothing
  // about the options read before them.
  if (o.action != Options::Action::Report) return o.action == Options::Action::Help ? "help" : "version";
  std::ostringstream text;
  text << "runs=";
  // labelGiven, not the label's text, decides whether a label is shown. A label given as the empty
  // string therefore appears as "b:", while an input without one appears as "b".
  for (size_t i = 0; i < o.runs.size(); ++i)
    text << (i ? "," : "") << o.runs[i].path << (o.runs[i].labelGiven ? ":" + o.runs[i].label : "");
  // Leaves out empty values, so an option that was not given adds nothing to the line.
  auto value = [&](const char* name, const std::string& v) {
    if (!v.empty()) text << " " << name << "=" << v;
  };
  value("baseline", o.baseline);
  if (o.pick != report::Pick::Median) text << " pick=" << report::PickName(o.pick);
  value("json", o.jsonFile);
  value("csv", o.csvFile);
  value("compare", o.compareFile);
  value("html", o.htmlFile);
  if (o.summary) text << " summary";
  if (o.headlines) text << " headlines";
  // Goes by the flag and not the number, since 0 is a count a user may ask for.
  if (o.noisiestGiven) text << " noisiest=" << o.noisiest;
  if (o.series.skipBusy) text << " skip-busy";
  value("fleet", o.fleet.folder);
  // 10 counts as the default and is left out. A case that gives 10 explicitly would look the same
  // as one without the option.
  if (o.fleet.thresholdPercent != 10) text << " outlier=" << o.fleet.thresholdPercent;
  return text.str();
}

// One command line and the single string that stands for its outcome. Putting options and errors
// into the same string lets accepted and refused lines share one table form.
struct Case {
  std::vector<std::string> args;
  std::string want;  // Describe() of the options, or "error: " and the usage error's text
};

// A successful parse must also leave the error text empty. That check does not stop the function,
// so the options are still described and compared.
std::string Parsed(const std::vector<std::string>& args) {
  Options options;
  std::string error;
  if (!report::ParseOptions(args, &options, &error)) return "error: " + error;
  EXPECT_EQ(error, "");
  return Describe(options);
}

// Puts brackets around each argument in the failure message, so that an empty argument or one with
// a space at its end can be seen: {"a", "--noisiest", "3 "} shows as [a] [--noisiest] [3 ].
void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += " [" + a + "]";
    EXPECT_EQ(Parsed(c.args), c.want) << "benchreport" << line;
  }
}

// Beyond the plain cases, these fix how options combine. A label goes to the next input only: L
// belongs to pc/results and win/results has none. A repeated option takes its last value, so
// latest followed by median is the default again and is not described.
TEST(OptionsTest, CommandLinesTheComparisonTakes) {
  Check({
      {{"a"}, "runs=a"},
      {{"-"}, "runs=-"},
      {{"--label", "L", "pc/results", "win/results"}, "runs=pc/results:L,win/results"},
      {{"a", "--label", "", "b"}, "runs=a,b:"},
      {{"a", "b", "--baseline", "b", "--pick", "best"}, "runs=a,b baseline=b pick=best"},
      {{"a", "--pick", "latest", "--pick", "median"}, "runs=a"},
      {{"a", "--json", "-", "--csv", "c.csv", "--csv-compare", "k.csv", "--html", "p.html"},
       "runs=a json=- csv=c.csv compare=k.csv html=p.html"},
      {{"a", "--summary", "--headlines", "--noisiest", "0", "--skip-busy", "--html", "p.html"},
       "runs=a html=p.html summary headlines noisiest=0 skip-busy"},
      {{"a", "--noisiest", "999999"}, "runs=a noisiest=999999"},
      // A value is taken as it is, even one that looks like an option.
      {{"--label", "--json", "a"}, "runs=a:--json"},
      // Help and version stop where they stand: what follows is not looked at.
      {{"a", "--help", "--frobnicate"}, "help"},
      {{"-h"}, "help"},
      {{"--version", "--json"}, "version"},
  });
}

// The table also fixes which error wins when several apply. An unknown option is refused before a
// later --help is reached, and a label with no input at all is reported as a missing input, not as
// an unused label. Two outputs conflict when both would go to standard output, which is why
// --summary is refused beside a file name of "-".
TEST(OptionsTest, CommandLinesRefused) {
  Check({
      {{}, "error: no results folder or file given"},
      {{"--frobnicate", "--help"}, "error: unknown option --frobnicate"},
      {{"a", "-x"}, "error: unknown option -x"},
      {{"a", "--label"}, "error: --label needs a name"},
      {{"a", "--baseline"}, "error: --baseline needs a label"},
      {{"a", "--json"}, "error: --json needs a file name (- for standard output)"},
      {{"a", "--csv"}, "error: --csv needs a file name (- for standard output)"},
      {{"a", "--csv-compare"}, "error: --csv-compare needs a file name (- for standard output)"},
      {{"a", "--pick", "mean"}, "error: --pick needs median, best or latest"},
      {{"a", "--pick"}, "error: --pick needs median, best or latest"},
      {{"a", "--html", "-"}, "error: --html needs a file name"},
      {{"a", "--html"}, "error: --html needs a file name"},
      {{"a", "--noisiest"}, "error: --noisiest needs a count"},
      {{"--label", "L"}, "error: no results folder or file given"},
      {{"a", "--label", "L"}, "error: --label L names no input"},
      {{"a", "--summary", "--json", "-"}, "error: --summary and --json - would both write to standard output"},
      {{"a", "--headlines", "--csv-compare", "-"},
       "error: --headlines and --csv-compare - would both write to standard output"},
      {{"a", "--noisiest", "3", "--csv", "-"}, "error: --noisiest and --csv - would both write to standard output"},
      {{"a", "--outlier", "10"}, "error: --outlier belongs to --fleet"},
  });
  // The count is plain digits, without sign, space, exponent or hexadecimal form. Seven digits are
  // refused, while the six of 999999 are accepted in the test above.
  for (const char* bad : {"", "-1", "+1", "1e3", "0x10", "1234567", " 3", "3 "})
    Check({{{"a", "--noisiest", bad}, std::string("error: --noisiest needs a whole number, not ") + bad}});
}

// An option of the comparison is refused because it was given, not because of its value: "--pick
// median" names the default and is still an error. The options may come in either order, as
// --outlier before --fleet shows, and leading zeros are taken, so 007 is 7.
TEST(OptionsTest, FleetTakesOnlyWhatItUses) {
  Check({
      {{"--fleet", "F"}, "runs= fleet=F"},
      {{"--fleet", "F", "--summary", "--json", "j", "--csv", "-", "--html", "p"},
       "error: --summary and --csv - would both write to standard output"},
      {{"--fleet", "F", "--summary", "--json", "j", "--csv", "c", "--html", "p", "--outlier", "12.5"},
       "runs= json=j csv=c html=p summary fleet=F outlier=12.5"},
      {{"--outlier", "7", "--fleet", "F"}, "runs= fleet=F outlier=7"},
      {{"--fleet", "F", "--outlier", "99.999"}, "runs= fleet=F outlier=99.999"},
      {{"--fleet", "F", "--outlier", "007"}, "runs= fleet=F outlier=7"},
      {{"--fleet", ""}, "error: --fleet needs a folder"},
      {{"--fleet"}, "error: --fleet needs a folder"},
      {{"--fleet", "F", "--outlier"}, "error: --outlier needs a percentage"},
      {{"--fleet", "F", "--csv-compare", "k.csv"}, "error: --csv-compare belongs to the comparison, not to --fleet"},
      {{"--fleet", "F", "--pick", "median"}, "error: --pick belongs to the comparison, not to --fleet"},
      {{"--fleet", "F", "--skip-busy"}, "error: --skip-busy belongs to the comparison, not to --fleet"},
      {{"--fleet", "F", "--headlines"}, "error: --headlines and --noisiest belong to the comparison, not to --fleet"},
      {{"--fleet", "F", "--noisiest", "2"},
       "error: --headlines and --noisiest belong to the comparison, not to --fleet"},
      {{"--fleet", "F", "a"},
       "error: --fleet reads its node folders itself: give no other inputs, --label or --baseline"},
      {{"--fleet", "F", "--baseline", "b"},
       "error: --fleet reads its node folders itself: give no other inputs, --label or --baseline"},
      {{"--fleet", "F", "--label", "L"},
       "error: --fleet reads its node folders itself: give no other inputs, --label or --baseline"},
  });
  // A plain decimal above 0 and below 100, nothing else a number parser would take.
  for (const char* bad : {"", "0", "0.0", "100", "250", "-5", "+5", " 10", "10 ", "1.", ".5", "1.2.3", "1,5", "0x10",
                          "1e3", "1E1", "inf", "nan", "10%"})
    Check({{{"--fleet", "F", "--outlier", bad},
            std::string("error: --outlier needs a percentage above 0 and below 100 (a plain decimal such as 10 or "
                        "12.5), not \"") +
                bad + "\""}});
}

}  // namespace
