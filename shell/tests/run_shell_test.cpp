/*
 * Runs shell::RunShell against a display and program hooks that do nothing but append a text to
 * one shared list, then compares that list with the expected order of calls. RunShell goes through
 * start-up and enters the display's message loop, where the test's lambdas play the user and send
 * commands back through the shell to the program. What ends the loop is the quit flag of the
 * current run, so several tests check who sets it and that it stays within its run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "measure/system_description.h"
#include "measure/testing/fake_machine.h"
#include "shell/display.h"
#include "shell/shell.h"
#include "shell/testing/scripted_display.h"

namespace {

using shell::DispatchCommand;
using shell::ProgramDefinition;
using shell::ProgramKind;

// Global because the program hooks are plain functions without a context; it outlives each
// fixture, so SetUp has to empty it.
std::vector<std::string> events;

// The scripted display with the shell's own hooks recorded. Its message loop runs the
// scripted user actions in turn, delivering posted commands after each, as long as the
// run is not to end.
class ShellDisplay : public shell::ScriptedDisplay {
 public:
  bool windowPossible = true;
  std::vector<std::function<void()>> actions;
  // Deliberately not 0: RunShell is expected to return the program's status, so this value must
  // not come through.
  int loopResult = 9;

  bool CreateMainWindow(ProgramKind kind, const char* title) override {
    // The title brings its own leading blank, so kind Cpu (2) with " Fake" gives "create 2 Fake".
    events.push_back(std::string("create ") + std::to_string(static_cast<int>(kind)) + title);
    return windowPossible;
  }
  void ShowMainWindow() override { events.push_back("show"); }
  void DiscardFirstMessage() override { events.push_back("discard"); }
  int RunMessageLoop() override {
    events.push_back("loop");
    // The index is local, so a second RunShell on the same display plays the actions from the
    // start again. Posted commands are drained before the end of the list is checked: what the
    // last action posts is still delivered, in one more turn.
    for (size_t i = 0; !shell::CurrentRun().quitRequested(); ++i) {
      while (!posted.empty() && !shell::CurrentRun().quitRequested()) {
        int command = posted.front();
        // Taken off the queue before dispatching, as the handler may itself post commands; those
        // are then delivered in this same drain.
        posted.erase(posted.begin());
        DispatchCommand(command);
      }
      if (shell::CurrentRun().quitRequested() || i >= actions.size()) break;
      actions[i]();
    }
    return loopResult;
  }
  void ShowAboutBox() override { events.push_back("about"); }
  void Finish() override { events.push_back("finish"); }
};

bool describedBeforeOptions;

void Option(const std::vector<std::string>& tokens, size_t index) {
  // Set again for each token, so the value left after a run is that of its last option.
  describedBeforeOptions = measure::SystemDescription.Lines[measure::CpuLine][0] != 0;
  events.push_back("option " + tokens[index]);
}
void AfterOptions() { events.push_back("afterOptions"); }
void FirstPanel() { events.push_back("firstPanel"); }
shell::Next BeforeLoop() {
  events.push_back(shell::CurrentRun().autoRun() ? "beforeLoop auto" : "beforeLoop");
  return shell::Next::Stay;
}
shell::Next Command(int command) {
  events.push_back("command " + std::to_string(command));
  // Exit alone ends the run; after Run or Save the loop goes on to the next action.
  return command == shell::kCommandExit ? shell::Next::Quit : shell::Next::Stay;
}

const ProgramDefinition kProgram = {ProgramKind::Cpu, " Fake",    9,          Option,
                                    AfterOptions,     FirstPanel, BeforeLoop, Command};

class RunShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine.SetTypicalFacts();
    machine.SetVendor("GenuineIntel");
    events.clear();
  }
  measure::FakeMachine machine;
  // Declared after the machine it points to, so it is destroyed first.
  measure::FakeMachineScope scope{&machine};
  ShellDisplay display;
};

// The command line "l x,a" reaches the hook as L, X and A: split at blank and comma, in capitals,
// with the value X passed as a token of its own. BeforeLoop returns Stay, so the loop is entered
// even with option A.
TEST_F(RunShellTest, StartsUpInOrderThenLoopsAndFinishes) {
  display.actions = {[] { shell::CurrentRun().RequestQuit(); }};
  EXPECT_EQ(shell::RunShell(kProgram, "l x,a"), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"create 2 Fake", "option L", "option X", "option A", "afterOptions",
                                              "show", "firstPanel", "discard", "beforeLoop auto", "loop", "finish"}));
  EXPECT_TRUE(describedBeforeOptions);
}

// Each run has its own option A and end: an empty command line runs without A inside a
// run that has it, a loop that ended does not end the next, and the outer run is current
// again afterwards.
TEST_F(RunShellTest, EachRunHasItsOwnOptionsAndEnd) {
  shell::ShellRun outer(true);
  display.actions = {[] { DispatchCommand(shell::kCommandExit); }};
  shell::RunShell(kProgram, "");
  EXPECT_NE(std::find(events.begin(), events.end(), "beforeLoop"), events.end());
  events.clear();
  display.actions = {[] { DispatchCommand(shell::kCommandRun); }, [] { DispatchCommand(shell::kCommandExit); }};
  shell::RunShell(kProgram, "");
  // Had the first run's quit request survived, the loop would have stopped before its first action
  // and 11 would be missing.
  EXPECT_NE(std::find(events.begin(), events.end(), "command 11"), events.end()) << "the loop ran again";
  EXPECT_EQ(&shell::CurrentRun(), &outer);
  EXPECT_TRUE(outer.autoRun());
  EXPECT_FALSE(outer.quitRequested());
}

TEST_F(RunShellTest, NoWindowEndsAtOnceWithAMessageAndFailure) {
  display.windowPossible = false;
  ::testing::internal::CaptureStderr();
  int status = shell::RunShell(kProgram, "a");
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(status, 0);
  // Options, hooks, loop and even Finish are skipped once the window fails.
  EXPECT_EQ(events, std::vector<std::string>{"create 2 Fake"});
  EXPECT_NE(err.find("cannot create the main window"), std::string::npos) << err;
}

TEST_F(RunShellTest, AboutGoesToTheAboutBoxOtherCommandsToTheProgram) {
  display.actions = {[] { DispatchCommand(shell::kCommandAbout); }, [] { DispatchCommand(shell::kCommandRun); },
                     [] { shell::PostCommand(shell::kCommandSave); },  // a panel button
                     [] { DispatchCommand(shell::kCommandExit); }, [] { ADD_FAILURE() << "loop went on after Exit"; }};
  shell::RunShell(kProgram, "");
  std::vector<std::string> loop(std::find(events.begin(), events.end(), "loop"), events.end());
  EXPECT_EQ(loop, (std::vector<std::string>{"loop", "about", "command 11", "command 12", "command 9", "finish"}));
}

TEST_F(RunShellTest, DestroyedWindowEndsWithoutReachingTheProgram) {
  display.actions = {[] { shell::MainWindowDestroyed(); }, [] { ADD_FAILURE() << "loop went on after WM_DESTROY"; }};
  EXPECT_EQ(shell::RunShell(kProgram, ""), 0);
  EXPECT_EQ(events.back(), "finish");
  for (const std::string& e : events) EXPECT_EQ(e.find("command"), std::string::npos) << e;
  EXPECT_TRUE(display.messages.empty());
}

TEST_F(RunShellTest, ReturnsTheProgramsExitStatusNotTheLastMessage) {
  display.loopResult = 11;
  display.actions = {[] { DispatchCommand(shell::kCommandExit); }};
  EXPECT_EQ(shell::RunShell(kProgram, ""), 0);

  ProgramDefinition failing = kProgram;
  failing.beforeLoop = [] {  // an auto-run that could not have its results file
    shell::EndAfterFailedRun();
    return shell::Next::Quit;
  };
  EXPECT_EQ(shell::RunShell(failing, "a"), 1);
  EXPECT_EQ(shell::RunShell(kProgram, ""), 0) << "a new run starts with a clean status";
}

TEST_F(RunShellTest, ProgramWithoutOptionalStepsRuns) {
  ProgramDefinition bare = {ProgramKind::Memory, " Bare", 5, nullptr, nullptr, nullptr, nullptr, nullptr};
  // Without a command hook nothing can answer Quit, so the run is ended by destroying the window;
  // the Run command before it must be harmless.
  display.actions = {[] { DispatchCommand(shell::kCommandRun); }, [] { shell::MainWindowDestroyed(); }};
  EXPECT_EQ(shell::RunShell(bare, "a"), 0);
}

}  // namespace
