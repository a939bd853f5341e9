// The program as the shell runs it: command line, the run at start-up and on the Run
// command, the auto-run flow, and the save and exit flows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpuspeed/tests/run_fixture.h"
#include "shell/command_line.h"
#include "tests/support/sanitizer.h"

using namespace cpuspeed;

namespace {

// ---- Command line ----

class CommandLineTest : public CpuFixture {};

// Each line takes the path of a real start: prepared, split into at most nine tokens, then given
// token by token to the program's option handler. In the last two cases seven b's leave room for l
// and its value as tokens 8 and 9, while nine b's push l out to token 10, where it is dropped.
TEST_F(CommandLineTest, OptionsAutoRunAndLogFile) {
  const struct {
    const char* line;
    int autoRun;
    const char* logFile;
  } cases[] = {
      {"", 0, "CPUInfo.txt"},
      {"a", 1, "CPUInfo.txt"},
      {"a l mylog.txt", 1, "MYLOG.TXT"},
      {"l abc.txt", 1, "ABC.TXT"},  // the value token starts with A too
      {"a,l,mylog.txt", 1, "MYLOG.TXT"},
      {"l", 0, "CPUInfo.txt"},        // no value: nothing changes
      {"l lab.txt a", 1, "LAB.TXT"},  // a value is a file name, not an option
      {"x y z", 0, "CPUInfo.txt"},
      {"b b b b b b b b b l x.txt", 0, "CPUInfo.txt"},  // tokens beyond nine are ignored
      {"b b b b b b b l x.txt", 0, "X.TXT"},
  };
  for (const auto& c : cases) {
    // Without this a log name set by one case would still be there in the next, and the cases that
    // expect CPUInfo.txt would fail.
    ResetCpuOptions();
    const shell::ProgramDefinition& program = CpuProgram();
    std::vector<std::string> tokens = shell::SplitCommandLine(shell::PrepareCommandLine(c.line), program.maxTokens);
    int autoRun = 1;  // left over from before: parsing clears it first
    shell::ApplyOptions(tokens, program.option, &autoRun);
    EXPECT_EQ(autoRun, c.autoRun) << '"' << c.line << '"';
    EXPECT_STREQ(LogFileName, c.logFile) << '"' << c.line << '"';
  }
}

TEST_F(CommandLineTest, ProgramDefinition) {
  const shell::ProgramDefinition& program = CpuProgram();
  EXPECT_EQ(program.kind, shell::ProgramKind::Cpu);
  EXPECT_STREQ(program.creationTitle, " Vantrel's CPU ID Program ");
  EXPECT_EQ(program.maxTokens, 9);
  // Emptied first, so that the path compared below can only come from afterOptions.
  StartupDirectory[0] = 0;
  program.afterOptions();
  EXPECT_EQ(std::filesystem::path(StartupDirectory), std::filesystem::current_path());
}

// ---- The run at start-up and on the Run command ----

class StartTest : public RunFixture {};

TEST_F(StartTest, AutoRunWritesTheLogWithoutDialogsAndEnds) {
  SKIP_UNDER_THREAD_SANITIZER(
      "suspends busy threads, and the sanitizer cannot deliver the suspend signal to a thread that never calls the C "
      "library");

  // Auto-run is set directly on the run, in place of parsing an option line, and has to be set
  // before CpuBeforeLoop, which measures, saves and ends the program in this mode.
  shell::CurrentRun().setAutoRun(true);
  CpuFirstPanel();
  // CpuBeforeLoop returns what is to happen next and FollowHandler carries it out, so the checks
  // after it see the whole flow finished.
  shell::FollowHandler(CpuBeforeLoop());
  EXPECT_TRUE(shell::CurrentRun().quitRequested());
  EXPECT_EQ(shell::CurrentRun().exitStatus(), 0);
  EXPECT_EQ(TestPanel, nullptr);
  EXPECT_FALSE(display.panels.back().open);
  EXPECT_TRUE(display.saveDialogDirs.empty());
  EXPECT_TRUE(display.messages.empty());
  // The log is compared with a report made from CpuRun after the run, because measured figures
  // cannot be written down in advance.
  EXPECT_EQ(ReadFile(dir / "CPUInfo.txt"), CpuLogText(LastRunReport(CpuRun)));
  EXPECT_EQ(CpuRun.resultsSaved, 1);
}

TEST_F(StartTest, AutoRunThatCannotOpenItsLogFailsBeforeMeasuring) {
  shell::CurrentRun().setAutoRun(true);
  // The directory does not exist, so the file cannot be created. The absolute path makes the
  // result independent of the current directory.
  std::snprintf(LogFileName, sizeof LogFileName, "%s", Path("missing/log.txt").c_str());
  testing::internal::CaptureStderr();
  shell::FollowHandler(CpuBeforeLoop());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(shell::CurrentRun().quitRequested());
  EXPECT_EQ(shell::CurrentRun().exitStatus(), 1);
  EXPECT_TRUE(display.messages.empty());
  // RunDisplay notes the step at each panel it creates, so an empty list means that no panel was
  // built for any test of a run.
  EXPECT_TRUE(run().states.empty()) << "nothing is measured";
  // The message is searched for and not compared whole, since standard error may carry other lines
  // too.
  EXPECT_NE(said.find(std::string(LogFileName) + ": Cannot open log file\n"), std::string::npos) << said;
}

TEST_F(StartTest, InteractiveStartRunsOnceAndWaits) {
  SKIP_UNDER_THREAD_SANITIZER(
      "suspends busy threads, and the sanitizer cannot deliver the suspend signal to a thread that never calls the C "
      "library");

  CpuFirstPanel();
  shell::FollowHandler(CpuBeforeLoop());
  EXPECT_FALSE(shell::CurrentRun().quitRequested());
  // There is one entry for each panel created. The first Finished comes before the run's steps and
  // shows the state left by the fixture; the five working steps follow in order, and Finished is
  // shown twice at the end.
  EXPECT_EQ(run().states, (std::vector<CpuStep>{CpuStep::Finished, CpuStep::SeparateFloat, CpuStep::SeparateInteger,
                                                CpuStep::TwoThreads, CpuStep::FourThreads, CpuStep::StoppingWorkers,
                                                CpuStep::Finished, CpuStep::Finished}));
  EXPECT_TRUE(display.panels.back().open);
  // An interactive run leaves saving to the user, so no log may appear by itself.
  EXPECT_FALSE(std::filesystem::exists(dir / "CPUInfo.txt"));

  shell::FollowHandler(CpuCommand(shell::kCommandRun));
  EXPECT_FALSE(shell::CurrentRun().quitRequested());
  // The start gave 8 entries and this run adds 7, the same series without the opening panel.
  EXPECT_EQ(run().states.size(), 15u);
  EXPECT_TRUE(display.panels.back().open);
}

// ---- Save and Exit ----

class FlowTest : public CpuFixture {
 protected:
  // Closed panels stay in the display's list, so its size says how many were ever built and this
  // count says how many are still on the screen.
  int OpenPanels() const {
    int n = 0;
    for (const auto& p : display.panels) n += p.open;
    return n;
  }
  const std::string question = "Save last results ?";
};

TEST_F(FlowTest, ExitAfterSavingAsksNothing) {
  CpuRun.resultsSaved = 1;
  shell::FollowHandler(CpuCommand(shell::kCommandExit));
  EXPECT_TRUE(display.messages.empty());
  EXPECT_TRUE(shell::CurrentRun().quitRequested());
}

// Exit asks first, then opens the save dialog only on Yes. No and a cancelled dialog both let the
// program end with the results unsaved; only a save that was tried and failed keeps it running.
TEST_F(FlowTest, ExitWithUnsavedResults) {
  const struct {
    const char* name;
    int answer;
    const char* chosen;  // null: no dialog expected; "": cancelled
    bool written, quits;
  } cases[] = {
      {"No", shell::kIdNo, nullptr, false, true},
      {"Yes, then a file", shell::kIdYes, "chosen.txt", true, true},
      {"Yes, then cancel", shell::kIdYes, "", false, true},
      // The save was wanted and failed: the program stays, so nothing is lost.
      {"Yes, then a file that cannot be opened", shell::kIdYes, "missing/x.txt", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CpuRun.resultsSaved = 0;
    // A new run for each case: the quit requested in the first three must not still be set when
    // the fourth expects none.
    shell::ShellRun caseRun;
    display.messages.clear();
    display.saveDialogDirs.clear();
    display.messageAnswers = {c.answer};
    // Null leaves the scripted answers alone, an empty string is passed on as a cancelled dialog,
    // and a name becomes a path in the test's directory.
    if (c.chosen) display.saveAnswers = {*c.chosen ? Path(c.chosen) : std::string()};
    // The second case writes this file, and the two after it check that it is absent.
    std::filesystem::remove(dir / "chosen.txt");
    shell::FollowHandler(CpuCommand(shell::kCommandExit));
    ASSERT_GE(display.messages.size(), 1u);
    EXPECT_EQ(display.messages[0].text, question);
    EXPECT_EQ(display.messages[0].caption, "Last Results Not Saved");
    EXPECT_EQ(display.messages[0].style, shell::kMbYesNo | shell::kMbIconQuestion);
    EXPECT_EQ(display.saveDialogDirs.size(), c.chosen ? 1u : 0u);
    EXPECT_EQ(std::filesystem::exists(dir / "chosen.txt"), c.written);
    EXPECT_EQ(CpuRun.resultsSaved, c.written ? 1 : 0);
    EXPECT_EQ(shell::CurrentRun().quitRequested(), c.quits);
    // The failed save adds its own message to the question, hence two; the other cases show the
    // question alone.
    EXPECT_EQ(display.messages.size(), c.quits ? 1u : 2u);
  }
}

// Nobody to answer (plain mode): a log named with option l is saved into without a
// question or a dialog; without it the question is answered No and standard error
// says how the results would have been saved.
TEST_F(FlowTest, ExitWithUnsavedResultsAndNobodyToAnswer) {
  const struct {
    std::vector<std::string> options;
    const char* saidLast;
    bool written;
  } cases[] = {
      {{"L", "named.txt"}, "Save last results ? answered Yes: the log file was named with l\n", true},
      {{}, "Results not saved: give option l FILE to save them in FILE\n", false},
  };
  display.someoneToAnswer = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "no option l" : "l named.txt");
    // The second case needs the default log name back, or it would save into the file named by the
    // first.
    ResetCpuOptions();
    // These tokens skip PrepareCommandLine and SplitCommandLine, so they are given in finished
    // form: the option letter in capitals and the file as a full path in its own case.
    std::vector<std::string> tokens = c.options;
    for (std::string& token : tokens)
      if (token != "L") token = Path(token.c_str());
    int autoRun = 0;
    shell::ApplyOptions(tokens, CpuProgram().option, &autoRun);
    CpuRun.resultsSaved = 0;
    shell::ShellRun caseRun;
    display.messages.clear();
    std::filesystem::remove(dir / "named.txt");
    testing::internal::CaptureStderr();
    shell::FollowHandler(CpuCommand(shell::kCommandExit));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.saidLast), std::string::npos) << said;
    EXPECT_TRUE(display.saveDialogDirs.empty());
    EXPECT_EQ(display.messages.size(), c.written ? 0u : 1u);  // the question, answered No
    EXPECT_EQ(std::filesystem::exists(dir / "named.txt"), c.written);
    if (c.written) {
      EXPECT_EQ(ReadFile(dir / "named.txt"), CpuLogText(LastRunReport(CpuRun)));
    }
    EXPECT_EQ(CpuRun.resultsSaved, c.written ? 1 : 0);
    // The program ends in both cases, even with results unsaved, because nobody could answer a
    // second time.
    EXPECT_TRUE(shell::CurrentRun().quitRequested());
  }
  // The first case put a path of this test's directory into the global options; later tests should
  // start from the defaults.
  ResetCpuOptions();
}

