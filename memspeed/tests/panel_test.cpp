// The test panel and running log: their contents from the run state, the title, and
// the buttons.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "measure/build_info.h"
#include "memspeed/driver.h"
#include "memspeed/panel.h"
#include "memspeed/results_file.h"
#include "run_fixture.h"

namespace {

// Checks what the test panel and the running log show for a given run state, without running a
// test. Rows writes made-up results into the global MemRun, the panel functions turn that state
// into list lines, and the scripted display keeps each panel so that its lines can be read back by
// control number. Lists 949 and 950 belong to the test panel, 849 and 850 to the log. The fixture
// resets MemRun around each test, so a test that does not call Rows sees the state before a first
// run.
typedef std::vector<std::string> Lines;

class PanelTest : public MemoryRunFixture {
 protected:
  // Rows count from 1, so the first label is a blank filler. Row 3 becomes Ran RD with 300 and
  // 301; rows 5 to 8 repeat the four labels for two threads.
  static void Rows(int count) {
    const char* labels[] = {"", " Ser RD", " Ser RW", " Ran RD", " Ran RW", " Ser RD", " Ser RW", " Ran RD", " Ran RW"};
    for (int row = 1; row <= count; ++row)
      std::snprintf(MemRun.rowTexts[row], kRowTextSize, "%s\t%8.0f\t%8.0f", labels[row], row * 100.0, row * 100.0 + 1);
    MemRun.rowNumber = count;
    // This switches the panel from its introduction to the table, and gives the log a table at
    // all.
    MemRun.resultsAvailable = 1;
  }
  std::string Version() const { return VersionText(); }
};

const Lines kPanelNotes = {" Click on Run Tests or Exit button.",
                           " After running, results should be in file Vimbrel.txt and above"};
const Lines kLogNotes = {"Flashing disk light suggest insufficient RAM and paging activity to/from RAM and disk.",
                         "Press ESC to cancel and exit program. It might take some time."};
// The heading names all eight sizes even when the rows hold fewer figures, as the two-figure rows
// here show.
const char* kSizesLine = "         \t   6 KB   \t  24 KB \t  96 KB  \t 384 KB \t 768 KB \t1536 KB  \t  12 MB  \t 96 MB";

TEST_F(PanelTest, BeforeTheFirstRunThePanelShowsTheIntroduction) {
  OpenTestPanel();
  ASSERT_EQ(1u, display.panels.size());
  EXPECT_EQ("DIALOG_8", display.panels[0].templateName);
  EXPECT_EQ(kPanelNotes, display.LastLines(950));
  EXPECT_EQ((Lines{" Kestrum Serial/Random Memory Speed Test " + Version(), "  ",
                   " The program uses the same code for serial and random use via a complex",
                   " indexing structure and comprises Read (RD) and Read/Write (RW) tests.",
                   " They are run to use data from L1 cache, L2 cache and RAM, firstly as a",
                   " single thread and secondly using two threads."}),
            display.LastLines(949));
  ASSERT_EQ(1u, display.titles.size());
  EXPECT_EQ(measure::BuildBits() == 64 ? " Vantrel's 64 bit Multi-Thread Serial/Random Memory Speed Test"
                                       : " Vantrel's 32 bit Multi-Thread Serial/Random MemorySpeed Test",
            display.titles[0]);
  // The introduction and notes contain no tabs, so no list needs tab stops.
  for (const shell::ListBoxContent& list : display.panels[0].contents) EXPECT_TRUE(list.tabStops.empty());
}

TEST_F(PanelTest, ResultsTableWithAndWithoutTheTwoThreadsLine) {
  Rows(4);
  Lines four = {"\tKestrum Serial/Random Memory Speed Test " + Version(),
                "  ",
                "  \t \t \t MBytes Per Second At",
                kSizesLine,
                " 1 Thread",
                " Ser RD\t     100\t     101",
                " Ser RW\t     200\t     201",
                " Ran RD\t     300\t     301",
                " Ran RW\t     400\t     401"};
  EXPECT_EQ(four, ResultsTableLines(false));
  // The fifth row is the first for two threads, so it brings the extra heading with it.
  Rows(5);
  Lines five = four;
  five.push_back(" 2 Threads Total");
  five.push_back(" Ser RD\t     500\t     501");
  EXPECT_EQ(five, ResultsTableLines(false));
  Lines log = five;
  log[2] = "   \t \t \t MBytes Per Second At";  // the log's heading has three blanks
  EXPECT_EQ(log, ResultsTableLines(true));
}

TEST_F(PanelTest, RunningLogReplacesItselfAndShowsResultsOnceAvailable) {
  RefreshRunningLog();
  ASSERT_EQ(1u, display.panels.size());
  EXPECT_EQ("DIALOG_9", display.panels[0].templateName);
  EXPECT_EQ(kLogNotes, display.LastLines(850));
  EXPECT_TRUE(display.LastLines(849).empty());
  Rows(2);
  RefreshRunningLog();
  // A refresh opens a new panel and closes the old one instead of changing its lines, so the
  // display now holds two.
  EXPECT_FALSE(display.panels[0].open);
  EXPECT_TRUE(display.panels[1].open);
  EXPECT_EQ(ResultsTableLines(true), display.LastLines(849));
  display.Click(934);  // the log has no buttons
  EXPECT_TRUE(display.posted.empty());
}

TEST_F(PanelTest, ButtonsPostCommandsOnlyWhenClicked) {
  OpenTestPanel();
  // Neither another notification code from a button nor code 0 from the list at 949 counts as a
  // click.
  display.Click(934, 1);
  display.Click(937, 5);
  display.Click(949, 0);
  EXPECT_TRUE(display.posted.empty());
  display.Click(934);
  display.Click(937);
  // Posted in click order: 934 gives 9 and 937 gives 11.
  EXPECT_EQ((std::vector<int>{9, 11}), display.posted);
}

}  // namespace
