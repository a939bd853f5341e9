// The kernels' results and what they leave in the registers.
#include <gtest/gtest.h>

#include <cstring>

#include "cpuspeed/kernels.h"
#include "cpuspeed/tests/register_probe.h"
#include "platform/platform.h"

using namespace cpuspeed;

namespace {

// Ties one copy of the integer kernel to its own variables and to the other copy's result, so that
// the same checks can run on both copies and notice one writing into the other.
struct IntegerCopy {
  const char* name;
  void (*kernel)();
  int32_t* start;
  int32_t* result;
  int32_t* otherResult;
};
const IntegerCopy kIntegerCopies[] = {
    {"A", IntegerAddKernelA, &IntegerStartA, &IntegerResultA, &IntegerResultB},
    {"B", IntegerAddKernelB, &IntegerStartB, &IntegerResultB, &IntegerResultA},
};

// The start value goes into each of the four registers, so it counts four times in the sum:
// 2,200,000 adds from 1 give 2,200,004, and from -100 give 2,199,600.
TEST(IntegerKernel, SumsFourRegistersFromTheStartValue) {
  // 20 adds per iteration: 500,000 each on EAX, EBX, ECX and 700,000 on EDX.
  const struct { int32_t start, result; } cases[] = {{1, 2200004}, {0, 2200000}, {-100, 2199600}};
  for (const IntegerCopy& copy : kIntegerCopies) {
    // The 77 put into the other copy's result is none of the expected sums, so a store to the
    // wrong copy shows up.
    for (const auto& c : cases) {
      *copy.start = c.start;
      *copy.otherResult = 77;
      copy.kernel();
      EXPECT_EQ(*copy.result, c.result) << copy.name << " from " << c.start;
      EXPECT_EQ(*copy.start, c.start) << copy.name;
      EXPECT_EQ(*copy.otherResult, 77) << copy.name << " touched the other copy";
    }
  }
}

#if defined(CPUSPEED_HAS_X87_KERNELS)
// Starting from 1 proves that the old accumulator value is kept and added to. The sums stay below
// 2^24, where a float holds every whole number, so exact comparison is right.
TEST(X87Kernel, AddsFiveHundredThousandToEachAccumulator) {
  float* copies[] = {X87AccumulatorsA, X87AccumulatorsB};
  void (*kernels[])() = {X87AddKernelA, X87AddKernelB};
  for (int c = 0; c < 2; ++c) {
    float* other = copies[1 - c];
    for (int i = 0; i < 4; ++i) copies[c][i] = 1.0f, other[i] = 7.0f;
    kernels[c]();
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(copies[c][i], 500001.0f) << "copy " << c << " accumulator " << i;
      EXPECT_EQ(other[i], 7.0f) << "copy " << c << " touched the other copy";
    }
  }
}
#endif

// Points the kernels' global block pointers at memory the fixture owns, for the length of one
// test.
class SseKernel : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int c = 0; c < 2; ++c) {
      // 64 bytes are 16 floats: 0 to 3 the accumulator, 4 to 7 the addend, the rest unused. The
      // alignment of 16 is the width of an XMM register.
      blocks[c] = static_cast<float*>(plat::AlignedAlloc(64, 16));
      ASSERT_NE(blocks[c], nullptr);
      saves[c] = static_cast<float*>(plat::AlignedAlloc(64, 16));
      ASSERT_NE(saves[c], nullptr);
    }
    SseBlockA = blocks[0];
    SseBlockB = blocks[1];
#if defined(__x86_64__)
    // The save blocks are allocated in every build but handed over only in the 64-bit one.
    SseSaveBlockA = saves[0];
    SseSaveBlockB = saves[1];
#endif
  }
  void TearDown() override {
    // The globals are cleared before the blocks are freed, so none is left pointing at released
    // memory.
    SseBlockA = SseBlockB = nullptr;
#if defined(__x86_64__)
    SseSaveBlockA = SseSaveBlockB = nullptr;
#endif
    for (int c = 0; c < 2; ++c) plat::AlignedFree(blocks[c]), plat::AlignedFree(saves[c]);
  }
  float* blocks[2] = {};
  float* saves[2] = {};
};

