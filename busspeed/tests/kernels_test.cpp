/*
 * Checks the read kernels and the check of their results by spoiling single words or accumulators
 * and looking at what comes out. A test fills the buffers through ReaderBuffers, which also sets
 * CurrentWords; RunOnce then sets CurrentTest and Passes and runs the kernel on one reader. The
 * kernels AND what they load into the reader's accumulators, so a cleared bit stays cleared until
 * a reset. CheckReaderData turns such a difference into a message and a line in the file.
 */
#include <cstdio>

#include "busspeed/tests/bus_fixture.h"
#include "measure/testing/text_capture.h"

using namespace busspeed;

namespace {

#if BUS_WORD_BYTES == 8
const char* const kExpectedText = "0x5555555555555555";
#else
const char* const kExpectedText = "0x55555555";
#endif

// 6144 bytes are 1536 words of 32 bits or 768 of 64 bits, so the widest increment of 32 words
// divides the size evenly in both builds.
const int64_t kSmallest = 6144;

using KernelTest = BusTest;

// Runs test n once with Passes passes over reader 1.
void RunOnce(int n, int32_t passes, int reader = 1) {
  // The kernel takes its test, pass count and size from shared state; the size is whatever
  // ReaderBuffers or the test last put in CurrentWords.
  CurrentTest = n;
  Passes = passes;
  RunTestKernel(&Readers[reader]);
}

bool VectorIsPattern(int reader) {
  for (int i = 0; i < 4; ++i)
    if (Readers[reader].VectorAccumulator->word[i] != kVectorPattern) return false;
  return true;
}

TEST_F(KernelTest, EveryKernelKeepsThePatternOverManyPassesAndTheCheckIsSilent) {
  ReaderBuffers buffers(24576);
  for (int n = 1; n <= 7; ++n) {
    for (int reader = 1; reader <= 2; ++reader) RunOnce(n, 37, reader);
    EXPECT_EQ(Readers[1].WordAccumulator, kFillPattern) << "test " << n;
    EXPECT_EQ(Readers[2].WordAccumulator, kFillPattern) << "test " << n;
    EXPECT_TRUE(VectorIsPattern(1) && VectorIsPattern(2)) << "test " << n;
  }
  // No file is needed here, as a silent check has nothing to write.
  CheckReaderData(1, 24576, nullptr);
  CheckReaderData(2, 24576, nullptr);
  EXPECT_TRUE(display.messages.empty());
}

// Clearing bit 0 of one word at a time shows exactly which words a pass of a test
// loads: every increment-th word of the size, and nothing beyond it (the guard area
// behind the size holds zeros, which would clear the whole accumulator).
TEST_F(KernelTest, EachWordTestLoadsExactlyTheWordsOfItsIncrementAtTheSmallestSize) {
  struct Case {
    int test, increment;
    int64_t loads32, loads64;  // one pass at 6144 bytes
  };
  // The loads are the words of the size divided by the increment: for test 1, 1536 / 32 = 48 or
  // 768 / 32 = 24.
  const Case cases[] = {{1, 32, 48, 24},  {2, 16, 96, 48},  {3, 8, 192, 96},
                        {4, 4, 384, 192}, {5, 2, 768, 384}, {6, 1, 1536, 768}};
  ReaderBuffers buffers(kSmallest);
  DataWord* a = Readers[1].buffer;
  for (const Case& c : cases) {
    int64_t caught = 0;
    for (int64_t i = 0; i < buffers.words(); ++i) {
      a[i] &= ~static_cast<DataWord>(1);
      // ANDing cannot bring a bit back, so without this reset one caught word would make all later
      // ones look caught.
      Readers[1].WordAccumulator = kFillPattern;
      RunOnce(c.test, 1);
      bool changed = Readers[1].WordAccumulator != kFillPattern;
      // Repaired before the next step so that only one word is ever wrong and a change can be
      // pinned on word i.
      a[i] = kFillPattern;
      EXPECT_EQ(changed, i % c.increment == 0) << "test " << c.test << " word " << i;
      if (changed) {
        EXPECT_EQ(Readers[1].WordAccumulator, kFillPattern & ~static_cast<DataWord>(1));
        ++caught;
      }
    }
    EXPECT_EQ(caught, WordBytes == 4 ? c.loads32 : c.loads64) << "test " << c.test;
    EXPECT_EQ(LoadsPerPass(c.test, buffers.words()), caught) << "test " << c.test;
  }
}

TEST_F(KernelTest, The128BitTestLoadsEverySixteenBytesIntoTheMatchingAccumulatorWord) {
  ReaderBuffers buffers(kSmallest);
  // Seen as 32-bit words in both builds, because the vector accumulator is compared in four 32-bit
  // parts.
  uint32_t* words = reinterpret_cast<uint32_t*>(Readers[1].buffer);
  const int64_t count = kSmallest / 4;
  for (int64_t j = 0; j < count; ++j) {
    words[j] &= ~1u;
    ResetAccumulators(&Readers[1]);
    RunOnce(kVectorTest, 1);
    words[j] = kVectorPattern;
    // Word j lands in part j % 4: clearing a bit in word 5 may change part 1 only, and the other
    // three must keep the pattern.
    for (int i = 0; i < 4; ++i)
      ASSERT_EQ(Readers[1].VectorAccumulator->word[i], i == j % 4 ? kVectorPattern & ~1u : kVectorPattern)
          << "32-bit word " << j;
  }
  EXPECT_EQ(Readers[1].VectorBlocks, 6u);  // the size in KB
  // 6144 / 16 = 384 loads, whatever the word width of the build.
  EXPECT_EQ(LoadsPerPass(kVectorTest, buffers.words()), 384);
  // No word kernel ran: the word accumulator is untouched.
  EXPECT_EQ(Readers[1].WordAccumulator, kFillPattern);
}

TEST_F(KernelTest, BitFaultsAreCaughtOnlyByTestsThatReadTheWord) {
  struct Case {
    int64_t word;
    bool setBit1;  // else clear bit 0
    int test;
    bool caught;
  };
  // Word 32 is a multiple of every increment, while word 33 is read by test 6 but skipped by test
  // 1. The cases with an extra bit expect no catch even though the word is read: binary 0111 ANDed
  // into 0101 leaves 0101.
  const Case cases[] = {
      {32, false, 1, true}, {33, false, 1, false}, {33, false, 6, true}, {32, false, 6, true},
      {32, true, 1, false}, {32, true, 6, false},  {32, true, 7, false},
  };
  ReaderBuffers buffers(kSmallest);
  for (const Case& c : cases) {
    DataWord& w = Readers[1].buffer[c.word];
    w = c.setBit1 ? (kFillPattern | 2) : (kFillPattern & ~static_cast<DataWord>(1));
    ResetAccumulators(&Readers[1]);
    RunOnce(c.test, 3);
    w = kFillPattern;
    // Test 7 reports through the vector accumulator and the others through the word accumulator,
    // so a catch may show in either.
    bool caught = Readers[1].WordAccumulator != kFillPattern || !VectorIsPattern(1);
    EXPECT_EQ(caught, c.caught) << "word " << c.word << " test " << c.test;
  }
}

TEST_F(KernelTest, ZeroPassesOrNoTestReadNothing) {
  ReaderBuffers buffers(kSmallest);
  std::memset(Readers[1].buffer, 0, kSmallest);  // any read would clear the accumulators
  // 0 and 8 lie just outside the tests 1 to 7 and must select no kernel.
  for (int n = 0; n <= 8; ++n) {
    RunOnce(n, 0);
    EXPECT_EQ(Readers[1].WordAccumulator, kFillPattern) << "test " << n;
    EXPECT_TRUE(VectorIsPattern(1)) << "test " << n;
  }
  RunOnce(0, 5);
  RunOnce(8, 5);
  EXPECT_EQ(Readers[1].WordAccumulator, kFillPattern);
  CurrentWords = 0;  // an empty size: the 128-bit kernel has no block to read
  RunOnce(kVectorTest, 5);
  EXPECT_TRUE(VectorIsPattern(1));
  // The size is put back for the closing pass, which proves that the zeroed buffer would have been
  // noticed had anything above read it.
  CurrentWords = static_cast<int32_t>(buffers.words());
  RunOnce(6, 1);
  EXPECT_EQ(Readers[1].WordAccumulator, 0u);  // and a real pass does read
}

// Adds a temporary file to the fixture, open for the length of a test, to receive the lines
// CheckReaderData writes.
class CheckTest : public BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    file = measure::NewTempFile();
  }
  void TearDown() override {
    std::fclose(file);
    BusTest::TearDown();
  }
  static std::string WordValue(DataWord v) {
    char text[40];
    // Sixteen digits are printed in both builds, so a 32-bit value appears in the messages with
    // eight leading zeros although the expected value has only eight digits.
    std::snprintf(text, sizeof text, "0x%16.16llx", static_cast<unsigned long long>(v));
    return text;
  }
  FILE* file = nullptr;
};

