/*
 * Passes measurement and end-of-record notices to the installed sink and builds the text lines
 * shown for them. The sink is held as a plain pointer, and both it and the callback are tested
 * before each call, so a sink may leave either entry null. Paths are made absolute before they
 * enter an end-of-record line.
 */
#include "measure/progress.h"

#include <cstdio>

#include "platform/platform.h"

namespace measure {

namespace {
const ProgressSink* current = nullptr;
}  // namespace

void SetProgressSink(const ProgressSink* sink) { current = sink; }

void ReportMeasured(const ProgressStep& step) {
  if (current && current->measured) current->measured(step);
}

void ReportResultsAppended(const char* path) {
  if (current && current->recordEnded) current->recordEnded(ResultsAppendedLine(AbsolutePath(path)));
}

void ReportRecordIncomplete(const char* path, int held, int total) {
  if (current && current->recordEnded) current->recordEnded(IncompleteRecordLine(AbsolutePath(path), held, total));
}

std::string ResultsAppendedLine(const std::string& absolutePath) { return "Results appended to " + absolutePath; }

std::string IncompleteRecordLine(const std::string& absolutePath, int held, int total) {
  return "Run interrupted: the record in " + absolutePath + " is incomplete (" + std::to_string(held) + " of " +
         std::to_string(total) + " figures)";
}

std::string ProgressLine(const ProgressStep& step) {
  char line[256];
  // Null texts print as empty, the blank before the size appears only when there is a size, and a
  // line over 255 characters is cut.
  std::snprintf(line, sizeof line, "[%d/%d] %s%s%s, %d thread%s: %.0f %s", step.done, step.total,
                step.test ? step.test : "", step.size && step.size[0] ? " " : "", step.size ? step.size : "",
                step.threads, step.threads == 1 ? "" : "s", step.figure, step.unit ? step.unit : "");
  return line;
}

std::string AbsolutePath(const char* path) {
  std::string name = path ? path : "";
  if (plat::IsAbsolutePath(name)) return name;
  char dir[1024];
  // Without a current directory the name is returned as given, still relative.
  if (!plat::GetCurrentDir(dir, sizeof dir)) return name;
  std::string full = dir;
  // A root such as "/" already ends in a separator and gets no second one.
  if (full.empty() || (full.back() != '/' && full.back() != '\\')) full.push_back(plat::PathSeparator());
  // Drops a leading "./", so "./a.txt" in "/home/me" becomes "/home/me/a.txt".
  if (name.size() > 2 && name[0] == '.' && (name[1] == '/' || name[1] == '\\')) name.erase(0, 2);
  return full + name;
}

}  // namespace measure
