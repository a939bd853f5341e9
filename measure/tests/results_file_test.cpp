// The shared results-file writer: records appended whole, a second writer waiting for
// the first, and failures said with the path and the reason, the record cut back.
#include "measure/results_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "measure/testing/text_capture.h"
#include "platform/interrupt.h"
#include "platform/platform.h"

#include <sys/stat.h>
#if defined(__linux__)
#include <sys/resource.h>
#endif

namespace {

const char* kPath = "results_file_test.txt";

// Waits (at most a minute) until something reached standard error, captured to a file:
// a writer that says it waits has found the file locked and waits for it.
void AwaitCapturedStderr() {
  struct stat st;
  for (int waited = 0; waited < 60000; ++waited) {
    if (fstat(2, &st) == 0 && st.st_size > 0) return;
    plat::SleepMilliseconds(1);
  }
}

void WriteFile(const char* path, const char* text) {
  FILE* f = std::fopen(path, "w");
  ASSERT_NE(f, nullptr);
  std::fputs(text, f);
  std::fclose(f);
}

class ResultsFileTest : public ::testing::Test {
 protected:
  void SetUp() override { std::remove(kPath); }
  void TearDown() override { std::remove(kPath); }
};

TEST_F(ResultsFileTest, AppendsARecordAfterTheEarlierOnes) {
  WriteFile(kPath, "earlier\n");
  measure::ResultsWriter results;
  ASSERT_TRUE(measure::OpenResultsFile(&results, kPath));
  std::fputs("first line\n", results.file);
  EXPECT_TRUE(measure::FlushResultsFile(&results));
  std::fprintf(results.file, "%d\n", 2);
  EXPECT_TRUE(measure::CloseResultsFile(&results));
  EXPECT_EQ(results.file, nullptr);
  EXPECT_EQ(measure::FileText(kPath), "earlier\nfirst line\n2\n");
}

// A run that ends before it writes (interrupted, cancelled, failed) leaves the folder as
// it found it: the file it created goes again; one that was there stays, empty or not.
TEST_F(ResultsFileTest, AFileTheRunCreatedAndNeverWroteIsRemovedOnClose) {
  struct Case {
    const char* before;  // nullptr: no file
    const char* written;
    bool remains;
  };
  const Case cases[] = {
      {nullptr, "", false},
      {nullptr, "record\n", true},
      {"", "", true},
      {"earlier\n", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before ? c.before : "(none)") + " + " + c.written);
    std::remove(kPath);
    if (c.before) WriteFile(kPath, c.before);
    measure::ResultsWriter results;
    ASSERT_TRUE(measure::OpenResultsFile(&results, kPath));
    std::fputs(c.written, results.file);
    EXPECT_TRUE(measure::CloseResultsFile(&results));
    FILE* f = std::fopen(kPath, "rb");
    EXPECT_EQ(f != nullptr, c.remains);
    if (f) std::fclose(f);
  }
}

