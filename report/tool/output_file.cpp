/*
 * Writes output through a stream whose buffer keeps the first write error, so that success is
 * decided once, at the end. Open takes one of three routes: standard output, a device or pipe
 * written directly, or a temporary file beside the target. Commit flushes and checks, closes
 * whatever is not standard output, and moves a temporary file onto its target. The destructor
 * removes a temporary file whose name is still recorded. NoteStandardStreams has to run before
 * Open, which reads the flag it sets. RefusedOutput and SameOutput only look at paths and files
 * and change nothing.
 */
#include "report/tool/output_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/platform.h"
#include "report/reader/reader.h"

namespace report {

namespace fs = std::filesystem;

namespace {

// Kept because descriptor 1 may later be open only through OpenStandardDescriptors, which Open
// could not tell from a real output.
bool standardOutputOpen = true;

// Whether the file holds the title line of a record, read in pieces: only the start of
// each line matters, so memory stays small whatever the file's size or line ends.
bool HoldsRecord(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const size_t kPrefix = 256;  // longer than any title line's start
  std::string line;
  bool cut = false;  // the current line is longer than kPrefix: its start is kept
  char buffer[1 << 16];
  // The last, short piece makes read fail although bytes arrived; gcount still counts them, and
  // without that test the file's end would be skipped.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      char c = buffer[i];
      if (c == '\n' || c == '\r') {
        if (IsRecordTitle(line)) return true;
        line.clear();
        cut = false;
      } else if (!cut) {
        line += c;
        cut = line.size() >= kPrefix;
      }
    }
  }
  // The last line may have no line end, so it is tested here.
  return IsRecordTitle(line);
}

// Zero comes from Commit when stdout's error flag is set but the buffer itself saw no error.
std::string ErrorText(int error) { return error ? std::strerror(error) : "write failed"; }

}  // namespace

void NoteStandardStreams() {
  // Asked before the descriptors are filled; afterwards the answer would no longer tell anything.
  standardOutputOpen = plat::StandardStreamOpen(1);
  plat::OpenStandardDescriptors();
}

std::string RefusedOutput(const std::string& path, const std::vector<std::string>& inputs) {
  if (path == "-") return std::string();
  std::error_code ec;
  fs::path target = fs::u8path(path);
  if (!fs::exists(target, ec)) return std::string();
  if (fs::is_directory(target, ec)) return "it is a folder";
  for (const std::string& input : inputs)
    if (fs::equivalent(target, fs::u8path(input), ec)) return "it is one of the inputs";
  // Only a regular file is read: opening a named pipe here could wait for a writer.
  if (fs::is_regular_file(target, ec) && HoldsRecord(target)) return "it holds results records";
  return std::string();
}

bool SameOutput(const std::string& a, const std::string& b) {
  if (a == "-" || b == "-") return a == b;
  std::error_code ec, eca, ecb;
  fs::path pa = fs::u8path(a), pb = fs::u8path(b);
  if (fs::equivalent(pa, pb, ec)) return true;
  // Reached also when a file does not exist yet, so identity cannot decide. The normal forms are
  // compared instead: "x/../a.json" and "a.json" match.
  fs::path ca = fs::weakly_canonical(fs::absolute(pa, eca), eca);
  fs::path cb = fs::weakly_canonical(fs::absolute(pb, ecb), ecb);
  return !eca && !ecb && ca == cb;
}

// The buffer has no put area, so a single character arrives here and is passed on at once. For eof
// there is nothing to write, and not_eof reports success.
FileBuffer::int_type FileBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  char ch = traits_type::to_char_type(c);
  return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

std::streamsize FileBuffer::xsputn(const char* s, std::streamsize n) {
  // After an error nothing more is written, so error_ keeps the first cause; the short count makes
  // the stream fail.
  if (error_ || !file_) return 0;
  errno = 0;
  size_t written = std::fwrite(s, 1, static_cast<size_t>(n), file_);
  // EIO stands in when the library left errno at 0, since error_ must not be zero after a failure.
  if (written != static_cast<size_t>(n)) error_ = errno ? errno : EIO;
  return static_cast<std::streamsize>(written);
}

