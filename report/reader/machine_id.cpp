#include "report/reader/machine_id.h"

#include <cstdint>
#include <cstdio>

namespace report {

namespace {

// FNV-1a, 64 bits: stable across builds and systems, unlike std::hash.
void Mix(uint64_t* h, const std::string& text) {
  // Read as unsigned, so bytes above 127 hash alike whether char is signed or not.
  for (unsigned char c : text) {
    *h ^= c;
    *h *= 1099511628211ull;
  }
  *h ^= 0x1f;  // a separator, so that "ab"+"c" and "a"+"bc" differ
  *h *= 1099511628211ull;
}

}  // namespace

int NominalMemoryMB(int memoryMB) {
  if (memoryMB < 4) return memoryMB;
  // The power of two p with 4p <= memoryMB < 8p; then the first of 4p .. 8p not below it.
  long long p = 1;
  while (8 * p <= memoryMB) p *= 2;
  long long m = 4;
  while (m * p < memoryMB) ++m;
  return m * p > INT32_MAX ? memoryMB : static_cast<int>(m * p);
}

std::string MachineId(const MachineDescription& m) {
  if (!m.present) return "";
  uint64_t h = 14695981039346656037ull;
  char codes[40];
  std::snprintf(codes, sizeof codes, "%08X %08X", m.featuresCode, m.modelCode);
  for (const std::string& part : {m.vendor, m.cpuType, m.brand, std::string(codes), std::to_string(m.cpuCount),
                                  std::to_string(NominalMemoryMB(m.memoryMB)), m.osName, m.osVersion})
    Mix(&h, part);
  char text[24];
  std::snprintf(text, sizeof text, "%012llx", static_cast<unsigned long long>(h >> 16));
  return text;
}

std::string MachineName(const MachineDescription& m) {
  if (!m.present) return "";
  // The first text available wins: brand, vendor, then for instance "CPU 80486".
  std::string text = !m.brand.empty() ? m.brand : !m.vendor.empty() ? m.vendor : "CPU " + m.cpuType;
  if (m.cpuCount) text += ", " + std::to_string(m.cpuCount) + (m.cpuCount == 1 ? " CPU" : " CPUs");
  if (m.memoryMB) text += ", " + std::to_string(m.memoryMB) + " MB";
  if (!m.osName.empty()) text += ", " + m.osName + " " + m.osVersion;
  return text;
}

}  // namespace report
