// Small text helpers of the reader: lines of a file (LF or CRLF), trimming, tokens and
// numbers, all on views into the file's buffer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace report {

// The lines of a text, without their line ends ("\n" or "\r\n"; a lone "\r" ends a line
// too). A last line without a line end is kept.
std::vector<std::string_view> SplitLines(std::string_view text);

std::string_view Trim(std::string_view s);
std::string_view TrimLeft(std::string_view s);
bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
// Words separated by blanks and tabs.
std::vector<std::string_view> Tokens(std::string_view s);
// Whole-token conversions; false when the token is not a number of that kind.
bool ToInt(std::string_view s, int64_t* value);
bool ToDouble(std::string_view s, double* value);
bool ToHex32(std::string_view s, uint32_t* value);
// True when the line holds bytes no results file has (NUL and other control codes).
bool HasBinaryBytes(std::string_view s);

}  // namespace report
