// Where the tool writes: standard output, or a file that is replaced whole. A file is
// written as a new file beside it and renamed into its place once complete, so that a
// failed write leaves the old file as it was; results files are never written over.
#pragma once

#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace report {

// Notes whether standard output is open, then makes sure descriptors 0 to 2 are, so that
// no file opened later takes their place. Called first thing.
void NoteStandardStreams();

// Why an output must not go to path, or empty when it may: it is one of the inputs, or
// an existing file that holds a results record, or a folder. Files are compared by
// identity (the same file under another name or through a link counts), not by name.
std::string RefusedOutput(const std::string& path, const std::vector<std::string>& inputs);

// Whether two output paths name the same file (or both standard output).
bool SameOutput(const std::string& a, const std::string& b);

// A stream buffer over a C file that keeps the first error of a write.
class FileBuffer : public std::streambuf {
 public:
  explicit FileBuffer(FILE* file = nullptr) : file_(file) {}
  void Reset(FILE* file) {
    file_ = file;
    error_ = 0;
  }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  FILE* file_;
  int error_ = 0;
};

class OutputFile {
 public:
  OutputFile() : stream_(&buffer_) {}
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // A file not committed is removed; the file it was to replace stays as it was.
  ~OutputFile();

  // path "-" is standard output. False with *error (the reason) when it cannot be written.
  bool Open(const std::string& path, std::string* error);
  std::ostream& stream() { return stream_; }
  // Flushes and, for a file, puts it in place. False with *error when any write failed.
  bool Commit(std::string* error);

 private:
  FileBuffer buffer_;
  std::ostream stream_;
  FILE* file_ = nullptr;
  bool standardOutput_ = false;
  std::string temporary_, target_;
};

}  // namespace report