TEST_F(SseKernel, EveryLaneReachesTwoMillionAndOnlyTheAccumulatorChanges) {
  void (*kernels[])() = {SseAddKernelA, SseAddKernelB};
  for (int c = 0; c < 2; ++c) {
    for (int b = 0; b < 2; ++b) {
      // The whole block is filled first, because the next line then overwrites floats 0 to 7 with
      // the real starting values.
      for (int i = 0; i < 16; ++i) blocks[b][i] = -3.0f;  // the unused half, and the other copy
      for (int i = 0; i < 4; ++i) blocks[b][i] = 0.0f, blocks[b][4 + i] = 1.0f;
    }
    kernels[c]();
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(blocks[c][i], 2000000.0f) << "copy " << c << " lane " << i;
      EXPECT_EQ(blocks[c][4 + i], 1.0f) << "copy " << c << " addend lane " << i;
      EXPECT_EQ(blocks[1 - c][i], 0.0f) << "copy " << c << " touched the other copy";
    }
    // Floats 8 to 15 are bytes 32 to 63, and the message gives the byte offset.
    for (int i = 8; i < 16; ++i) EXPECT_EQ(blocks[c][i], -3.0f) << "copy " << c << " byte " << 4 * i;
  }
}

// Every kernel gives back the registers it uses: a caller sees only what its calling
// convention allows to change, and the x87 stack is as it was.
TEST_F(SseKernel, KernelsPreserveEveryRegister) {
  struct Named {
    const char* name;
    void (*kernel)();
  };
  const Named kernels[] = {
    {"IntegerAddKernelA", IntegerAddKernelA},
    {"IntegerAddKernelB", IntegerAddKernelB},
    {"SseAddKernelA", SseAddKernelA},
    {"SseAddKernelB", SseAddKernelB},
#if defined(CPUSPEED_HAS_X87_KERNELS)
    {"X87AddKernelA", X87AddKernelA},
    {"X87AddKernelB", X87AddKernelB},
#endif
  };
  const int registers = sizeof(void*) == 8 ? 16 : 8;
  // Slot 7 holds the stack pointer, which cannot be loaded with a test pattern; it is compared
  // with ProbeStackBefore instead.
  const int stackSlot = 7;
  // Each register gets its own value, so two swapped registers are noticed too. The values also
  // differ in their low 32 bits (0x13571111, 0x13572222 and so on), which are what the cast keeps
  // in a 32-bit build.
  for (int i = 0; i < 16; ++i) ProbeBefore[i] = static_cast<uintptr_t>(0x5A5A5A5A13570000ull + 0x1111ull * (i + 1));
  for (int i = 0; i < 4; ++i) ProbeXmmBefore[i] = 0x0123456789ABCDEFull + i;
  for (const Named& k : kernels) {
    for (int b = 0; b < 2; ++b)
      for (int i = 0; i < 4; ++i) blocks[b][i] = 0.0f, blocks[b][4 + i] = 1.0f;
    IntegerStartA = IntegerStartB = 1;
    // Every kernel is expected to leave the same values, so what the previous probe recorded must
    // be wiped or it could pass for this one's.
    std::memset(ProbeAfter, 0, sizeof ProbeAfter);
    std::memset(ProbeXmmAfter, 0, sizeof ProbeXmmAfter);
    ProbeTarget = k.kernel;
    RunRegisterProbe();
    for (int r = 0; r < registers; ++r) {
      if (r == stackSlot) continue;
      EXPECT_EQ(ProbeAfter[r], ProbeBefore[r]) << k.name << " changed register " << r;
    }
    EXPECT_EQ(ProbeAfter[stackSlot], ProbeStackBefore) << k.name << " left the stack moved";
    // Bits 11 to 13 of the x87 status word are the top-of-stack index: one value left pushed on an
    // empty stack would make it 7. Bit 6, tested next, is the stack fault flag.
    EXPECT_EQ((ProbeFpuStatus >> 11) & 7, 0) << k.name << " left the x87 stack moved";
    EXPECT_EQ(ProbeFpuStatus & 0x40, 0) << k.name << " caused an x87 stack fault";
#if defined(__x86_64__)
    // Four 64-bit halves cover the two 128-bit registers.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ProbeXmmAfter[i], ProbeXmmBefore[i]) << k.name << " XMM6/XMM7";
#endif
  }
}

}  // namespace
