// Where the tool writes: standard output, or a file that is replaced whole. A file is
// written as a new file beside it and renamed into its place once complete, so that a
// failed write leaves the old file as it was; results files are never written over.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace report {

// Notes whether standard output is open, then makes sure descriptors 0 to 2 are, so that
// no file opened later takes their place. Called first thing.
void NoteStandardStreams();

// The file an output path will be written as: absolute, its folder's links resolved and,
// where it names a link, the file the link leads to, whether or not that exists yet (a
// link is kept and its target written). "-" stays "-".
std::string OutputTarget(const std::string& path);

// Why an output must not go to path, or empty when it may: it is one of the inputs, or
// an existing file that holds a results record, or a folder. Files are compared by
// identity (the same file under another name or through a link counts), not by name.
std::string RefusedOutput(const std::string& path, const std::vector<std::string>& inputs);

// Whether two output paths name the same file (or both standard output), compared as
// the files they will be (OutputTarget), so that a link to a file not yet written
// counts as that file.
bool SameOutput(const std::string& a, const std::string& b);

// Why the caller cannot write the output at path, or empty when it can: its file is
// write-protected (mode 0444 for anyone but root, as a shell redirection would find) or
// its folder does not exist or cannot be written. Asked for every output before any is
// written; the message is the system's ("Permission denied").
std::string UnwritableOutput(const std::string& path);

// A stream buffer over a C file that gathers what is written in a buffer of its own,
// hands it to the file in large pieces and keeps the first error of a write.
class FileBuffer : public std::streambuf {
 public:
  explicit FileBuffer(FILE* file = nullptr) : buffer_(kSize) { Reset(file); }
  // behindFrom: for a file this buffer writes from its start, the size past which its
  // parts go to the disk and out of the system's cache, window bytes at a time, as the
  // writing goes on (-1: never).
  void Reset(FILE* file, int64_t behindFrom = -1, int64_t window = kWindow) {
    file_ = file;
    error_ = 0;
    written_ = 0;
    nextWindow_ = behindFrom;
    window_ = window;
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }
  // An output up to this size stays in the system's cache as any file does; past it,
  // pieces of kWindow bytes are written behind.
  static const int64_t kCached = int64_t{1} << 30, kWindow = int64_t{32} << 20;
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  static const size_t kSize = 1 << 16;
  bool Drain();  // the gathered text to the file
  bool Put(const char* s, size_t n);
  std::vector<char> buffer_;
  FILE* file_ = nullptr;
  int error_ = 0;
  int64_t written_ = 0;
  int64_t nextWindow_ = -1, window_ = kWindow;  // the next window to write behind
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
  bool OpenTemporary(const std::string& folder, const std::string& base, std::string* error);
  bool LinkIntoPlace(std::string* error);
  FileBuffer buffer_;
  std::ostream stream_;
  FILE* file_ = nullptr;
  bool standardOutput_ = false;
  bool unnamed_ = false;  // not yet in the folder (O_TMPFILE)
  std::string temporary_, target_;
};

}  // namespace report
