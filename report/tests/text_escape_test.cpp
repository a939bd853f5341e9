// The one escape of every text the tool prints on a terminal.
#include <gtest/gtest.h>

#include <string>

#include "report/tool/text_escape.h"

namespace report {
namespace {

TEST(TerminalText, WritesWhatWouldActOnATerminalAsEscapes) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"node-01 Xeon 2.5 GHz", "node-01 Xeon 2.5 GHz"},
      {"Z\xC3\xBCrich \xE6\xA9\x9F \xF0\x9F\x98\x80", "Z\xC3\xBCrich \xE6\xA9\x9F \xF0\x9F\x98\x80"},
      // OSC (a window title), clear screen, a colour, BEL, DEL, line ends and NUL.
      {"\x1b]0;owned\x07n1", "\\x1b]0;owned\\x07n1"},
      {"\x1b[2J\x1b[Hn2", "\\x1b[2J\\x1b[Hn2"},
      {"a\tb\r\nc\x7f", "a\\x09b\\x0d\\x0ac\\x7f"},
      {std::string("n\0x", 3), "n\\x00x"},
      // C1 controls as UTF-8 (CSI is U+009B) and as stray bytes.
      {"\xC2\x9B"
       "31m \xC2\x80 \xC2\x9F \xC2\xA0",
       "\\xc2\\x9b31m \\xc2\\x80 \\xc2\\x9f \xC2\xA0"},
      {"\x9b"
       "2J \xff",
       "\\x9b2J \\xff"},
      // Bytes outside well-formed UTF-8: overlong, a surrogate, a cut sequence.
      {"\xC0\xAF \xED\xA0\x80 \xE2\x80", "\\xc0\\xaf \\xed\\xa0\\x80 \\xe2\\x80"},
      // Line and paragraph separators, and the bidirectional embeddings, overrides and
      // isolates; their neighbours stay as they are.
      {"\xE2\x80\xA8 \xE2\x80\xA9", "\\u2028 \\u2029"},
      {"a\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x80\xAE"
       "b",
       "a\\u202a\\u202b\\u202c\\u202d\\u202eb"},
      {"txt.exe\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "txt.exe\\u2066\\u2067\\u2068\\u2069"},
      {"\xE2\x80\xA7 \xE2\x80\xAF \xE2\x81\xA5 \xE2\x81\xAA", "\xE2\x80\xA7 \xE2\x80\xAF \xE2\x81\xA5 \xE2\x81\xAA"},
  };
  for (const auto& c : cases) EXPECT_EQ(TerminalText(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace report
