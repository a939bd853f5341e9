// Reading back, in tests, the text that the code under test wrote.
#pragma once

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#endif

namespace measure {

// A new, empty temporary file open for reading and writing, removed when it is closed.
// On Windows the C runtime's tmpfile() is not used: its name can be taken by another
// process between being chosen and being opened (the tests run side by side), and it
// then returns a null file that the first write crashes on. Here the name holds the
// process id and a count, and the file is made only if it does not exist yet. A test
// that cannot have a temporary file stops with a message.
inline FILE* NewTempFile() {
#ifdef _WIN32
  static std::atomic<unsigned> count(0);
  const char* folder = std::getenv("TEMP");
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char path[1024];
    std::snprintf(path, sizeof path, "%s\\capture-%d-%u.tmp", folder ? folder : ".", _getpid(), count++);
    int fd = _open(path, _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) continue;
    if (FILE* file = _fdopen(fd, "w+b")) return file;
    _close(fd);
  }
#else
  if (FILE* file = std::tmpfile()) return file;
#endif
  std::fprintf(stderr, "cannot create a temporary file for the test\n");
  std::abort();
}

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
  Capture() : file_(NewTempFile()) {}
  ~Capture() { std::fclose(file_); }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  FILE* file() const { return file_; }
  std::string Text() const { return StreamText(file_); }

 private:
  FILE* file_;
};

}  // namespace measure
