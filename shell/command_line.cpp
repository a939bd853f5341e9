/*
 * Turns a raw command line into upper-cased tokens whose options are read by index, while a second
 * list of tokens as typed, shared within this file, lets a value get its original case back.
 * KeepTypedTokens has to run before TypedValue or FileNameValue can return typed text; until then
 * both give the token passed in.
 */
#include "shell/command_line.h"

#include <cstring>

#include "platform/platform.h"

namespace shell {

namespace {
std::vector<std::string> typedTokens;

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}
}  // namespace

std::string CutCommandLine(const char* commandLine) {
  std::string line;
  if (!commandLine) return line;
  size_t length = std::strlen(commandLine);
  if (length > kCommandLineSize - 1) length = kCommandLineSize - 1;
  line.assign(commandLine, length);
  return line;
}

std::string PrepareCommandLine(const char* commandLine) {
  std::string line = CutCommandLine(commandLine);
  for (char& c : line)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return line;
}

std::vector<std::string> SplitCommandLine(const std::string& line, int maxTokens) {
  std::vector<std::string> tokens;
  size_t pos = 0;
  while (static_cast<int>(tokens.size()) < maxTokens) {
    pos = line.find_first_not_of(" ,", pos);
    if (pos == std::string::npos) break;
    size_t end = line.find_first_of(" ,", pos);
    if (end == std::string::npos) end = line.size();
    size_t length = end - pos;
    // Only the stored token is shortened; pos still moves to the real end, so a 300-character
    // token yields its first 255 characters and the other 45 do not become a token of their own.
    if (length > kTokenSize - 1) length = kTokenSize - 1;
    tokens.push_back(line.substr(pos, length));
    pos = end;
  }
  return tokens;
}

const char* OptionValue(const std::vector<std::string>& tokens, size_t index) {
  return index + 1 < tokens.size() ? tokens[index + 1].c_str() : nullptr;
}

void KeepTypedTokens(const std::vector<std::string>& typed) { typedTokens = typed; }

const char* FileNameValue(const std::vector<std::string>& tokens, size_t index) {
  if (index + 1 >= tokens.size()) return nullptr;
  // Where the case of a name matters, the name as typed (only when the kept tokens are
  // these tokens as typed: tests hand tokens directly).
  if (plat::FileNamesKeepCase()) return TypedValue(tokens, index);
  return tokens[index + 1].c_str();
}

const char* TypedValue(const std::vector<std::string>& tokens, size_t index) {
  if (index + 1 >= tokens.size()) return nullptr;
  // With tokens {F, NEW.TXT} and kept {f, old.txt} the counts agree but the text does not, so
  // NEW.TXT comes back. A match returns a pointer into typedTokens, which the next KeepTypedTokens
  // call can invalidate.
  if (typedTokens.size() == tokens.size() && Upper(typedTokens[index + 1]) == tokens[index + 1])
    return typedTokens[index + 1].c_str();
  return tokens[index + 1].c_str();
}

void ApplyOptions(const std::vector<std::string>& tokens,
                  void (*option)(const std::vector<std::string>& tokens, size_t index), int* autoRun) {
  *autoRun = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i][0] == 'A') *autoRun = 1;
    if (option) option(tokens, i);
  }
}

}  // namespace shell
