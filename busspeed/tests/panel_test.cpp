/*
 * Checks the text, buttons and rebuilds of the test panel against what the scripted display
 * records. Most tests set the rows, rates and status in BusRun by hand, call RebuildTestPanel and
 * compare the lines shown; the last one lets a whole run drive the panel. Rebuilding opens a new
 * panel and closes the one before, and the display keeps a record of both, so the number of
 * recorded panels counts the rebuilds.
 */
#include "busspeed/panel.h"
#include "busspeed/results_file.h"
#include "busspeed/tests/bus_fixture.h"

using namespace busspeed;

namespace {

class PanelTest : public BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    // Each description line gets a text of its own, so the expected list shows which ones the
    // panel picks and in what order.
    const char* lines[] = {"  Method",       "  Cpu", "  Clock",  "  Features", "  Api",
                           "  Architecture", "  Os",  "  Memory", "  Virtual"};
    for (int i = 0; i < measure::kDescriptionLines; ++i)
      std::snprintf(measure::SystemDescription.Lines[i], measure::kDescriptionLineSize, "%s", lines[i]);
  }
  void TearDown() override {
    // Done before the base class takes the fake services away and resets the run state.
    ClosePanel();
    BusTest::TearDown();
  }
  std::vector<std::string> Shown() const { return display.LastLines(shell::kTestPanelList); }
};

const char kHeading[] = " Kbytes\t Inc32w\t Inc16w\t Inc 8w\t Inc 4w\t Inc 2w\t Inc 1w\t  SSE2  Threads";

TEST_F(PanelTest, BeforeTheFirstRunTheDescriptionIsShown) {
  RebuildTestPanel();
  ASSERT_EQ(display.panels.size(), 1u);
  EXPECT_EQ(display.panels[0].templateName, "TEST_PANEL");
  ASSERT_EQ(display.panels[0].contents.size(), 1u);
  EXPECT_EQ(display.panels[0].contents[0].tabStops,
            (std::vector<int>{33, 65, 97, 129, 161, 193, 225, 257, 265, 321, 333}));
  // Seven of the nine lines appear; Method and Api are left out. The last line is the status text,
  // a single blank at program start, behind its tabs.
  EXPECT_EQ(Shown(),
            (std::vector<std::string>{"  Cpu", "  Clock", "  Features", "  Architecture", "  Os", "  Memory",
                                      "  Virtual", "  ", " Results are saved in file quindle.txt.", " \t \t \t  "}));
  EXPECT_EQ(display.titles, (std::vector<std::string>{MainTitle()}));
  EXPECT_STREQ(MainTitle(), sizeof(void*) == 8 ? " Vantrel's 64 bit Multi-Thread Bus Speed Test"
                                               : " Vantrel's 32 bit Multi-Thread Bus Speed Test");
}

TEST_F(PanelTest, DuringPart1TheCurrentRowFillsFromTheLeft) {
  // Two sizes begun give two rows, and with no part 2 rows the blank separator is missing as well.
  // Rates not yet measured show as 0.
  BusRun.part1Rows = 2;
  BusRun.part2Rows = 0;
  BusRun.results.Part1Rates[1][0] = 3840;
  BusRun.results.Part1Rates[7][0] = 12345678;
  BusRun.results.Part1Rates[1][1] = 7;
  std::snprintf(BusRun.statusText, sizeof BusRun.statusText, " ------ Test Running ------");
  RebuildTestPanel();
  EXPECT_EQ(Shown(), (std::vector<std::string>{
                         kHeading,
                         "        6\t     3840\t        0\t        0\t        0\t        0\t        0\t 12345678\t \t1",
                         "       24\t        7\t        0\t        0\t        0\t        0\t        0\t        0\t \t1",
                         " \t \t \t  ------ Test Running ------"}));
}

