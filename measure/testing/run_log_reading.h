// Reading back, in tests, what a run said of its end: the lines of the run log in a
// folder, one field of a line, the lines a display was given about the record, and an
// environment variable set for the length of a test.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "measure/progress.h"
#include "measure/run_log.h"
#include "measure/testing/text_capture.h"

namespace measure {

// The run log's lines in folder ("" for the current one), without their line ends.
inline std::vector<std::string> RunLogLines(const std::string& folder) {
  const std::string text = FileText(folder.empty() ? kRunLogName : folder + "/" + kRunLogName);
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The value of a field of a line as written: a string's text without its quotes, or the
// literal of another ("true", "null", "12.5"). Fields whose strings hold no escapes only.
inline std::string RunLogField(const std::string& line, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  size_t at = line.find(key);
  if (at == std::string::npos) return "<none>";
  at += key.size();
  if (line[at] == '"') return line.substr(at + 1, line.find('"', at + 1) - at - 1);
  size_t end = line.find_first_of(",}", at);
  return line.substr(at, end - at);
}

// The statuses of the run log's lines in folder, in order.
inline std::vector<std::string> RunLogStatuses(const std::string& folder) {
  std::vector<std::string> statuses;
  for (const std::string& line : RunLogLines(folder)) statuses.push_back(RunLogField(line, "status"));
  return statuses;
}

// While alive, collects the lines the run gives a display about its record's end.
class RecordEndLines {
 public:
  RecordEndLines() {
    current_ = this;
    SetProgressSink(&sink_);
  }
  ~RecordEndLines() {
    SetProgressSink(nullptr);
    current_ = nullptr;
  }
  RecordEndLines(const RecordEndLines&) = delete;
  RecordEndLines& operator=(const RecordEndLines&) = delete;
  std::vector<std::string> lines;

 private:
  static void Ended(const std::string& line) { current_->lines.push_back(line); }
  static inline RecordEndLines* current_ = nullptr;
  const ProgressSink sink_ = {nullptr, Ended};
};

// An environment variable set (or, with a null value, removed) while alive.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    const char* before = std::getenv(name);
    hadValue_ = before != nullptr;
    if (before) before_ = before;
    Set(value);
  }
  ~ScopedEnvironment() { Set(hadValue_ ? before_.c_str() : nullptr); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  void Set(const char* value) {
#ifdef _WIN32
    _putenv_s(name_.c_str(), value ? value : "");
#else
    if (value)
      setenv(name_.c_str(), value, 1);
    else
      unsetenv(name_.c_str());
#endif
  }
  std::string name_;
  std::string before_;
  bool hadValue_ = false;
};

}  // namespace measure
