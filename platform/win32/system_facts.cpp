// System facts from GetVersionExA, GetSystemInfo and GlobalMemoryStatus, and whether
// the Windows system underneath is Wine.
#include <windows.h>

#include <cstring>

#include "platform/platform.h"

namespace plat {

void ReadSystemFacts(SystemFacts* out) {
  *out = SystemFacts();
  OSVERSIONINFOA version;
  std::memset(&version, 0, sizeof version);
  version.dwOSVersionInfoSize = 148;  // the ANSI version record
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExA(&version);
#pragma GCC diagnostic pop
  out->platformId = version.dwPlatformId;
  out->majorVersion = version.dwMajorVersion;
  out->minorVersion = version.dwMinorVersion;
  out->buildNumber = version.dwBuildNumber;
  std::memcpy(out->servicePack, version.szCSDVersion, sizeof out->servicePack);
  out->servicePack[sizeof out->servicePack - 1] = 0;

  SYSTEM_INFO info;
  GetSystemInfo(&info);
  out->architecture = info.wProcessorArchitecture;
  out->processorType = info.dwProcessorType;
  out->processorCount = info.dwNumberOfProcessors;

  MEMORYSTATUS memory;
  std::memset(&memory, 0, sizeof memory);
  memory.dwLength = sizeof memory;  // 32 bytes in the 32-bit build, 56 in the 64-bit build
  GlobalMemoryStatus(&memory);
  out->totalPhysical = memory.dwTotalPhys;
  out->availablePhysical = memory.dwAvailPhys;
  out->totalVirtual = memory.dwTotalVirtual;
  out->availableVirtual = memory.dwAvailVirtual;
}

const char* SystemFactsSource() { return "Windows GetSystemInfo, GetVersionEx, GlobalMemoryStatus"; }

// Wine's ntdll exports wine_get_version; Windows' own does not.
bool RunningUnderWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

void ReadHostName(char* buf, size_t size) {
  if (size == 0) return;
  DWORD length = static_cast<DWORD>(size);
  if (!GetComputerNameExA(ComputerNameDnsHostname, buf, &length)) buf[0] = 0;
  buf[size - 1] = 0;
}

}  // namespace plat
