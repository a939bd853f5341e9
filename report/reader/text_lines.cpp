#include "report/reader/text_lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace report {

void LineSplitter::Keep(const char* b, const char* e) {
  const size_t n = static_cast<size_t>(e - b);
  if (partial_.size() < kLongestLine) partial_.append(b, std::min(n, kLongestLine - partial_.size()));
  partialSize_ += n;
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

namespace {

// A number token: 0 not a number, 1 a finite number, -1 a number that is not finite.
int ParseDouble(std::string_view s, double* value) {
  if (s.empty()) return 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), *value);
  if (r.ptr != s.data() + s.size()) return 0;
  if (r.ec == std::errc::result_out_of_range) return -1;
  if (r.ec != std::errc()) return 0;
  return std::isfinite(*value) ? 1 : -1;
}

}  // namespace

bool ToDouble(std::string_view s, double* value) { return ParseDouble(s, value) == 1; }

std::string Fields::FaultText() const {
  std::string text = "figure " + std::to_string(values.size() + 1) + " (\"" + std::string(Trim(faultText)) + "\") ";
  return text + (fault == FieldFault::Cut         ? "is cut short"
                 : fault == FieldFault::NotFinite ? "is not a finite number"
                                                  : "is not a number");
}

Fields FixedFields(std::string_view text, size_t width, size_t firstWidth) {
  Fields out;
  out.values.reserve(8);  // the widest table row
  FixedFields(text, width, firstWidth, &out);
  return out;
}

void FixedFields(std::string_view text, size_t width, size_t firstWidth, Fields* into) {
  Fields& out = *into;
  out.values.clear();
  out.fault = FieldFault::None;
  out.faultText = std::string_view();
  size_t i = 0;
  while (i < text.size()) {
    const size_t b = i;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i == text.size()) break;  // blanks at the end of the row
    const size_t digits = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    double v = 0;
    const int number = ParseDouble(text.substr(digits, i - digits), &v);
    out.faultText = text.substr(b, i - b);
    if (number == 0) {
      out.fault = FieldFault::NotNumber;
      return;
    }
    if (number < 0) {
      out.fault = FieldFault::NotFinite;
      return;
    }
    if (i - b < (out.values.empty() ? firstWidth : width)) {
      out.fault = FieldFault::Cut;
      return;
    }
    out.values.push_back(v);
  }
  out.faultText = std::string_view();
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