TEST_F(ResultsFileTest, AFileThatCannotBeOpenedSaysWhereAndWhy) {
  testing::internal::CaptureStderr();
  measure::ResultsWriter results;
  EXPECT_FALSE(measure::OpenResultsFile(&results, "no_such_dir/out.txt"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Cannot open results file no_such_dir/out.txt: No such file or directory\n");
  EXPECT_EQ(results.file, nullptr);
  EXPECT_FALSE(measure::CloseResultsFile(&results) && results.file);
}

// A second writer of the same file waits until the first has closed it, says so once,
// and its record follows the first one whole.
TEST_F(ResultsFileTest, ASecondWriterWaitsForTheFirst) {
  measure::ResultsWriter first;
  ASSERT_TRUE(measure::OpenResultsFile(&first, kPath));
  std::fputs("first: header\n", first.file);
  ASSERT_TRUE(measure::FlushResultsFile(&first));

  testing::internal::CaptureStderr();
  bool secondOpened = false;
  std::thread second([&] {
    measure::ResultsWriter results;
    ASSERT_TRUE(measure::OpenResultsFile(&results, kPath));
    secondOpened = true;
    std::fputs("second: whole\n", results.file);
    EXPECT_TRUE(measure::CloseResultsFile(&results));
  });
  AwaitCapturedStderr();
  std::fputs("first: body\n", first.file);
  EXPECT_TRUE(measure::CloseResultsFile(&first));
  second.join();
  EXPECT_TRUE(secondOpened);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string("Waiting for another run to finish writing ") + kPath + "\n");
  EXPECT_EQ(measure::FileText(kPath), "first: header\nfirst: body\nsecond: whole\n");
}

// A first run that created the file and leaves it empty removes it, while a second run
// waits for the file: the second run's record reaches the file at the path, not the
// removed one.
TEST_F(ResultsFileTest, AWriterWaitingForAFileThatIsRemovedWritesToThePath) {
  measure::ResultsWriter first;
  ASSERT_TRUE(measure::OpenResultsFile(&first, kPath));
  ASSERT_TRUE(first.created);

  testing::internal::CaptureStderr();
  std::thread second([&] {
    measure::ResultsWriter results;
    ASSERT_TRUE(measure::OpenResultsFile(&results, kPath));
    std::fputs("second: whole\n", results.file);
    EXPECT_TRUE(measure::CloseResultsFile(&results));
  });
  AwaitCapturedStderr();
  EXPECT_TRUE(measure::CloseResultsFile(&first));
  second.join();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(measure::FileText(kPath), "second: whole\n");
}

// An interrupt while another writer holds the file ends the wait: nothing is opened,
// nothing reaches the file, and the waiter learns it was interrupted.
TEST_F(ResultsFileTest, AnInterruptEndsTheWaitWithNothingWritten) {
  measure::ResultsWriter first;
  ASSERT_TRUE(measure::OpenResultsFile(&first, kPath));
  std::fputs("first: header\n", first.file);
  ASSERT_TRUE(measure::FlushResultsFile(&first));

  testing::internal::CaptureStderr();
  std::thread interrupter([] {
    AwaitCapturedStderr();
    plat::RequestInterrupt();
  });
  measure::ResultsWriter second;
  const bool opened = measure::OpenResultsFile(&second, kPath);
  interrupter.join();
  plat::ClearInterrupt();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(opened);
  EXPECT_TRUE(second.interrupted);
  EXPECT_EQ(second.file, nullptr);
  EXPECT_EQ(said, std::string("Waiting for another run to finish writing ") + kPath +
                      "\nInterrupted while waiting for " + kPath + ": nothing written\n");
  std::fputs("first: body\n", first.file);
  EXPECT_TRUE(measure::CloseResultsFile(&first));
  EXPECT_EQ(measure::FileText(kPath), "first: header\nfirst: body\n");
}

#if defined(__linux__)
TEST_F(ResultsFileTest, AFullDeviceFailsTheFirstFlushWithItsReason) {
  testing::internal::CaptureStderr();
  measure::ResultsWriter results;
  ASSERT_TRUE(measure::OpenResultsFile(&results, "/dev/full"));
  std::fputs("header\n", results.file);
  EXPECT_FALSE(measure::FlushResultsFile(&results));
  EXPECT_FALSE(measure::FlushResultsFile(&results));  // said once only
  EXPECT_FALSE(measure::CloseResultsFile(&results));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot write results file /dev/full: No space left on device\n");
  EXPECT_STREQ(measure::ResultsFileFailureText(results),
               "Cannot write results file /dev/full: No space left on device");
}

// A file that stops growing part way through a record (here by a file-size limit, as
// a full disk does) keeps only the records before it: the cut record is removed.
TEST_F(ResultsFileTest, ARecordCutShortIsRemoved) {
  const std::string earlier(100, 'e');
  WriteFile(kPath, (earlier + "\n").c_str());
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 150;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  testing::internal::CaptureStderr();
  measure::ResultsWriter results;
  bool opened = measure::OpenResultsFile(&results, kPath);
  if (opened) {
    for (int line = 0; line < 10; ++line) std::fprintf(results.file, "figure line %d\n", line);
    EXPECT_FALSE(measure::FlushResultsFile(&results));
    EXPECT_FALSE(measure::CloseResultsFile(&results));
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  ASSERT_TRUE(opened);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string("Cannot write results file ") + kPath + ": File too large\n");
  EXPECT_EQ(measure::FileText(kPath), earlier + "\n");
}
#endif

}  // namespace
