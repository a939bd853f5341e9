// The test panel's lines at every state of a run, its wording without SSE, its titles
// and its buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpuspeed/kernels.h"  // CPUSPEED_HAS_X87_KERNELS
#include "cpuspeed/tests/cpu_fixture.h"
#include "measure/build_info.h"

using namespace cpuspeed;

namespace {

using Lines = std::vector<std::string>;

// These seven lines head the panel at every state, at indexes 0 to 6, so the lines that belong to
// the run start at index 7.
const Lines kDescription = {
    "  CPU GenuineIntel, Features Code BFEBFBFF, Model Code 000006F6",
    "  Intel(R) Core(TM)2 CPU 6600 @ 2.40GHz Measured 2400 MHz",
    "  Has MMX, Has SSE, Has SSE2, Has SSE3, No 3DNow,",
    "  AMD64 processor architecture, 2 CPUs",
    "  Windows NT  Version 5.1, build 2600, Service Pack 2",
    "  Memory      2047 MB,  Free     1536 MB",
    "  User Virtual Space  2048 MB,  Free  2000 MB",
};
// The four tabs match the four tab stops checked below, and each result row has four as well:
// after the name come three pass columns and a remark.
const std::string kHeading = " Register add speed  \t --Pass1--- \t---Pass2--- \t---Pass3--- \t ";
// Rows of the fixture's results with the SSE wording.
const std::string kRow1 = " 32 bit SSE MFLOPS \t    1001 \t    1011 \t    1021 \tSeparate test";
const std::string kRow2 = " 32 bit Integer MIPS \t    2001 \t    2011 \t    2021 \tSeparate test";
const std::string kRow3 = " 32 bit SSE MFLOPS \t    3001 \t    3011 \t    3021 \tThread a1 Same Priority";
const std::string kRow4 = " 32 bit Integer MIPS \t    4001 \t    4011 \t    4021 \tThread a2 Same Priority";
const std::string kRow5 = " 32 bit SSE MFLOPS \t    5001 \t    5011 \t    5021 \tThread b1 Priority Norm";
const std::string kRow6 = " 32 bit Integer MIPS \t    6001 \t    6011 \t    6021 \tThread b2 Priority Norm-1";
const std::string kRow7 = " 32 bit SSE MFLOPS \t    7001 \t    7011 \t    7021 \tThread b3 Priority Norm-1";
// The last figure fills the eight-character column, where the others are padded on the left: 4
// spaces and 4 digits for 8001, none for 12345678.
const std::string kRow8 = " 32 bit Integer MIPS \t    8001 \t    8011 \t12345678 \tThread b4 Priority Norm-1";

Lines With(Lines tail) {
  Lines all = kDescription;
  all.insert(all.end(), tail.begin(), tail.end());
  return all;
}

class PanelTest : public CpuFixture {};

// The step names the test in progress, so a panel shows rows only for tests already finished.
// SeparateFloat therefore has no heading yet, TwoThreads has the two separate rows, and
// StoppingWorkers has all eight rows but no closing message. Only Finished selects a line.
TEST_F(PanelTest, LinesAtEveryStateOfTheRun) {
  const struct {
    CpuStep state;
    Lines lines;
    int selected;
  } cases[] = {
      {CpuStep::NoRun, With({}), -1},
      {CpuStep::SeparateFloat, With({" ", " Floating Point Test Running"}), -1},
      {CpuStep::SeparateInteger, With({" ", kHeading, kRow1, " ", " Integer Test Running"}), -1},
      {CpuStep::TwoThreads, With({" ", kHeading, kRow1, kRow2, " ", " Two Thread Test Running"}), -1},
      {CpuStep::FourThreads, With({" ", kHeading, kRow1, kRow2, kRow3, kRow4, " ", " Four Thread Test Running"}), -1},
      {CpuStep::StoppingWorkers, With({" ", kHeading, kRow1, kRow2, kRow3, kRow4, kRow5, kRow6, kRow7, kRow8}), -1},
      {CpuStep::Finished,
       With({" ", kHeading, kRow1, kRow2, kRow3, kRow4, kRow5, kRow6, kRow7, kRow8, " ", " Test Finished"}), 17},
  };
  for (const auto& c : cases) {
    // Only the step changes between cases. The results of all eight rows are in CpuRun throughout,
    // so the panel has to leave rows out by the step and not by empty figures.
    CpuRun.step = c.state;
    shell::ListBoxContent list = TestPanelContent(CpuRun);
    EXPECT_EQ(list.controlId, 949);
    EXPECT_EQ(list.tabStops, (std::vector<int>{74, 112, 150, 185}));
    EXPECT_EQ(list.lines, c.lines) << "state " << static_cast<int>(c.state);
    EXPECT_EQ(list.selected, c.selected) << "state " << static_cast<int>(c.state);
  }
  // CpuRun is still at Finished from the last case. Seven description lines, a blank, the heading
  // and eight rows take indexes 0 to 16, which puts the blank at 17 and the message at 18.
  EXPECT_EQ(TestPanelContent(CpuRun).lines[17], " ") << "the selection is the blank line";
}

#if defined(CPUSPEED_HAS_X87_KERNELS)
TEST_F(PanelTest, FloatWordingWithoutSse) {
  // The wording is chosen when the content is built, so changing the processor record is enough.
  // Indexes 9 and 15 are rows 1 and 7, and the integer row at 10 must not change.
  measure::ProcessorInfo.HasSSE = 0;
  Lines lines = TestPanelContent(CpuRun).lines;
  EXPECT_EQ(lines[9], " 32 bit Float MFLOPS \t    1001 \t    1011 \t    1021 \tSeparate test");
  EXPECT_EQ(lines[15], " 32 bit Float MFLOPS \t    7001 \t    7011 \t    7021 \tThread b3 Priority Norm-1");
  EXPECT_EQ(lines[10], kRow2);
}
#endif

TEST_F(PanelTest, RebuildReplacesThePanelUnderTheLongTitle) {
  RebuildTestPanel();
  RebuildTestPanel();
  // The display keeps closed panels in its list, so two rebuilds leave two entries, of which only
  // the newer is open.
  ASSERT_EQ(display.panels.size(), 2u);
  EXPECT_FALSE(display.panels[0].open);
  EXPECT_TRUE(display.panels[1].open);
  EXPECT_EQ(display.panels[1].templateName, "TEST_PANEL");
  const char* title = measure::BuildBits() == 64 ? " Vantrel's Multi-Thread 64 bit CPU ID and Speed Test"
                                                 : " Vantrel's Multi-Thread CPU ID and Speed Test";
  EXPECT_EQ(display.titles, (std::vector<std::string>{title, title}));
  EXPECT_EQ(display.LastLines(949).back(), " Test Finished");
}

TEST_F(PanelTest, ButtonsPostTheirCommandsAndEveryClickRebuilds) {
  const struct {
    int control, code;
    std::vector<int> posted;
    bool rebuilt;
  } cases[] = {
      {937, 0, {11}, true},  // Re-Run
      {933, 0, {12}, true},  // Save
      {934, 0, {9}, true},   // Exit
      {2, 0, {}, true},      // IDCANCEL from the close box
      {949, 1, {}, true},    // a click on a line of the list
      {937, 5, {}, false},   // other notifications are ignored
  };
  for (const auto& c : cases) {
    RebuildTestPanel();
    // RebuildTestPanel has just run, so clearing here leaves only what this click posts.
    display.posted.clear();
    // The list of panels grows from case to case, so a rebuild shows as one more than this count
    // and not as a fixed total.
    size_t before = display.panels.size();
    display.Click(c.control, c.code);
    EXPECT_EQ(display.posted, c.posted) << c.control << "/" << c.code;
    EXPECT_EQ(display.panels.size(), before + (c.rebuilt ? 1 : 0)) << c.control << "/" << c.code;
    EXPECT_TRUE(display.panels.back().open);
  }
}

}  // namespace
