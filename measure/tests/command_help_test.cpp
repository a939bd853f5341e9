/*
 * Checks how command-line tokens are told apart as help requests, switches or plain options, and
 * how a results file name becomes an absolute path.
 */
#include "measure/command_help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "measure/progress.h"
#include "platform/platform.h"

namespace {

// Matching ignores case but needs the whole token, so "-H" asks for help while "--helps" and "/h"
// do not.
TEST(CommandHelp, HelpAndVersionRequests) {
  struct Case {
    std::vector<std::string> tokens;
    InfoRequest request;
  } cases[] = {
      {{"--help"}, InfoRequest::Help},
      {{"a", "-H"}, InfoRequest::Help},
      {{"/?"}, InfoRequest::Help},
      {{"--Version", "--help"}, InfoRequest::Version},  // the first request counts
      {{"a", "l", "help.txt"}, InfoRequest::None},
      {{"-help", "--helps", "/h", "-v"}, InfoRequest::None},
      {{}, InfoRequest::None},
  };
  // The label falls back to an empty text because the last case has no first token.
  for (const Case& c : cases) EXPECT_EQ(c.request, FindInfoRequest(c.tokens)) << (c.tokens.empty() ? "" : c.tokens[0]);
}

TEST(CommandHelp, SwitchesAndTheirWarning) {
  EXPECT_TRUE(LooksLikeSwitch("--auto"));
  EXPECT_TRUE(LooksLikeSwitch("/x"));
  EXPECT_FALSE(LooksLikeSwitch("a"));
  EXPECT_FALSE(LooksLikeSwitch(""));
  EXPECT_EQ("ignoring '--auto': options are the letters a, d, l, m, p",
            IgnoredSwitchWarning("--auto", "a, d, l, m, p"));
  EXPECT_EQ("ignoring '-q': this program takes no options", IgnoredSwitchWarning("-q", ""));
}

TEST(Progress, AbsolutePathOfTheResultsFile) {
  char dir[1024];
  ASSERT_TRUE(plat::GetCurrentDir(dir, sizeof dir));
  std::string cwd = dir;
  const std::string sep(1, plat::PathSeparator());
  // A root directory already ends in the separator; without this cut "/" would give
  // "//Quindle.txt" as the expected path.
  if (cwd.back() == sep[0]) cwd.pop_back();
  EXPECT_EQ(cwd + sep + "Quindle.txt", AbsolutePath("Quindle.txt"));
  EXPECT_EQ(cwd + sep + "runs/a.txt", AbsolutePath("./runs/a.txt"));
  EXPECT_EQ("/data/Quindle.txt", AbsolutePath("/data/Quindle.txt"));
}

}  // namespace
