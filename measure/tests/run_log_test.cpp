// The run log: the line's text (fields, order, escapes), where it goes, that it is only
// ever appended to, the switch that turns it off and the failure said once.
#include "measure/run_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "measure/testing/fake_services.h"
#include "measure/testing/run_log_reading.h"
#include "measure/testing/text_capture.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

TEST(RunLogText, JsonStringsEscapeWhatJsonCannotHoldAsItIs) {
  const struct {
    const char* what;
    // A std::string built with its length, since a plain C string would end at the nul byte in the
    // row that tests it.
    std::string text;
    const char* json;
  } cases[] = {
      {"plain", "vm-12.lab", "\"vm-12.lab\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"line end, return, tab", "a\nb\rc\td", "\"a\\nb\\rc\\td\""},
      {"other control characters", std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
      {"a nul byte", std::string("a\0b", 3), "\"a\\u0000b\""},
      {"UTF-8 of two, three and four bytes", "h\xc3\xa9-\xe2\x82\xac-\xf0\x9f\x98\x80",
       "\"h\xc3\xa9-\xe2\x82\xac-\xf0\x9f\x98\x80\""},
      {"a code-page byte (Latin-1 e acute)", "caf\xe9", "\"caf\\u00e9\""},
      {"a sequence cut at the end", "x\xc3", "\"x\\u00c3\""},
      {"an overlong slash", "\xc0\xaf", "\"\\u00c0\\u00af\""},
      {"a surrogate half", "\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},
      {"a lead byte before ASCII", "\xe2(x", "\"\\u00e2(x\""},
      {"empty", "", "\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(measure::JsonString(c.text), c.json) << c.what;
}

// A finished entry with the quiet check not made. The quote in the host name makes the whole-line
// test go through the escaping too.
measure::RunLogEntry Entry() {
  measure::RunLogEntry e;
  e.file = "Bus-Run1.txt";
  e.program = "quindle64i";
  e.build = "64i";
  e.started = "2026-12-23T17:01:52";
  e.ended = "2026-12-23T17:03:10";
  e.host = "node\"7";
  e.suite = "1.3.0";
  return e;
}

// The busy share is written as a percentage with one decimal, 0.3456 as 34.6, and the thread count
// is rounded likewise, 2.26 to 2.3. Governors stay one string separated by spaces, while the
// programs become an array.
TEST(RunLogText, OneLineWithTheFieldsInTheirOrder) {
  measure::RunLogEntry quiet = Entry();
  quiet.status = measure::RunEnd::Interrupted;
  quiet.wine = true;
  quiet.quietChecked = true;
  quiet.quiet.readings.busyShare = 0.3456;
  quiet.quiet.readings.othersRunnable = 2.26;
  quiet.quiet.readings.governors = "performance powersave";
  quiet.quiet.readings.suitePrograms = {"dunmo64", "kestrum64"};
  quiet.quiet.busy = true;
  EXPECT_EQ(measure::RunLogLine(quiet),
            "{\"file\":\"Bus-Run1.txt\",\"program\":\"quindle64i\",\"build\":\"64i\","
            "\"started\":\"2026-12-23T17:01:52\",\"ended\":\"2026-12-23T17:03:10\",\"status\":\"interrupted\","
            "\"wine\":true,\"quiet\":{\"othersCpuPercent\":34.6,\"runnableThreads\":2.3,"
            "\"governor\":\"performance powersave\",\"otherSuitePrograms\":[\"dunmo64\",\"kestrum64\"],"
            "\"busy\":true},\"host\":\"node\\\"7\",\"suite\":\"1.3.0\"}\n");

  // Readings the system did not give, no other programs, a quiet machine.
  measure::RunLogEntry unknown = Entry();
  // Only the flag is set, so the readings keep their initial unknown values. Unknown is written as
  // -1 in both fields; the share is not scaled to -100.
  unknown.quietChecked = true;
  EXPECT_NE(measure::RunLogLine(unknown).find("\"quiet\":{\"othersCpuPercent\":-1,\"runnableThreads\":-1,"
                                              "\"governor\":\"\",\"otherSuitePrograms\":[],\"busy\":false}"),
            std::string::npos)
      << measure::RunLogLine(unknown);

  // The check switched off.
  measure::RunLogEntry off = Entry();
  // A check that was not made is written as null, which a reader can tell from a check that found
  // the machine quiet.
  EXPECT_NE(measure::RunLogLine(off).find(",\"wine\":false,\"quiet\":null,\"host\":"), std::string::npos)
      << measure::RunLogLine(off);
}

// These words go into the status field of each line, so changing one would make new lines differ
// from those already in a log.
TEST(RunLogText, StatusNames) {
  EXPECT_STREQ(measure::RunEndName(measure::RunEnd::Complete), "complete");
  EXPECT_STREQ(measure::RunEndName(measure::RunEnd::Interrupted), "interrupted");
  EXPECT_STREQ(measure::RunEndName(measure::RunEnd::Cancelled), "cancelled");
  EXPECT_STREQ(measure::RunEndName(measure::RunEnd::Failed), "failed");
}

// The moment is built from local time with mktime, so the expected text holds in whatever time
// zone the test runs.
TEST(RunLogText, LocalTimeAsTheRecordsDateShowsIt) {
  struct tm local = {};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 11;
  local.tm_mday = 13;
  local.tm_hour = 7;
  local.tm_min = 1;
  local.tm_sec = 9;
  // A negative value lets mktime work out whether daylight saving applies; a wrong fixed value
  // could shift the hour.
  local.tm_isdst = -1;
  const time_t when = std::mktime(&local);
  EXPECT_EQ(measure::LocalIsoTime(when), "2026-12-13T07:01:09");
  const std::string date = std::ctime(&when);  // the record's own form of the same time
  // ctime gives "Sun Dec 13 07:01:09 2026"; skipping the four characters of "Sun " and taking 16
  // leaves the date and time without the year.
  EXPECT_EQ(date.substr(4, 16), "Dec 13 07:01:09 ");
}

// The folder keeps its last separator, so folder and name put together give the path again, and a
// log name can be added to the folder directly. A path without a folder gives "", not ".".
TEST(RunLogText, FoldersNamesAndBuilds) {
  const struct {
    const char* path;
    const char* folder;
    const char* name;
  } paths[] = {
      {"Quindle.txt", "", "Quindle.txt"},
      {"runs/Bus-Run1.txt", "runs/", "Bus-Run1.txt"},
      {"/data/runs/n1/CPUInfo.txt", "/data/runs/n1/", "CPUInfo.txt"},
      {"runs/", "runs/", ""},
  };
  for (const auto& p : paths) {
    EXPECT_EQ(measure::FolderOfPath(p.path), p.folder) << p.path;
    EXPECT_EQ(measure::BaseNameOfPath(p.path), p.name) << p.path;
  }
  // Only where the backslash is the separator does it split a path; elsewhere it is an ordinary
  // character in a name. There both kinds of slash count and the last one decides, and a drive
  // such as "C:" without a slash is a folder as well.
  if (plat::PathSeparator() == '\\') {
    EXPECT_EQ(measure::FolderOfPath("C:\\runs\\Whets.txt"), "C:\\runs\\");
    EXPECT_EQ(measure::BaseNameOfPath("runs/n1\\Whets.txt"), "Whets.txt");
    EXPECT_EQ(measure::FolderOfPath("C:Whets.txt"), "C:");
  }
  const struct {
    const char* file;
    const char* program;
    const char* build;
  } programs[] = {
      {"quindle64i", "quindle64i", "64i"}, {"quindle64i.exe", "quindle64i", "64i"}, {"SORVET32.EXE", "SORVET32", "32"},
      {"dunmo64", "dunmo64", "64"},        {"kestrum32", "kestrum32", "32"},        {"", "", ""},
  };
  // The ".exe" ending is removed in either letter case, but the case of the rest is kept:
  // "SORVET32.EXE" gives "SORVET32". The build is what follows the letters of the name, from the
  // number on, as "64i" in "quindle64i".
  for (const auto& p : programs) {
    EXPECT_EQ(measure::ProgramNameOf(p.file), p.program) << p.file;
    EXPECT_EQ(measure::BuildOfProgram(measure::ProgramNameOf(p.file)), p.build) << p.file;
  }
}

// A folder of the test's own, and this program named as a deliverable.
class RunLogAppend : public ::testing::Test {
 protected:
  // The clock's count in the folder name keeps the tests' folders apart. The identity, the kept
  // quiet check and the note that a failure was already reported outlive a single test, so they
  // are set afresh here; otherwise the expected lines and messages would depend on which tests ran
  // before.
  void SetUp() override {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir = fs::temp_directory_path() / ("runlog_" + std::to_string(stamp));
    fs::create_directories(dir);
    results = (dir / "Bus-Run1.txt").string();
    measure::SetRunLogIdentity("quindle64i.exe", "1.3.0");
    measure::ForgetQuietCheck();
    measure::ForgetRunLogFailure();
  }
  void TearDown() override {
    std::error_code ec;
    // The form with an error code does not throw, so a folder that cannot be removed does not fail
    // the test.
    fs::remove_all(dir, ec);
    measure::SetRunLogIdentity(nullptr, nullptr);
    measure::ForgetRunLogFailure();
  }
  fs::path dir;
  std::string results;
  // Supplies the time that is logged as the end of a run: kFixedTime until a test moves the clock.
  measure::FakeServices services;
};

TEST_F(RunLogAppend, AppendsOneLinePerRunBesideTheResultsFile) {
  measure::ScopedEnvironment on("SUITE_RUN_LOG", nullptr);
  {
    FILE* f = std::fopen((dir / measure::kRunLogName).string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("{\"an\":\"earlier line\"}\n", f);
    std::fclose(f);
  }
  // The start is handed in by the caller and the end is read from the clock, so this run lasts 78
  // seconds.
  const time_t started = measure::FakeServices::kFixedTime - 78;
  EXPECT_TRUE(measure::AppendRunLog(results.c_str(), started, measure::RunEnd::Complete));
  // Moves only the end of the second run; its start stays the same, so the two lines differ in end
  // and status.
  services.clock += 5;
  EXPECT_TRUE(measure::AppendRunLog(results.c_str(), started, measure::RunEnd::Cancelled));
  const std::vector<std::string> lines = measure::RunLogLines(dir.string());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "{\"an\":\"earlier line\"}");
  char host[256];
  plat::ReadHostName(host, sizeof host);
  // The quiet fields are left as they are, since SetUp dropped any kept check and the line
  // therefore says "quiet":null.
  measure::RunLogEntry want;
  want.file = "Bus-Run1.txt";
  want.program = "quindle64i";
  want.build = "64i";
  want.started = measure::LocalIsoTime(started);
  want.ended = measure::LocalIsoTime(measure::FakeServices::kFixedTime);
  want.wine = plat::RunningUnderWine();
  want.host = host;
  want.suite = "1.3.0";
  // RunLogLines returns lines without their line feed, while RunLogLine includes it, so it is put
  // back for the comparison.
  EXPECT_EQ(lines[1] + "\n", measure::RunLogLine(want));
  want.status = measure::RunEnd::Cancelled;
  want.ended = measure::LocalIsoTime(measure::FakeServices::kFixedTime + 5);
  EXPECT_EQ(lines[2] + "\n", measure::RunLogLine(want));
  EXPECT_FALSE(std::string(host).empty());
  // The lines end in a line feed alone, on Windows too.
  FILE* raw = std::fopen((dir / measure::kRunLogName).string().c_str(), "rb");
  ASSERT_NE(raw, nullptr);
  // The file was opened in binary mode, because text mode on Windows would hide the carriage
  // returns looked for here.
  const std::string bytes = measure::StreamText(raw);
  std::fclose(raw);
  EXPECT_EQ(bytes.find('\r'), std::string::npos);
}

// Having the log switched off counts as success: the call returns true and does not even create
// the file.
TEST_F(RunLogAppend, OffWritesNothing) {
  measure::ScopedEnvironment off("SUITE_RUN_LOG", "off");
  EXPECT_TRUE(measure::AppendRunLog(results.c_str(), measure::FakeServices::kFixedTime, measure::RunEnd::Complete));
  EXPECT_FALSE(fs::exists(dir / measure::kRunLogName));
}

// The folder is missing, so neither call can open the log. Both return false, whatever the run's
// status, but only the first prints the message.
TEST_F(RunLogAppend, ALineThatCannotBeWrittenIsSaidOnce) {
  measure::ScopedEnvironment on("SUITE_RUN_LOG", nullptr);
  const std::string missing = (dir / "no_such_dir" / "Whets.txt").string();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(measure::AppendRunLog(missing.c_str(), measure::FakeServices::kFixedTime, measure::RunEnd::Complete));
  EXPECT_FALSE(measure::AppendRunLog(missing.c_str(), measure::FakeServices::kFixedTime, measure::RunEnd::Failed));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot write run log " + measure::FolderOfPath(missing) +
                                                        measure::kRunLogName + ": No such file or directory\n");
}

}  // namespace
