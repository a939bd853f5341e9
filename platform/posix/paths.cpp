// Paths on Linux: one root, '/' between names, names that keep their case.
#include "platform/platform.h"

namespace plat {

bool IsAbsolutePath(const std::string& path) { return !path.empty() && (path[0] == '/' || path[0] == '\\'); }

char PathSeparator() { return '/'; }

bool FileNamesKeepCase() { return true; }

}  // namespace plat
