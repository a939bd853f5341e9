// Index array sizes, allocation and its two fillings.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "memspeed/index_array.h"

using namespace memspeed;

namespace {

// Checks the sizing, allocation and filling of the global IndexArray against fixed figures.
// ArrayTest allocates the six smaller sizes before its tests and frees them afterwards, so a test
// can fill straight away. A fill of a given number of words also writes the entry just after them,
// which is why Contents copies words + 1 entries.
class ArrayTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(AllocateIndexArray(6)); }
  void TearDown() override { FreeIndexArray(); }
  std::vector<int32_t> Contents(int32_t words) const {
    return std::vector<int32_t>(IndexArray, IndexArray + words + 1);
  }
};

TEST(IndexArraySizes, SizeCountAndAllocationFollowInstalledMemory) {
  struct Case {
    int32_t memoryMB;
    int sizes;
    size_t bytes;
  } cases[] = {
      {100, 7, 12582928}, {192, 8, 100663312}, {191, 7, 12582928}, {32, 7, 12582928},
      {31, 6, 1572880},   {0, 6, 1572880},     {-1, 8, 100663312},  // compared unsigned
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memoryMB);
    EXPECT_EQ(c.sizes, SizeCountFor(c.memoryMB));
    // The byte count is the largest size in use plus 16: 31 MB gives six sizes, so 1,572,864 + 16
    // = 1,572,880.
    EXPECT_EQ(c.bytes, AllocationBytes(SizeCountFor(c.memoryMB)));
  }
}

TEST(IndexArraySizes, EverySizeIsWholeUnits) {
  for (const DataSize& size : DataSizes) {
    EXPECT_EQ(size.bytes, size.words * 4);
    EXPECT_EQ(0, size.words % UnitWords) << size.label;
  }
}

TEST_F(ArrayTest, AllocationIsAlignedAndFreedToNull) {
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(IndexArray) % 16);
  FreeIndexArray();
  EXPECT_EQ(nullptr, IndexArray);
}

TEST(RandomGenerator, FirstValuesAfterSeed123) {
  SeedRandom(123);
  EXPECT_EQ(440, NextRandom());
  EXPECT_EQ(19053, NextRandom());
}

TEST_F(ArrayTest, SerialFillNamesTheNextWord) {
  FillSerial(1536);
  for (int32_t p = 0; p <= 1536; ++p) ASSERT_EQ(p + 1, IndexArray[p]) << p;
}

TEST_F(ArrayTest, RandomFillIsRepeatableAndInRange) {
  IndexArray[1537] = -7;  // just past the fill: must stay untouched
  FillRandom(1536);
  EXPECT_EQ(20, IndexArray[0]);
  std::vector<int32_t> first = Contents(1536);
  for (int32_t v : first) {
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 1536);
  }
  // Clears entries 0 to 1536 and leaves the marker at 1537 for the last check.
  std::memset(IndexArray, 0, 1537 * sizeof(int32_t));
  // Nothing reseeds between the fills, so equal contents show that the result does not depend on
  // where the first fill left the generator.
  FillRandom(1536);
  EXPECT_EQ(first, Contents(1536));
  EXPECT_EQ(-7, IndexArray[1537]);
}

TEST(RandomFillLargest, EntryZeroAndRangeAt96MB) {
  ASSERT_TRUE(AllocateIndexArray(8));
  const int32_t words = DataSizes[7].words;
  FillRandom(words);
  EXPECT_EQ(338366, IndexArray[0]);
  // Both start outside the valid range, so the first valid entry replaces them.
  int32_t low = words, high = -1;
  for (int32_t p = 0; p <= words; ++p) {
    low = IndexArray[p] < low ? IndexArray[p] : low;
    high = IndexArray[p] > high ? IndexArray[p] : high;
  }
  EXPECT_GE(low, 0);
  EXPECT_LT(high, words);
  FreeIndexArray();
}

}  // namespace
