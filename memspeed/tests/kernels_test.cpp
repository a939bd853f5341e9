// The four access kernels, against the formulas they follow.
#include <gtest/gtest.h>

#include <vector>

#include "memspeed/index_array.h"
#include "memspeed/kernels.h"

using namespace memspeed;

namespace {

// Runs the read and write kernels over a small index array and compares the results with
// hand-worked values and with plain models of the block formulas. A test fills the array, sets
// start, end and repeat in a slot, then calls the kernel, which takes no arguments: the first
// kernel of each kind works from Slot1, the second from Slot2. Read kernels leave their result in
// the slot's accumulator, write kernels change the array itself.
class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(AllocateIndexArray(6)); }
  void TearDown() override { FreeIndexArray(); }
  std::vector<int32_t> Contents(int32_t words) const {
    return std::vector<int32_t>(IndexArray, IndexArray + words + 1);
  }
  static void Sweep(SweepState& slot, int32_t start, int32_t end, int32_t repeat) {
    slot.Start = start;
    slot.End = end;
    slot.Repeat = repeat;
  }
};

// The block formulas written out plainly, for comparison with the generated kernels.
int32_t ModelRead(const int32_t* a, int32_t block, int shift, int32_t acc) {
  // Follows two links: the word in the block names another word, whose content is the value. A
  // shift of 256 starts halfway through the block and wraps at 512.
  auto d = [&](int k) { return a[a[block + (k + shift) % 512]]; };
  int32_t r = acc & d(0);
  // The last pair, m = 126, uses words 506 and 508, which leaves 510 to be ORed in alone.
  for (int m = 0; m <= 126; ++m) r |= d(4 * m + 2) & d(4 * m + 4);
  return r | d(510);
}

void ModelWrite(int32_t* a, int32_t block, bool secondHalfFirst) {
  for (int n = 0; n < 128; ++n) {
    int m = secondHalfFirst ? (n + 64) % 128 : n;
    // A store may land on a word that a later step reads, so the steps must run one at a time in
    // the order of m.
    int32_t value = a[a[block + 4 * m + 2]];
    a[a[block + 4 * m]] = value;
  }
}

TEST_F(KernelTest, ReadKernelsOnSerialContents) {
  FillSerial(1536);
  Slot1.Accumulator = 12345;
  Sweep(Slot1, 0, 1536, 1);
  KernelRd1();
  // With entry p holding p + 1, d(k) is block + k + 2. In the last block the pairs OR to 1024 +
  // 508 and d(510) is 1536, giving 2044.
  EXPECT_EQ(2044, Slot1.Accumulator);
  Slot2.Accumulator = 23456;
  Sweep(Slot2, 0, 1536, 1);
  KernelRd2();
  // Here the last block's only 1536 is ANDed with 1026, so bit 512 drops out: 1024 + 508 = 1532.
  EXPECT_EQ(1532, Slot2.Accumulator);
  std::vector<int32_t> serial = Contents(1536);
  FillSerial(1536);
  EXPECT_EQ(serial, Contents(1536));  // read kernels change nothing
}

TEST_F(KernelTest, ReadKernelsFollowTheirFormulasOnRandomContents) {
  FillRandom(1536);
  // Blocks 1 and 2 only, twice: the accumulator carries from block to block and sweep.
  int32_t want1 = 777, want2 = 999;
  for (int r = 0; r < 2; ++r)
    for (int32_t j = 512; j < 1536; j += 512) {
      want1 = ModelRead(IndexArray, j, 0, want1);
      want2 = ModelRead(IndexArray, j, 256, want2);
    }
  Slot1.Accumulator = 777;
  Sweep(Slot1, 512, 1536, 2);
  KernelRd1();
  Slot2.Accumulator = 999;
  Sweep(Slot2, 512, 1536, 2);
  KernelRd2();
  EXPECT_EQ(want1, Slot1.Accumulator);
  EXPECT_EQ(want2, Slot2.Accumulator);
}

TEST_F(KernelTest, WriteKernelsOnSerialContents) {
  FillSerial(1536);
  Sweep(Slot1, 0, 1536, 1);
  KernelRw1();
  std::vector<int32_t> after = Contents(1536);
  for (int32_t p = 0; p <= 1536; ++p) {
    int32_t want = (p % 4 == 1 && p < 1536) ? p + 3 : p + 1;  // word 4m + 1 holds 4m + 4
    ASSERT_EQ(want, after[p]) << p;
  }
  EXPECT_EQ((std::vector<int32_t>{1, 4, 3, 4, 5, 8, 7, 8, 9, 12, 11, 12}),
            std::vector<int32_t>(after.begin(), after.begin() + 12));
  FillSerial(1536);
  Sweep(Slot2, 0, 1536, 1);
  KernelRw2();
  // On serial contents the words read, 4m + 2 and 4m + 3, are never written, so swapping the
  // halves changes nothing.
  EXPECT_EQ(after, Contents(1536));
}

TEST_F(KernelTest, WriteKernelsFollowTheirOrderOnRandomContents) {
  FillRandom(1536);
  std::vector<int32_t> model1 = Contents(1536), model2 = Contents(1536);
  for (int r = 0; r < 2; ++r)
    for (int32_t j = 0; j < 1536; j += 512) {
      ModelWrite(model1.data(), j, false);
      ModelWrite(model2.data(), j, true);
    }
  ASSERT_NE(model1, model2);  // the order matters once targets alias sources

  Sweep(Slot1, 0, 1536, 2);
  KernelRw1();
  std::vector<int32_t> after1 = Contents(1536);
  FillRandom(1536);
  Sweep(Slot2, 0, 1536, 2);
  KernelRw2();
  EXPECT_EQ(model1, after1);
  EXPECT_EQ(model2, Contents(1536));
  // Stores only copy entries already in the array, so each one remains a valid index.
  for (int32_t v : after1) ASSERT_TRUE(v >= 0 && v < 1536);
}

TEST_F(KernelTest, EmptySweepsTouchNothing) {
  struct Case {
    int32_t start, end, repeat;
  } cases[] = {{1536, 1536, 1}, {1024, 512, 1}, {0, 1536, 0}, {0, 1536, -3}};
  for (const Case& c : cases) {
    for (const KernelEntry& kernel : MemoryKernels) {
      // Refilled for each kernel, so a change made by one cannot hide in the next comparison.
      FillRandom(1536);
      std::vector<int32_t> before = Contents(1536);
      Slot1.Accumulator = 12345;
      Slot2.Accumulator = 23456;
      Sweep(Slot1, c.start, c.end, c.repeat);
      Sweep(Slot2, c.start, c.end, c.repeat);
      kernel.function();
      EXPECT_EQ(before, Contents(1536)) << kernel.label;
      EXPECT_EQ(12345, Slot1.Accumulator);
      EXPECT_EQ(23456, Slot2.Accumulator);
    }
  }
}

}  // namespace
