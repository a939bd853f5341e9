/*
 * Checks how command-line words are recognised as requests for help or version, how a switch is
 * told from an option letter and worded in a warning, and how a results file's name becomes an
 * absolute path. The functions are called directly on literal input, and the tests share no state.
 * Only the path test depends on its surroundings, through the current folder.
 */
#include "measure/command_help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "measure/progress.h"
#include "platform/platform.h"

namespace {

// Letter case is ignored, but the whole word must match: "-H" asks for help, while "-help" and
// "--helps" ask for nothing.
TEST(CommandHelp, HelpAndVersionRequests) {
  struct Case {
    std::vector<std::string> tokens;
    measure::InfoRequest request;
  } cases[] = {
      {{"--help"}, measure::InfoRequest::Help},
      {{"a", "-H"}, measure::InfoRequest::Help},
      {{"/?"}, measure::InfoRequest::Help},
      {{"--Version", "--help"}, measure::InfoRequest::Version},  // the first request counts
      {{"a", "l", "help.txt"}, measure::InfoRequest::None},
      {{"-help", "--helps", "/h", "-v"}, measure::InfoRequest::None},
      {{}, measure::InfoRequest::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.request, measure::FindInfoRequest(c.tokens)) << (c.tokens.empty() ? "" : c.tokens[0]);
}

TEST(CommandHelp, SwitchesAndTheirWarning) {
  EXPECT_TRUE(measure::LooksLikeSwitch("--auto"));
  EXPECT_TRUE(measure::LooksLikeSwitch("/x"));
  EXPECT_FALSE(measure::LooksLikeSwitch("a"));
  EXPECT_FALSE(measure::LooksLikeSwitch(""));
  EXPECT_EQ("ignoring '--auto': options are the letters a, d, l, m, p",
            measure::IgnoredSwitchWarning("--auto", "a, d, l, m, p"));
  EXPECT_EQ("ignoring '-q': this program takes no options", measure::IgnoredSwitchWarning("-q", ""));
}

TEST(Progress, AbsolutePathOfTheResultsFile) {
  char dir[1024];
  ASSERT_TRUE(plat::GetCurrentDir(dir, sizeof dir));
  std::string cwd = dir;
  const std::string sep(1, plat::PathSeparator());
  // A root folder already ends in the separator; left in place, it would appear twice in the
  // expected paths.
  if (cwd.back() == sep[0]) cwd.pop_back();
  EXPECT_EQ(cwd + sep + "Quindle.txt", measure::AbsolutePath("Quindle.txt"));
  EXPECT_EQ(cwd + sep + "runs/a.txt", measure::AbsolutePath("./runs/a.txt"));
  EXPECT_EQ("/data/Quindle.txt", measure::AbsolutePath("/data/Quindle.txt"));
}

}  // namespace
