// Reading back, in tests, the text that the code under test wrote.
#pragma once

#include <cstdio>
#include <string>

namespace measure {

// Everything written to an open file so far (flushed first; the file is rewound).
inline std::string StreamText(FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  return text;
}

// A whole file, read in text mode so that Windows line ends read as "\n"; empty if the
// file cannot be opened.
inline std::string FileText(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return std::string();
  std::string text = StreamText(file);
  std::fclose(file);
  return text;
}

// A temporary file that collects what the code under test writes.
class Capture {
 public:
  Capture() : file_(std::tmpfile()) {}
  ~Capture() {
    if (file_) std::fclose(file_);
  }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  FILE* file() const { return file_; }
  std::string Text() const { return StreamText(file_); }

 private:
  FILE* file_;
};

}  // namespace measure
