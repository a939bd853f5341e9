// Machine activity on Windows: processor times from GetSystemTimes and the other
// processes from a Toolhelp snapshot. Windows has no runnable count and no governor
// that a program can read.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>

#include "platform/platform.h"

namespace plat {

static uint64_t Ticks(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

bool ReadProcessorTimes(ProcessorTimes* out) {
  *out = ProcessorTimes();
  FILETIME idle, kernel, user;
  if (!GetSystemTimes(&idle, &kernel, &user)) return false;
  // Kernel time includes the idle time.
  out->total = Ticks(kernel) + Ticks(user);
  out->busy = out->total - Ticks(idle);
  return true;
}

int RunnableThreads() { return -1; }

void ReadFrequencyGovernors(char* buf, size_t size) {
  if (size > 0) buf[0] = 0;
}

void ListOtherProcesses(void (*visit)(const char* name, void* arg), void* arg) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  const DWORD self = GetCurrentProcessId();
  PROCESSENTRY32 entry;
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    if (entry.th32ProcessID != self) visit(entry.szExeFile, arg);
  CloseHandle(snapshot);
}

}  // namespace plat
