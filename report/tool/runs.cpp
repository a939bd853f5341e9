/*
 * Builds the names and descriptions a reader sees for runs, machines, sizes and figures, mostly
 * leaving out parts that are empty or zero.
 */
#include "report/tool/runs.h"

#include <cmath>
#include <filesystem>

namespace report {

// Uses the last real name of the folder's absolute path: for a folder data/new, both "data/new/"
// and "data/new/log.txt" give "new".
std::string DefaultLabel(const std::string& input) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = fs::u8path(input);
  if (!fs::is_directory(p, ec)) p = p.parent_path();
  // A bare file name has an empty parent, which means the current folder.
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

std::string MachineText(const MachineDescription& m) {
  if (!m.present) return "";
  std::string text = !m.brand.empty() ? m.brand : !m.vendor.empty() ? m.vendor : "CPU " + m.cpuType;
  if (m.mhz) text += ", " + std::to_string(m.mhz) + " MHz";
  if (m.cpuCount) text += ", " + std::to_string(m.cpuCount) + (m.cpuCount == 1 ? " CPU" : " CPUs");
  if (!m.osName.empty()) text += ", " + m.osName + " " + m.osVersion;
  return text;
}

std::string SizeText(double kb) {
  char text[32];
  // MB only when it comes out whole: 2048 gives "2 MB", while 1536 stays "1536 KB".
  if (kb >= 1024 && std::fmod(kb, 1024) == 0)
    std::snprintf(text, sizeof text, "%.0f MB", kb / 1024);
  else
    std::snprintf(text, sizeof text, "%.0f KB", kb);
  return text;
}

std::string FigureName(Program program, const Figure& f) {
  std::string name(f.test);
  if (program == Program::Whetstone) {
    if (f.thread) name += ", thread " + std::to_string(f.thread);
    return name;
  }
  name += f.threads == 1 ? ", 1 thread" : ", " + std::to_string(f.threads) + " threads";
  // Thread 0 marks the whole test's figure and adds nothing; thread 1 of 2 gives "Serial RD, 2
  // threads #1, 6 KB, pass 2".
  if (f.thread) name += " #" + std::to_string(f.thread);
  if (f.sizeKB > 0) name += ", " + SizeText(f.sizeKB);
  if (f.pass) name += ", pass " + std::to_string(f.pass);
  return name;
}

}  // namespace report
