// Round trips: records written by a program's own writers from fixed figures, on a
// synthetic Windows or Linux machine, read back by the reader with LF or CRLF line ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "measure/processor.h"
#include "measure/system_description.h"
#include "measure/testing/fake_machine.h"
#include "report/reader/reader.h"

namespace roundtrip {

enum class System { Windows, Linux };
enum class LineEnds { AsWritten, Crlf };

struct Variant {
  System system;
  LineEnds ends;
};
inline std::string VariantName(const ::testing::TestParamInfo<Variant>& info) {
  return std::string(info.param.system == System::Windows ? "Windows" : "Linux") +
         (info.param.ends == LineEnds::Crlf ? "Crlf" : "AsWritten");
}
inline auto AllVariants() {
  return ::testing::Values(Variant{System::Windows, LineEnds::AsWritten}, Variant{System::Windows, LineEnds::Crlf},
                           Variant{System::Linux, LineEnds::AsWritten}, Variant{System::Linux, LineEnds::Crlf});
}

// An Intel processor with MMX, SSE and SSE2 (or, with sse false, none of them) and a
// brand string; Windows XP SP2 or a Linux kernel; 2 GB of memory.
inline void SetMachine(measure::FakeMachine* m, System system, bool sse = true) {
  m->SetTypicalFacts();
  m->SetVendor("GenuineIntel");
  m->SetFeatures(0x00000F29, sse ? 0x07800000u : 0x00800000u);
  m->SetMaxExtendedLeaf(0x80000004);
  m->SetBrand("   Intel(R) Pentium(R) 4 CPU 2.00GHz");
  if (system == System::Linux) {
    m->facts.platformId = plat::kPlatformLinux;
    m->facts.majorVersion = 6;
    m->facts.minorVersion = 18;
    m->facts.buildNumber = 44;
    std::strcpy(m->facts.servicePack, "6.18.44-test");
    m->facts.architecture = plat::kArchAMD64;
    m->facts.processorCount = 15;
    m->facts.totalVirtual = 134217728ull << 20;
    m->facts.availableVirtual = 134217000ull << 20;
    m->factsSource = "Linux uname, sysconf, sysinfo, getrlimit";
  }
}

// The file as a program left it (binary read: on Windows its lines end in CRLF), or
// with every LF made CRLF.
inline std::string FileBytes(const char* path, LineEnds ends) {
  std::string text;
  if (FILE* f = std::fopen(path, "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  if (ends == LineEnds::AsWritten) return text;
  std::string crlf;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) crlf += '\r';
    crlf += text[i];
  }
  return crlf;
}

inline report::ReadResult Read(const std::string& text) {
  report::ReadResult result;
  report::ReadText(text, "written.txt", &result);
  for (const auto& p : result.problems) ADD_FAILURE() << "line " << p.line << ": " << p.message;
  return result;
}

// The description read back is the one the program wrote, field by field.
inline void ExpectMachine(const report::MachineDescription& m, System system) {
  ASSERT_TRUE(m.present);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(measure::SystemDescription.Lines[i], m.lines[i]) << "line " << i;
  EXPECT_EQ("GenuineIntel", m.vendor);
  EXPECT_EQ(measure::ProcessorInfo.FeaturesCode, m.featuresCode);
  EXPECT_EQ(measure::ProcessorInfo.ModelCode, m.modelCode);
  EXPECT_EQ("Intel(R) Pentium(R) 4 CPU 2.00GHz", m.brand);
  EXPECT_EQ(measure::ProcessorInfo.MeasuredMHz, m.mhz);
  EXPECT_EQ(measure::SystemDescription.MemoryMB, m.memoryMB);
  EXPECT_EQ(measure::SystemDescription.FreeMemoryMB, m.freeMemoryMB);
  EXPECT_EQ(measure::SystemDescription.VirtualMB, m.virtualMB);
  EXPECT_EQ(measure::SystemDescription.FreeVirtualMB, m.freeVirtualMB);
  if (system == System::Windows) {
    EXPECT_EQ("Windows NT", m.osName);
    EXPECT_EQ("5.1", m.osVersion);
    EXPECT_EQ("2600", m.osBuild);
    EXPECT_EQ("Service Pack 2", m.osDetail);
    EXPECT_EQ("Intel", m.architecture);
    EXPECT_EQ(4, m.cpuCount);
  } else {
    EXPECT_EQ("Linux", m.osName);
    EXPECT_EQ("6.18", m.osVersion);
    EXPECT_EQ("44", m.osBuild);
    EXPECT_EQ("6.18.44-test", m.osDetail);
    EXPECT_EQ("AMD64", m.architecture);
    EXPECT_EQ(15, m.cpuCount);
  }
}

// The figure of a record with these keys, or none.
inline std::optional<report::Figure> Find(const report::Record& r, const std::string& test, int threads, int thread,
                                          double sizeKB = 0, int pass = 0, bool detail = false) {
  for (const auto& f : r.figures)
    if (f.test == test && f.threads == threads && f.thread == thread && f.sizeKB == sizeKB && f.pass == pass &&
        f.detail == detail)
      return f;
  return std::nullopt;
}

}  // namespace roundtrip
