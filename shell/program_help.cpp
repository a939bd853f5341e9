/*
 * Answers requests for help or version text before a program does its real work, and otherwise
 * warns about switches it will ignore. AnswerInformationRequest splits the command line once and
 * uses the tokens for both jobs. An answer goes through Show, to standard output or a message box,
 * and the function returns true; the warnings go to standard error, and it returns false so that
 * the caller carries on.
 */
#include "shell/program_help.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "measure/command_help.h"
#include "measure/program_identity.h"
#include "platform/console.h"
#include "shell/command_line.h"
#include "shell/display.h"
#include "shell/shell.h"

namespace shell {

namespace {

// The value letters must be capitals, because the tokens are compared after toupper.
struct ProgramWords {
  const char* letters;       // the option letters, as the warning lists them
  const char* valueLetters;  // options whose value is the next token
};

ProgramWords WordsOf(ProgramKind kind) {
  switch (kind) {
    case ProgramKind::Memory:
      return {"a, d", ""};
    case ProgramKind::Bus:
      return {"a, d, l, m, p", "LMP"};
    case ProgramKind::Cpu:
    default:
      return {"a, l", "L"};
  }
}

const char* const kCommonTail =
    "Option letters count in any case; other words are ignored. Without a, the\n"
    "program opens its window (on Linux: the terminal UI on a terminal, otherwise\n"
    "plain mode, which reads command numbers from standard input: 11 runs the tests,\n"
    "9 exits) and shows progress on standard error in plain mode.\n"
    "Exit status: 0 success, 1 failure, 2 nothing measured (plain mode given neither\n"
    "a nor commands), 130 interrupted (Ctrl-C).\n";

// Standard output is preferred even when there is a display; the caption is seen only in the box.
void Show(const std::string& text, const char* caption) {
  // A box needs a display (Windows installs its own before this runs).
  if (plat::StandardOutputAvailable() || !CurrentDisplay()) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
  } else {
    ShowMessageBox(text.c_str(), caption, kMbOk);
  }
}

}  // namespace

// There is no default case, so a new ProgramKind without its own case gets an empty help text,
// while WordsOf would treat it as Cpu.
std::string HelpText(ProgramKind kind) {
  const std::string name = measure::ProgramFileName();
  std::string text;
  switch (kind) {
    case ProgramKind::Memory:
      text = measure::UsageLine("[a] [d]") +
             "Measures serial and random reading and writing speeds of caches and RAM,\n"
             "on one and two threads, over data sizes from 6 KB to 96 MB. A run takes\n"
             "about 1.5 to 4.5 minutes: the two-thread read/write tests have both threads\n"
             "write one array, and how much that slows them changes from run to run.\n"
             "  a        run the tests once, append the results and exit\n"
             "  d        add the runtime tables to the results file\n"
             "Example: " +
             name +
             " a d\n"
             "Results are appended to Vimbrel.txt in the current directory.\n" +
             measure::kInfoRequestsHelp + kCommonTail;
      break;
    case ProgramKind::Bus:
      // l, m and p take a value, so their letters also stand in WordsOf as LMP. An option with a
      // value that is added here needs its letter there too, or its value can be reported as an
      // ignored switch.
      text = measure::UsageLine("[a] [d] [l FILE] [m MS] [p COUNT]") +
             "Measures the speed of reading data from caches and RAM at address\n"
             "increments from 32 words to 1, on one and two threads. A run takes about\n"
             "a minute with the defaults; m and p set its length (a m 5 p 1: seconds).\n"
             "  a        run the tests once, append the results and exit\n"
             "  d        add diagnostic tables to the results file\n"
             "  l FILE   results file (default Quindle.txt)\n"
             "  m MS     calibration target in milliseconds (default 50)\n"
             "  p COUNT  timed runs per measurement (default 10)\n"
             "Example: " +
             name +
             " a l run1.txt\n"
             "Results are appended to Quindle.txt in the current directory, or to FILE.\n" +
             measure::kInfoRequestsHelp + kCommonTail;
      break;
    case ProgramKind::Cpu:
      text = measure::UsageLine("[a] [l FILE]") +
             "Identifies the processor and measures register-add speeds (MFLOPS and\n"
             "MIPS) on one, two and four threads; a run takes about 12 seconds (twelve\n"
             "passes of a second each).\n"
             "  a        run once, append the results and exit\n"
             "  l FILE   results file (default CPUInfo.txt)\n"
             "Example: " +
             name +
             " a l cpu-run1.txt\n"
             "Results are appended to CPUInfo.txt in the current directory (or FILE)\n"
             "by a, or by Save Results (command 12).\n" +
             measure::kInfoRequestsHelp + kCommonTail;
      break;
  }
  return text;
}

// *status is set to 0 only when the result is true; on false it is left as the caller had it. Help
// is tested for before version.
bool AnswerInformationRequest(const ProgramDefinition& program, const char* commandLine, int* status) {
  const std::vector<std::string> tokens =
      SplitCommandLine(CutCommandLine(commandLine), static_cast<int>(kCommandLineSize));
  const measure::InfoRequest request = measure::FindInfoRequest(tokens);
  if (request == measure::InfoRequest::Help) {
    Show(HelpText(program.kind), "Help");
    *status = 0;
    return true;
  }
  if (request == measure::InfoRequest::Version) {
    // The program's own version text (the first line of its answer) keeps its words;
    // the program's name and the suite's version go round it.
    const std::string own = program.versionText ? program.versionText() : std::string("\n");
    // Without a line end, find returns npos, and min turns that into the text's size. Otherwise
    // lineEnd + 1 would wrap to 0 below and add the whole text a second time.
    const size_t lineEnd = std::min(own.find('\n'), own.size());
    std::string text = measure::VersionLine(own.substr(0, lineEnd)) + "\n";
    // The lone line end that stands in for a null versionText gives lineEnd 0 and size 1, so
    // nothing is added here.
    if (lineEnd + 1 < own.size()) text += own.substr(lineEnd + 1);
    Show(text, "Version");
    *status = 0;
    return true;
  }
  const ProgramWords words = WordsOf(program.kind);
  // The request above is looked for in all the tokens, but warnings cover only the first
  // maxTokens.
  const size_t kept = std::min(tokens.size(), static_cast<size_t>(program.maxTokens));
  for (size_t i = 0; i < kept; ++i) {
    // The token after a value option is its value, whatever it looks like, so it gets no warning.
    // Only the first letter of the token before counts, in either case. strchr also finds the
    // terminating zero, so the last test keeps the answer false for a program with no value
    // letters.
    const bool isValue = i > 0 &&
                         std::strchr(words.valueLetters, std::toupper(static_cast<unsigned char>(tokens[i - 1][0]))) &&
                         words.valueLetters[0];
    if (isValue || !measure::LooksLikeSwitch(tokens[i])) continue;
    // The warning repeats a token the user typed, so it is passed as an argument: a percent sign
    // in it is printed, not read as a format.
    std::fprintf(stderr, "%s\n", measure::IgnoredSwitchWarning(tokens[i], words.letters).c_str());
  }
  std::fflush(stderr);
  return false;
}

}  // namespace shell
