/*
 * Finds help and version requests among command-line tokens and words the warning for ignored
 * switches. Tokens are compared in lower case and the first match wins, so --version --help gives
 * Version.
 */
#include "measure/command_help.h"

#include <cctype>

namespace measure {

namespace {

std::string Lower(const std::string& text) {
  std::string out = text;
  // The cast matters: std::tolower is undefined for negative values, which a plain char beyond
  // ASCII can have.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

const char kInfoRequestsHelp[] = "  --help, -h, /?  show this text;  --version  show the version and build\n";

InfoRequest FindInfoRequest(const std::vector<std::string>& tokens) {
  for (const std::string& token : tokens) {
    std::string word = Lower(token);
    if (word == "--help" || word == "-h" || word == "/?") return InfoRequest::Help;
    if (word == "--version") return InfoRequest::Version;
  }
  return InfoRequest::None;
}

bool LooksLikeSwitch(const std::string& token) { return !token.empty() && (token[0] == '-' || token[0] == '/'); }

std::string IgnoredSwitchWarning(const std::string& token, const char* letters) {
  std::string text = "ignoring '" + token + "': ";
  // Null and an empty list both mean a program without options.
  if (letters && letters[0])
    text += std::string("options are the letters ") + letters;
  else
    text += "this program takes no options";
  return text;
}

}  // namespace measure
