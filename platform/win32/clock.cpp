// Counter from QueryPerformanceCounter; millisecond clock from the multimedia timer.
#include <windows.h>
#include <mmsystem.h>

#include "platform/platform.h"

namespace plat {

int64_t CounterNow() {
  LARGE_INTEGER v;
  QueryPerformanceCounter(&v);
  return v.QuadPart;
}

int64_t CounterFrequency() {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return f.QuadPart;
}

void BeginMillisecondPeriod() { timeBeginPeriod(1); }
void EndMillisecondPeriod() { timeEndPeriod(1); }
uint32_t MillisecondClock() { return timeGetTime(); }

void SleepMilliseconds(uint32_t ms) { Sleep(ms); }

}  // namespace plat
