#include "report/tool/text_sink.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace report {

namespace {

// The powers of ten that a whole number of up to 17 digits stays below.
const double kTens[] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                        1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};

// v in printf's "%.*g" form from its shortest decimal digits that read back as v, when
// these are at most significantDigits long (else null). Up to 15 significant digits the
// exact value rounded to that many digits is those digits: a normal v lies within half a
// unit of its last binary place of them, far less than half a unit of the 15th decimal
// place. (A subnormal has fewer binary places: its shortest digits can be far off.)
char* ShortestAsG(char* at, double v, int significantDigits) {
  char sci[32];  // "-d.ddddde-XXX"
  char* end = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific).ptr;
  const char* p = sci;
  const bool negative = *p == '-';
  if (negative) ++p;
  char digits[20];
  int n = 0;
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.') digits[n++] = *p;
  if (n > significantDigits || p == end) return nullptr;
  ++p;  // past 'e'
  const bool negativeExponent = *p == '-';
  ++p;
  int exponent = 0;
  for (; p < end; ++p) exponent = exponent * 10 + (*p - '0');
  if (negativeExponent) exponent = -exponent;
  if (negative) *at++ = '-';
  if (exponent >= -4 && exponent < significantDigits) {
    if (exponent < 0) {  // 0.000ddd
      *at++ = '0';
      *at++ = '.';
      for (int k = -1; k > exponent; --k) *at++ = '0';
      std::memcpy(at, digits, static_cast<size_t>(n));
      return at + n;
    }
    // ddd.ddd, or ddd000 where the digits end before the point
    const int whole = exponent + 1;
    if (n <= whole) {
      std::memcpy(at, digits, static_cast<size_t>(n));
      at += n;
      for (int k = n; k < whole; ++k) *at++ = '0';
      return at;
    }
    std::memcpy(at, digits, static_cast<size_t>(whole));
    at += whole;
    *at++ = '.';
    std::memcpy(at, digits + whole, static_cast<size_t>(n - whole));
    return at + (n - whole);
  }
  // d.ddde+XX: at least two digits of exponent, as printf writes them
  *at++ = digits[0];
  if (n > 1) {
    *at++ = '.';
    std::memcpy(at, digits + 1, static_cast<size_t>(n - 1));
    at += n - 1;
  }
  *at++ = 'e';
  *at++ = negativeExponent ? '-' : '+';
  int e = negativeExponent ? -exponent : exponent;
  if (e >= 100) *at++ = static_cast<char>('0' + e / 100);
  *at++ = static_cast<char>('0' + e / 10 % 10);
  *at++ = static_cast<char>('0' + e % 10);
  return at;
}

}  // namespace

char* NumberChars(char* at, double v, int significantDigits) {
  if (!std::isfinite(v)) {
    // The spellings of infinity and NaN differ between C libraries: printf's are the ones
    // these outputs have always had.
    int n = std::snprintf(at, kNumberRoom, "%.*g", significantDigits, v);
    return at + (n > 0 ? n : 0);
  }
  // Most figures are whole numbers below 10 to the number of digits: printf writes
  // those as integers (and negative zero as "-0").
  if (significantDigits >= 1 && significantDigits <= 17 && std::fabs(v) < kTens[significantDigits] &&
      v == std::trunc(v)) {
    if (v == 0 && std::signbit(v)) *at++ = '-';
    return std::to_chars(at, at + kNumberRoom, static_cast<int64_t>(v)).ptr;
  }
  if (significantDigits >= 1 && significantDigits <= 15 && std::fabs(v) >= std::numeric_limits<double>::min())
    if (char* end = ShortestAsG(at, v, significantDigits)) return end;
  // to_chars in general form with a precision is printf's %g, digit for digit, without
  // its locale and format parsing.
  return std::to_chars(at, at + kNumberRoom, v, std::chars_format::general, significantDigits).ptr;
}

void AppendNumber(std::string* out, double v, int significantDigits) {
  char text[kNumberRoom];
  out->append(text, static_cast<size_t>(NumberChars(text, v, significantDigits) - text));
}

std::string Number(double v, int significantDigits) {
  std::string text;
  AppendNumber(&text, v, significantDigits);
  return text;
}

}  // namespace report
