#include "busspeed/kernels.h"

#include <cinttypes>
#include <cstdio>

#include "busspeed/driver.h"
#include "measure/processor.h"
#include "shell/shell.h"

ReaderContext Readers[3];
static_assert(sizeof(ReaderContext) % kCacheLineBytes == 0, "readers must not share a cache line");
int32_t CurrentTest = 0;
int32_t CurrentWords = 0;
int32_t Passes = 0;

namespace {

struct WordTest {
  int increment;
  int blockWords;
  void (*kernel)(const DataWord*, uint32_t, int32_t, DataWord*);
};

const WordTest kWordTests[7] = {
    {0, 0, nullptr},
    {32, 768, BusReadInc32},
    {16, 768, BusReadInc16},
    {8, 384, BusReadInc8},
    {4, 256, BusReadInc4},
    {2, 128, BusReadInc2},
    {1, 64, BusReadInc1},
};

}  // namespace

int TestIncrement(int test) {
  if (test >= 1 && test <= 6) return kWordTests[test].increment;
  return test == kVectorTest ? 1 : 0;
}

int TestBlockWords(int test) { return test >= 1 && test <= 6 ? kWordTests[test].blockWords : 0; }

int64_t LoadsPerPass(int test, int64_t words) {
  if (words < 1) return 0;
  if (test == kVectorTest) return (words * WordBytes / 1024) * 64;
  int block = TestBlockWords(test);
  if (block == 0) return 0;
  return (words / block) * (block / kWordTests[test].increment);
}

void AndReadKernel(int test, ReaderContext* reader) {
  if (test < 1 || test > 6 || Passes < 1 || CurrentWords < 1) return;
  const WordTest& t = kWordTests[test];
  uint32_t blocks = static_cast<uint32_t>(CurrentWords / t.blockWords);
  if (blocks < 1) return;
  t.kernel(reader->buffer, blocks, Passes, &reader->WordAccumulator);
}

void Sse2AndKernel(ReaderContext* reader) {
  if (reader->VectorBlocks < 1) return;
  BusReadSse2(reader->buffer, reader->VectorBlocks, reader->VectorAccumulator);
}

void RunTestKernel(ReaderContext* reader) {
  if (CurrentTest >= 1 && CurrentTest <= 6) {
    AndReadKernel(CurrentTest, reader);
  } else if (CurrentTest == kVectorTest) {
    // The size in KB: an unsigned 32-bit product of words and word bytes.
    reader->VectorBlocks =
        (static_cast<uint32_t>(CurrentWords) * static_cast<uint32_t>(WordBytes)) >> 10;
    for (int32_t i = 0; i < Passes; ++i) Sse2AndKernel(reader);
  }
}

void FillPattern(DataWord* buffer, int64_t words) {
  for (int64_t i = 0; i < words; ++i) buffer[i] = kFillPattern;
}

void ResetAccumulators(ReaderContext* reader) {
  reader->WordAccumulator = kFillPattern;
  if (reader->VectorAccumulator)
    for (int i = 0; i < 4; ++i) reader->VectorAccumulator->word[i] = kVectorPattern;
}

namespace {

#if BUS_WORD_BYTES == 8
#define BUS_EXPECTED_WORD "0x5555555555555555"
#else
#define BUS_EXPECTED_WORD "0x55555555"
#endif

void ReportDataError(const char* message) {
  shell::ShowMessageBox(message, "DATA ERROR", shell::kMbIconWarning);
  if (BusRun.ResultsFile) std::fprintf(BusRun.ResultsFile, " %s\n", message);
}

// thread: 0 for part 1's single reader, else the reader's number.
void CheckWord(ReaderContext* reader, int thread, int kb) {
  if (reader->WordAccumulator == kFillPattern) return;
  char message[160];
  unsigned long long value = reader->WordAccumulator;
  if (thread == 0) {
    std::snprintf(message, sizeof message,
                  "Wrong result Expected " BUS_EXPECTED_WORD " Was 0x%16.16llx at %d KB", value, kb);
  } else {
    std::snprintf(message, sizeof message,
                  "Wrong result Thread %d Expected " BUS_EXPECTED_WORD " Was 0x%16.16llx at %d KB",
                  thread, value, kb);
  }
  ReportDataError(message);
  reader->WordAccumulator = kFillPattern;
}

void CheckVectorWord(ReaderContext* reader, int thread, int index, int kb) {
  if (!reader->VectorAccumulator) return;
  uint32_t& word = reader->VectorAccumulator->word[index];
  if (word == kVectorPattern) return;
  char message[160];
  if (thread == 0) {
    std::snprintf(message, sizeof message, "Wrong result Expected 0x55555555 Was 0x%8.8" PRIx32 " at %d KB SSE2",
                  word, kb);
  } else {
    std::snprintf(message, sizeof message,
                  "Wrong result Thread %d Expected 0x55555555 Was 0x%8.8" PRIx32 " at %d KB SSE2", thread,
                  word, kb);
  }
  ReportDataError(message);
  word = kVectorPattern;
}

}  // namespace

void CheckReaderData(int part, int64_t sizeBytes) {
  int kb = static_cast<int>(sizeBytes >> 10);
  if (part == 1) {
    CheckWord(&Readers[1], 0, kb);
    if (ProcessorInfo.HasSSE2)
      for (int i = 0; i < 4; ++i) CheckVectorWord(&Readers[1], 0, i, kb);
    return;
  }
  CheckWord(&Readers[1], 1, kb);
  CheckWord(&Readers[2], 2, kb);
  if (ProcessorInfo.HasSSE2) {
    for (int i = 0; i < 4; ++i) {
      CheckVectorWord(&Readers[1], 1, i, kb);
      CheckVectorWord(&Readers[2], 2, i, kb);
    }
  }
}
