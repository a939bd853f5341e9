/*
 * Owns the word array that the kernels sweep, picks how many data sizes suit the machine's memory,
 * and fills the array with serial or repeatable random word positions for the size under test.
 */
#include "memspeed/index_array.h"

#include "measure/run_services.h"

namespace memspeed {

const DataSize DataSizes[kDataSizeTotal] = {
    {"6 KB", 6144, 1536},         {"24 KB", 24576, 6144},         {"96 KB", 98304, 24576},
    {"384 KB", 393216, 98304},    {"768 KB", 786432, 196608},     {"1536 KB", 1572864, 393216},
    {"12 MB", 12582912, 3145728}, {"96 MB", 100663296, 25165824},
};

int32_t* IndexArray = nullptr;
int SizeCount = 0;

namespace {
uint32_t randomState = 0;
}

int SizeCountFor(int32_t memoryMB) {
  uint32_t mb = static_cast<uint32_t>(memoryMB);
  if (mb >= 192) return 8;
  if (mb >= 32) return 7;
  return 6;
}

// The 16 spare bytes hold four words, which covers the entry at position W that both fills write
// just past the size.
size_t AllocationBytes(int sizeCount) { return static_cast<size_t>(DataSizes[sizeCount - 1].bytes) + 16; }

bool AllocateIndexArray(int sizeCount) {
  FreeIndexArray();
  IndexArray = static_cast<int32_t*>(measure::Services().allocate(AllocationBytes(sizeCount), 16));
  return IndexArray != nullptr;
}

void FreeIndexArray() {
  if (IndexArray) measure::Services().release(IndexArray);
  IndexArray = nullptr;
}

void SeedRandom(uint32_t seed) { randomState = seed; }

int32_t NextRandom() {
  randomState = randomState * 214013u + 2531011u;
  return static_cast<int32_t>((randomState >> 16) & 0x7FFF);
}

void FillSerial(int32_t words) {
  for (int32_t p = 0; p <= words; ++p) IndexArray[p] = p + 1;
}

void FillRandom(int32_t words) {
  SeedRandom(123);
  const double scale = 1.0 / 1073741824.0;  // 2^-30
  for (int32_t p = 0; p <= words; ++p) {
    int32_t a = NextRandom();
    int32_t b = NextRandom();
    double v = static_cast<double>(a) * 32768.0 + static_cast<double>(b);
    // v stays below 2^30, so the result never reaches words. With 1536 words the first draw after
    // seed 123 is 440, and 440 / 32768 * 1536 = 20.6 makes entry 0 name word 20.
    IndexArray[p] = static_cast<int32_t>(v * scale * static_cast<double>(words));
  }
}

}  // namespace memspeed
