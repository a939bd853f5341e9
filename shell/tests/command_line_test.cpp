#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/command_line.h"

namespace {

using shell::ApplyOptions;
using shell::OptionValue;
using shell::PrepareCommandLine;
using shell::SplitCommandLine;
using Tokens = std::vector<std::string>;

TEST(CommandLine, PreparedLineIsUpperCasedAndCutToTheBuffer) {
  EXPECT_EQ(PrepareCommandLine("a l mylog.txt, m-5"), "A L MYLOG.TXT, M-5");
  EXPECT_EQ(PrepareCommandLine(nullptr), "");
  std::string longLine(2000, 'x');
  std::string prepared = PrepareCommandLine(longLine.c_str());
  EXPECT_EQ(prepared, std::string(1023, 'X'));
}

TEST(CommandLine, SplitsAtBlanksAndCommas) {
  struct Case {
    const char* line;
    Tokens tokens;
  } cases[] = {
      {"", {}},
      {" ,, ", {}},
      {"A", {"A"}},
      {"A L MYLOG.TXT", {"A", "L", "MYLOG.TXT"}},
      {",A,,L  X.TXT ,", {"A", "L", "X.TXT"}},
      {"M\t5 P", {"M\t5", "P"}},  // only blanks and commas separate
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line, 13), c.tokens) << c.line;
}

TEST(CommandLine, KeepsAtMostTheProgramsTokenCount) {
  std::string line;
  for (int i = 0; i < 20; ++i) line += std::to_string(i) + " ";
  for (int limit : {5, 9, 13}) {
    Tokens tokens = SplitCommandLine(line, limit);
    ASSERT_EQ(tokens.size(), static_cast<size_t>(limit));
    EXPECT_EQ(tokens.back(), std::to_string(limit - 1));
  }
}

TEST(CommandLine, TokensAreCutTo255Characters) {
  std::string name(300, 'N');
  Tokens tokens = SplitCommandLine("L " + name + " A", 9);
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[1], std::string(255, 'N'));
  EXPECT_EQ(tokens[2], "A");
}

TEST(CommandLine, ValueIsTheNextTokenOnlyWhenThereIsOne) {
  Tokens tokens = {"M", "0", "P"};
  ASSERT_NE(OptionValue(tokens, 0), nullptr);
  EXPECT_STREQ(OptionValue(tokens, 0), "0");
  EXPECT_EQ(OptionValue(tokens, 2), nullptr);
}

// An option handler that only records the tokens it is handed; the programs' own
// handlers are tested with their programs (cpuspeed/tests/program_test.cpp).
std::vector<size_t> visited;
void RecordOption(const Tokens&, size_t index) { visited.push_back(index); }

// Auto-run is any kept token starting with A (a value token too), cleared before the
// line is read; every kept token reaches the program's handler, in order.
TEST(CommandLine, AutoRunAndTokensHandedToTheProgram) {
  const struct {
    const char* line;
    int autoRun;
    std::vector<size_t> visited;
  } cases[] = {
      {"", 0, {}},
      {"a", 1, {0}},
      {"l abc.txt", 1, {0, 1}},
      {"x y,z", 0, {0, 1, 2}},
      {"1 2 3 4 5 6 7 8 9 a", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}},  // the tenth token is not kept
  };
  for (const auto& c : cases) {
    visited.clear();
    int autoRun = 1;  // left over from before: parsing clears it first
    ApplyOptions(SplitCommandLine(PrepareCommandLine(c.line), 9), RecordOption, &autoRun);
    EXPECT_EQ(autoRun, c.autoRun) << c.line;
    EXPECT_EQ(visited, c.visited) << c.line;
  }
  int autoRun = 0;
  ApplyOptions({"A"}, nullptr, &autoRun);  // a program without options still gets auto-run
  EXPECT_EQ(autoRun, 1);
}

}  // namespace

namespace {

// A file name keeps its case on Linux (names there have one) and is upper-cased with
// the rest of the line on Windows; tokens that are not the kept ones as typed (handed
// to an option directly, as tests do) give the upper-cased value.
TEST(CommandLine, FileNameValueAsTypedOnLinux) {
  const char* line = "a l ~/Bench/Run1.txt, p 5";
  Tokens tokens = SplitCommandLine(PrepareCommandLine(line), 13);
  shell::KeepTypedTokens(SplitCommandLine(shell::CutCommandLine(line), 13));
  EXPECT_STREQ(plat::FileNamesKeepCase() ? "~/Bench/Run1.txt" : "~/BENCH/RUN1.TXT", shell::FileNameValue(tokens, 1));
  EXPECT_EQ(nullptr, shell::FileNameValue(tokens, 4));
  Tokens other = {"A", "L", "OTHER.TXT", "P", "5"};
  EXPECT_STREQ("OTHER.TXT", shell::FileNameValue(other, 1));
  shell::KeepTypedTokens({});
}

}  // namespace
