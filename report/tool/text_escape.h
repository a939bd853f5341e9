// Text from the results files as it may be shown: on a terminal, where control codes
// would act, and in tables that line up by characters rather than bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace report {

// Length of the well-formed UTF-8 sequence that starts at s[i] (1 for ASCII), 0 when the
// byte there starts none (a stray continuation byte, an overlong or cut sequence).
size_t Utf8SequenceLength(std::string_view s, size_t i);
// The text with every control code (C0, DEL, C1) and every byte outside well-formed
// UTF-8 written as \xNN, and the line and paragraph separators (U+2028, U+2029) and the
// bidirectional controls (U+202A to U+202E, U+2066 to U+2069) as \uNNNN, so that nothing
// in the data can act on a terminal or reorder what it shows.
std::string TerminalText(std::string_view s);
// The text with every byte outside well-formed UTF-8 replaced by U+FFFD.
std::string ValidUtf8(std::string_view s);
// A CSV text cell, in UTF-8, its control codes written as \xNN (as TerminalText does),
// and quoted where it holds a separator or a quote. One that begins like a formula (=, +, -, @, or a tab or carriage
// return before one) gets a leading ' so that a spreadsheet shows it as text rather than running it.
std::string CsvField(std::string_view s);
// Characters (code points) of well-formed UTF-8 text; a stray byte counts as one.
size_t DisplayWidth(std::string_view s);

}  // namespace report
