// The fleet view's rule: which nodes it names, against which median, within which kind.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "report/reader/machine_id.h"
#include "report/tool/fleet.h"
#include "report/tool/fleet_outputs.h"

namespace report {
namespace {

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
  if (small > 0) r.figures.push_back(Figure{"ReadAll", 1, 0, 0, 6, small, "MB/s", false});
  if (large > 0) r.figures.push_back(Figure{"ReadAll", 1, 0, 0, 98304, large, "MB/s", false});
  return r;
}

// One bus record per value of the 6 KB figure.
std::vector<Record> BusRuns(const MachineDescription& m, const std::vector<double>& small) {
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
  BuildFleet(&view);
  return view;
}

// "node figure" for every outlier.
std::vector<std::string> Named(const FleetView& view) {
  std::vector<std::string> named;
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
  const struct {
    int usable, nominal;
  } sizes[] = {{0, 0},         {3, 3},         {4, 4},         {7, 7},         {8, 8},
               {9, 10},        {1000, 1024},   {12000, 12288}, {12288, 12288}, {15900, 16384},
               {16000, 16384}, {16384, 16384}, {16385, 20480}, {24103, 24576}, {257843, 262144}};
  for (const auto& s : sizes) EXPECT_EQ(NominalMemoryMB(s.usable), s.nominal) << s.usable;

  const MachineDescription m = Machine("Xeon A", 16000);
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

struct RuleCase {
  const char* what;
  std::vector<NodeSpec> nodes;
  double threshold;
  std::vector<std::string> named;
  size_t kinds;
};

TEST(FleetRule, NamesTheNodesThatStandOutOfTheirTwins) {
  const MachineDescription a = Machine("Xeon A"), b = Machine("Xeon B");
  const std::string small = "ReadAll, 1 thread, 6 KB", large = "ReadAll, 1 thread, 96 MB";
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
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    FleetView view = Build(c.nodes, c.threshold);
    EXPECT_EQ(Named(view), c.named);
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
  nodes.push_back(
      {"n4",
       {CpuRecord(a, {{"Integer MIPS", "MIPS", 1, {560, 1100, 500}}, {"SSE MFLOPS", "MFLOPS", 1, {570, 575, 565}}})}});
  FleetView view = Build(nodes);
  EXPECT_EQ(Named(view),
            (std::vector<std::string>{"n4 Integer MIPS, 1 thread alone", "n4 SSE MFLOPS, 1 thread alone"}));
  ASSERT_EQ(view.figures.size(), 2u);
  EXPECT_DOUBLE_EQ(view.figures[0].values[3].ratio, 0.56);
  EXPECT_DOUBLE_EQ(view.figures[1].values[3].ratio, 0.57);
}

TEST(FleetRule, ThePerNodeValueIsTheMedianOfItsSeries) {
  const MachineDescription a = Machine("Xeon A");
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
  incomplete.complete = false;
  view = Build({{"n1", {cpu, incomplete}}, {"n2", {cpu}}, {"n3", {cpu}}});
  ASSERT_EQ(view.figures.size(), 1u);
  EXPECT_EQ(view.figures[0].name, "Integer MIPS, 1 thread beside 1 float");
  EXPECT_EQ(view.figures[0].values[0].n, 1);
  EXPECT_EQ(view.figures[0].values[0].median, 2000);
  EXPECT_EQ(view.figures[0].values[0].max, 2000);
  EXPECT_EQ(view.notes, std::vector<std::string>{"n1: 1 incomplete record, left out"});
  EXPECT_EQ(view.kinds.size(), 1u);
}

TEST(FleetRule, SaysWhatItCouldNotJudge) {
  const MachineDescription a = Machine("Xeon A"), b = Machine("Xeon B");
  FleetView view = Build({{"n1", {BusRecord(a, 1000, 100)}},
                          {"n2", {BusRecord(a, 1000, 100)}},
                          {"n3", {BusRecord(a, 1000, 0)}},
                          {"n4", {BusRecord(b, 1000, 100)}},
                          {"n5", {}}});
  ASSERT_EQ(view.figures.size(), 4u);  // kind 1: 6 KB and 96 MB; kind 2: 6 KB and 96 MB
  EXPECT_TRUE(view.figures[0].judged);
  EXPECT_FALSE(view.figures[1].judged);  // 96 MB: two nodes of kind 1
  EXPECT_TRUE(view.kinds[0].judged());
  EXPECT_FALSE(view.kinds[1].judged());
  std::vector<std::string> expected = {"the nodes are 2 kinds of machine: each is compared only with its own kind",
                                       "n5: no results records", "n3: 1 of 2 bus 64-bit figures missing, not judged"};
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
  FleetView view = Build(
      {{"n1", {BusRecord(a, 1000, 100)}}, {"n2", {BusRecord(a, 500, 100)}}, {"node-three", {BusRecord(a, 1000, 100)}}});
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
  nlohmann::json fleet = nlohmann::json::parse(FleetJsonText(view))["fleet"];
  ASSERT_EQ(fleet["outliers"].size(), 1u);
  EXPECT_TRUE(fleet["outliers"][0]["zScore"].is_null());  // n1 and n2 at 1000: a MAD of 0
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
  EXPECT_NEAR(fleet["outliers"][0]["zScore"].get<double>(), -600 / (1.4826 * 100), 1e-9);
  EXPECT_TRUE(fleet["outliers"][0]["pValue"].is_null());  // one run: no test
  EXPECT_EQ(fleet["warnings"], nlohmann::json::array({kOneRunWarning}));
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
  EXPECT_NE(page.str().find("n\\u003c/script\\u003e1"), std::string::npos);
}

}  // namespace
}  // namespace report
