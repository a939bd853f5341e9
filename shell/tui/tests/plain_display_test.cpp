// Plain mode's panels and its interrupt handling (Ctrl-C stands for the Escape key).
#include "shell/tui/plain_display.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace shell {
namespace tui {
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
    display_->EscapeKeyState();  // nothing pending from an earlier test
    QuitFlag = 0;
  }
  void TearDown() override {
    delete display_;
    close(fds_[0]);
    close(fds_[1]);
    signal(SIGINT, SIG_DFL);
  }
  int fds_[2];
  PlainDisplay* display_ = nullptr;
};

TEST_F(PlainInterrupt, ReportedAsOnePressOnly) {
  EXPECT_EQ(0, display_->EscapeKeyState());
  raise(SIGINT);
  EXPECT_EQ(1, display_->EscapeKeyState());
  EXPECT_EQ(0, display_->EscapeKeyState());
  raise(SIGINT);  // a new press once the first was reported
  EXPECT_EQ(1, display_->EscapeKeyState() & 1);
}

TEST_F(PlainInterrupt, SecondInterruptWhilePendingEndsTheProcess) {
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
  EXPECT_EQ(1, QuitFlag);
  char rest[8];
  EXPECT_EQ(3, read(fds_[0], rest, sizeof rest));
}

}  // namespace
}  // namespace tui
}  // namespace shell
