// Synthetic program data for the panel, log and flow tests: nine description lines,
// fixed results, a fixed time stamp, and a scratch directory as current directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "cpuspeed/driver.h"
#include "cpuspeed/panel.h"
#include "cpuspeed/program.h"
#include "cpuspeed/results_file.h"
#include "measure/processor.h"
#include "measure/system_description.h"
#include "measure/testing/fake_services.h"
#include "measure/testing/run_log_reading.h"
#include "measure/testing/text_capture.h"
#include "shell/testing/scripted_display.h"

namespace cpuspeed {

// Display is the scripted display the test records with.
template <class Display = shell::ScriptedDisplay>
class CpuFixtureWith : public ::testing::Test {
 protected:
  // This test's run of the shell: option A, the end of the run and the exit status.
  shell::ShellRun shellRun;
  void SetUp() override {
    const char* lines[measure::kDescriptionLines] = {
        "  CPUID and RDTSC Assembly Code",
        "  CPU GenuineIntel, Features Code BFEBFBFF, Model Code 000006F6",
        "  Intel(R) Core(TM)2 CPU 6600 @ 2.40GHz Measured 2400 MHz",
        "  Has MMX, Has SSE, Has SSE2, Has SSE3, No 3DNow,",
        "  Windows GetSystemInfo, GetVersionEx, GlobalMemoryStatus",
        "  AMD64 processor architecture, 2 CPUs",
        "  Windows NT  Version 5.1, build 2600, Service Pack 2",
        "  Memory      2047 MB,  Free     1536 MB",
        "  User Virtual Space  2048 MB,  Free  2000 MB",
    };
    for (int i = 0; i < measure::kDescriptionLines; ++i)
      std::snprintf(measure::SystemDescription.Lines[i], measure::kDescriptionLineSize, "%s", lines[i]);
    for (int r = 0; r < kCpuRows; ++r)
      for (int p = 0; p < kCpuPasses; ++p) CpuRun.results[r][p] = 1000 * (r + 1) + 10 * p + 1;
    CpuRun.results[7][2] = 12345678;  // a full %8d field
    CpuRun.step = CpuStep::Finished;
    std::snprintf(CpuRun.timeStamp, sizeof CpuRun.timeStamp, "%s", "Tue Dec 22 10:23:42 2026\n");
    CpuRun.startTime = measure::FakeServices::kFixedTime;
    CpuRun.resultsSaved = 0;
    measure::ProcessorInfo.HasSSE = 1;
    ResetCpuOptions();
    ConnectRunEvents();
    TestPanel = nullptr;

    previousDir = std::filesystem::current_path();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          (std::string("cpuspeed_") + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    std::snprintf(StartupDirectory, sizeof StartupDirectory, "%s", dir.string().c_str());
  }
  void TearDown() override {
    std::filesystem::current_path(previousDir);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    StartupDirectory[0] = 0;
  }

  static std::string ReadFile(const std::filesystem::path& path) { return measure::FileText(path.string()); }
  std::string Path(const char* name) const { return (dir / name).string(); }

  Display display;
  std::filesystem::path dir, previousDir;
  measure::ScopedEnvironment runLogOn{"SUITE_RUN_LOG", nullptr};  // whatever the caller's is
};

using CpuFixture = CpuFixtureWith<>;

}  // namespace cpuspeed
