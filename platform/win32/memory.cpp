// Aligned heap blocks and the current directory on Windows.
#include <windows.h>
#include <malloc.h>

#include "platform/platform.h"

namespace plat {

void* AlignedAlloc(size_t bytes, size_t alignment) { return _aligned_malloc(bytes, alignment); }
void AlignedFree(void* p) { _aligned_free(p); }

bool GetCurrentDir(char* buf, size_t size) {
  DWORD n = GetCurrentDirectoryA(static_cast<DWORD>(size), buf);
  return n > 0 && n < size;
}
bool SetCurrentDir(const char* path) { return SetCurrentDirectoryA(path) != 0; }

}  // namespace plat
