// The least work a reader of results files must do: read every byte, split the text
// into lines (LF, CRLF or CR) and convert every word that is a number. bench.sh runs it
// beside benchreport on the same inputs as the bound that the reader's speed is held
// against. Usage: line_bound PATH... (files, or folders read with their subfolders).
// Prints the bytes, lines and numbers seen and the sum of the numbers, so that none of
// the work can be left out by the compiler.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

struct Totals {
  unsigned long long bytes = 0, lines = 0, numbers = 0;
  double sum = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A word is a number when strtod takes it whole.
void ParseLine(const char* b, const char* e, Totals* t) {
  ++t->lines;
  char word[64];
  while (b < e) {
    while (b < e && IsBlank(*b)) ++b;
    const char* w = b;
    while (b < e && !IsBlank(*b)) ++b;
    const size_t n = static_cast<size_t>(b - w);
    if (n == 0 || n >= sizeof word) continue;
    const char c = *w;
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.')) continue;
    std::memcpy(word, w, n);
    word[n] = 0;
    char* end = nullptr;
    const double v = std::strtod(word, &end);
    if (end == word + n) {
      ++t->numbers;
      t->sum += v;
    }
  }
}

void ReadFile(const std::filesystem::path& path, Totals* t) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    std::perror(path.c_str());
    return;
  }
  std::vector<char> buffer(1 << 16);
  std::vector<char> carry;  // the start of a line that goes on in the next block
  size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) {
    t->bytes += got;
    const char* p = buffer.data();
    const char* end = p + got;
    while (p < end) {
      const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      if (!nl) {
        carry.insert(carry.end(), p, end);
        break;
      }
      const char* stop = nl > p && nl[-1] == '\r' ? nl - 1 : nl;
      if (carry.empty()) {
        ParseLine(p, stop, t);
      } else {
        carry.insert(carry.end(), p, stop);
        ParseLine(carry.data(), carry.data() + carry.size(), t);
        carry.clear();
      }
      p = nl + 1;
    }
  }
  if (!carry.empty()) ParseLine(carry.data(), carry.data() + carry.size(), t);
  std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  Totals t;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    if (!fs::is_directory(argv[i], ec)) {
      ReadFile(argv[i], &t);
      continue;
    }
    for (fs::recursive_directory_iterator it(argv[i], ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file(ec)) ReadFile(it->path(), &t);
  }
  std::printf("%llu bytes, %llu lines, %llu numbers, sum %.6g\n", t.bytes, t.lines, t.numbers, t.sum);
  return 0;
}
