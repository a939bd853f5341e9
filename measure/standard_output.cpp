#include "measure/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "measure/program_identity.h"
#include "platform/platform.h"

namespace measure {

namespace {
bool closedAtStart = false;
}

void OpenStandardStreams() {
  closedAtStart = !plat::StandardStreamOpen(1);
  plat::OpenStandardDescriptors();
}

int FinishStandardOutput(int status) {
  errno = 0;
  // The error flag stays set from the first failed write, so one look covers them all.
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  const int error = errno ? errno : plat::WriteErrorNow(1);
  if (!failed && !closedAtStart) return status;
  std::fprintf(stderr, "%s: cannot write to standard output: %s\n", ProgramFileName(),
               closedAtStart ? "it is closed"
               : error       ? std::strerror(error)
                             : "write failed");
  std::fflush(stderr);
  return status == 0 ? 1 : status;
}

}  // namespace measure
