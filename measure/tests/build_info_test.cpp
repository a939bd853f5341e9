#include <gtest/gtest.h>

#include <string>

#include "measure/build_info.h"

// The banner's compiler text carries the version the compiler itself prints
// (-dumpfullversion, passed in by the build), "12-posix" included.
TEST(BuildInfo, CompilerTextGivesTheCompilersOwnVersion) {
  EXPECT_EQ(std::string(measure::CompilerText()),
            std::string("GNU ") + SUITE_COMPILER_PRINTS + " (" + SUITE_COMPILER_NAME + ")");
}
