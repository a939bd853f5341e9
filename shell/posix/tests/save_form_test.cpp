// The Save dialog's model: where it starts, the checks that turn a typed name into a
// path (or the message that says what is wrong) and editing at the cursor.
#include "shell/posix/terminal/save_form.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace shell {
namespace terminal {
namespace {

TEST(SaveDialogNames, ResolvedAgainstTheStartingDirectory) {
  EXPECT_EQ("/home/u/log.txt", ResolveSaveName("/home/u", "log.txt"));
  EXPECT_EQ("/home/u/log.txt", ResolveSaveName("/home/u/", "log.txt"));
  EXPECT_EQ("/d/sub/a.txt", ResolveSaveName("/d", "sub/a.txt"));
  EXPECT_EQ("/tmp/x.txt", ResolveSaveName("/home/u", "/tmp/x.txt"));
  EXPECT_EQ("/a", ResolveSaveName("/", "a"));
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  EXPECT_EQ(std::string(cwd) + "/a", ResolveSaveName("", "a"));

  std::string dir, name;
  SplitProposedName("/start", "CPUInfo.txt", dir, name);
  EXPECT_EQ("/start", dir);
  EXPECT_EQ("CPUInfo.txt", name);
  SplitProposedName("/start", "/other/dir/log.txt", dir, name);
  EXPECT_EQ("/other/dir", dir);
  EXPECT_EQ("log.txt", name);
  SplitProposedName("/start", "/log.txt", dir, name);
  EXPECT_EQ("/", dir);
  EXPECT_EQ("log.txt", name);
}

TEST(SaveForm, StartsInTheProposedPathsFolderWithTheCursorAfterTheName) {
  SaveForm full("/start", "/other/dir/log.txt");
  EXPECT_EQ("/other/dir", full.folder());
  EXPECT_EQ("log.txt", full.name());
  EXPECT_EQ(7u, full.cursor());
  SaveForm relative("/start/", "CPUInfo.txt");
  EXPECT_EQ("/start", relative.folder());  // no slash at the end
  EXPECT_EQ("CPUInfo.txt", relative.name());
  SaveForm root("", "/log.txt");
  EXPECT_EQ("/", root.folder());
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  SaveForm here("", "a.txt");
  EXPECT_EQ(std::string(cwd), here.folder());
  EXPECT_TRUE(here.error().empty());
}

// A folder of files for the checks: the form saves in it, and it holds a folder "sub".
class SaveFormChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/save_form_XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    dir_ = pattern;
    ASSERT_EQ(0, mkdir((dir_ + "/sub").c_str(), 0700));
  }
  void TearDown() override {
    rmdir((dir_ + "/sub").c_str());
    rmdir(dir_.c_str());
  }
  std::string dir_;
};

TEST_F(SaveFormChecks, TypedNameToPathOrMessage) {
  struct Case {
    std::string typed;
    size_t size;          // room for the path, its zero included
    std::string path;     // relative to the folder; empty when the check fails
    std::string message;  // "@" stands for the folder
  };
  const Case cases[] = {
      {"log.txt", 4096, "/log.txt", ""},
      {"  log.txt  ", 4096, "/log.txt", ""},  // blanks at the ends dropped
      {"sub/log.txt", 4096, "/sub/log.txt", ""},
      {"", 4096, "", "Type a file name."},
      {"    ", 4096, "", "Type a file name."},
      {"missing/log.txt", 4096, "", "No such folder: @/missing"},
      {"/no-such-folder-here/log.txt", 4096, "", "No such folder: /no-such-folder-here"},
      {"sub", 4096, "", "That is a folder; type a file name."},
      {"sub/", 4096, "", "That is a folder; type a file name."},
  };
  for (const Case& c : cases) {
    SaveForm form(dir_, c.typed);
    std::string path = "unchanged";
    bool accepted = form.Accept(c.size, path);
    std::string message = c.message;
    if (message.find('@') != std::string::npos) message.replace(message.find('@'), 1, dir_);
    EXPECT_EQ(c.message.empty(), accepted) << c.typed;
    EXPECT_EQ(c.message.empty() ? dir_ + c.path : "unchanged", path) << c.typed;
    EXPECT_EQ(message, form.error()) << c.typed;
  }
}

TEST_F(SaveFormChecks, PathMustFitWithItsTerminatingZero) {
  const std::string full = dir_ + "/log.txt";
  std::string path;
  SaveForm fits(dir_, "log.txt");
  EXPECT_TRUE(fits.Accept(full.size() + 1, path));
  EXPECT_EQ(full, path);
  SaveForm tooLong(dir_, "log.txt");
  EXPECT_FALSE(tooLong.Accept(full.size(), path));
  EXPECT_EQ("The path is too long.", tooLong.error());
  // Too long is said before a missing folder.
  SaveForm both(dir_, "missing/log.txt");
  EXPECT_FALSE(both.Accept(8, path));
  EXPECT_EQ("The path is too long.", both.error());
}

TEST_F(SaveFormChecks, EditingAtTheCursorClearsTheMessage) {
  SaveForm form(dir_, "");
  std::string path;
  ASSERT_FALSE(form.Accept(4096, path));
  form.MoveLeft();  // changes nothing at the start, but the message goes
  EXPECT_EQ("", form.error());
  for (char ch : std::string("lg.txt")) form.Insert(ch);
  form.MoveHome();
  form.MoveRight();
  form.Insert('o');
  EXPECT_EQ("log.txt", form.name());
  EXPECT_EQ(2u, form.cursor());
  form.MoveEnd();
  form.Delete();  // nothing at the end
  form.Backspace();
  EXPECT_EQ("log.tx", form.name());
  form.MoveHome();
  form.Backspace();  // nothing before the start
  form.Delete();
  EXPECT_EQ("og.tx", form.name());
  EXPECT_EQ(0u, form.cursor());
  form.Clear();
  EXPECT_EQ("", form.name());
  ASSERT_FALSE(form.Accept(4096, path));
  form.ClearError();
  EXPECT_EQ("", form.error());
}

}  // namespace
}  // namespace terminal
}  // namespace shell
