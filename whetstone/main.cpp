// The single-precision two-thread Whetstone benchmark: runs once from the current
// directory and appends its report to Whets.txt there.
#include "platform/platform.h"
#include "whetstone/driver.h"

int main() {
  plat::OpenStandardDescriptors();
  ProgramOptions options;
  return RunWhetstoneProgram(options);
}
