// The fleet view's rule: which nodes it names, against which median, within which kind.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "report/tool/fleet.h"
#include "report/tool/fleet_outputs.h"

namespace report {
namespace {

// Builds fleets of made-up bus records in memory, lets BuildFleet judge them and checks the
// outliers, notes and written outputs. Machine and BusRecord make the records, NodeSpec groups
// them by node, and Build copies them into a FleetView before judging it. Named then turns the
// outliers' indices back into readable names. No results file is read, so a failure here points at
// the fleet code and not at the reader.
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

// A bus record with the 1-thread ReadAll figures at 6 KB and 96 MB.
Record BusRecord(const MachineDescription& m, double small, double large) {
  Record r;
  r.program = Program::Bus;
  r.build = "64";
  r.machine = m;
  r.complete = true;
  // A figure of 0 or less is left out of the record, which is how the tests make a node that lacks
  // it.
  if (small > 0) r.figures.push_back(Figure{"ReadAll", 1, 0, 0, 6, small, "MB/s", false});
  // 98304 KB is the 96 MB of the figure's name.
  if (large > 0) r.figures.push_back(Figure{"ReadAll", 1, 0, 0, 98304, large, "MB/s", false});
  return r;
}

struct NodeSpec {
  std::string name;
  std::vector<Record> records;
};

// Fills in the folder, threshold and nodes first, because BuildFleet works on the finished list.
// Node order follows specs, so index 0 is the first node given.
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
    // An outlier holds indices, not names: figure selects an entry of view.figures, value an entry
    // of that figure's values, and that entry's node an entry of view.nodes.
    const FleetFigure& f = view.figures[o.figure];
    named.push_back(view.nodes[f.values[o.value].node].name + " " + f.name);
  }
  return named;
}

// One fleet with its threshold, the outliers expected in the order Named gives them, and the
// number of machine kinds the nodes must fall into.
struct RuleCase {
  const char* what;
  std::vector<NodeSpec> nodes;
  double threshold;
  std::vector<std::string> named;
  size_t kinds;
};