TEST_F(FlowTest, SaveAppendsToTheChosenFileAndRestoresTheStartupDirectory) {
  std::filesystem::create_directories(dir / "elsewhere");
  RebuildTestPanel();
  // One answer for each of the two saves, both naming the same file so that appending can be told
  // from overwriting.
  display.saveAnswers = {Path("saved.txt"), Path("saved.txt")};
  std::filesystem::current_path(dir / "elsewhere");  // as a dialog may leave it
  shell::FollowHandler(CpuCommand(shell::kCommandSave));
  EXPECT_EQ(std::filesystem::current_path(), dir);
  std::filesystem::current_path(dir / "elsewhere");
  shell::FollowHandler(CpuCommand(shell::kCommandSave));
  EXPECT_EQ(std::filesystem::current_path(), dir);

  std::string report = CpuLogText(LastRunReport(CpuRun));
  EXPECT_EQ(ReadFile(dir / "saved.txt"), report + report);  // two saves, two reports
  EXPECT_EQ(CpuRun.resultsSaved, 1);
  EXPECT_EQ(std::string(LogFileName), Path("saved.txt"));  // what the next dialog proposes
  // Both dialogs were given the start-up directory, although the current directory was elsewhere
  // when each save began.
  EXPECT_EQ(display.saveDialogDirs, (std::vector<std::string>{dir.string(), dir.string()}));
  // The panel was removed before each dialog and rebuilt after it.
  ASSERT_EQ(display.panels.size(), 3u);
  // Three panels were built, one at the start and one after each save, and the first two have been
  // closed.
  EXPECT_EQ(OpenPanels(), 1);
  EXPECT_TRUE(display.panels.back().open);

  // The save has set resultsSaved, so Exit now goes straight through without the question.
  shell::FollowHandler(CpuCommand(shell::kCommandExit));
  EXPECT_TRUE(display.messages.empty());
  EXPECT_TRUE(shell::CurrentRun().quitRequested());
}

TEST_F(FlowTest, SaveCancelledOrFailedWritesNothingAndStaysUnsaved) {
  RebuildTestPanel();
  // The first save is cancelled in the dialog, the second gets a path whose directory does not
  // exist.
  display.saveAnswers = {"", Path("missing/x.txt")};
  shell::FollowHandler(CpuCommand(shell::kCommandSave));
  shell::FollowHandler(CpuCommand(shell::kCommandSave));
  EXPECT_EQ(CpuRun.resultsSaved, 0);
  EXPECT_EQ(display.messages.size(), 1u);  // the file that cannot be opened
  // An empty directory shows that neither save left a partial file and that the failed one did not
  // create the missing folder.
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  // The panel comes back after a cancelled or failed save too, so the user can try again.
  EXPECT_EQ(OpenPanels(), 1);
  EXPECT_FALSE(shell::CurrentRun().quitRequested());
}

}  // namespace