TEST_F(PanelTest, AfterACompleteRunBothPartsAndTheFinishedStatus) {
  BusRun.part1Rows = BusRun.part2Rows = 8;
  for (int n = 1; n <= 7; ++n)
    for (int s = 0; s < 8; ++s) {
      // Each figure names its own place: 17 is test 1 at size 7 in part 1, and 107 is the same
      // place in part 2, so swapped rows, columns or parts would show.
      BusRun.results.Part1Rates[n][s] = n * 10 + s;
      BusRun.results.Part2Rates[n][s] = n * 100 + s;
    }
  std::snprintf(BusRun.statusText, sizeof BusRun.statusText, " ------ Test Finished ------");
  RebuildTestPanel();
  std::vector<std::string> lines = Shown();
  // Heading, eight rows of part 1, a blank line, eight rows of part 2 and the status make 19
  // lines, with part 2 starting at index 10.
  ASSERT_EQ(lines.size(), 1u + 8 + 1 + 8 + 1);
  EXPECT_EQ(lines[0], kHeading);
  EXPECT_EQ(lines[8], "   131070\t       17\t       27\t       37\t       47\t       57\t       67\t       77\t \t1");
  EXPECT_EQ(lines[9], "  ");
  EXPECT_EQ(lines[10], "        6\t      100\t      200\t      300\t      400\t      500\t      600\t      700\t \t2");
  EXPECT_EQ(lines[17], "   131070\t      107\t      207\t      307\t      407\t      507\t      607\t      707\t \t2");
  EXPECT_EQ(lines[18], " \t \t \t  ------ Test Finished ------");
}

TEST_F(PanelTest, ButtonsPostTheirCommandsAndEveryClickRebuilds) {
  struct Case {
    int control, code;
    std::vector<int> posted;
    bool rebuilt;
  };
  const Case cases[] = {
      {shell::kButtonExit, shell::kNotifyClicked, {shell::kCommandExit}, true},
      {shell::kButtonRun, shell::kNotifyClicked, {shell::kCommandRun}, true},
      {shell::kTestPanelList, shell::kNotifySelectionChange, {}, true},  // a click on a line
      {shell::kTestPanelGroup, shell::kNotifyClicked, {}, true},
      {shell::kTestPanelList, 5, {}, false},  // other notifications: nothing
      {shell::kButtonRun, 5, {}, false},
  };
  for (const Case& c : cases) {
    // Every case starts from a newly opened panel, and the count is taken afterwards so that only
    // a rebuild caused by the click is measured.
    RebuildTestPanel();
    size_t before = display.panels.size();
    display.posted.clear();
    display.Click(c.control, c.code);
    EXPECT_EQ(display.posted, c.posted) << c.control << "/" << c.code;
    EXPECT_EQ(display.panels.size(), before + (c.rebuilt ? 1 : 0)) << c.control << "/" << c.code;
    // Closed panels stay in the record, so the open ones have to be counted separately.
    int open = 0;
    for (const auto& p : display.panels) open += p.open ? 1 : 0;
    EXPECT_EQ(open, 1) << "exactly one panel stays open";
  }
}

TEST_F(PanelTest, ARunShowsItsStepsAndEndsWithTheFinishedPanel) {
  // Every interval reads as 60 ms, above the 50 ms target, so each calibration ends at its first
  // trial with a single pass.
  FakeClock clock(Ticks(0.06), Ticks(0.06));
  // 16 MB allows six sizes, the largest 1536 KB; the counts below rest on this.
  measure::SystemDescription.MemoryMB = 16;
  // A file name of its own keeps the run's record out of the default results file.
  std::snprintf(BusSettings.ResultsFileName, sizeof BusSettings.ResultsFileName, "PanelTest_Quindle.txt");
  ASSERT_EQ(RunBusTest(BusRun), 1);
  std::remove("PanelTest_Quindle.txt");
  // The first panel of the run: description with the running status.
  EXPECT_EQ(display.panels.front().contents[0].lines.back(), " \t \t \t  ------ Test Running ------");
  EXPECT_EQ(display.panels.front().contents[0].lines[0], "  Cpu");
  // Part 1: one rebuild per measurement; part 2: two per measurement and one per size.
  EXPECT_EQ(display.panels.size(), 1u + 6 * 7 + 1 + 6 * (7 * 2 + 1) + 1 + 1);
  std::vector<std::string> lines = Shown();
  ASSERT_EQ(lines.size(), 1u + 6 + 1 + 6 + 1);
  EXPECT_EQ(lines.back(), " \t \t \t  ------ Test Finished ------");
  // Index 6 is the last row of part 1 and index 13 the last of part 2, with the blank line at 7
  // between the parts.
  EXPECT_EQ(lines[6].substr(0, 10), "     1536\t");
  EXPECT_EQ(lines[13].substr(lines[13].size() - 2), "\t2");
}

}  // namespace
