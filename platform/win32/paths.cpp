// Paths on Windows: a root or a drive letter, '\' between names, names found in any case.
#include "platform/platform.h"

namespace plat {

bool IsAbsolutePath(const std::string& path) {
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return true;
  return path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

char PathSeparator() { return '\\'; }

bool FileNamesKeepCase() { return false; }

}  // namespace plat
