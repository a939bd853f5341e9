// System facts on Linux, in the shape the Windows calls give them:
// uname for the version, sysconf for the processor count, sysinfo and /proc/meminfo
// for physical memory, the address-space limit and the process's mapped size for
// the user virtual space.
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "platform/platform.h"

namespace plat {

// Reads "<key> <n> kB" from a /proc file; returns bytes, or 0 when absent.
static uint64_t ProcKilobytes(const char* path, const char* key) {
  FILE* f = fopen(path, "r");
  if (!f) return 0;
  char line[256];
  uint64_t bytes = 0;
  size_t keyLength = strlen(key);
  while (fgets(line, sizeof line, f)) {
    if (strncmp(line, key, keyLength) == 0) {
      unsigned long long kb = 0;
      if (sscanf(line + keyLength, "%llu", &kb) == 1) bytes = kb * 1024ULL;
      break;
    }
  }
  fclose(f);
  return bytes;
}

// What a user process of this build can address: 4 GB for a 32-bit process on a
// 64-bit kernel, 128 TB (47 bits) for a 64-bit one, or less if RLIMIT_AS says so.
static uint64_t UserAddressSpace() {
  uint64_t space = sizeof(void*) == 4 ? (1ULL << 32) : (1ULL << 47);
  rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<uint64_t>(limit.rlim_cur) < space) {
    space = limit.rlim_cur;
  }
  return space;
}

// The 32-bit memory record holds 32-bit byte counts: larger values are capped.
static uint64_t FitBuild(uint64_t bytes) {
  if (sizeof(void*) == 4 && bytes > 0xFFFFFFFFULL) return 0xFFFFFFFFULL;
  return bytes;
}

void ReadSystemFacts(SystemFacts* out) {
  *out = SystemFacts();
  utsname names;
  if (uname(&names) == 0) {
    unsigned major = 0, minor = 0, patch = 0;
    sscanf(names.release, "%u.%u.%u", &major, &minor, &patch);
    out->platformId = kPlatformLinux;
    out->majorVersion = major;
    out->minorVersion = minor;
    out->buildNumber = patch;
    snprintf(out->servicePack, sizeof out->servicePack, "%s", names.release);
  }

  if (sizeof(void*) == 8) {
    out->architecture = kArchAMD64;
    out->processorType = 8664;
  } else {
    out->architecture = kArchIntel;
    out->processorType = 586;
  }
  long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  out->processorCount = cpus > 0 ? static_cast<uint32_t>(cpus) : 1;

  struct sysinfo info;
  if (sysinfo(&info) == 0) {
    out->totalPhysical = static_cast<uint64_t>(info.totalram) * info.mem_unit;
    out->availablePhysical = static_cast<uint64_t>(info.freeram + info.bufferram) * info.mem_unit;
  }
  uint64_t available = ProcKilobytes("/proc/meminfo", "MemAvailable:");
  if (available) out->availablePhysical = available;

  uint64_t space = UserAddressSpace();
  uint64_t mapped = ProcKilobytes("/proc/self/status", "VmSize:");
  out->totalVirtual = space;
  out->availableVirtual = mapped < space ? space - mapped : 0;

  out->totalPhysical = FitBuild(out->totalPhysical);
  out->availablePhysical = FitBuild(out->availablePhysical);
  out->totalVirtual = FitBuild(out->totalVirtual);
  out->availableVirtual = FitBuild(out->availableVirtual);
}

const char* SystemFactsSource() { return "Linux uname, sysconf, sysinfo, getrlimit"; }

bool RunningUnderWine() { return false; }

void ReadHostName(char* buf, size_t size) {
  if (size == 0) return;
  if (gethostname(buf, size) != 0) buf[0] = 0;
  buf[size - 1] = 0;  // a name that did not fit may lack its terminator
}

}  // namespace plat
