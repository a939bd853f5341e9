// Command-line words that every program understands beside its own option letters:
// help and version requests, and switches of other programs' style ("--auto", "/x"),
// which are ignored with a warning.
#pragma once

#include <string>
#include <vector>

namespace measure {

enum class InfoRequest { None, Help, Version };

// The first of "--help", "-h", "/?" (help) or "--version" among the tokens, in any case.
InfoRequest FindInfoRequest(const std::vector<std::string>& tokens);

// A token that begins with '-' or '/': not an option letter, so it is ignored.
bool LooksLikeSwitch(const std::string& token);

// "ignoring '--auto': options are the letters a, d, l, m, p"; letters is the program's
// own list ("a, d, l, m, p"), or empty for a program without options.
std::string IgnoredSwitchWarning(const std::string& token, const char* letters);

// The line of every program's usage text that lists the help and version requests.
extern const char kInfoRequestsHelp[];

}  // namespace measure
