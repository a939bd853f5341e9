// Plain mode's panels, its messages on standard error and its interrupt handling.
#include "shell/posix/plain_display.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "measure/progress.h"
#include "platform/interrupt.h"

namespace shell {
namespace posix {
namespace {

std::vector<ListBoxContent> FillTwoLists() {
  ListBoxContent results{949, {33, 65}, {" Kbytes\t Inc32w\t Inc16w", "        6\t     1111\t     2222"}, -1};
  ListBoxContent notes{950, {}, {"a\tb"}, -1};
  return {results, notes};
}

std::string ReadAll(FILE* f) {
  std::string text;
  std::rewind(f);
  for (int c; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

// The panel created last is printed at the end even when the program destroyed it
// (the bus speed test does so after an automatic run); stale handles are ignored.
TEST(PlainPanels, LastPanelPrintedAtFinishAfterItsDestruction) {
  FILE* out = std::tmpfile();
  ASSERT_TRUE(out);
  {
    PlainDisplay display(-1, out, stderr);
    PanelDefinition definition{"TEST_PANEL", FillTwoLists, nullptr};
    PanelHandle first = display.CreatePanel(definition);
    display.DestroyPanel(first);
    display.DestroyPanel(first);
    PanelHandle second = display.CreatePanel(definition);
    display.DestroyPanel(second);
    display.Finish();
  }
  EXPECT_EQ(
      " Kbytes  Inc32w  Inc16w\n"
      "      6    1111      2222\n"
      "a       b\n",
      ReadAll(out));
  std::fclose(out);
  signal(SIGINT, SIG_DFL);
}

class PlainInterrupt : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, pipe(fds_));
    display_ = new PlainDisplay(fds_[0], stdout, stderr);
    plat::ClearInterrupt();  // nothing pending from an earlier test
  }
  void TearDown() override {
    delete display_;
    close(fds_[0]);
    close(fds_[1]);
    plat::ClearInterrupt();
    signal(SIGINT, SIG_DFL);
  }
  int fds_[2];
  PlainDisplay* display_ = nullptr;
  ShellRun run_;  // the run the message loop ends
};

// Ctrl-C sets the flag the runs look at; plain mode has no Escape key of its own, so a
// memory test run is not cancelled twice for one interrupt.
TEST_F(PlainInterrupt, SetsTheFlagThatRunsCheck) {
  EXPECT_FALSE(plat::InterruptRequested());
  raise(SIGINT);
  EXPECT_TRUE(plat::InterruptRequested());
  EXPECT_EQ(0, display_->EscapeKeyState());
  EXPECT_TRUE(plat::InterruptRequested());
}

TEST_F(PlainInterrupt, SecondInterruptEndsTheProcess) {
  EXPECT_EXIT(
      {
        raise(SIGINT);
        raise(SIGINT);
        _exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "");
}

TEST_F(PlainInterrupt, PendingInterruptEndsTheMessageLoopLikeClosingTheWindow) {
  // Input that would run the tests is not read: the interrupt comes first.
  ASSERT_EQ(3, write(fds_[1], "11\n", 3));
  raise(SIGINT);
  display_->RunMessageLoop();
  EXPECT_TRUE(run_.quitRequested());
  char rest[8];
  EXPECT_EQ(3, read(fds_[0], rest, sizeof rest));
}

// What plain mode writes on standard error when it is not a terminal: one progress line
// per measurement, where the results went (a whole record or one cut short), and
// questions it answered itself.
TEST(PlainMessages, ProgressResultsAndAnsweredQuestions) {
  FILE* err = std::tmpfile();
  ASSERT_TRUE(err);
  {
    PlainDisplay display(-1, stdout, err);
    measure::ReportMeasured({"Inc32wds", "384 KB", 1, 12345.4, "MB/s", 17, 64});
    measure::ReportMeasured({"SSE float", "pass 2", 4, 900.0, "MFLOPS", 18, 64});
    EXPECT_EQ(kIdNo,
              display.ShowMessageBox("Save last results ?", "Last Results Not Saved", kMbYesNo | kMbIconQuestion));
    EXPECT_EQ(kIdOk, display.ShowMessageBox("Cannot open log file", "ERROR", kMbIconWarning));
    measure::ReportResultsAppended("/data/runs/Quindle.txt");
    measure::ReportRecordIncomplete("/data/runs/Vimbrel.txt", 12, 64);
  }
  measure::ReportMeasured({"after", "", 1, 1.0, "MB/s", 1, 1});  // no sink once the display is gone
  EXPECT_EQ(
      "[17/64] Inc32wds 384 KB, 1 thread: 12345 MB/s\n"
      "[18/64] SSE float pass 2, 4 threads: 900 MFLOPS\n"
      "Save last results ? answered No: no one to answer\n"
      "ERROR: Cannot open log file\n"
      "Results appended to /data/runs/Quindle.txt\n"
      "Run interrupted: the record in /data/runs/Vimbrel.txt is incomplete (12 of 64 figures)\n",
      ReadAll(err));
  std::fclose(err);
  signal(SIGINT, SIG_DFL);
}

// Input lines longer than plain mode keeps: each is cut to its first kMaxInputLine
// bytes and the cut is said once with the line's whole length, across reads and at
// the end of input without a line end; a line of exactly that length is not cut.
TEST(PlainInput, LongLinesAreCutAndSaidOnce) {
  const std::string kept(kMaxInputLine, 'x');
  const std::string unknown =
      "\": type a command number (1 About, 9 Exit, 10 Display Results, 11 Run Tests, 12 Save Results)\n";
  // No case asks for a run, so each ends with the nothing-measured line.
  const std::string nothing = "nothing was measured: give option a, or commands on standard input\n";
  const struct {
    std::string input;
    std::string said;
  } cases[] = {
      {kept + "\n", "Unknown command \"" + kept + unknown + nothing},
      {kept + "x\n", "Input line of 1025 bytes cut to its first 1024\nUnknown command \"" + kept + unknown + nothing},
      {std::string(10000, 'x') + "\n\n" + kept + "xx",
       "Input line of 10000 bytes cut to its first 1024\nUnknown command \"" + kept + unknown +
           "Input line of 1026 bytes cut to its first 1024\nUnknown command \"" + kept + unknown + nothing},
  };
  for (const auto& c : cases) {
    FILE* in = std::tmpfile();
    FILE* err = std::tmpfile();
    ASSERT_TRUE(in && err);
    std::fputs(c.input.c_str(), in);
    std::fflush(in);
    std::rewind(in);
    ShellRun caseRun;
    {
      PlainDisplay display(fileno(in), stdout, err);
      display.RunMessageLoop();
    }
    EXPECT_EQ(c.said, ReadAll(err)) << "input of " << c.input.size() << " bytes";
    std::fclose(in);
    std::fclose(err);
  }
  signal(SIGINT, SIG_DFL);
}

// An unknown command is echoed so that a terminal shows it and does nothing else:
// control characters and escape sequences (7-bit and C1), bytes that are not UTF-8,
// the quote and the backslash escaped; UTF-8 text as it is.
TEST(PlainInput, UnknownCommandsAreEchoedEscaped) {
  const struct {
    std::string input;
    std::string shown;
  } cases[] = {
      {"run\n", "run"},
      {"\x1b[2J\x1b]0;title\x07go\n", "\\x1b[2J\\x1b]0;title\\x07go"},
      {"a\tb\x7f\n", "a\\x09b\\x7f"},
      {"say \"a\\b\"\n", "say \\\"a\\\\b\\\""},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82\n", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82"},
      {"\xc2\x9b"
       "31m \xc2\xa0\n",
       "\\xc2\\x9b31m \xc2\xa0"},  // C1 CSI escaped, NBSP kept
      {"\xff\xc3(\xe0\x80\xaf\xed\xa0\x80\n", "\\xff\\xc3(\\xe0\\x80\\xaf\\xed\\xa0\\x80"},  // not UTF-8
  };
  const std::string tail =
      "\": type a command number (1 About, 9 Exit, 10 Display Results, 11 Run Tests, 12 Save Results)\n"
      "nothing was measured: give option a, or commands on standard input\n";
  for (const auto& c : cases) {
    FILE* in = std::tmpfile();
    FILE* err = std::tmpfile();
    ASSERT_TRUE(in && err);
    std::fputs(c.input.c_str(), in);
    std::fflush(in);
    std::rewind(in);
    ShellRun caseRun;
    {
      PlainDisplay display(fileno(in), stdout, err);
      display.RunMessageLoop();
    }
    EXPECT_EQ("Unknown command \"" + c.shown + tail, ReadAll(err)) << c.shown;
    std::fclose(in);
    std::fclose(err);
  }
  signal(SIGINT, SIG_DFL);
}

}  // namespace
}  // namespace posix
}  // namespace shell
