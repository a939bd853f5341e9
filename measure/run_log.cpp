/*
 * Builds one JSON line about a finished run and appends it to the log in the folder of the results
 * file. AppendRunLog drives it: ThisRunEntry gathers the fields, RunLogLine turns them into text,
 * and the line is written under a file lock if one can be had. The program name and suite version
 * come from file-level strings that SetRunLogIdentity must fill beforehand, otherwise they are
 * empty. A failed write is reported through the return value and, for the first failure, on
 * standard error.
 */
#include "measure/run_log.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "measure/run_services.h"
#include "platform/platform.h"

namespace measure {

namespace {

// Another run holds the log only while it appends one line: wait for it this many
// times, then append unlocked (one short write in append mode still lands whole).
const int kLockTries = 250;
// With 250 tries this bounds the wait at 250 * 20 ms, about 5 seconds.
const unsigned kLockRetryMs = 20;

// Set by the first failure printed, so a program that makes many runs does not repeat the message.
bool failureSaid = false;
// Copies, so the texts given to SetRunLogIdentity need not outlive that call.
std::string identityProgram;
std::string identitySuite;

// The length of the UTF-8 sequence that starts at s[at], or 0 when it is none.
size_t Utf8SequenceAt(const std::string& s, size_t at) {
  const unsigned char lead = static_cast<unsigned char>(s[at]);
  size_t length = 0;
  unsigned minimum = 0;
  unsigned code = 0;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII characters.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is no sequence; this also keeps the loop below
  // inside the string.
  if (at + length > s.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(s[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 A9 starts with code 3 and gives (3 << 6) | 0x29 =
    // 0xE9.
    code = (code << 6) | (next & 0x3F);
  }
  // Rejects overlong forms (E0 80 80 gives 0, below 0x800), surrogates, and codes past the Unicode
  // range (F4 90 80 80 gives 0x110000).
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

std::string Number(double value) {
  if (value < 0) return "-1";  // the system did not say
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string QuietObject(const RunLogEntry& entry) {
  if (!entry.quietChecked) return "null";
  const ActivityReadings& r = entry.quiet.readings;
  std::string programs;
  for (const std::string& name : r.suitePrograms) programs += (programs.empty() ? "" : ",") + JsonString(name);
  // busyShare is a fraction, so 0.125 is written as 12.5; a negative one stays negative and Number
  // writes it as -1.
  return "{\"othersCpuPercent\":" + Number(r.busyShare < 0 ? -1 : r.busyShare * 100) +
         ",\"runnableThreads\":" + Number(r.othersRunnable) + ",\"governor\":" + JsonString(r.governors) +
         ",\"otherSuitePrograms\":[" + programs + "],\"busy\":" + (entry.quiet.busy ? "true" : "false") + "}";
}

bool IsSeparator(char c) { return c == '/' || c == plat::PathSeparator(); }

void SayFailure(const std::string& path, int error) {
  if (failureSaid) return;
  failureSaid = true;
  // An error of 0 means no reason was recorded; EIO then stands in so that the message still names
  // a failure.
  std::fprintf(stderr, "Cannot write run log %s: %s\n", path.c_str(), std::strerror(error ? error : EIO));
  std::fflush(stderr);
}

}  // namespace

const char* RunEndName(RunEnd end) {
  switch (end) {
    case RunEnd::Complete:
      return "complete";
    case RunEnd::Interrupted:
      return "interrupted";
    case RunEnd::Cancelled:
      return "cancelled";
    case RunEnd::Failed:
      return "failed";
  }
  // Reached only by a value outside the enumeration, which counts as a failure.
  return "failed";
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  char escape[8];
  for (size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c >= 0x80) {
      if (size_t length = Utf8SequenceAt(text, at)) {
        out.append(text, at, length);
        at += length;
      } else {
        std::snprintf(escape, sizeof escape, "\\u%04x", c);
        out += escape;
        ++at;
      }
      continue;
    }
    ++at;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          std::snprintf(escape, sizeof escape, "\\u%04x", c);
          out += escape;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string RunLogLine(const RunLogEntry& entry) {
  // The status goes in without JsonString because RunEndName returns only plain lower-case words.
  return "{\"file\":" + JsonString(entry.file) + ",\"program\":" + JsonString(entry.program) +
         ",\"build\":" + JsonString(entry.build) + ",\"started\":" + JsonString(entry.started) +
         ",\"ended\":" + JsonString(entry.ended) + ",\"status\":\"" + RunEndName(entry.status) +
         "\",\"wine\":" + (entry.wine ? "true" : "false") + ",\"quiet\":" + QuietObject(entry) +
         ",\"host\":" + JsonString(entry.host) + ",\"suite\":" + JsonString(entry.suite) + "}\n";
}

std::string LocalIsoTime(time_t when) {
  // localtime returns a shared buffer that a later call may overwrite, so it is formatted at once;
  // it is null for a time it cannot convert.
  const struct tm* local = std::localtime(&when);
  char text[32];
  if (!local || std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", local) == 0) return "";
  return text;
}

std::string FolderOfPath(const std::string& path) {
  // at is one past the character tested, so the separator stays in the result and a file name can
  // be appended directly.
  for (size_t at = path.size(); at > 0; --at)
    if (IsSeparator(path[at - 1])) return path.substr(0, at);
  // "C:Bus.txt" lies in the current folder of drive C.
  if (path.size() >= 2 && path[1] == ':' && plat::PathSeparator() == '\\') return path.substr(0, 2);
  return "";
}

// Whatever FolderOfPath leaves over, so folder and base name joined always give the path back.
std::string BaseNameOfPath(const std::string& path) { return path.substr(FolderOfPath(path).size()); }

std::string ProgramNameOf(const std::string& fileName) {
  std::string name = fileName;
  // A name that is nothing but ".exe" is kept, since cutting it would leave no name.
  if (name.size() > 4) {
    std::string end = name.substr(name.size() - 4);
    for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (end == ".exe") name.resize(name.size() - 4);
  }
  return name;
}

std::string BuildOfProgram(const std::string& program) {
  size_t at = 0;
  while (at < program.size() && !std::isdigit(static_cast<unsigned char>(program[at]))) ++at;
  // Without a digit, at equals the size and the build is empty.
  return program.substr(at);
}

void SetRunLogIdentity(const char* programFileName, const char* suiteVersion) {
  identityProgram = programFileName ? programFileName : "";
  identitySuite = suiteVersion ? suiteVersion : "";
}

RunLogEntry ThisRunEntry(const char* resultsPath, time_t started, RunEnd status) {
  RunLogEntry entry;
  entry.file = BaseNameOfPath(resultsPath ? resultsPath : "");
  entry.program = ProgramNameOf(identityProgram);
  // Taken from the name already stripped of ".exe"; otherwise the build would read "64i.exe".
  entry.build = BuildOfProgram(entry.program);
  entry.started = LocalIsoTime(started);
  entry.ended = LocalIsoTime(Services().now());
  entry.status = status;
  entry.wine = plat::RunningUnderWine();
  // Without a check, quietChecked stays false and QuietObject writes null instead of default
  // readings.
  if (const QuietCheckResult* quiet = LastQuietCheck()) {
    entry.quietChecked = true;
    entry.quiet = *quiet;
  }
  char host[256];
  plat::ReadHostName(host, sizeof host);
  entry.host = host;
  entry.suite = identitySuite;
  return entry;
}

bool AppendRunLog(const char* resultsPath, time_t started, RunEnd status) {
  const char* setting = std::getenv("SUITE_RUN_LOG");
  // Tested before anything is gathered or opened, so a log turned off creates no file and counts
  // as success.
  if (setting && std::strcmp(setting, "off") == 0) return true;
  const std::string line = RunLogLine(ThisRunEntry(resultsPath, started, status));
  const std::string path = FolderOfPath(resultsPath ? resultsPath : "") + kRunLogName;
  // Binary: the line ends in "\n" alone on Windows too, the same line on every system.
  FILE* file = std::fopen(path.c_str(), "ab");
  if (!file) {
    SayFailure(path, errno);
    return false;
  }
  bool locked = false;
  for (int tries = 0; tries < kLockTries; ++tries) {
    const plat::LockOutcome outcome = plat::TryLockFile(file);
    locked = outcome == plat::LockOutcome::Locked;
    // Only a lock held by someone else is worth waiting for; a lock gained, or an attempt that
    // failed otherwise, ends the loop at once.
    if (outcome != plat::LockOutcome::HeldElsewhere) break;
    plat::SleepMilliseconds(kLockRetryMs);
  }
  errno = 0;
  // The flush must come before the unlock: otherwise the line could sit in the stdio buffer and
  // reach the file at fclose, when another run may hold the lock.
  bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size() && std::fflush(file) == 0;
  // Saved now because the unlock and fclose may change errno.
  int error = errno;
  if (locked) plat::UnlockFile(file);
  // Closing can fail too; its error is taken only when the write succeeded, so the first cause is
  // the one reported.
  if (std::fclose(file) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) SayFailure(path, error);
  return written;
}

void ForgetRunLogFailure() { failureSaid = false; }

}  // namespace measure
