// Aligned heap blocks and the current directory on Linux.
#include <stdlib.h>
#include <unistd.h>

#include "platform/platform.h"

namespace plat {

void* AlignedAlloc(size_t bytes, size_t alignment) {
  void* p = nullptr;
  if (posix_memalign(&p, alignment, bytes) != 0) return nullptr;
  return p;
}
void AlignedFree(void* p) { free(p); }

bool GetCurrentDir(char* buf, size_t size) { return getcwd(buf, size) != nullptr; }
bool SetCurrentDir(const char* path) { return chdir(path) == 0; }

}  // namespace plat
