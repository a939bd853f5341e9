#include "report/reader/text_lines.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

namespace report {

void LineSplitter::Keep(const char* b, const char* e) {
  const size_t n = static_cast<size_t>(e - b);
  if (partial_.size() < kLongestLine) partial_.append(b, std::min(n, kLongestLine - partial_.size()));
  // Counts the bytes not stored too, since Complete and Finish tell an overlong line by this size.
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
  // "12a" stops at the "a" and gives false, though *value may already hold 12.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

namespace {

// Powers of ten that a double holds exactly.
const double kExactTens[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The numbers the programs write ("-12.5", "508", "0.000123"): a sign, digits and at
// most one point with digits on both sides. With fewer than 2^53 as the digits' integer
// and at most 22 digits after the point, the quotient of two exact doubles is one
// correctly rounded division, the value from_chars gives. Where double arithmetic runs
// in a wider format (x87), that division would be rounded twice: those builds take
// from_chars for numbers with a point. Reads from p up to a blank, a tab or e; returns
// where the number ends, or nullptr when the text there is not of that plain shape.
const char* PlainNumber(const char* p, const char* e, double* value) {
  const bool negative = p < e && *p == '-';
  p += negative;
  const char* const digits = p;
  uint64_t m = 0;  // wraps beyond 19 digits, which are refused below
  while (p < e && static_cast<unsigned>(*p - '0') < 10) m = m * 10 + static_cast<unsigned>(*p++ - '0');
  if (p == digits) return nullptr;
  size_t count = static_cast<size_t>(p - digits), fraction = 0;
  if (p < e && *p == '.') {
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0
    return nullptr;
#else
    const char* const f = ++p;
    while (p < e && static_cast<unsigned>(*p - '0') < 10) m = m * 10 + static_cast<unsigned>(*p++ - '0');
    fraction = static_cast<size_t>(p - f);
    if (fraction == 0) return nullptr;
    count += fraction;
#endif
  }
  if ((p < e && *p != ' ' && *p != '\t') || count > 19 || m >= (uint64_t{1} << 53) || fraction > 22) return nullptr;
  const double v = fraction ? static_cast<double>(m) / kExactTens[fraction] : static_cast<double>(m);
  *value = negative ? -v : v;
  return p;
}

// A number token: 0 not a number, 1 a finite number, -1 a number that is not finite.
int ParseDouble(const char* b, const char* e, double* value) {
  if (b == e) return 0;
  if (PlainNumber(b, e, value) == e) return 1;
  auto r = std::from_chars(b, e, *value);
  if (r.ptr != e) return 0;
  if (r.ec == std::errc::result_out_of_range) return -1;
  if (r.ec != std::errc()) return 0;
  return std::isfinite(*value) ? 1 : -1;
}
int ParseDouble(std::string_view s, double* value) { return ParseDouble(s.data(), s.data() + s.size(), value); }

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
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* const b = p;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if (p == end) break;  // blanks at the end of the row
    double v = 0;
    int number = 1;
    if (const char* stop = PlainNumber(p, end, &v)) {
      p = stop;
    } else {
      const char* const digits = p;
      while (p < end && *p != ' ' && *p != '\t') ++p;
      number = ParseDouble(digits, p, &v);
    }
    if (number != 1 || static_cast<size_t>(p - b) < (out.values.empty() ? firstWidth : width)) {
      out.faultText = std::string_view(b, static_cast<size_t>(p - b));
      out.fault = number == 0 ? FieldFault::NotNumber : number < 0 ? FieldFault::NotFinite : FieldFault::Cut;
      return;
    }
    out.values.push_back(v);
  }
}

bool ToHex32(std::string_view s, uint32_t* value) {
  // Eight hex digits fill 32 bits, so no accepted length can overflow.
  if (s.empty() || s.size() > 8) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), *value, 16);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool HasBinaryBytes(std::string_view s) {
  // Unsigned, so that bytes from 128 up do not turn negative and count as control codes.
  for (unsigned char c : s)
    if (c < 32 && c != '\t') return true;
  return false;
}

}  // namespace report
