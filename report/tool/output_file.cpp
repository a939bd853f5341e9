#include "report/tool/output_file.h"

#include <algorithm>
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

// Whether the file holds the title line of a record. Only the start of each line
// matters: the file is read in large pieces and each line's first bytes are looked at,
// so memory stays small whatever the file's size or line ends.
bool HoldsRecord(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const size_t kPrefix = 256;  // longer than any title line's start
  std::string line;            // the start of a line that goes on past a piece
  bool cut = false;            // that line is longer than kPrefix: its start is kept
  std::vector<char> piece(1 << 18);
  auto isEnd = [](char c) { return c == '\n' || c == '\r'; };
  while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
    const char* p = piece.data();
    const char* end = p + in.gcount();
    while (p < end) {
      const char* eol = std::find_if(p, end, isEnd);
      if (!cut) {
        line.append(p, std::min(static_cast<size_t>(eol - p), kPrefix - line.size()));
        cut = line.size() >= kPrefix;
      }
      if (eol == end) break;
      if (IsRecordTitle(line)) return true;
      line.clear();
      cut = false;
      p = eol + 1;
    }
  }
  return IsRecordTitle(line);
}

// Zero comes from Commit when stdout's error flag is set but the buffer itself saw no error.
std::string ErrorText(int error) { return error ? std::strerror(error) : "write failed"; }

fs::path Resolve(const fs::path& path, std::error_code& ec) {
  fs::path p = fs::absolute(path, ec);
  for (int hops = 0; hops < 40; ++hops) {
    if (p.filename().empty() || p.filename() == "." || p.filename() == "..") return fs::weakly_canonical(p, ec);
    // The folder as far as it exists, its links resolved; then the name itself.
    fs::path folder = fs::weakly_canonical(p.parent_path(), ec);
    p = folder / p.filename();
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
    fs::path to = fs::read_symlink(p, ec);
    if (ec) return p;
    p = to.is_absolute() ? to : folder / to;
  }
  return p;  // a loop of links: opening it fails and says so
}

// Names compared as the system compares them: Windows finds a file by any letter case.
bool SameName(const fs::path& a, const fs::path& b) {
  if (plat::FileNamesKeepCase()) return a == b;
  std::string x = a.u8string(), y = b.u8string();
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return x.size() == y.size() &&
         std::equal(x.begin(), x.end(), y.begin(), [&](char l, char r) { return lower(l) == lower(r); });
}

}  // namespace

void NoteStandardStreams() {
  standardOutputOpen = plat::StandardStreamOpen(1);
  plat::OpenStandardDescriptors();
  // A file past the size limit (ulimit -f) is a write error to report, not an end.
  plat::FailWritesPastSizeLimit();
}

std::string OutputTarget(const std::string& path) {
  if (path == "-") return path;
  std::error_code ec;
  return Resolve(fs::u8path(path), ec).u8string();
}

std::string RefusedOutput(const std::string& path, const std::vector<std::string>& inputs) {
  if (path == "-") return std::string();
  std::error_code ec;
  fs::path target = fs::u8path(OutputTarget(path));
  if (!fs::exists(target, ec)) return std::string();
  if (fs::is_directory(target, ec)) return "it is a folder";
  for (const std::string& input : inputs)
    if (fs::equivalent(target, fs::u8path(input), ec)) return "it is one of the inputs";
  if (fs::is_regular_file(target, ec) && HoldsRecord(target)) return "it holds results records";
  return std::string();
}

bool SameOutput(const std::string& a, const std::string& b) {
  if (a == "-" || b == "-") return a == b;
  std::error_code ec;
  fs::path pa = fs::u8path(OutputTarget(a)), pb = fs::u8path(OutputTarget(b));
  return fs::equivalent(pa, pb, ec) || SameName(pa, pb);
}

std::string UnwritableOutput(const std::string& path) {
  if (path == "-") return std::string();
  std::error_code ec;
  fs::path target = fs::u8path(OutputTarget(path));
  fs::file_status status = fs::status(target, ec);
  // A device or a pipe is opened as it is; a file is replaced by one made in its folder.
  if (fs::exists(status) && !fs::is_regular_file(status))
    return plat::MayWrite(target.u8string().c_str()) ? std::string() : std::strerror(errno);
  if (fs::is_regular_file(status) && !plat::MayWrite(target.u8string().c_str())) return std::strerror(errno);
  fs::path folder = target.parent_path();
  if (!fs::is_directory(folder, ec)) return std::strerror(ENOENT);
  if (!plat::MayWrite(folder.u8string().c_str())) return std::strerror(errno);
  return std::string();
}

bool FileBuffer::Put(const char* s, size_t n) {
  if (error_ || !file_) return false;
  errno = 0;
  if (std::fwrite(s, 1, n, file_) != n) {
    error_ = errno ? errno : EIO;
    return false;
  }
  written_ += static_cast<int64_t>(n);
  // A window is written behind once the one after it is complete as well: what the
  // stream itself still holds is far past it.
  while (nextWindow_ >= 0 && written_ >= nextWindow_ + 2 * window_) {
    if (!plat::WriteBehind(file_, nextWindow_ + window_, window_)) {
      error_ = errno ? errno : EIO;
      return false;
    }
    nextWindow_ += window_;
  }
  return true;
}

