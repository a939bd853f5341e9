// Machine activity on Linux: processor times from the first line of /proc/stat, the
// runnable count from /proc/loadavg, the governors from cpufreq in /sys and the other
// processes from /proc/<pid>/comm.
#include <ctype.h>
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "platform/platform.h"

namespace plat {

bool ReadProcessorTimes(ProcessorTimes* out) {
  *out = ProcessorTimes();
  FILE* f = fopen("/proc/stat", "r");
  if (!f) return false;
  // cpu  user nice system idle iowait irq softirq steal (guest time is inside user)
  unsigned long long v[8] = {0};
  int got =
      fscanf(f, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
  fclose(f);
  if (got < 4) return false;
  uint64_t idle = v[3] + v[4];
  out->busy = v[0] + v[1] + v[2] + v[5] + v[6] + v[7];
  out->total = out->busy + idle;
  return true;
}

int RunnableThreads() {
  FILE* f = fopen("/proc/loadavg", "r");
  if (!f) return -1;
  // "0.52 0.58 0.59 3/467 12345": the fourth field is runnable/all.
  double one, five, fifteen;
  int runnable = -1, all = 0;
  if (fscanf(f, "%lf %lf %lf %d/%d", &one, &five, &fifteen, &runnable, &all) != 5) runnable = -1;
  fclose(f);
  return runnable;
}

// Reads the first line of a small file into a string, without its line end.
static bool ReadFirstLine(const char* path, std::string* line) {
  FILE* f = fopen(path, "r");
  if (!f) return false;
  char buf[256];
  bool ok = fgets(buf, sizeof buf, f) != nullptr;
  fclose(f);
  if (!ok) return false;
  buf[strcspn(buf, "\r\n")] = 0;
  *line = buf;
  return true;
}

static bool AllDigits(const char* name) {
  if (!*name) return false;
  for (; *name; ++name)
    if (!isdigit(static_cast<unsigned char>(*name))) return false;
  return true;
}

void ReadFrequencyGovernors(char* buf, size_t size) {
  if (size == 0) return;
  buf[0] = 0;
  std::string names;
  DIR* dir = opendir("/sys/devices/system/cpu");
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    if (strncmp(entry->d_name, "cpu", 3) != 0 || !AllDigits(entry->d_name + 3)) continue;
    std::string path = std::string("/sys/devices/system/cpu/") + entry->d_name + "/cpufreq/scaling_governor";
    std::string governor;
    if (!ReadFirstLine(path.c_str(), &governor) || governor.empty()) continue;
    if ((" " + names + " ").find(" " + governor + " ") != std::string::npos) continue;
    if (!names.empty()) names += ' ';
    names += governor;
  }
  closedir(dir);
  snprintf(buf, size, "%s", names.c_str());
}

void ListOtherProcesses(void (*visit)(const char* name, void* arg), void* arg) {
  DIR* dir = opendir("/proc");
  if (!dir) return;
  const long self = static_cast<long>(getpid());
  while (dirent* entry = readdir(dir)) {
    if (!AllDigits(entry->d_name) || strtol(entry->d_name, nullptr, 10) == self) continue;
    std::string name;
    // A process that ended since the listing has no comm any more: skipped.
    if (ReadFirstLine((std::string("/proc/") + entry->d_name + "/comm").c_str(), &name)) visit(name.c_str(), arg);
  }
  closedir(dir);
}

}  // namespace plat
