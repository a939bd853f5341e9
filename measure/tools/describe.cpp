// Prints the machine description as every program writes it into its results file.
#include <cstdio>

#include "measure/build_info.h"
#include "measure/processor.h"
#include "measure/system_description.h"

int main() {
  measure::DescribeSystem();
  measure::WriteSystemDescription(stdout);
  std::printf("Built by %s, %d-bit; kernels assembled by %s\n", measure::CompilerText(), measure::BuildBits(),
              measure::AssemblerText());
  return 0;
}