// Each case changes one condition of the rule, so the description in the trace tells which
// condition broke.
TEST(FleetRule, NamesTheNodesThatStandOutOfTheirTwins) {
  const MachineDescription a = Machine("Xeon A"), b = Machine("Xeon B");
  const std::string small = "ReadAll, 1 thread, 6 KB", large = "ReadAll, 1 thread, 96 MB";
  // In the first case n3's 500 is about half of its twins' figures and is named, while its 99 at
  // 96 MB is about 1% off and is not. With a node's 96 MB figure missing, two values remain, so
  // even 50 against 100 is not judged. In the last case n3's 6 KB runs have the median 520, but
  // one run reaches 1000, the fleet median, which spares it; at 96 MB its best run is 60 against
  // 100, so it is named.
  const RuleCase cases[] = {
      {"one slow node",
       {{"n1", {BusRecord(a, 1000, 100)}},
        {"n2", {BusRecord(a, 1010, 101)}},
        {"n3", {BusRecord(a, 500, 99)}},
        {"n4", {BusRecord(a, 990, 100)}}},
       0.10,
       {"n3 " + small},
       1},
      {"one fast node",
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
      {"total memory a little apart is the same kind, a DIMM missing is another",
       {{"n1", {BusRecord(Machine("Xeon A", 16000), 1000, 100)}},
        {"n2", {BusRecord(Machine("Xeon A", 15900), 1000, 100)}},
        {"n3", {BusRecord(Machine("Xeon A", 12000), 1000, 60)}}},
       0.10,
       {},
       2},
      {"repeated runs: the median counts, and a node whose runs reach the fleet median is not named",
       {{"n1", {BusRecord(a, 1000, 100), BusRecord(a, 1000, 100)}},
        {"n2", {BusRecord(a, 1000, 100), BusRecord(a, 1000, 100)}},
        {"n3", {BusRecord(a, 500, 50), BusRecord(a, 1000, 60), BusRecord(a, 520, 55)}}},
       0.10,
       {"n3 " + large},
       1},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    FleetView view = Build(c.nodes, c.threshold);
    // Compares the whole list, so an extra outlier fails as well as a missing one, and so does a
    // different order.
    EXPECT_EQ(Named(view), c.named);
    EXPECT_EQ(view.kinds.size(), c.kinds);
  }
}

TEST(FleetRule, SaysWhatItCouldNotJudge) {
  const MachineDescription a = Machine("Xeon A"), b = Machine("Xeon B");
  // Kind 1 is n1 to n3, with n3 lacking 96 MB; n4 is alone in kind 2; n5 has no records and so
  // belongs to no kind.
  FleetView view = Build({{"n1", {BusRecord(a, 1000, 100)}},
                          {"n2", {BusRecord(a, 1000, 100)}},
                          {"n3", {BusRecord(a, 1000, 0)}},
                          {"n4", {BusRecord(b, 1000, 100)}},
                          {"n5", {}}});
  ASSERT_EQ(view.figures.size(), 4u);  // kind 1: 6 KB and 96 MB; kind 2: 6 KB and 96 MB
  // All three nodes of kind 1 have the 6 KB figure, which is enough to judge it.
  EXPECT_TRUE(view.figures[0].judged);
  EXPECT_FALSE(view.figures[1].judged);  // 96 MB: two nodes of kind 1
  // The order counts: the note on kinds comes first, then the node without records, then the
  // missing figure. n4, alone in its kind, gets no note of its own.
  std::vector<std::string> expected = {"the nodes are 2 kinds of machine: each is compared only with its own kind",
                                       "n5: no results records", "n3: 1 of 2 bus 64-bit figures missing, not judged"};
  EXPECT_EQ(view.notes, expected);
}

TEST(FleetRule, ThePerNodeValueIsTheMedianOfItsRuns) {
  const MachineDescription a = Machine("Xeon A");
  // The large figure is 0 throughout, so one figure remains. The runs of n1 have the median 1000
  // but the mean 1300, so an average would fail the check.
  FleetView view = Build({{"n1", {BusRecord(a, 900, 0), BusRecord(a, 1000, 0), BusRecord(a, 2000, 0)}},
                          {"n2", {BusRecord(a, 1000, 0)}},
                          {"n3", {BusRecord(a, 1200, 0)}}});
  ASSERT_EQ(view.figures.size(), 1u);
  const NodeValue& v = view.figures[0].values[0];
  EXPECT_EQ(v.n, 3);
  EXPECT_EQ(v.median, 1000);
  EXPECT_EQ(v.min, 900);
  EXPECT_EQ(v.max, 2000);
  // The nodes' values are 1000, 1000 and 1200, so the fleet median is 1000.
  EXPECT_EQ(view.figures[0].median, 1000);
  EXPECT_TRUE(view.figures[0].headline);
}

TEST(FleetOutput, TextStartsWithTheOutliers) {
  const MachineDescription a = Machine("Xeon A");
  FleetView view = Build(
      {{"n1", {BusRecord(a, 1000, 100)}}, {"n2", {BusRecord(a, 500, 100)}}, {"node-three", {BusRecord(a, 1000, 100)}}});
  std::ostringstream out;
  WriteFleetText(out, view);
  // The whole text is compared, spacing included. n2 has 500 against 1000, hence the ratio 0.50,
  // and the asterisk marks the same cell in the table below.
  EXPECT_EQ(out.str(),
            "Fleet of 3 nodes in fleet: outliers lie more than 10% from the fleet median\n"
            "Outlying nodes: n2 (1 of 2 figures)\n"
            "Outliers: 1\n"
            "  node  program    build  figure                       value     median   ratio\n"
            "  n2    bus        64     ReadAll, 1 thread, 6 KB        500       1000    0.50\n"
            "Machines: one kind, Xeon A, 8 CPUs, 16000 MB, Linux 6.1\n"
            "\n"
            "Bus speed, build 64: ratio of each node to the fleet median\n"
            "                            unit       median           n1           n2   node-three\n"
            "  ReadAll, 1 thread, 6 KB   MB/s         1000         1.00        0.50*         1.00\n"
            "  ReadAll, 1 thread, 96 MB  MB/s          100         1.00         1.00         1.00\n");
  std::ostringstream csv;
  WriteFleetCsv(csv, view);
  // The inner find gives the end of the header and the outer one the end of the next line, so the
  // header and the first row are compared.
  EXPECT_EQ(csv.str().substr(0, csv.str().find('\n', csv.str().find('\n') + 1) + 1),
            "kind,node,program,build,test,threads,thread,pass,sizeKb,unit,n,value,min,max,median,ratio,outlier\n"
            "1,n1,bus,64,ReadAll,1,0,0,6,MB/s,1,1000,1000,1000,1000,1,no\n");
  EXPECT_NE(csv.str().find("1,n2,bus,64,ReadAll,1,0,0,6,MB/s,1,500,500,500,1000,0.5,yes\n"), std::string::npos);
}

TEST(FleetOutput, PageDataCannotEndItsScriptElement) {
  EXPECT_EQ(ScriptSafeJson("{\"node\":\"</script><b>&\"}"),
            "{\"node\":\"\\u003c/script\\u003e\\u003cb\\u003e\\u0026\"}");
  const MachineDescription a = Machine("Xeon <A>");
  FleetView view = Build({{"n</script>1", {BusRecord(a, 1000, 100)}}});
  std::ostringstream page;
  WriteFleetHtml(page, view);
  EXPECT_EQ(page.str().find("n</script>1"), std::string::npos);
  // Shows that the name is in the page in its escaped form; without this the check above would
  // also pass if the name had been dropped.
  EXPECT_NE(page.str().find("n\\u003c/script\\u003e1"), std::string::npos);
}

}  // namespace
}  // namespace report
