// The fleet view's rule: which nodes it names, against which median, within which kind.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "report/reader/machine_id.h"
#include "report/tool/fleet.h"
#include "report/tool/fleet_outputs.h"
#include "report/tool/statistics.h"

namespace report {
namespace {

// Checks how a fleet of machines is compared. Records made by hand are grouped into nodes,
// BuildFleet turns them into kinds, figures and outliers, and the tests read the verdicts from the
// view or from its text, CSV, JSON and HTML form. A figure is judged where at least three nodes of
// one kind have it; a node is then named if it passes the threshold and, where they can be
// computed, the z-score and the rank test. The folder tests write node folders, links and stray
// files to disk and check what is read, skipped and escaped.
MachineDescription Machine(const std::string& brand, int memoryMB = 16000) {
  MachineDescription m;
  m.present = true;
  m.vendor = "GenuineIntel";
  m.brand = brand;
  m.mhz = 3000;
  m.cpuCount = 8;
  m.osName = "Linux";
  m.osVersion = "6.1";
  m.memoryMB = memoryMB;
  m.freeMemoryMB = memoryMB / 2;
  return m;
}

// Marks the record complete, since BuildFleet leaves incomplete ones out, and derives machineId
// from the description, so records made from equal descriptions are twins.
Record Described(const MachineDescription& m, Program program, const std::string& build) {
  Record r;
  r.program = program;
  r.build = build;
  r.machine = m;
  r.machineId = MachineId(m);
  r.complete = true;
  return r;
}

// A bus record with the 1-thread ReadAll figures at 6 KB and 96 MB (none where 0).
Record BusRecord(const MachineDescription& m, double small, double large) {
  Record r = Described(m, Program::Bus, "64");
  // A value of 0 pushes nothing, so the node lacks the figure altogether instead of holding a zero
  // that would pull the median down.
  if (small > 0) r.figures.push_back(Figure{"ReadAll", 1, 0, 0, 6, small, "MB/s", false});
  if (large > 0) r.figures.push_back(Figure{"ReadAll", 1, 0, 0, 98304, large, "MB/s", false});
  return r;
}

// One bus record per value of the 6 KB figure.
std::vector<Record> BusRuns(const MachineDescription& m, const std::vector<double>& small) {
  // Separate records count as separate runs, which brings in the rank test from three on. The 96
  // MB figure is left out, so one figure is judged.
  std::vector<Record> runs;
  runs.reserve(small.size());
  for (double v : small) runs.push_back(BusRecord(m, v, 0));
  return runs;
}

// A CPU record: each test's three passes on one thread, and its passes on two threads as
// each thread's own figure (half the given total each).
struct CpuPasses {
  const char* test;
  const char* unit;
  int threads;
  double passes[3];
};
Record CpuRecord(const MachineDescription& m, const std::vector<CpuPasses>& tests) {
  Record r = Described(m, Program::Cpu, "64");
  // One thread gives 3 figures, two threads 6: a total of 2000 on two threads becomes 1000 for
  // each, which the fleet has to sum back to 2000. The passes stay inside one record, so they do
  // not count as runs.
  for (const CpuPasses& t : tests)
    for (int pass = 1; pass <= 3; ++pass)
      for (int thread = 1; thread <= t.threads; ++thread)
        r.figures.push_back(Figure{t.test, t.threads, thread, pass, 0, t.passes[pass - 1] / t.threads, t.unit, false});
  return r;
}

struct NodeSpec {
  std::string name;
  std::vector<Record> records;
};

// Fills the nodes directly in place of reading a folder. The order of specs becomes the order of
// view.nodes, which the tests rely on when they index a figure's values.
FleetView Build(const std::vector<NodeSpec>& specs, double threshold = 0.10) {
  FleetView view;
  view.folder = "fleet";
  view.threshold = threshold;
  for (const NodeSpec& s : specs) {
    FleetNode node;
    node.name = s.name;
    node.path = "fleet/" + s.name;
    node.data.records = s.records;
    view.nodes.push_back(std::move(node));
  }
  // Must follow the last node and the threshold, since medians and verdicts are taken over the
  // nodes together.
  BuildFleet(&view);
  return view;
}

// "node figure" for every outlier.
std::vector<std::string> Named(const FleetView& view) {
  std::vector<std::string> named;
  // An outlier holds indices, not copies: figure points into view.figures, value into that
  // figure's values, and the value's node into view.nodes.
  for (const FleetOutlier& o : view.outliers) {
    const FleetFigure& f = view.figures[o.figure];
    named.push_back(view.nodes[f.values[o.value].node].name + " " + f.name);
  }
  return named;
}

std::string Text(const FleetView& view) {
  std::ostringstream out;
  WriteFleetText(out, view);
  return out.str();
}

TEST(MachineKind, OneKeyTellsTwinsFromOtherMachines) {
  // The pairs fit rounding up in steps of a quarter of the power of two at or below the size:
  // 16385 goes up by a step of 4096 to 20480, and 9 by a step of 2 to 10. Exact steps such as
  // 12288 stay as they are.
  const struct {
    int usable, nominal;
  } sizes[] = {{0, 0},         {3, 3},         {4, 4},         {7, 7},         {8, 8},
               {9, 10},        {1000, 1024},   {12000, 12288}, {12288, 12288}, {15900, 16384},
               {16000, 16384}, {16384, 16384}, {16385, 20480}, {24103, 24576}, {257843, 262144}};
  for (const auto& s : sizes) EXPECT_EQ(NominalMemoryMB(s.usable), s.nominal) << s.usable;

  const MachineDescription m = Machine("Xeon A", 16000);
  // Clock speed, free memory and OS build vary between twins, so they must not enter the id; 15900
  // and 16000 MB both round to 16384.
  MachineDescription twin = Machine("Xeon A", 15900);
  twin.mhz = 2900;
  twin.freeMemoryMB = 100;
  twin.osBuild = "44";
  EXPECT_EQ(MachineId(m), MachineId(twin));
  EXPECT_NE(MachineId(m), MachineId(Machine("Xeon A", 12000)));  // a DIMM missing
  EXPECT_NE(MachineId(m), MachineId(Machine("Xeon B", 16000)));
  MachineDescription fewer = m;
  fewer.cpuCount = 4;
  EXPECT_NE(MachineId(m), MachineId(fewer));
}

// The names are compared whole and in the view's own order, so an empty list demands that no node
// is named.
struct RuleCase {
  const char* what;
  std::vector<NodeSpec> nodes;
  double threshold;
  std::vector<std::string> named;
  size_t kinds;
};

// Being outside the threshold is not enough: where the nodes spread, the z-score (value - median)
// / (1.4826 x MAD) must also be beyond 3.5 in size, and from three runs p must be below 0.05. A
// MAD of 0 gives no z-score and drops that condition.
TEST(FleetRule, NamesTheNodesThatStandOutOfTheirTwins) {
  const MachineDescription a = Machine("Xeon A"), b = Machine("Xeon B");
  const std::string small = "ReadAll, 1 thread, 6 KB", large = "ReadAll, 1 thread, 96 MB";
  // In the first case 500, 990, 1000 and 1010 have the median 995 and a MAD of 10, so n3 has z =
  // -495 / 14.826 = -33.4. In the three nodes apart, 800, 1000 and 1250 have a MAD of 200 and
  // z-scores of -0.7 and 0.8. In both cases of five nodes the MAD is 100: 700 gives -300 / 148.26
  // = -2.0, and 400 gives -4.0.
  const RuleCase cases[] = {
      {"one slow node",
       {{"n1", {BusRecord(a, 1000, 100)}},
        {"n2", {BusRecord(a, 1010, 101)}},
        {"n3", {BusRecord(a, 500, 99)}},
        {"n4", {BusRecord(a, 990, 100)}}},
       0.10,
       {"n3 " + small},
       1},
      {"one fast node beside two equal ones: a MAD of 0, the threshold decides",
       {{"n1", {BusRecord(a, 1000, 100)}}, {"n2", {BusRecord(a, 1000, 100)}}, {"n3", {BusRecord(a, 1000, 150)}}},
       0.10,
       {"n3 " + large},
       1},
      {"all within the threshold",
       {{"n1", {BusRecord(a, 1000, 100)}}, {"n2", {BusRecord(a, 920, 108)}}, {"n3", {BusRecord(a, 1050, 95)}}},
       0.10,
       {},
       1},
      {"a wider threshold keeps a node 15% slow",
       {{"n1", {BusRecord(a, 1000, 100)}}, {"n2", {BusRecord(a, 1000, 100)}}, {"n3", {BusRecord(a, 850, 100)}}},
       0.20,
       {},
       1},
      {"one run a node, three nodes apart: each is outside the threshold, none beyond the spread",
       {{"n1", {BusRecord(a, 1000, 100)}}, {"n2", {BusRecord(a, 800, 130)}}, {"n3", {BusRecord(a, 1250, 75)}}},
       0.10,
       {},
       1},
      {"five nodes that spread widely: 30% slow is within their spread (z = -2.0)",
       {{"n1", BusRuns(a, {1000})},
        {"n2", BusRuns(a, {1100})},
        {"n3", BusRuns(a, {900})},
        {"n4", BusRuns(a, {1050})},
        {"n5", BusRuns(a, {700})}},
       0.10,
       {},
       1},
      {"five nodes that spread widely: 60% slow is beyond it (z = -4.0)",
       {{"n1", BusRuns(a, {1000})},
        {"n2", BusRuns(a, {1100})},
        {"n3", BusRuns(a, {900})},
        {"n4", BusRuns(a, {1050})},
        {"n5", BusRuns(a, {400})}},
       0.10,
       {"n5 " + small},
       1},
      {"three runs a node: every run of the slow node below the others' (p = 0.024)",
       {{"n1", BusRuns(a, {1000, 1010, 990})},
        {"n2", BusRuns(a, {1000, 1005, 995})},
        {"n3", BusRuns(a, {600, 610, 590})}},
       0.10,
       {"n3 " + small},
       1},
      {"three runs a node: a slow median, but a run among the others' (p above 0.05)",
       {{"n1", BusRuns(a, {1000, 1010, 990})},
        {"n2", BusRuns(a, {1000, 1005, 995})},
        {"n3", BusRuns(a, {600, 1000, 610})}},
       0.10,
       {},
       1},
      {"a node without a figure is not named for it, one with too few twins is not judged",
       {{"n1", {BusRecord(a, 1000, 100)}}, {"n2", {BusRecord(a, 1000, 50)}}, {"n3", {BusRecord(a, 1000, 0)}}},
       0.10,
       {},
       1},
      {"two machine kinds are compared only within each",
       {{"n1", {BusRecord(a, 1000, 100)}},
        {"n2", {BusRecord(a, 1000, 100)}},
        {"n3", {BusRecord(a, 1000, 100)}},
        {"n4", {BusRecord(b, 400, 40)}},
        {"n5", {BusRecord(b, 400, 40)}},
        {"n6", {BusRecord(b, 200, 40)}}},
       0.10,
       {"n6 " + small},
       2},
      {"the same nominal memory is one kind, a DIMM missing is another (and too small alone)",
       {{"n1", {BusRecord(Machine("Xeon A", 16000), 1000, 100)}},
        {"n2", {BusRecord(Machine("Xeon A", 15900), 1000, 100)}},
        {"n3", {BusRecord(Machine("Xeon A", 16100), 1000, 100)}},
        {"n4", {BusRecord(Machine("Xeon A", 12000), 1000, 60)}}},
       0.10,
       {},
       2},
  };
  // In the cases of three runs, a node's 3 runs can fall among the 9 in 84 ways, so a node wholly
  // below the others has p = 2 / 84 = 0.024. With 600, 610 and 1000 the median is 610, a ratio of
  // 0.61, but the run of 1000 lies among the others' and lifts p above 0.05.
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    // If the two kinds were pooled, 1000, 1000, 1000, 400, 400 and 200 would have the median 700
    // and a MAD of 300, and n6 a z-score of -1.1: nobody would be named. Within its own kind n6 is
    // at 200 against 400 with a MAD of 0, so its ratio of 0.50 decides.
    FleetView view = Build(c.nodes, c.threshold);
    EXPECT_EQ(Named(view), c.named);
    // Kinds too small to judge are counted too. That shows the node with the missing DIMM was set
    // apart, and not merely found unremarkable at 60 against 100.
    EXPECT_EQ(view.kinds.size(), c.kinds);
  }
}

// The spread of one run's CPU passes says nothing of the node against its twins: ratios
// of 0.56 and 0.57 are both named, whether or not the passes reach the fleet's median.
TEST(FleetRule, AlikeRatiosGetAlikeVerdicts) {
  const MachineDescription a = Machine("Xeon A");
  std::vector<NodeSpec> nodes;
  for (const char* name : {"n1", "n2", "n3"})
    nodes.push_back({name,
                     {CpuRecord(a, {{"Integer MIPS", "MIPS", 1, {1000, 1000, 1000}},
                                    {"SSE MFLOPS", "MFLOPS", 1, {1000, 1000, 1000}}})}});
  // The medians of the passes are 560 and 570 against a fleet median of 1000. One pass of 1100
  // lies above that median: if passes were ranked as runs, it would weaken the first verdict and
  // leave the second alone.
  nodes.push_back(
      {"n4",
       {CpuRecord(a, {{"Integer MIPS", "MIPS", 1, {560, 1100, 500}}, {"SSE MFLOPS", "MFLOPS", 1, {570, 575, 565}}})}});
  FleetView view = Build(nodes);
  EXPECT_EQ(Named(view),
            (std::vector<std::string>{"n4 Integer MIPS, 1 thread alone", "n4 SSE MFLOPS, 1 thread alone"}));
  // Guards the indexing below. Values follow the order of the nodes, so values[3] is n4.
  ASSERT_EQ(view.figures.size(), 2u);
  EXPECT_DOUBLE_EQ(view.figures[0].values[3].ratio, 0.56);
  EXPECT_DOUBLE_EQ(view.figures[1].values[3].ratio, 0.57);
}

TEST(FleetRule, ThePerNodeValueIsTheMedianOfItsSeries) {
  const MachineDescription a = Machine("Xeon A");
  // The mean of n1 would be 1300, its median is 1000, so the run of 2000 does not pull the node
  // up. The fleet's median then comes from one value per node: 1000, 1000 and 1200.
  FleetView view =
      Build({{"n1", BusRuns(a, {900, 1000, 2000})}, {"n2", BusRuns(a, {1000})}, {"n3", BusRuns(a, {1200})}});
  ASSERT_EQ(view.figures.size(), 1u);
  const NodeValue& v = view.figures[0].values[0];
  EXPECT_EQ(v.n, 3);
  EXPECT_EQ(v.median, 1000);
  EXPECT_EQ(v.min, 900);
  EXPECT_EQ(v.max, 2000);
  EXPECT_EQ(view.figures[0].median, 1000);
  EXPECT_TRUE(view.figures[0].headline);

  // The CPU test as the comparison has it: a test's threads summed, one figure per test;
  // incomplete records left out.
  const Record cpu = CpuRecord(a, {{"Integer MIPS", "MIPS", 2, {2000, 2000, 2000}}});
  // A cancelled run: incomplete, without its machine description.
  Record incomplete = CpuRecord(MachineDescription{}, {{"Integer MIPS", "MIPS", 2, {10, 10, 10}}});
  // If this record were used, its figures of 10 would change n and the median, and its empty
  // machine description could add a second kind; the checks below cover both.
  incomplete.complete = false;
  view = Build({{"n1", {cpu, incomplete}}, {"n2", {cpu}}, {"n3", {cpu}}});
  ASSERT_EQ(view.figures.size(), 1u);
  EXPECT_EQ(view.figures[0].name, "Integer MIPS, 1 thread beside 1 float");
  // The three passes of two threads make one value: 1000 + 1000 in each pass, then the median of
  // the three sums. n counts the record, not its six figures.
  EXPECT_EQ(view.figures[0].values[0].n, 1);
  EXPECT_EQ(view.figures[0].values[0].median, 2000);
  EXPECT_EQ(view.figures[0].values[0].max, 2000);
  EXPECT_EQ(view.notes, std::vector<std::string>{"n1: 1 incomplete record, left out"});
  EXPECT_EQ(view.kinds.size(), 1u);
}

TEST(FleetRule, SaysWhatItCouldNotJudge) {
  const MachineDescription a = Machine("Xeon A"), b = Machine("Xeon B");
  // Kind 1 is n1, n2 and n3, of which n3 has no 96 MB figure; kind 2 is n4 alone; n5 has no record
  // and so belongs to neither.
  FleetView view = Build({{"n1", {BusRecord(a, 1000, 100)}},
                          {"n2", {BusRecord(a, 1000, 100)}},
                          {"n3", {BusRecord(a, 1000, 0)}},
                          {"n4", {BusRecord(b, 1000, 100)}},
                          {"n5", {}}});
  ASSERT_EQ(view.figures.size(), 4u);  // kind 1: 6 KB and 96 MB; kind 2: 6 KB and 96 MB
  EXPECT_TRUE(view.figures[0].judged);
  EXPECT_FALSE(view.figures[1].judged);  // 96 MB: two nodes of kind 1
  // A kind is judged by its number of nodes, a figure by the nodes that have it, so kind 1 stays
  // judged although its 96 MB figure is not.
  EXPECT_TRUE(view.kinds[0].judged());
  EXPECT_FALSE(view.kinds[1].judged());
  std::vector<std::string> expected = {"the nodes are 2 kinds of machine: each is compared only with its own kind",
                                       "n5: no results records", "n3: 1 of 2 bus 64-bit figures missing, not judged"};
  // The order counts as well: the note on the whole view, then the node without records, then the
  // one with a missing figure.
  EXPECT_EQ(view.notes, expected);
  EXPECT_EQ(view.warnings, std::vector<std::string>{kOneRunWarning});
  const std::string text = Text(view);
  EXPECT_NE(text.find("\nOutliers: none among the kinds of 3 nodes or more\n"
                      "Machines: 2 kinds, each compared only with its own\n"
                      "  kind 1: Xeon A, 8 CPUs, 16000 MB, Linux 6.1: n1 n2 n3\n"
                      "  kind 2: Xeon B, 8 CPUs, 16000 MB, Linux 6.1: n4: too small to judge (1 node, 3 needed)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(
      text.find("\nBus speed, build 64, kind 2: ratio of each node to the median of its kind (too small to judge)\n"),
      std::string::npos)
      << text;

  // Without any record there is no kind to call too small, so the text gives a reason of its own.
  EXPECT_NE(Text(Build({{"n1", {}}})).find("\nOutliers: not judged, no node holds results records\n"),
            std::string::npos);

  // Two nodes of several runs: no warning of single runs, and nothing judged.
  view = Build({{"n1", BusRuns(a, {1000, 1000})}, {"n2", BusRuns(a, {500, 500})}});
  EXPECT_TRUE(view.warnings.empty());
  EXPECT_EQ(Text(view),
            "Fleet of 2 nodes in fleet: an outlier lies more than 10% from the median of its kind, its robust z-score "
            "beyond 3.5 and, from 3 runs, its Mann-Whitney p below 0.05\n"
            "Outliers: not judged, the kind of machine has fewer than 3 nodes\n"
            "Machines: one kind, Xeon A, 8 CPUs, 16000 MB, Linux 6.1: too small to judge (2 nodes, 3 needed)\n"
            "\n"
            "Bus speed, build 64: ratio of each node to the median of its kind (too small to judge)\n"
            "                           unit       median      n1      n2\n"
            "  ReadAll, 1 thread, 6 KB  MB/s          750    1.33    0.67\n");
}

TEST(FleetOutput, TextStartsWithTheOutliers) {
  const MachineDescription a = Machine("Xeon A");
  // For the 6 KB figure the MAD is 0 and each node has one run, so z and p are both shown as a
  // dash and the threshold alone names n2.
  FleetView view = Build(
      {{"n1", {BusRecord(a, 1000, 100)}}, {"n2", {BusRecord(a, 500, 100)}}, {"node-three", {BusRecord(a, 1000, 100)}}});
  // The whole text is compared, column widths included: the longest node name sets the width of
  // the node columns, and the star stands in the gap after 0.50, so the digits stay aligned.
  EXPECT_EQ(Text(view),
            "Fleet of 3 nodes in fleet: an outlier lies more than 10% from the median of its kind, its robust z-score "
            "beyond 3.5 and, from 3 runs, its Mann-Whitney p below 0.05\n"
            "1 run per node: repeat with SUITE_REPEAT=3 before trusting an outlier\n"
            "Outlying nodes: n2 (1 of 2 figures)\n"
            "Outliers: 1\n"
            "  node  program    build  figure                   runs      value     median  ratio       z       p\n"
            "  n2    bus        64     ReadAll, 1 thread, 6 KB     1        500       1000   0.50       -       -\n"
            "Machines: one kind, Xeon A, 8 CPUs, 16000 MB, Linux 6.1\n"
            "\n"
            "Bus speed, build 64: ratio of each node to the median of its kind\n"
            "                            unit       median           n1           n2   node-three\n"
            "  ReadAll, 1 thread, 6 KB   MB/s         1000         1.00        0.50*         1.00\n"
            "  ReadAll, 1 thread, 96 MB  MB/s          100         1.00         1.00         1.00\n");
  std::ostringstream csv;
  WriteFleetCsv(csv, view);
  // The inner find gives the end of the header and the outer one the end of the first row; the
  // last + 1 keeps that newline. The empty fields before "no" are the z-score and p-value that
  // could not be computed.
  EXPECT_EQ(csv.str().substr(0, csv.str().find('\n', csv.str().find('\n') + 1) + 1),
            "kind,node,program,build,test,threads,sizeKb,unit,n,value,min,max,median,ratio,zScore,pValue,outlier\n"
            "1,n1,bus,64,ReadAll,1,6,MB/s,1,1000,1000,1000,1000,1,,,no\n");
  EXPECT_NE(csv.str().find("1,n2,bus,64,ReadAll,1,6,MB/s,1,500,500,500,1000,0.5,,,yes\n"), std::string::npos);

  // From three runs a node the test's p (3 against 9 runs, all below: 2 / 220), and where
  // the nodes spread their z-score: (600 - 1002.5) / (1.4826 x 20).
  view = Build({{"n1", BusRuns(a, {1000, 1010, 990})},
                {"n2", BusRuns(a, {1000, 1005, 1100})},
                {"n3", BusRuns(a, {600, 610, 590})},
                {"n4", BusRuns(a, {1040, 1000, 1050})}});
  // The nodes' medians are 1000, 1005, 600 and 1040, so the fleet's is 1002.5, printed as 1002.
  // The deviations 2.5, 2.5, 37.5 and 402.5 give the MAD of 20.
  const std::string text = Text(view);
  EXPECT_NE(
      text.find(
          "\n  n3    bus        64     ReadAll, 1 thread, 6 KB     3        600       1002   0.60   -13.6   0.009\n"),
      std::string::npos)
      << text;
}

TEST(FleetOutput, JsonOutliersCarryTheirZScoreAndPValue) {
  const MachineDescription a = Machine("Xeon A");
  FleetView view = Build({{"n1", BusRuns(a, {1000, 1010, 990})},
                          {"n2", BusRuns(a, {1000, 1005, 995})},
                          {"n3", BusRuns(a, {600, 610, 590})}});
  // Parsing the text back also checks its syntax, since parse throws on malformed JSON.
  nlohmann::json fleet = nlohmann::json::parse(FleetJsonText(view))["fleet"];
  ASSERT_EQ(fleet["outliers"].size(), 1u);
  EXPECT_TRUE(fleet["outliers"][0]["zScore"].is_null());  // n1 and n2 at 1000: a MAD of 0
  // All three runs below the six others is one of the 84 ways to pick 3 of 9, doubled for the two
  // sides.
  EXPECT_NEAR(fleet["outliers"][0]["pValue"].get<double>(), 2.0 / 84, 1e-12);
  EXPECT_TRUE(fleet["warnings"].empty());
  EXPECT_EQ(fleet["kinds"][0]["judged"], true);

  view = Build({{"n1", BusRuns(a, {1000})},
                {"n2", BusRuns(a, {1100})},
                {"n3", BusRuns(a, {900})},
                {"n4", BusRuns(a, {1050})},
                {"n5", BusRuns(a, {400})}});
  fleet = nlohmann::json::parse(FleetJsonText(view))["fleet"];
  ASSERT_EQ(fleet["outliers"].size(), 1u);
  // The median is 1000 and the deviations 0, 50, 100, 100 and 600 give a MAD of 100, so z is about
  // -4.05. JSON carries it unrounded, hence the tight tolerance.
  EXPECT_NEAR(fleet["outliers"][0]["zScore"].get<double>(), -600 / (1.4826 * 100), 1e-9);
  EXPECT_TRUE(fleet["outliers"][0]["pValue"].is_null());  // one run: no test
  EXPECT_EQ(fleet["warnings"], nlohmann::json::array({kOneRunWarning}));
  // Nodes that are not outliers have their z-score too: n2 at 1100 has about 0.67.
  EXPECT_NEAR(fleet["figures"][0]["nodes"][1]["zScore"].get<double>(), 100 / (1.4826 * 100), 1e-9);
}

TEST(FleetOutput, PageDataCannotEndItsScriptElement) {
  EXPECT_EQ(ScriptSafeJson("{\"node\":\"</script><b>&\"}"),
            "{\"node\":\"\\u003c/script\\u003e\\u003cb\\u003e\\u0026\"}");
  const MachineDescription a = Machine("Xeon <A>");
  FleetView view = Build({{"n</script>1", {BusRecord(a, 1000, 100)}}});
  std::ostringstream page;
  WriteFleetHtml(page, view);
  EXPECT_EQ(page.str().find("n</script>1"), std::string::npos);
  // Without this check a page that simply dropped the name would pass.
  EXPECT_NE(page.str().find("n\\u003c/script\\u003e1"), std::string::npos);
}

// The fleet's judge ranks a figure's runs once for all nodes; each node's test must be the
// one of its runs against the other nodes' runs pooled, bit for bit, on both sides of the
// exact distribution's bound and with ties.
TEST(FleetRule, EachNodesRankTestIsItsRunsAgainstAllTheOthers) {
  // The seed is fixed and the raw generator is used with %, not a library distribution: the
  // standard fixes the output of mt19937, so the samples are the same on every platform.
  std::mt19937 random(7);
  const struct {
    size_t nodes, runs;
    int levels;  // distinct values: few give many ties
  } cases[] = {{2, 3, 1000}, {4, 5, 3}, {7, 3, 1000}, {7, 3, 2}, {30, 3, 1000}, {30, 1, 5}, {3, 25, 1000}, {1, 3, 9}};
  for (const auto& c : cases) {
    std::vector<std::vector<double>> samples(c.nodes);
    // Odd nodes get one run more, so the samples differ in size. Dividing by 7 makes most values
    // fractions, while equal draws stay equal and keep their ties.
    for (size_t i = 0; i < c.nodes; ++i)
      for (size_t r = 0; r < c.runs + i % 2; ++r)
        samples[i].push_back(1000 + static_cast<double>(random() % static_cast<unsigned>(c.levels)) / 7);
    const std::vector<RankTest> each = MannWhitneyEach(samples);
    ASSERT_EQ(each.size(), samples.size());
    for (size_t i = 0; i < c.nodes; ++i) {
      // The reference is built the plain way, with a ranking of its own for each node. In the case
      // of a single node others stays empty.
      std::vector<double> others;
      for (size_t j = 0; j < c.nodes; ++j)
        if (j != i) others.insert(others.end(), samples[j].begin(), samples[j].end());
      const RankTest one = MannWhitney(samples[i], others);
      SCOPED_TRACE(testing::Message() << c.nodes << " nodes of " << c.runs << " runs, node " << i);
      EXPECT_EQ(each[i].exact, one.exact);
      // NaN is unequal to itself, so two undefined results match only through the isnan branch.
      EXPECT_TRUE(each[i].u == one.u || (std::isnan(each[i].u) && std::isnan(one.u)));
      EXPECT_TRUE(each[i].p == one.p || (std::isnan(each[i].p) && std::isnan(one.p)));
    }
  }
  // A NaN has no rank, and each node's test includes the other nodes' runs, so the one NaN in the
  // second sample leaves no node with a p.
  const std::vector<RankTest> unfinite = MannWhitneyEach({{1, 2, 3}, {4, NAN, 6}, {7, 8, 9}});
  for (const RankTest& t : unfinite) EXPECT_TRUE(std::isnan(t.p));
}

namespace fs = std::filesystem;

// Deletes the folder before making it, so that what an earlier run left is not read as nodes. A
// second call with the same name wipes what the first one made.
fs::path TestFolder(const std::string& name) {
  fs::path dir = fs::u8path(testing::TempDir()) / "fleet_test" / fs::u8path(name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// "entry: message" of what ReadFleet skipped, the entry's path relative to the folder.
std::vector<std::string> Skipped(const fs::path& folder, const std::vector<Problem>& skipped) {
  std::vector<std::string> lines;
  for (const Problem& p : skipped) {
    EXPECT_FALSE(p.damage) << p.message;
    // lexically_relative works on the text of the path and follows no link, so a link is listed
    // under its own name and not its target's; generic_u8string gives forward slashes on every
    // platform.
    lines.push_back(fs::u8path(p.file).lexically_relative(folder).generic_u8string() + ": " + p.message);
  }
  return lines;
}

// What is in a fleet folder beside the node folders is named with its reason, and a node
// folder reached a second way (through a link) is counted once, whatever its names.
TEST(FleetFolder, NamesWhatIsNoNodeAndCountsEachNodeOnce) {
  using Names = std::vector<std::string>;
  using Links = std::vector<std::pair<std::string, std::string>>;  // link, its target
  const std::string notFolder = "skipped: not a folder (each node is a folder of results files)";
  // Nodes and skipped entries are compared in order. In these cases both are sorted by name, even
  // where the links are made in another order, as l2 before l1.
  const struct {
    std::string name;
    Names folders, files;
    Links links;
    Names nodes, skipped;
  } cases[] = {
      {"plain", {"n1", "n2"}, {}, {}, {"n1", "n2"}, {}},
      {"files", {"n1"}, {"results.txt", "README"}, {}, {"n1"}, {"README: " + notFolder, "results.txt: " + notFolder}},
      {"dangling", {"n1"}, {}, {{"gone", "nowhere"}}, {"n1"}, {"gone: link skipped: it leads to nothing"}},
      {"alias",
       {"n1", "n2"},
       {},
       {{"n3", "n1"}},
       {"n1", "n2"},
       {"n3: link skipped: the same folder as node n1, counted once"}},
      // The folder itself is kept, though its link sorts first.
      {"alias first",
       {"z"},
       {},
       {{"a", "z"}, {"b", "./z"}},
       {"z"},
       {"a: link skipped: the same folder as node z, counted once",
        "b: link skipped: the same folder as node z, counted once"}},
      // Two links to one folder outside the fleet: the first by name is the node.
      {"outside",
       {"n1"},
       {},
       {{"l2", "../outside/n"}, {"l1", "../outside/n"}},
       {"l1", "n1"},
       {"l2: link skipped: the same folder as node l1, counted once"}},
      {"file link", {"n1"}, {"f"}, {{"lf", "f"}}, {"n1"}, {"f: " + notFolder, "lf: " + notFolder}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // fleet lies one level below the test's root so that outside can be its sibling: a relative
    // link target is resolved from the link's own folder, so ../outside/n leads there.
    const fs::path root = TestFolder(c.name), folder = root / "fleet";
    fs::create_directories(root / "outside" / "n");
    fs::create_directories(folder);
    for (const std::string& d : c.folders) fs::create_directories(folder / d);
    for (const std::string& f : c.files) std::ofstream(folder / f) << "not a results file\n";
    std::error_code linked;
    // After the first failure no more links are tried, so linked keeps that error for the check
    // below.
    for (const auto& [link, target] : c.links)
      if (!linked) fs::create_symlink(fs::u8path(target), folder / link, linked);
    // Not every system or account may create links, so such a case is reported and left out, not
    // failed. Cases without links leave linked clear and always run.
    if (linked) {
      std::cout << c.name << ": no links here (" << linked.message() << "), case left out\n";
      continue;
    }
    std::vector<FleetNode> nodes;
    std::vector<Problem> skipped;
    std::string error;
    ASSERT_TRUE(ReadFleet(folder.u8string(), &nodes, &skipped, &error)) << error;
    Names names;
    for (const FleetNode& n : nodes) names.push_back(n.name);
    EXPECT_EQ(names, c.nodes);
    EXPECT_EQ(Skipped(folder, skipped), c.skipped);
  }

  const fs::path folder = TestFolder("no nodes");
  // A results file directly in the folder makes no node. ReadFleet then returns false but still
  // fills skipped, so the reason can be shown beside the error.
  std::ofstream(folder / "Whets.txt") << "\n";
  std::vector<FleetNode> nodes;
  std::vector<Problem> skipped;
  std::string error;
  EXPECT_FALSE(ReadFleet(folder.u8string(), &nodes, &skipped, &error));
  EXPECT_EQ(error, folder.u8string() + " holds no node folders (one folder per node, named after it)");
  EXPECT_EQ(Skipped(folder, skipped), Names{"Whets.txt: " + notFolder});
}

// The exit status of what the nodes' reading reported: damage and a node without records
// fail the view, a note does not; every text reaches the terminal escaped.
TEST(FleetFolder, DamageFailsTheViewAndEveryTextIsEscaped) {
  const struct {
    std::string name;
    std::vector<Problem> problems;
    // A node that cannot be read gets one message about that and no second one about its missing
    // records, though it has none.
    bool readable, records;
    int status;
    std::string err;
  } cases[] = {
      {"clean", {}, true, true, 0, ""},
      {"note",
       {{"n/Whets.txt", 0, "skipped: no results record", false}},
       true,
       true,
       0,
       "n/Whets.txt: skipped: no results record\n"},
      {"damage",
       {{"n/Quindle.txt", 7, "line not understood, skipped: \"\x1b[2J\"", true}},
       true,
       true,
       1,
       "n/Quindle.txt:7: line not understood, skipped: \"\\x1b[2J\"\n"},
      {"no records", {}, true, false, 1, "benchreport: n\\x1b]0;t\\x07: no results records\n"},
      {"unreadable",
       {{"n\xE2\x80\xAE", 0, "cannot list folder", false}},
       false,
       false,
       1,
       "n\\u202e: cannot list folder\nbenchreport: n\\x1b]0;t\\x07: cannot be read\n"},
  };
  for (const auto& c : cases) {
    FleetNode node;
    // ESC ] 0 ; up to BEL sets a terminal's window title, so the name would act on the terminal if
    // it were printed raw.
    node.name = node.path = "n\x1b]0;t\x07";
    node.readable = c.readable;
    node.data.problems = c.problems;
    if (c.records) node.data.records.push_back(BusRecord(Machine("Xeon A"), 1000, 0));
    std::ostringstream err;
    // The skipped entry is the same in all cases and does not raise the status: the clean case
    // returns 0 with it. Its literal is split after \x9b because a hex escape takes in all hex
    // digits that follow, here the 2.
    EXPECT_EQ(ReportFleetInputs(err,
                                {{"fleet/\x9b"
                                  "2J",
                                  0, "skipped: not a folder", false}},
                                {node}),
              c.status)
        << c.name;
    // The fleet's skipped entries come first, then the node's problems, then the line on the node
    // itself. A line number of 0 is not printed, 7 follows the path.
    EXPECT_EQ(err.str(), "fleet/\\x9b2J: skipped: not a folder\n" + c.err) << c.name;
  }
}

// The whole command on a folder whose node names and results files hold terminal controls
// and bidirectional overrides: nothing reaches standard error or the text unescaped.
TEST(FleetFolder, TheCommandPrintsNoControlCode) {
  const fs::path fleet = TestFolder("hostile");
  std::string whets;
  {
    std::ifstream in(fs::u8path(REPORT_FIXTURES) / "linux64" / "Whets.txt", std::ios::binary);
    whets.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The bytes are UTF-8 for U+202E and U+2066, which change the direction of displayed text.
  std::vector<std::string> names = {"n1\xE2\x80\xAEtxt", "n2\xE2\x81\xA6", "n3"};
#ifndef _WIN32
  names.push_back("n4\x1b]0;owned\x07");  // no control codes in a Windows file name
#endif
  for (const std::string& n : names) {
    fs::create_directories(fleet / fs::u8path(n));
    // The added line holds ESC and U+009B, the one-character form of ESC [. The literal is split
    // so that the hex escape does not take in the 3.
    std::ofstream(fleet / fs::u8path(n) / "Whets.txt", std::ios::binary) << whets
                                                                         << "\x1b[2J\xC2\x9b"
                                                                            "31m junk\n";
  }
  // A plain file whose name holds U+2028, a line separator, sends such a name through the skipped
  // entries as well.
  std::ofstream(fleet / fs::u8path("README\xE2\x80\xA8")) << "\n";
  FleetCommand command;
  command.folder = fleet.u8string();
  std::ostringstream text;
  // The capture has to start before RunFleet and ends at GetCapturedStderr; started later, it
  // would miss the messages on skipped entries.
  testing::internal::CaptureStderr();
  // (The exit status follows the damage the reader reports: the table above.)
  RunFleet(command, [&](const std::string& path, const std::function<void(std::ostream&)>& w) {
    // The command hands its output to this function with the path "-", so the text lands in a
    // string; returning true reports it as written.
    EXPECT_EQ(path, "-");
    w(text);
    return true;
  });
  const std::string err = testing::internal::GetCapturedStderr();
  for (const std::string& out : {err, text.str()}) {
    // U+009B is searched as its two bytes, because 9b alone can be part of another UTF-8
    // character.
    for (const char* raw : {"\x1b", "\x07", "\xC2\x9b", "\xE2\x80\xAE", "\xE2\x81\xA6", "\xE2\x80\xA8"})
      EXPECT_EQ(out.find(raw), std::string::npos) << out;
  }
  // The search above would also pass on empty output; these checks show that the names were
  // printed, in escaped form.
  EXPECT_NE(err.find("README\\u2028: skipped: not a folder"), std::string::npos) << err;
  EXPECT_NE(err.find("n1\\u202etxt"), std::string::npos) << err;
  EXPECT_NE(text.str().find("n2\\u2066"), std::string::npos) << text.str();
}

}  // namespace
}  // namespace report
