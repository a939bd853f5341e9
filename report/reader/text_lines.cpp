#include "report/reader/text_lines.h"

#include <charconv>
#include <cstring>

namespace report {

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  lines.reserve(text.size() / 32 + 1);
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    // The next line end, "\n" or a lone "\r" (the "\r" of "\r\n" is left off the line).
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', (nl ? nl : end) - p));
    if (cr && cr + 1 != nl) {
      lines.emplace_back(p, cr - p);
      p = cr + 1;
      continue;
    }
    if (!nl) {
      lines.emplace_back(p, (cr ? cr : end) - p);
      break;
    }
    lines.emplace_back(p, (cr ? cr : nl) - p);
    p = nl + 1;
  }
  return lines;
}

std::string_view TrimLeft(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && (s[b] == ' ' || s[b] == '\t')) ++b;
  return s.substr(b);
}

std::string_view Trim(std::string_view s) {
  s = TrimLeft(s);
  size_t e = s.size();
  while (e > 0 && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(0, e);
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<std::string_view> Tokens(std::string_view s) {
  std::vector<std::string_view> out;
  out.reserve(16);  // a table row's figures, without growing step by step
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t b = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > b) out.push_back(s.substr(b, i - b));
  }
  return out;
}

bool ToInt(std::string_view s, int64_t* value) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), *value);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ToDouble(std::string_view s, double* value) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), *value);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ToHex32(std::string_view s, uint32_t* value) {
  if (s.empty() || s.size() > 8) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), *value, 16);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool HasBinaryBytes(std::string_view s) {
  for (unsigned char c : s)
    if (c < 32 && c != '\t') return true;
  return false;
}

}  // namespace report
