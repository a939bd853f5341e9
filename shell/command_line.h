// The windowed programs' command line: upper-cased, cut to its buffer, split into a
// limited number of tokens, and read option by option from each token's first letter.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace shell {

// The command-line buffer holds 1,023 characters and a terminating zero; each token
// slot 255 characters and a terminating zero. Longer command lines and tokens are cut
// to these sizes rather than refused, so an over-long file name still reaches the
// program, shortened, and the options before it keep working.
const size_t kCommandLineSize = 1024;
const size_t kTokenSize = 256;

// The command line cut to kCommandLineSize - 1 characters, as typed. A null command
// line is an empty one.
std::string CutCommandLine(const char* commandLine);
// The same, upper-cased (ASCII letters only, as in the C locale).
std::string PrepareCommandLine(const char* commandLine);

// Tokens separated by blanks and commas (runs of separators count as one, empty tokens
// do not exist), at most maxTokens of them (further tokens are ignored), each cut to
// kTokenSize - 1 characters.
std::vector<std::string> SplitCommandLine(const std::string& line, int maxTokens);

// The value of the option in tokens[index]: the next token, or null when there is none.
const char* OptionValue(const std::vector<std::string>& tokens, size_t index);

// The tokens of the command line as typed (the same split as the upper-cased ones),
// kept by the shell so that a file name can keep its case where names have one.
void KeepTypedTokens(const std::vector<std::string>& typed);
// The value of the option in tokens[index] for a file name: on Linux the next token as
// it was typed, on Windows (whose names ignore case) as OptionValue gives it.
const char* FileNameValue(const std::vector<std::string>& tokens, size_t index);

// The value of the option in tokens[index] as it was typed, for messages that name it
// (on both platforms); null when there is none.
const char* TypedValue(const std::vector<std::string>& tokens, size_t index);

// Clears *autoRun (the auto-run option), then visits every token in order: one starting
// with 'A' sets *autoRun, and every token (value tokens and A tokens included) is handed
// to option(tokens, index) when option is given, after *autoRun has seen it.
void ApplyOptions(const std::vector<std::string>& tokens,
                  void (*option)(const std::vector<std::string>& tokens, size_t index), int* autoRun);

}  // namespace shell
