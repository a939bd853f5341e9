// Reads pairs of samples and prints what the statistics make of them, for a script that
// checks them against an independent implementation. Each input line is one of
//   x1 x2 ... | y1 y2 ...   ->  u p exact shift low high ratio ratioLow ratioHigh
//   smallest n m            ->  the smallest p of n against m runs
// with numbers printed to full precision ("nan" where there is none).
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "report/tool/statistics.h"

namespace {

std::vector<double> Numbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> v;
  for (double d; in >> d;) v.push_back(d);
  return v;
}

void Print(double v) { std::printf(" %.17g", v); }

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.rfind("smallest ", 0) == 0) {
      std::istringstream in(line.substr(9));
      int n = 0, m = 0;
      in >> n >> m;
      std::printf("%.17g\n", report::SmallestP(n, m));
      continue;
    }
    const size_t bar = line.find('|');
    if (bar == std::string::npos) {
      std::fprintf(stderr, "not a pair of samples: %s\n", line.c_str());
      return 2;
    }
    const std::vector<double> x = Numbers(line.substr(0, bar)), y = Numbers(line.substr(bar + 1));
    const report::RankTest t = report::MannWhitney(x, y);
    const report::Shift s = report::HodgesLehmann(x, y), r = report::RatioInterval(x, y);
    std::printf("%.17g %.17g %d", t.u, t.p, t.exact ? 1 : 0);
    for (double v : {s.estimate, s.low, s.high, r.estimate, r.low, r.high}) Print(v);
    std::printf("\n");
  }
  return 0;
}
