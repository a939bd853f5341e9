// Locks, lengths and truncation of open files, and the standard descriptors, on Linux.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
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

bool TruncateFile(FILE* file, int64_t length) {
  return ftruncate(fileno(file), static_cast<off_t>(length)) == 0;
}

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