bool FileBuffer::Drain() {
  const size_t n = static_cast<size_t>(pptr() - pbase());
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return n == 0 || Put(buffer_.data(), n);
}

FileBuffer::int_type FileBuffer::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize FileBuffer::xsputn(const char* s, std::streamsize n) {
  const size_t size = static_cast<size_t>(n);
  if (size <= static_cast<size_t>(epptr() - pptr())) {
    std::memcpy(pptr(), s, size);
    pbump(static_cast<int>(size));
    return n;
  }
  if (!Drain()) return 0;
  if (size >= buffer_.size()) return Put(s, size) ? n : 0;
  std::memcpy(pptr(), s, size);
  pbump(static_cast<int>(size));
  return n;
}

int FileBuffer::sync() {
  if (!Drain()) return -1;
  if (!file_) return -1;
  errno = 0;
  if (std::fflush(file_) != 0) {
    error_ = errno ? errno : EIO;
    return -1;
  }
  return 0;
}

OutputFile::~OutputFile() {
  if (file_ && !standardOutput_) std::fclose(file_);
  if (!temporary_.empty()) {
    std::error_code ec;
    fs::remove(fs::u8path(temporary_), ec);
    plat::KeepOnSignal();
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
  // Through a link, the file it leads to is written (made if it does not exist yet) and
  // the link kept, as a shell redirection does.
  std::error_code ec;
  fs::path target = fs::u8path(OutputTarget(path));
  std::string unwritable = UnwritableOutput(path);
  if (!unwritable.empty()) {
    *error = unwritable;
    return false;
  }
  // A device or a pipe (/dev/null, a named pipe) is written as it is: there is no file
  // to replace.
  if (fs::exists(target, ec) && !fs::is_regular_file(target, ec)) {
    file_ = std::fopen(target.u8string().c_str(), "wb");
    if (!file_) {
      *error = std::strerror(errno);
      return false;
    }
    buffer_.Reset(file_);
    return true;
  }
  target_ = target.u8string();
  const std::string folder = target.parent_path().u8string();
  // Unnamed until it is whole, where the system can: then even a kill leaves nothing.
  file_ = plat::CreateUnnamedFile(folder.c_str());
  unnamed_ = file_ != nullptr;
  if (!file_ && !OpenTemporary(folder, target.filename().u8string(), error)) return false;
  buffer_.Reset(file_, FileBuffer::kCached);  // a new file, written from its start
  return true;
}

// A new name beside the target, made only if nothing has it (never through a link): the
// named file itself (unnamed_ false) or, for an unnamed one, its name until it replaces
// the target. Removed again if the process is ended by a signal meanwhile.
bool OutputFile::OpenTemporary(const std::string& folder, const std::string& base, std::string* error) {
  auto seed = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tag[32];
    std::snprintf(tag, sizeof tag, ".%06llx.tmp", (seed + 7919ULL * attempt) % 0x1000000ULL);
    const std::string name = (fs::u8path(folder) / fs::u8path("." + base + tag)).u8string();
    bool made;
    if (unnamed_) {
      made = plat::LinkUnnamedFile(file_, name.c_str());
    } else {
      file_ = plat::CreateNewFile(name.c_str());
      made = file_ != nullptr;
    }
    if (made) {
      temporary_ = name;
      plat::RemoveOnSignal(name.c_str());
      return true;
    }
    const int why = errno;
    if (why != EEXIST) {
      *error = std::strerror(why);
      return false;
    }
  }
  *error = "no free name for a temporary file beside it";
  return false;
}

// Gives the unnamed file its place: its own name when nothing has it yet, else a
// temporary name that then replaces the old file in one step.
bool OutputFile::LinkIntoPlace(std::string* error) {
  if (plat::LinkUnnamedFile(file_, target_.c_str())) return true;
  if (errno != EEXIST) {
    *error = ErrorText(errno);
    return false;
  }
  fs::path target = fs::u8path(target_);
  return OpenTemporary(target.parent_path().u8string(), target.filename().u8string(), error);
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
  if (buffer_.error()) {
    *error = ErrorText(buffer_.error());
    return false;
  }
  bool linkedAsTarget = false;
  if (unnamed_) {
    if (!LinkIntoPlace(error)) return false;
    linkedAsTarget = temporary_.empty();
  }
  errno = 0;
  int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0) {
    *error = ErrorText(errno ? errno : EIO);
    // A file linked as the target replaced nothing: it goes again, incomplete as it is.
    std::error_code ec;
    if (linkedAsTarget) fs::remove(fs::u8path(target_), ec);
    return false;
  }
  if (temporary_.empty()) return true;
  if (!plat::MoveIntoPlace(temporary_.c_str(), target_.c_str())) {
    *error = ErrorText(errno);
    return false;
  }
  temporary_.clear();
  plat::KeepOnSignal();
  return true;
}

}  // namespace report
