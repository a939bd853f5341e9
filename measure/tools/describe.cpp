// Prints the machine description as every program writes it into its results file.
#include <cstdio>

#include "measure/build_info.h"
#include "measure/processor.h"
#include "measure/system_description.h"

int main() {
  DescribeSystem();
  WriteSystemDescription(stdout);
  std::printf("Built by %s, %d-bit; kernels assembled by %s\n", CompilerText(), BuildBits(), AssemblerText());
  return 0;
}
