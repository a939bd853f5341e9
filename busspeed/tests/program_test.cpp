#include "busspeed/program.h"
#include "busspeed/panel.h"
#include "busspeed/tests/bus_fixture.h"

using namespace busspeed;

namespace {

using ProgramTest = BusTest;

void Apply(const std::vector<std::string>& tokens) {
  for (size_t i = 0; i < tokens.size(); ++i) BusOption(tokens, i);
}

TEST_F(ProgramTest, OptionsSetTheRunSettings) {
  struct Case {
    std::vector<std::string> tokens;
    double target;
    int32_t repeats;
    const char* file;
    int debug;
  };
  const Case cases[] = {
      {{}, 0.05, 10, "Quindle.txt", 0},
      {{"A", "M", "5", "P", "2"}, 0.005, 2, "Quindle.txt", 0},
      {{"M", "0", "P", "-3"}, 0.001, 1, "Quindle.txt", 0},  // below 1 becomes 1
      {{"M", "250MS"}, 0.25, 10, "Quindle.txt", 0},         // the leading number
      {{"L", "OUT.TXT", "D"}, 0.05, 10, "OUT.TXT", 1},
      {{"L", "DATA.TXT"}, 0.05, 10, "DATA.TXT", 1},   // the value starts with D too
      {{"M", "X", "P"}, 0.05, 10, "Quindle.txt", 0},  // no number, no value: unchanged
      {{"MILLI", "20", "PASSES", "3"}, 0.02, 3, "Quindle.txt", 0},
      // Beyond the 32-bit range, held at the end the value lies beyond (a 32-bit long
      // reads the same way).
      {{"P", "-99999999999999999999"}, 0.05, 1, "Quindle.txt", 0},
      {{"P", "-2147483649", "M", "-2147483649"}, 0.001, 1, "Quindle.txt", 0},
      {{"P", "2147483648", "M", "99999999999999999999"}, 2147483.647, 2147483647, "Quindle.txt", 0},
      {{"P", "2147483647"}, 0.05, 2147483647, "Quindle.txt", 0},
  };
  for (const Case& c : cases) {
    BusSettings = BusSettingsState();
    Apply(c.tokens);
    EXPECT_DOUBLE_EQ(BusSettings.TargetSeconds, c.target);
    EXPECT_EQ(BusSettings.RepeatCount, c.repeats);
    EXPECT_STREQ(BusSettings.ResultsFileName, c.file);
    EXPECT_EQ(BusSettings.DebugTables, c.debug);
  }
}

// A value of m or p that is not a whole number, or is missing, is named on standard
// error with the value the run uses; values that are numbers, and tokens that are the
// value of the option before them (a file name starting with M), say nothing.
TEST_F(ProgramTest, ValuesThatAreNotNumbersAreNamedWithTheValueUsed) {
  struct Case {
    std::vector<std::string> tokens;
    const char* warnings;
  };
  const Case cases[] = {
      {{"M", "5", "P", "2"}, ""},
      {{"M", "ABC"}, "value 'ABC' of m is not a number: using 50\n"},
      {{"P", "1X"}, "value '1X' of p is not a number: using 1\n"},
      {{"M", "250MS", "P", "-"},
       "value '250MS' of m is not a number: using 250\n"
       "value '-' of p is not a number: using 10\n"},
      {{"A", "P"}, "option p has no value: using 10\n"},
      {{"L", "MYLOG.TXT"}, ""},
      {{"L", "X.TXT", "M"}, "option m has no value: using 50\n"},
      {{"L", "PX", "M"}, ""},  // PX is the file name: its own value M is not looked at
  };
  for (const Case& c : cases) {
    BusSettings = BusSettingsState();
    testing::internal::CaptureStderr();
    Apply(c.tokens);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warnings) << c.tokens[0] << " " << c.tokens.size();
  }
}

TEST_F(ProgramTest, ProgramDefinitionForTheShell) {
  const shell::ProgramDefinition& p = BusProgram();
  EXPECT_EQ(p.kind, shell::ProgramKind::Bus);
  EXPECT_STREQ(p.creationTitle, " Vantrel's MP Bus Speed Program ");
  EXPECT_EQ(p.maxTokens, 13);
  shell::CurrentRun().setAutoRun(true);
  p.afterOptions();
  p.firstPanel();
  EXPECT_EQ(display.panels.size(), 1u);
  ClosePanel();
}

TEST_F(ProgramTest, AFailedAutomaticRunEndsWithAnErrorStatus) {
  std::snprintf(BusSettings.ResultsFileName, sizeof BusSettings.ResultsFileName, "no_such_dir/Q.TXT");
  shell::CurrentRun().setAutoRun(true);
  shell::FollowHandler(BusBeforeLoop());
  EXPECT_TRUE(shell::CurrentRun().quitRequested());
  EXPECT_EQ(shell::CurrentRun().exitStatus(), 1);
}

TEST_F(ProgramTest, WithoutAutoRunNothingRunsBeforeTheLoop) {
  shell::FollowHandler(BusBeforeLoop());
  EXPECT_FALSE(shell::CurrentRun().quitRequested());
  EXPECT_TRUE(display.panels.empty());
}

TEST_F(ProgramTest, CommandsExitAndRun) {
  shell::FollowHandler(BusCommand(shell::kCommandExit));
  EXPECT_TRUE(shell::CurrentRun().quitRequested());
  shell::ShellRun caseRun;
  std::snprintf(BusSettings.ResultsFileName, sizeof BusSettings.ResultsFileName, "no_such_dir/Q.TXT");
  shell::FollowHandler(BusCommand(shell::kCommandRun));  // cannot start: the program is to end, the panel is rebuilt
  EXPECT_TRUE(shell::CurrentRun().quitRequested());
  EXPECT_EQ(shell::CurrentRun().exitStatus(), 1);  // failed runs fail the process in every mode
  EXPECT_EQ(display.panels.size(), 1u);
  ClosePanel();
}

TEST_F(ProgramTest, ASuccessfulAutomaticRunRemovesThePanelAndEnds) {
  FakeClock clock(Ticks(0.06), Ticks(0.06));
  measure::SystemDescription.MemoryMB = 16;
  std::snprintf(BusSettings.ResultsFileName, sizeof BusSettings.ResultsFileName, "ProgramTest_Quindle.txt");
  shell::CurrentRun().setAutoRun(true);
  BusAfterOptions();
  BusFirstPanel();
  shell::FollowHandler(BusBeforeLoop());
  std::remove("ProgramTest_Quindle.txt");
  EXPECT_TRUE(shell::CurrentRun().quitRequested());
  EXPECT_EQ(shell::CurrentRun().exitStatus(), 0);
  for (const auto& panel : display.panels) EXPECT_FALSE(panel.open);
}

}  // namespace