TEST_F(CheckTest, Part1WordAndVectorErrorsAreShownWrittenAndReset) {
  ReaderBuffers buffers(kSmallest);
  // The errors are planted in the accumulators directly; no kernel has to run for the check to
  // find them.
  Readers[1].WordAccumulator = kFillPattern & ~static_cast<DataWord>(1);
  Readers[1].VectorAccumulator->word[2] = 0x55555554u;
  // The size only serves the message: 24576 is reported as 24 KB although the buffers hold 6 KB.
  CheckReaderData(1, 24576, file);
  std::string word = std::string("Wrong result Expected ") + kExpectedText + " Was " +
                     WordValue(kFillPattern & ~static_cast<DataWord>(1)) + " at 24 KB";
  std::string vector = "Wrong result Expected 0x55555555 Was 0x55555554 at 24 KB SSE2";
  EXPECT_EQ(Messages(), (std::vector<std::string>{"DATA ERROR|" + word, "DATA ERROR|" + vector}));
  for (const auto& m : display.messages) EXPECT_EQ(m.style, shell::kMbIconWarning);
  EXPECT_EQ(measure::StreamText(file), " " + word + "\n " + vector + "\n");
  EXPECT_EQ(Readers[1].WordAccumulator, kFillPattern);
  EXPECT_TRUE(VectorIsPattern(1));
  // The first check must have restored the accumulators, or the same error would be reported again
  // for the next measurement.
  display.messages.clear();
  CheckReaderData(1, 24576, file);
  EXPECT_TRUE(display.messages.empty());
}

