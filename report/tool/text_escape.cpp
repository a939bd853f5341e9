#include "report/tool/text_escape.h"

#include <cstdio>

namespace report {

// i must be below s.size(), as s[i] is read at once.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  size_t n;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) low = 0xA0;   // no overlong forms
    if (c == 0xED) high = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as malformed.
  if (s.size() - i < n) return 0;
  for (size_t k = 1; k < n; ++k) {
    const unsigned char b = static_cast<unsigned char>(s[i + k]);
    if (k == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) return 0;
  }
  return n;
}

namespace {

// The code point of a three-byte sequence that starts at s[i] (well-formed, see above).
unsigned ThreeByteCodePoint(std::string_view s, size_t i) {
  return (static_cast<unsigned char>(s[i]) & 0x0Fu) << 12 | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6 |
         (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
}

// Characters that act on a terminal without being control codes: the line and paragraph
// separators and the bidirectional embeddings, overrides and isolates, which reorder the
// text shown after them.
bool Invisible(unsigned cp) {
  return cp == 0x2028 || cp == 0x2029 || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

void AppendByteEscapes(std::string* out, std::string_view bytes) {
  for (char b : bytes) {
    char esc[8];
    std::snprintf(esc, sizeof esc, "\\x%02x", static_cast<unsigned char>(b));
    *out += esc;
  }
}

}  // namespace

std::string TerminalText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = Utf8SequenceLength(s, i);
    // C1 controls are U+0080 to U+009F: C2 80 to C2 9F in UTF-8.
    const bool control = c < 0x20 || c == 0x7F || (n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0);
    if (n == 0 || control) {
      AppendByteEscapes(&out, s.substr(i, n ? n : 1));
      i += n ? n : 1;
    } else if (n == 3 && Invisible(ThreeByteCodePoint(s, i))) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", ThreeByteCodePoint(s, i));
      out += esc;
      i += n;
    } else {
      out.append(s, i, n);
      i += n;
    }
  }
  return out;
}

std::string ValidUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t n = Utf8SequenceLength(s, i);
    if (n) {
      out.append(s, i, n);
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

// Counts code points, and a malformed byte as one.
size_t DisplayWidth(std::string_view s) {
  size_t width = 0;
  for (size_t i = 0; i < s.size(); ++width) {
    size_t n = Utf8SequenceLength(s, i);
    i += n ? n : 1;
  }
  return width;
}

std::string CsvField(std::string_view s) {
  std::string text;
  text.reserve(s.size() + 2);
  if (!s.empty() && (s[0] == '=' || s[0] == '+' || s[0] == '-' || s[0] == '@' || s[0] == '\t' || s[0] == '\r'))
    text = "'";
  // Control codes are written as \xNN, as on the terminal, so that a cell holds no line
  // end and no code that a terminal or a spreadsheet would act on; bytes outside
  // well-formed UTF-8 become U+FFFD.
  bool quote = false;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7F) {
      quote = quote || c == ',' || c == '"';
      text += static_cast<char>(c);
      ++i;
      continue;
    }
    const size_t n = Utf8SequenceLength(s, i);
    const bool control = c < 0x20 || c == 0x7F || (n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0);
    if (n == 0) {
      text += "\xEF\xBF\xBD";
      ++i;
    } else if (control) {
      for (size_t k = 0; k < n; ++k) {
        char esc[8];
        std::snprintf(esc, sizeof esc, "\\x%02x", static_cast<unsigned char>(s[i + k]));
        text += esc;
      }
      i += n;
    } else {
      text.append(s, i, n);
      i += n;
    }
  }
  if (!quote) return text;
  std::string q = "\"";
  for (char c : text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

}  // namespace report
