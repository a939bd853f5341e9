#include "measure/results_file.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/interrupt.h"
#include "platform/platform.h"

namespace measure {

namespace {

void Fail(ResultsWriter* results, int error) {
  if (results->error) return;
  results->error = error ? error : EIO;
  std::fprintf(stderr, "%s\n", ResultsFileFailureText(*results));
  std::fflush(stderr);
  // Remove the cut record: the file keeps the records of earlier runs whole. The file
  // is unbuffered, so nothing of this record is left to reach it later. (A device such
  // as /dev/full cannot be cut; nothing reached it anyway.)
  if (results->file && results->recordStart >= 0) plat::TruncateFile(results->file, results->recordStart);
}

// The reason a write failed. The failing write was an earlier fprintf, whose errno may
// be gone by now: one more byte is written to learn it (the record is cut back anyway).
int WriteErrorOf(FILE* file) {
  std::clearerr(file);
  errno = 0;
  if (std::fputc('\n', file) != EOF && std::fflush(file) == 0 && !std::ferror(file)) return EIO;
  return errno ? errno : EIO;
}

// How often a waiting run asks for the lock again: soon enough after the other run
// ends, and an interrupt is seen within this time.
const unsigned kLockRetryMs = 20;

// Waits for the lock another run holds; false when an interrupt ends the wait. A file
// system that stops taking locks meanwhile takes the record unlocked, as below.
bool WaitForLock(FILE* file) {
  for (;;) {
    if (plat::InterruptRequested()) return false;
    if (plat::TryLockFile(file) != plat::LockOutcome::HeldElsewhere) return true;
    plat::SleepMilliseconds(kLockRetryMs);
  }
}

// Opens the file for appending (creating it if absent) and takes its lock, waiting
// while another run holds it. Null when it cannot be opened or an interrupt ends the
// wait (*interrupted then set); *absent tells whether the file was not there before.
FILE* OpenLocked(const char* path, bool* absent, bool* interrupted) {
  FILE* before = std::fopen(path, "rb");
  *absent = !before && errno == ENOENT;
  if (before) std::fclose(before);
  FILE* file = std::fopen(path, "a+");
  if (!file) {
    const int error = errno;
    std::fprintf(stderr, "Cannot open results file %s: %s\n", path, std::strerror(error));
    std::fflush(stderr);
    return nullptr;
  }
  // Every write goes straight to the file, so a failure shows at the write that failed
  // and no buffered part of a record can follow once the record has been cut.
  std::setvbuf(file, nullptr, _IONBF, 0);
  // A file system without locks still takes the record, as before locks were used.
  if (plat::TryLockFile(file) == plat::LockOutcome::HeldElsewhere) {
    std::fprintf(stderr, "Waiting for another run to finish writing %s\n", path);
    std::fflush(stderr);
    if (!WaitForLock(file)) {
      std::fclose(file);
      *interrupted = true;
      std::fprintf(stderr, "Interrupted while waiting for %s: nothing written\n", path);
      std::fflush(stderr);
      return nullptr;
    }
  }
  return file;
}

// How many times a run opens the file again because the file it waited for was
// removed meanwhile (a run that created it and wrote nothing): more would mean that
// something else keeps removing it, and the record then goes to the last one opened.
const int kReopenings = 100;

}  // namespace

bool OpenResultsFile(ResultsWriter* results, const char* path) {
  *results = ResultsWriter();
  results->path = path;
  // A file-size limit then shows as a failed write, reported and cut back like a full disk.
  plat::FailWritesPastSizeLimit();
  bool absent = false;
  FILE* file = OpenLocked(path, &absent, &results->interrupted);
  // A run that created the file and is leaving it empty removes it while it still holds
  // the lock; a run that had opened it and waited then holds a file no longer at the
  // path, whose record would be lost, and opens the path again.
  for (int again = 0; file && again < kReopenings && !plat::StillAtPath(file, path); ++again) {
    std::fclose(file);
    file = OpenLocked(path, &absent, &results->interrupted);
  }
  if (!file) return false;
  results->file = file;
  results->recordStart = plat::FileLength(file);
  results->created = absent && results->recordStart == 0;
  return true;
}

bool FlushResultsFile(ResultsWriter* results) {
  if (!results->file) return false;
  if (results->error) return false;
  if (std::fflush(results->file) != 0 || std::ferror(results->file)) Fail(results, WriteErrorOf(results->file));
  return results->error == 0;
}

bool CloseResultsFile(ResultsWriter* results) {
  if (!results->file) return results->error == 0;
  FlushResultsFile(results);
  const bool empty = results->created && plat::FileLength(results->file) == 0;
  // Removed while the lock is held, so that a run waiting for the lock finds the file
  // gone once it has it (see OpenResultsFile). Windows removes no open file: there the
  // removal comes after the close, and fails while another run holds the file open.
  const bool removed = empty && std::remove(results->path) == 0;
  plat::UnlockFile(results->file);
  errno = 0;
  const bool closed = std::fclose(results->file) == 0;
  const int error = errno;
  results->file = nullptr;
  if (!closed) Fail(results, error);
  if (empty && !removed) std::remove(results->path);
  return results->error == 0;
}

const char* ResultsFileFailureText(const ResultsWriter& results) {
  static char text[512];
  std::snprintf(text, sizeof text, "Cannot write results file %s: %s", results.path ? results.path : "",
                std::strerror(results.error ? results.error : EIO));
  return text;
}

void FormatRunDate(char* text, size_t size, time_t when) {
  const char* date = std::ctime(&when);
  std::snprintf(text, size, "%s", date ? date : "\n");
}

}  // namespace measure
