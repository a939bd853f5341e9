// The program on the shell: the run command and the auto-run flow with their panels,
// the other main-window commands, and the start-up steps.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "memspeed/panel.h"
#include "memspeed/program.h"
#include "run_fixture.h"

namespace {

// Drives the program through the shell's handlers and checks which panels open, which close and
// when the program asks to quit. A button click only posts a command; the test then delivers it to
// a handler, and FollowHandler carries out what a handler returns. Whole runs go through the
// fixture's Command and BeforeLoop, which use its plan of fixed figures, so nothing is really
// timed. With 31 MB installed, a run covers six sizes.
typedef std::vector<std::string> Lines;

class ProgramTest : public FileRunFixture {
 protected:
  void SetUp() override {
    FileRunFixture::SetUp();
    // Must follow the base SetUp, which loads the typical machine facts and would replace the 31
    // MB.
    InstallMemory(31);
  }
};

TEST_F(ProgramTest, RunCommandClosesThePanelRunsAndShowsResults) {
  MemoryFirstPanel();
  ASSERT_EQ(1u, display.panels.size());
  display.Click(937);
  // Delivery is a separate step because the click has only queued the command; until now the first
  // panel is still open.
  display.DeliverPosted(Command);
  EXPECT_FALSE(display.panels[0].open);
  EXPECT_EQ(0, MemRun.testsRunning);
  EXPECT_FALSE(shell::CurrentRun().quitRequested());
  // Logs during the run, then the panel with the results table.
  const auto* last = display.LastPanel();
  EXPECT_EQ("DIALOG_8", last->templateName);
  EXPECT_TRUE(last->open);
  EXPECT_EQ(nullptr, display.OpenPanel("DIALOG_9"));
  Lines table = display.LastLines(949);
  // Four heading lines, the 1 Thread line and four rows fill 0 to 8; the two-thread heading is 9
  // and its rows are 10 to 13.
  ASSERT_EQ(14u, table.size());
  EXPECT_EQ(" 2 Threads Total", table[9]);
  EXPECT_EQ(MemRun.rowTexts[8], table[13]);
  // 48 measurements and 8 test ends refresh the log; the array, and so the results
  // table, exists before the first of them.
  size_t logs = 0;
  // The display keeps closed panels too, so every log of the run can be counted afterwards.
  for (const auto& panel : display.panels)
    if (panel.templateName == "DIALOG_9") {
      ++logs;
      bool hasTable = false;
      for (const auto& list : panel.contents) hasTable = hasTable || list.controlId == 849;
      EXPECT_TRUE(hasTable);
    }
  EXPECT_EQ(56u, logs);
}

TEST_F(ProgramTest, DisplayResultsReplacesAnOpenPanel) {
  MemoryFirstPanel();
  shell::FollowHandler(MemoryCommand(shell::kCommandDisplayResults));
  ASSERT_EQ(2u, display.panels.size());
  EXPECT_FALSE(display.panels[0].open);
  EXPECT_TRUE(display.panels[1].open);
  shell::FollowHandler(MemoryCommand(shell::kCommandExit));
  EXPECT_TRUE(shell::CurrentRun().quitRequested());
}

TEST_F(ProgramTest, AutoRunRunsBeforeTheLoopAndLeavesNoDialog) {
  shell::CurrentRun().setAutoRun(true);
  MemoryFirstPanel();
  // With auto-run set, the first panel is not opened; the run starts from the step before the
  // loop.
  EXPECT_TRUE(display.panels.empty());
  shell::FollowHandler(BeforeLoop());
  EXPECT_TRUE(shell::CurrentRun().quitRequested());
  EXPECT_EQ(0, shell::CurrentRun().exitStatus());
  EXPECT_EQ(nullptr, display.OpenPanel("DIALOG_9"));
  EXPECT_EQ(nullptr, display.OpenPanel("DIALOG_8"));
  for (const auto& panel : display.panels) EXPECT_EQ("DIALOG_9", panel.templateName);
}

TEST_F(ProgramTest, WithoutAutoRunNothingRunsBeforeTheLoop) {
  // Each test has its own ShellRun, so auto-run is unset here and no quit is requested.
  shell::FollowHandler(MemoryBeforeLoop());
  EXPECT_EQ(0, measurements);
  EXPECT_FALSE(shell::CurrentRun().quitRequested());
}

TEST_F(ProgramTest, StartUpOptionsAndEscapeState) {
  const shell::ProgramDefinition& program = MemoryProgram();
  EXPECT_EQ(5, program.maxTokens);
  EXPECT_STREQ(" Kestrum Memory Test", program.creationTitle);
  std::vector<std::string> tokens = {"X", "DETAILS"};
  MemoryOption(tokens, 0);
  EXPECT_EQ(0, TimingDetails);
  MemoryOption(tokens, 1);
  EXPECT_EQ(1, TimingDetails);
  display.escapeState = static_cast<short>(0x8001);
  MemoryAfterOptions();
  // The cast is needed on this side too: as a short the value is -32767, which would not equal the
  // int 32769.
  EXPECT_EQ(static_cast<short>(0x8001), EscapeStateAtStart);
  ASSERT_EQ(1u, display.titles.size());
  EXPECT_EQ(MainTitle(), display.titles[0]);
}

}  // namespace
