// Locks, lengths and truncation of open files, and the standard descriptors, on Windows.
#include <io.h>
#include <windows.h>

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

// The C runtime keeps descriptors 0, 1 and 2 for standard input, output and error
// whether or not the process has those handles (a windowed program has none), so a
// file the program opens never takes their place: nothing to do here.
void OpenStandardDescriptors() {}

}  // namespace plat
