#include "report/tool/inputs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>

#include "report/tool/text_escape.h"

namespace report {

int ReadingStatus(const Input& input, bool readable, std::ostream& err) {
  int status = readable ? 0 : 1;
  for (const Problem& p : input.data.problems) {
    err << TerminalText(p.file);
    if (p.line) err << ":" << p.line;
    err << ": " << TerminalText(p.message) << "\n";
    if (p.damage) status = 1;
  }
  if (readable && input.data.records.empty()) {
    err << "benchreport: " << TerminalText(input.path) << ": no results records\n";
    status = 1;
  }
  return status;
}

std::string DefaultLabel(const std::string& input) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = fs::u8path(input);
  // With an error code, is_directory returns false instead of throwing, so a path that does not
  // exist is treated as a file and its parent folder gives the name.
  if (!fs::is_directory(p, ec)) p = p.parent_path();
  if (p.empty()) p = ".";
  // "results/" names itself; "." names the current folder.
  fs::path full = fs::absolute(p, ec);
  std::string name;
  for (auto it = full.end(); it != full.begin();) {
    --it;
    name = it->u8string();
    if (!name.empty() && name != "." && name != "..") break;
  }
  return name.empty() ? input : name;
}

namespace {

// The folder names of an input's folder, innermost first ("results", "pc-a", "home", ...).
std::vector<std::string> FolderNames(const std::string& input) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = fs::u8path(input);
  if (!fs::is_directory(p, ec)) p = p.parent_path();
  if (p.empty()) p = ".";
  // Normalizing resolves "..": "/data/pc-a/../pc-b" gives pc-b and data. Without it pc-a would
  // count as a folder above pc-b.
  fs::path full = fs::absolute(p, ec).lexically_normal();
  std::vector<std::string> names;
  for (const fs::path& part : full) {
    std::string name = part.u8string();
    if (!name.empty() && name != "." && name != ".." && name != "/" && name != "\\" && part != full.root_name() &&
        part != full.root_directory())
      names.push_back(name);
  }
  std::reverse(names.begin(), names.end());
  return names;
}

}  // namespace

void AssignLabels(std::vector<Input>* runs) {
  std::vector<std::vector<std::string>> names(runs->size());
  std::vector<size_t> depth(runs->size(), 1);
  for (size_t i = 0; i < runs->size(); ++i)
    if (!(*runs)[i].labelGiven) names[i] = FolderNames((*runs)[i].path);
  auto labelOf = [&](size_t i) {
    const Input& run = (*runs)[i];
    if (run.labelGiven || names[i].empty()) return run.labelGiven ? run.label : DefaultLabel(run.path);
    std::string label;
    // Counts down so that the outermost chosen folder comes first: with the names "results" and
    // "pc-a" and a depth of 2, k = 1 adds "pc-a/" and k = 0 adds "results".
    for (size_t k = std::min(depth[i], names[i].size()); k-- > 0;) label += names[i][k] + (k ? "/" : "");
    return label;
  };
  // Lengthen the default labels that collide until none does or their paths run out.
  for (bool changed = true; changed;) {
    // Another pass follows only if some depth grew, and a depth stops at its number of names, so
    // the loop ends. Labels are worked out anew in each pass because a longer label can collide
    // with a different one.
    changed = false;
    std::map<std::string, std::vector<size_t>> users;
    for (size_t i = 0; i < runs->size(); ++i) users[labelOf(i)].push_back(i);
    for (const auto& [label, who] : users) {
      if (who.size() < 2) continue;
      // The same folder given twice: no folder above it tells the two apart.
      bool alike = true;
      for (size_t i : who) alike = alike && !(*runs)[i].labelGiven && names[i] == names[who[0]];
      if (alike) continue;
      for (size_t i : who)
        if (!(*runs)[i].labelGiven && depth[i] < names[i].size()) {
          ++depth[i];
          changed = true;
        }
    }
  }
  for (size_t i = 0; i < runs->size(); ++i) (*runs)[i].label = labelOf(i);
  std::map<std::string, int> seen;
  std::map<std::string, int> count;
  // Counting is finished before the first suffix is added. Of three equal labels the first stays
  // plain and the others get " (2)" and " (3)".
  for (const Input& run : *runs) ++count[run.label];
  for (Input& run : *runs)
    if (count[run.label] > 1) {
      int k = ++seen[run.label];
      if (k > 1) run.label += " (" + std::to_string(k) + ")";
    }
}

namespace {

// "2026-12-23T17:01:52" as the number 20261223170152, -1 for none: records are compared
// by a number held in one array rather than by strings spread over the model.
int64_t TimeKey(const std::string& timestamp) {
  if (timestamp.empty()) return -1;
  int64_t key = 0;
  for (char c : timestamp)
    if (c >= '0' && c <= '9') key = key * 10 + (c - '0');
  return key;
}

}  // namespace

std::vector<size_t> TimeOrder(const std::vector<Record>& records) {
  std::vector<int64_t> keys(records.size());
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = TimeKey(records[i].timestamp);
  std::vector<size_t> order(records.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Records already in time order keep the places 0, 1, 2 and so on without a sort.
  if (!std::is_sorted(keys.begin(), keys.end()))
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
  return order;
}

std::string MachineText(const MachineDescription& m) {
  if (!m.present) return "";
  std::string text = !m.brand.empty() ? m.brand : !m.vendor.empty() ? m.vendor : "CPU " + m.cpuType;
  if (m.mhz) text += ", " + std::to_string(m.mhz) + " MHz";
  if (m.cpuCount) text += ", " + std::to_string(m.cpuCount) + (m.cpuCount == 1 ? " CPU" : " CPUs");
  if (!m.osName.empty()) text += ", " + m.osName + " " + m.osVersion;
  return text;
}

std::string FixedText(double v, int decimals) {
  // Past 1e15 a double's digits run out, and a damaged file can hold figures up to
  // 1.7e308, whose whole number would be 309 digits long.
  const double kLargestFixed = 1e15;
  char text[40];
  if (std::fabs(v) >= kLargestFixed)
    std::snprintf(text, sizeof text, "%.4g", v);
  else
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

std::string SizeText(double kb) {
  if (kb >= 1024 && std::fmod(kb, 1024) == 0) return FixedText(kb / 1024, 0) + " MB";
  return FixedText(kb, 0) + " KB";
}

std::string ThreadsText(Program program, std::string_view test, int threads) {
  auto count = [](int n) { return ", " + std::to_string(n) + (n == 1 ? " thread" : " threads"); };
  if (program != Program::Cpu) return count(threads);
  // The CPU test's threads: one alone, then one integer beside one float thread, then two
  // of each; a figure adds up the threads of its own kernel.
  if (threads <= 1) return count(1) + " alone";
  const int own = threads / 2;
  return count(own) + " beside " + std::to_string(threads - own) +
         (test.substr(0, 7) == "Integer" ? " float" : " integer");
}

std::string FigureName(Program program, const Figure& f) {
  std::string name(f.test);
  if (program == Program::Whetstone) {
    if (f.thread) name += ", thread " + std::to_string(f.thread);
    return name;
  }
  name += ThreadsText(program, f.test, f.threads);
  // "beside 2 float #2" would read as the second float thread: the CPU test says "thread 2".
  if (f.thread) name += (program == Program::Cpu ? ", thread " : " #") + std::to_string(f.thread);
  if (f.sizeKB > 0) name += ", " + SizeText(f.sizeKB);
  if (f.pass) name += ", pass " + std::to_string(f.pass);
  return name;
}

}  // namespace report
