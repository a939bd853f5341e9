#include "report/reader/timestamp.h"

namespace report {

namespace {

// The next word of text from *at (blanks before it passed over).
std::string_view Word(std::string_view text, size_t* at) {
  while (*at < text.size() && text[*at] == ' ') ++*at;
  size_t start = *at;
  while (*at < text.size() && text[*at] != ' ') ++*at;
  return text.substr(start, *at - start);
}

// A whole number of 1 to digits digits, or -1.
int Number(std::string_view w, size_t digits) {
  if (w.empty() || w.size() > digits) return -1;
  int n = 0;
  for (char c : w) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

std::string IsoTimestamp(std::string_view text) {
  static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  size_t at = 0;
  std::string_view weekday = Word(text, &at), month = Word(text, &at), day = Word(text, &at), time = Word(text, &at),
                   year = Word(text, &at);
  if (weekday.size() != 3 || month.size() != 3 || time.size() != 8 || !Word(text, &at).empty()) return "";
  // The month's text up to any zero byte in it, found in the table at a month's place.
  const size_t m = std::string_view(kMonths).find(month.substr(0, month.find('\0')));
  if (m == std::string_view::npos || m % 3) return "";
  const int mon = static_cast<int>(m) / 3 + 1, d = Number(day, 2), y = Number(year, 4);
  const int hh = Number(time.substr(0, 2), 2), mm = Number(time.substr(3, 2), 2), ss = Number(time.substr(6, 2), 2);
  if (time[2] != ':' || time[5] != ':' || d < 1 || d > 31 || y < 0 || hh < 0 || hh > 23 || mm < 0 || mm > 59 ||
      ss < 0 || ss > 60)
    return "";
  // Each field is in range by now: "YYYY-MM-DDThh:mm:ss", every field with its zeros.
  char iso[19];
  const auto put = [&iso](size_t from, int v, int digits) {
    for (int k = digits - 1; k >= 0; --k, v /= 10) iso[from + static_cast<size_t>(k)] = static_cast<char>('0' + v % 10);
  };
  put(0, y, 4);
  iso[4] = '-';
  put(5, mon, 2);
  iso[7] = '-';
  put(8, d, 2);
  iso[10] = 'T';
  put(11, hh, 2);
  iso[13] = ':';
  put(14, mm, 2);
  iso[16] = ':';
  put(17, ss, 2);
  return std::string(iso, sizeof iso);
}

}  // namespace report