TEST_F(CheckTest, Part2NamesTheReaderWhoseDataWasWrong) {
  ReaderBuffers buffers(kSmallest);
  // Word 32 is the second one test 1 loads, and only reader 2's copy is spoilt, so exactly one
  // message is due.
  Readers[2].buffer[32] = kFillPattern & ~static_cast<DataWord>(1);
  CurrentTest = 1;
  Passes = 2;
  RunTestKernel(&Readers[1]);
  RunTestKernel(&Readers[2]);
  CheckReaderData(2, kSmallest, file);
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_EQ(display.messages[0].text, std::string("Wrong result Thread 2 Expected ") + kExpectedText + " Was " +
                                          WordValue(kFillPattern & ~static_cast<DataWord>(1)) + " at 6 KB");
  EXPECT_EQ(Readers[2].WordAccumulator, kFillPattern);
}

TEST_F(CheckTest, Part2VectorErrorsComeWordByWordReaderOneFirst) {
  ReaderBuffers buffers(kSmallest);
  Readers[2].VectorAccumulator->word[0] = 0x11111111u;
  Readers[1].VectorAccumulator->word[3] = 0x55555554u;
  Readers[2].VectorAccumulator->word[3] = 0x00000000u;
  CheckReaderData(2, kSmallest, file);
  // The order shows words as the outer loop and readers as the inner one: word 0 of reader 2, then
  // word 3 of reader 1, then word 3 of reader 2.
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "DATA ERROR|Wrong result Thread 2 Expected 0x55555555 Was 0x11111111 at 6 KB SSE2",
                            "DATA ERROR|Wrong result Thread 1 Expected 0x55555555 Was 0x55555554 at 6 KB SSE2",
                            "DATA ERROR|Wrong result Thread 2 Expected 0x55555555 Was 0x00000000 at 6 KB SSE2",
                        }));
  EXPECT_TRUE(VectorIsPattern(1) && VectorIsPattern(2));
}

TEST_F(CheckTest, WithoutSse2TheVectorAccumulatorsAreNotChecked) {
  ReaderBuffers buffers(kSmallest);
  // The fixture reports SSE2 as present, so it has to be switched off for the spoilt vector word
  // to be ignored.
  measure::ProcessorInfo.HasSSE2 = 0;
  Readers[1].VectorAccumulator->word[1] = 0;
  CheckReaderData(1, kSmallest, file);
  CheckReaderData(2, kSmallest, file);
  EXPECT_TRUE(display.messages.empty());
}

}  // namespace
