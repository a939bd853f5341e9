// Locks, lengths and truncation of open files, files written whole, and the standard
// descriptors, on Windows.
#include <windows.h>
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <csignal>
#include <cwchar>

#include <string>

#include "platform/platform.h"

namespace plat {

namespace {

HANDLE HandleOf(FILE* file) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))); }

// Windows locks are mandatory: a locked byte cannot be read by anyone else. The runs
// agree on one byte far past the end of any results file instead, so they exclude each
// other while the records stay readable (and copyable) by other programs during a run.
OVERLAPPED LockedByte() {
  OVERLAPPED at = {};
  at.OffsetHigh = 0x7FFFFFFF;
  return at;
}

bool LockWhole(FILE* file, DWORD flags) {
  HANDLE h = HandleOf(file);
  if (h == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED at = LockedByte();
  return LockFileEx(h, flags, 0, 1, 0, &at) != 0;
}

}  // namespace

LockOutcome TryLockFile(FILE* file) {
  if (LockWhole(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY)) return LockOutcome::Locked;
  return GetLastError() == ERROR_LOCK_VIOLATION ? LockOutcome::HeldElsewhere : LockOutcome::Unsupported;
}

void UnlockFile(FILE* file) {
  HANDLE h = HandleOf(file);
  if (h == INVALID_HANDLE_VALUE) return;
  OVERLAPPED at = LockedByte();
  UnlockFileEx(h, 0, 1, 0, &at);
}

void FailWritesPastSizeLimit() {}

int64_t FileLength(FILE* file) {
  LARGE_INTEGER size;
  HANDLE h = HandleOf(file);
  if (h == INVALID_HANDLE_VALUE || !GetFileSizeEx(h, &size)) return -1;
  return size.QuadPart;
}

bool TruncateFile(FILE* file, int64_t length) { return _chsize_s(_fileno(file), length) == 0; }

// The C runtime opens files without FILE_SHARE_DELETE: no one removes or renames a file
// while it is open here.
bool StillAtPath(FILE*, const char*) { return true; }

// The system's cache writes a large file out as it goes.
bool WriteBehind(FILE*, int64_t, int64_t) { return true; }

namespace {

std::wstring Wide(const char* utf8) {
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &text[0], n);
  text.resize(static_cast<size_t>(n - 1));
  return text;
}

// errno for the last Win32 error of a file call.
void SetErrnoFromLastError() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      errno = ENOENT;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      errno = EACCES;
      break;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      errno = EEXIST;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      errno = ENOSPC;
      break;
    default:
      errno = EIO;
      break;
  }
}

}  // namespace

FILE* CreateNewFile(const char* path) {
  std::wstring name = Wide(path);
  if (name.empty()) {
    errno = EINVAL;
    return nullptr;
  }
  HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    SetErrnoFromLastError();
    return nullptr;
  }
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(h);
    return nullptr;
  }
  FILE* file = _fdopen(fd, "wb");
  if (!file) _close(fd);
  return file;
}

bool MoveIntoPlace(const char* from, const char* to) {
  std::wstring source = Wide(from), target = Wide(to);
  if (source.empty() || target.empty()) {
    errno = EINVAL;
    return false;
  }
  if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  SetErrnoFromLastError();
  return false;
}

FILE* CreateUnnamedFile(const char*) {
  errno = ENOSYS;
  return nullptr;
}

bool LinkUnnamedFile(FILE*, const char*) {
  errno = ENOSYS;
  return false;
}

bool MayWrite(const char* path) {
  std::wstring name = Wide(path);
  if (name.empty()) {
    errno = EINVAL;
    return false;
  }
  return _waccess(name.c_str(), 2) == 0;
}

namespace {

wchar_t removedOnSignal[32768];
volatile sig_atomic_t removalArmed = 0;

void RemoveAndEnd(int signal) {
  if (removalArmed) _wunlink(removedOnSignal);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void RemoveOnSignal(const char* path) {
  removalArmed = 0;
  std::wstring name = Wide(path);
  if (name.empty() || name.size() >= sizeof removedOnSignal / sizeof removedOnSignal[0]) return;
  wcscpy(removedOnSignal, name.c_str());
  for (int signal : {SIGINT, SIGTERM, SIGBREAK}) {
    void (*previous)(int) = std::signal(signal, RemoveAndEnd);
    if (previous == SIG_IGN) std::signal(signal, SIG_IGN);
  }
  removalArmed = 1;
}

void KeepOnSignal() { removalArmed = 0; }

std::vector<std::string> ArgumentsUtf8(int argc, char** argv) {
  int n = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
  if (!wide || n != argc) {
    if (wide) LocalFree(wide);
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  }
  std::vector<std::string> args;
  for (int i = 1; i < n; ++i) {
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string text(bytes > 0 ? static_cast<size_t>(bytes) : 1, '\0');
    if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, &text[0], bytes, nullptr, nullptr);
    text.resize(text.size() - 1);
    args.push_back(std::move(text));
  }
  LocalFree(wide);
  return args;
}

bool StandardStreamOpen(int fd) {
  const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  if (fd < 0 || fd > 2) return false;
  HANDLE h = GetStdHandle(which[fd]);
  return h != nullptr && h != INVALID_HANDLE_VALUE;
}

int WriteErrorNow(int fd) { return _write(fd, "", 0) < 0 ? errno : 0; }

// The C runtime keeps descriptors 0, 1 and 2 for standard input, output and error
// whether or not the process has those handles (a windowed program has none), so a
// file the program opens never takes their place: nothing to do here.
void OpenStandardDescriptors() {}

}  // namespace plat
