// Locks, lengths and truncation of open files, files written whole, and the standard
// descriptors, on Linux.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

namespace plat {

namespace {

// flock, retried when a signal interrupts the call.
int Flock(FILE* file, int operation) {
  int rc;
  do {
    rc = flock(fileno(file), operation);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

LockOutcome TryLockFile(FILE* file) {
  if (Flock(file, LOCK_EX | LOCK_NB) == 0) return LockOutcome::Locked;
  return errno == EWOULDBLOCK ? LockOutcome::HeldElsewhere : LockOutcome::Unsupported;
}

void UnlockFile(FILE* file) { Flock(file, LOCK_UN); }

void FailWritesPastSizeLimit() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

int64_t FileLength(FILE* file) {
  struct stat st;
  if (fstat(fileno(file), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool TruncateFile(FILE* file, int64_t length) { return ftruncate(fileno(file), static_cast<off_t>(length)) == 0; }

bool StillAtPath(FILE* file, const char* path) {
  struct stat open, named;
  if (fstat(fileno(file), &open) != 0 || stat(path, &named) != 0) return false;
  return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool WriteBehind(FILE* file, int64_t start, int64_t length) {
  const int fd = fileno(file);
  auto failed = [] { return errno == EIO || errno == ENOSPC || errno == EDQUOT; };
  if (sync_file_range(fd, start, length, SYNC_FILE_RANGE_WRITE) != 0) return !failed();
  if (start < length) return true;
  if (sync_file_range(fd, start - length, length,
                      SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) != 0)
    return !failed();
  posix_fadvise(fd, start - length, length, POSIX_FADV_DONTNEED);
  return true;
}

// A stream of a file just opened for writing; without one, the descriptor is closed and
// errno says why the stream could not be had.
static FILE* StreamOf(int fd) {
  FILE* file = fdopen(fd, "wb");
  if (!file) {
    int error = errno;
    close(fd);
    errno = error;
  }
  return file;
}

FILE* CreateNewFile(const char* path) {
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return StreamOf(fd);
}

bool MoveIntoPlace(const char* from, const char* to) { return rename(from, to) == 0; }

FILE* CreateUnnamedFile(const char* folder) {
#ifdef O_TMPFILE
  int fd = open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return StreamOf(fd);
#else
  (void)folder;
  errno = EOPNOTSUPP;
  return nullptr;
#endif
}

bool LinkUnnamedFile(FILE* file, const char* path) {
  // Through /proc: linking the descriptor itself (AT_EMPTY_PATH) needs a privilege.
  char self[64];
  snprintf(self, sizeof self, "/proc/self/fd/%d", fileno(file));
  return linkat(AT_FDCWD, self, AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0;
}

bool MayWrite(const char* path) { return access(path, W_OK) == 0; }

namespace {

char removedOnSignal[4096];
volatile sig_atomic_t removalArmed = 0;
const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveAndEnd(int signal) {
  if (removalArmed) unlink(removedOnSignal);
  // The handler was reset on entry (SA_RESETHAND) and the signal is not blocked
  // (SA_NODEFER): raising it again ends the process with its usual status.
  raise(signal);
}

}  // namespace

void RemoveOnSignal(const char* path) {
  removalArmed = 0;
  snprintf(removedOnSignal, sizeof removedOnSignal, "%s", path);
  for (int signal : kEndingSignals) {
    struct sigaction current;
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction remove = {};
    remove.sa_handler = RemoveAndEnd;
    remove.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&remove.sa_mask);
    sigaction(signal, &remove, nullptr);
  }
  removalArmed = 1;
}

void KeepOnSignal() { removalArmed = 0; }

std::vector<std::string> ArgumentsUtf8(int argc, char** argv) {
  // Linux passes the bytes as typed; the suite's locales are UTF-8.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
}

bool StandardStreamOpen(int fd) { return fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

int WriteErrorNow(int fd) { return write(fd, "", 0) < 0 ? errno : 0; }

void OpenStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() returns the lowest free descriptor, which is fd itself.
    int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

}  // namespace plat
