/*
 * Turns the text of a run log into entries and attaches their conditions to the records already
 * read from results files. Parsing goes line by line: a line either yields a whole entry or is
 * reported with its reason, so one bad line does not stop the rest. Joining comes afterwards and
 * matches on four values that must be equal as text or program, using up one entry per record. The
 * entries must stay alive and unmoved during the join, which holds pointers into them.
 */
#include "report/reader/run_log.h"

#include <deque>
#include <filesystem>
#include <map>
#include <tuple>

#include <nlohmann/json.hpp>

#include "report/reader/record_input.h"
#include "report/reader/text_lines.h"

namespace report {

const char kRunLogName[] = "suite-runs.jsonl";
const char kWineNote[] = "measured under Wine: not comparable with a Windows PC";

namespace {

using Json = nlohmann::json;

bool ProgramOf(const std::string& deliverable, Program* program) {
  static const struct {
    const char* prefix;
    Program program;
  } kFamilies[] = {
      {"sorvet", Program::Whetstone}, {"kestrum", Program::Memory}, {"quindle", Program::Bus}, {"dunmo", Program::Cpu}};
  // Only the start of the name has to match, so "kestrum64" gives Program::Memory. Without a match
  // *program keeps its value.
  for (const auto& f : kFamilies)
    if (StartsWith(deliverable, f.prefix)) {
      *program = f.program;
      return true;
    }
  return false;
}

// The member into *out when it has the type; else false, with what is wrong in *why.
bool TakeString(const Json& j, const char* name, std::string* out, std::string* why) {
  auto it = j.find(name);
  if (it == j.end() || !it->is_string()) {
    *why = std::string("\"") + name + "\" missing or not a string";
    return false;
  }
  *out = it->get<std::string>();
  return true;
}
bool TakeBool(const Json& j, const char* name, bool* out, std::string* why) {
  auto it = j.find(name);
  if (it == j.end() || !it->is_boolean()) {
    *why = std::string("\"") + name + "\" missing or not true/false";
    return false;
  }
  *out = it->get<bool>();
  return true;
}
bool TakeNumber(const Json& j, const char* name, double* out, std::string* why) {
  auto it = j.find(name);
  // is_number takes integers too, so 3 is read as 3.0; a number in quotes is refused.
  if (it == j.end() || !it->is_number()) {
    *why = std::string("\"") + name + "\" missing or not a number";
    return false;
  }
  *out = it->get<double>();
  return true;
}

bool TakeQuiet(const Json& j, RunConditions* c, std::string* why) {
  auto it = j.find("quiet");
  if (it == j.end()) {
    *why = "\"quiet\" missing";
    return false;
  }
  // Null is a valid answer, unlike a missing member: the entry is kept, but quietChecked is not
  // set here.
  if (it->is_null()) return true;  // the check was switched off
  if (!it->is_object()) {
    *why = "\"quiet\" is neither an object nor null";
    return false;
  }
  const Json& q = *it;
  if (!TakeNumber(q, "othersCpuPercent", &c->othersCpuPercent, why) ||
      !TakeNumber(q, "runnableThreads", &c->runnableThreads, why) || !TakeString(q, "governor", &c->governor, why) ||
      !TakeBool(q, "busy", &c->busy, why))
    return false;
  auto others = q.find("otherSuitePrograms");
  if (others == q.end() || !others->is_array()) {
    *why = "\"otherSuitePrograms\" missing or not a list";
    return false;
  }
  for (const Json& name : *others) {
    if (!name.is_string()) {
      *why = "\"otherSuitePrograms\" holds something other than names";
      return false;
    }
    c->otherSuitePrograms.push_back(name.get<std::string>());
  }
  // Set last, so that it is true only once every figure and name has been read.
  c->quietChecked = true;
  return true;
}

// One line as an entry; false with the reason when it is not one.
bool ParseEntry(std::string_view line, RunLogEntry* e, std::string* why) {
  // The last argument turns exceptions off: malformed text gives a discarded value, which the next
  // test catches.
  Json j = Json::parse(line.begin(), line.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    *why = "not a JSON object";
    return false;
  }
  RunConditions& c = e->conditions;
  // The chain stops at the first member that fails, so *why names that one. *e may then be partly
  // filled and must be thrown away by the caller.
  if (!TakeString(j, "file", &e->file, why) || !TakeString(j, "program", &c.program, why) ||
      !TakeString(j, "build", &e->build, why) || !TakeString(j, "started", &e->started, why) ||
      !TakeString(j, "ended", &c.ended, why) || !TakeString(j, "status", &c.status, why) ||
      !TakeBool(j, "wine", &c.wine, why) || !TakeQuiet(j, &c, why) || !TakeString(j, "host", &c.host, why) ||
      !TakeString(j, "suite", &c.suite, why))
    return false;
  if (c.status != "complete" && c.status != "interrupted" && c.status != "cancelled" && c.status != "failed") {
    *why = "\"status\" is \"" + c.status + "\", not complete, interrupted, cancelled or failed";
    return false;
  }
  // An unknown program does not make the line bad: the entry is returned, and JoinRunLog passes
  // over it.
  e->programKnown = ProgramOf(c.program, &e->program);
  c.known = true;
  return true;
}

}  // namespace

std::vector<RunLogEntry> ParseRunLog(std::string_view text, const std::string& fileName,
                                     std::vector<Problem>* problems) {
  std::vector<RunLogEntry> entries;
  ProblemSink sink(problems, fileName);
  int number = 0;
  LineSplitter splitter;
  auto line = [&](std::string_view l, bool tooLong) {
    // Counted before the blank test, so blank lines keep later numbers in step with the file.
    ++number;
    if (Trim(l).empty()) return;
    std::string why;
    // A fresh entry per line, so that nothing from a line that failed halfway reaches the next.
    RunLogEntry e;
    if (tooLong) {
      why = "longer than any run log line";
    } else if (ParseEntry(l, &e, &why)) {
      e.conditions.log = fileName;
      e.conditions.logLine = number;
      entries.push_back(std::move(e));
      return;
    }
    sink.Report(number, "run log line skipped: " + why);
  };
  splitter.Feed(text, line);
  // A last line without its line end is taken when it is whole, reported when it is cut.
  splitter.Finish(line);
  // Must follow the splitter's Finish, which may still report a last line.
  sink.Finish();
  return entries;
}

void JoinRunLog(const std::vector<RunLogEntry>& entries, Record* records, size_t count) {
  if (entries.empty()) return;
  using Key = std::tuple<std::string, Program, std::string, std::string>;  // file, program, build, started
  // A queue per key, because runs can share all four values. With two equal entries, the first
  // matching record takes the earlier, the second the later, and a third gets none.
  std::map<Key, std::deque<const RunLogEntry*>> waiting;
  for (const RunLogEntry& e : entries)
    if (e.programKnown && !e.started.empty()) waiting[Key{e.file, e.program, e.build, e.started}].push_back(&e);
  for (size_t i = 0; i < count; ++i) {
    Record& r = records[i];
    if (r.timestamp.empty()) continue;
    // The log holds bare file names, so the record's folder is dropped: "runs/a.txt" is looked up
    // as "a.txt".
    auto it = waiting.find(
        Key{std::filesystem::u8path(r.file.str()).filename().u8string(), r.program, r.build.str(), r.timestamp.str()});
    if (it == waiting.end() || it->second.empty()) continue;
    r.conditions = it->second.front()->conditions;
    it->second.pop_front();
    // Only a record still held complete is changed; one already incomplete keeps the end note it
    // has.
    if (r.complete && r.conditions->status != "complete") {
      r.complete = false;
      r.endNote = "logged as " + r.conditions->status;
    }
  }
}

}  // namespace report
