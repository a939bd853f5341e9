#include "report/tool/text_sink.h"

#include <cmath>
#include <cstdio>

namespace report {

void AppendNumber(std::string* out, double v, int significantDigits) {
  char text[40];
  if (!std::isfinite(v)) {
    // The spellings of infinity and NaN differ between C libraries: printf's are the ones
    // these outputs have always had.
    int n = std::snprintf(text, sizeof text, "%.*g", significantDigits, v);
    if (n > 0) out->append(text, static_cast<size_t>(n));
    return;
  }
  // to_chars in general form with a precision is printf's %g, digit for digit, without
  // its locale and format parsing.
  auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, significantDigits).ptr;
  out->append(text, static_cast<size_t>(end - text));
}

std::string Number(double v, int significantDigits) {
  std::string text;
  AppendNumber(&text, v, significantDigits);
  return text;
}

}  // namespace report