int FileBuffer::sync() {
  if (error_ || !file_) return -1;
  errno = 0;
  if (std::fflush(file_) != 0) {
    error_ = errno ? errno : EIO;
    return -1;
  }
  return 0;
}

// Closes before removing, and leaves stdout open because it is not owned here. After a successful
// Commit of a file both members are cleared and nothing happens.
OutputFile::~OutputFile() {
  if (file_ && !standardOutput_) std::fclose(file_);
  if (!temporary_.empty()) {
    std::error_code ec;
    fs::remove(fs::u8path(temporary_), ec);
  }
}

bool OutputFile::Open(const std::string& path, std::string* error) {
  if (path == "-") {
    if (!standardOutputOpen) {
      *error = "standard output is closed";
      return false;
    }
    standardOutput_ = true;
    file_ = stdout;
    buffer_.Reset(file_);
    return true;
  }
  // Through a link, the file it points to is replaced and the link kept.
  std::error_code ec;
  fs::path target = fs::u8path(path);
  if (fs::is_symlink(target, ec)) {
    fs::path real = fs::canonical(target, ec);
    if (!ec) target = real;
  }
  // A device or a pipe (/dev/null, a named pipe) is written as it is: there is no file
  // to replace.
  if (fs::exists(target, ec) && !fs::is_regular_file(target, ec)) {
    // temporary_ stays empty on this route, which tells Commit that there is nothing to move.
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
      *error = std::strerror(errno);
      return false;
    }
    buffer_.Reset(file_);
    return true;
  }
  target_ = target.u8string();
  fs::path folder = target.parent_path();
  std::string base = target.filename().u8string();
  // A new name beside the target, made only if nothing has it (never through a link).
  auto seed = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  // Only a name already taken leads to another try; any other error ends the search at once.
  for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
    char tag[32];
    // The remainder keeps the tag to six hex digits. The 100 tries give different names, as 99
    // steps of 7919 stay far below 0x1000000.
    std::snprintf(tag, sizeof tag, ".%06llx.tmp", (seed + 7919ULL * attempt) % 0x1000000ULL);
    fs::path name = folder / fs::u8path("." + base + tag);
    file_ = plat::CreateNewFile(name.u8string().c_str());
    if (file_) {
      // Recorded only once the file was created here, so the destructor cannot remove somebody
      // else's.
      temporary_ = name.u8string();
    } else if (errno != EEXIST) {
      *error = std::strerror(errno);
      return false;
    }
  }
  if (!file_) {
    *error = "no free name for a temporary file beside it";
    return false;
  }
  buffer_.Reset(file_);
  return true;
}

bool OutputFile::Commit(std::string* error) {
  stream_.flush();
  buffer_.pubsync();
  if (standardOutput_) {
    if (buffer_.error() || std::ferror(file_)) {
      *error = ErrorText(buffer_.error());
      return false;
    }
    return true;
  }
  errno = 0;
  int closed = std::fclose(file_);
  // Cleared whatever fclose returned, since closing again in the destructor would be an error.
  file_ = nullptr;
  // The earlier write error goes first; fclose can also fail, as it writes out what is still
  // buffered.
  int failed = buffer_.error() ? buffer_.error() : closed != 0 ? (errno ? errno : EIO) : 0;
  if (failed) {
    *error = ErrorText(failed);
    return false;
  }
  if (temporary_.empty()) return true;
  if (!plat::MoveIntoPlace(temporary_.c_str(), target_.c_str())) {
    *error = ErrorText(errno);
    return false;
  }
  // From here the destructor has nothing to remove. If the move failed, the name is kept and the
  // temporary file goes.
  temporary_.clear();
  return true;
}

}  // namespace report
