// The block bodies are generated at compile time from index sequences: each block is
// one straight-line run of 512 word accesses in a fixed order, with no inner loop.
// Accesses are relaxed 32-bit atomics, which on x86 are plain moves that the compiler
// may neither remove, merge, split nor reorder, so the traffic is exactly what is
// written here even while two threads sweep the same array.
#include "memspeed/kernels.h"

#include <cstddef>
#include <utility>

#include "memspeed/index_array.h"

namespace memspeed {

SweepState Slot1;
SweepState Slot2;

#define MEMORY_KERNEL_ENTRY(function, label, shape, count, bytes, step) {label, function, count, bytes, step},
const KernelEntry MemoryKernels[kKernelTotal] = {MEMORY_KERNELS(MEMORY_KERNEL_ENTRY)};
#undef MEMORY_KERNEL_ENTRY
// Every kernel reads or writes each word of a block once through its index entry.
#define MEMORY_KERNEL_CHECK(function, label, shape, count, bytes, step)                \
  static_assert(step == BlockWords && count == BlockWords && bytes == sizeof(int32_t), \
                #function " must sweep whole blocks of 32-bit words");
MEMORY_KERNELS(MEMORY_KERNEL_CHECK)
#undef MEMORY_KERNEL_CHECK

namespace {

#define KERNEL_INLINE inline __attribute__((always_inline))

KERNEL_INLINE int32_t Load(const int32_t* p) { return __atomic_load_n(p, __ATOMIC_RELAXED); }
KERNEL_INLINE void Store(int32_t* p, int32_t v) { __atomic_store_n(p, v, __ATOMIC_RELAXED); }
// Emits nothing; makes the value exist in a register at this point of the sequence, so
// that the compiler combines each pair as soon as it is read instead of keeping every
// word of the block alive (and spilling) to reassociate the whole expression.
KERNEL_INLINE void InRegister(int32_t& v) { __asm__ __volatile__("" : "+r"(v)); }

// An index entry is a signed 32-bit word position, widened to a pointer offset by sign
// extension: in the 64-bit build every index load is a sign-extending load (movslq),
// the same code on every machine, so that figures compare across machines and records.
KERNEL_INLINE ptrdiff_t Position(const int32_t* entry) { return Load(entry); }

// D(k): the data word that the block's index entry k names.
template <int K>
KERNEL_INLINE int32_t Data(const int32_t* base, const int32_t* block) {
  return Load(base + Position(block + K));
}

// D(A) AND D(B), read in this order.
template <int A, int B>
KERNEL_INLINE int32_t Pair(const int32_t* base, const int32_t* block) {
  int32_t x = Data<A>(base, block);
  int32_t y = Data<B>(base, block);
  return x & y;
}

// ORs into r the pairs (D(4m + 2 + From) AND D(4m + 4 + From)) for the m in the
// sequence, in order.
template <int From, size_t... M>
KERNEL_INLINE void Pairs(int32_t& r, const int32_t* base, const int32_t* block, std::index_sequence<M...>) {
  ((r |= Pair<From + 4 * static_cast<int>(M) + 2, From + 4 * static_cast<int>(M) + 4>(base, block), InRegister(r)),
   ...);
}

// a = (a AND D(0)) OR (D(2) AND D(4)) OR ... OR (D(506) AND D(508)) OR D(510),
// read 2, 4, ..., 508, then 0 and 510.
KERNEL_INLINE int32_t BlockRd1(const int32_t* base, const int32_t* block, int32_t a) {
  int32_t r = 0;
  Pairs<0>(r, base, block, std::make_index_sequence<127>());
  a &= Data<0>(base, block);
  InRegister(a);
  r |= Data<510>(base, block);
  return a | r;
}

// The same formula with every offset k replaced by (k + 256) mod 512. The words are
// read in the order of BlockRd1 (2, 4, ..., 508, then 0 and 510) except that 256 and
// 254, which meet the accumulator or stand alone, come last.
KERNEL_INLINE int32_t BlockRd2(const int32_t* base, const int32_t* block, int32_t a) {
  int32_t r = 0;
  Pairs<0>(r, base, block, std::make_index_sequence<63>());    // 2 .. 252
  Pairs<256>(r, base, block, std::make_index_sequence<63>());  // 258 .. 508
  r |= Pair<0, 510>(base, block);
  InRegister(r);
  a &= Data<256>(base, block);
  InRegister(a);
  r |= Data<254>(base, block);
  return a | r;
}

// IndexArray[I(T)] = D(T + 2): read I(T + 2), the word it names, I(T), then store.
template <int T>
KERNEL_INLINE void Assign(int32_t* base, int32_t* block) {
  int32_t value = Data<T + 2>(base, block);
  ptrdiff_t target = Position(block + T);
  Store(base + target, value);
}

template <int From, size_t... M>
KERNEL_INLINE void Assignments(int32_t* base, int32_t* block, std::index_sequence<M...>) {
  (Assign<From + 4 * static_cast<int>(M)>(base, block), ...);
}

KERNEL_INLINE void BlockRw1(int32_t* base, int32_t* block) {
  Assignments<0>(base, block, std::make_index_sequence<128>());
}

KERNEL_INLINE void BlockRw2(int32_t* base, int32_t* block) {
  Assignments<256>(base, block, std::make_index_sequence<64>());
  Assignments<0>(base, block, std::make_index_sequence<64>());
}

template <int32_t (*Block)(const int32_t*, const int32_t*, int32_t)>
KERNEL_INLINE void ReadSweeps(SweepState& slot) {
  const int32_t* base = IndexArray;
  int32_t repeat = slot.Repeat;
  int32_t a = slot.Accumulator;
  for (int32_t r = 0; r < repeat; ++r) {
    const int32_t* block = base + slot.Start;
    const int32_t* end = base + slot.End;
    for (; block < end; block += BlockWords) {
      a = Block(base, block, a);
      Store(&slot.Accumulator, a);
    }
  }
}

template <void (*Block)(int32_t*, int32_t*)>
KERNEL_INLINE void WriteSweeps(SweepState& slot) {
  int32_t* base = IndexArray;
  int32_t repeat = slot.Repeat;
  for (int32_t r = 0; r < repeat; ++r) {
    int32_t* block = base + slot.Start;
    int32_t* end = base + slot.End;
    for (; block < end; block += BlockWords) Block(base, block);
  }
}

}  // namespace

extern "C" {
void KernelRd1() { ReadSweeps<BlockRd1>(Slot1); }
void KernelRd2() { ReadSweeps<BlockRd2>(Slot2); }
void KernelRw1() { WriteSweeps<BlockRw1>(Slot1); }
void KernelRw2() { WriteSweeps<BlockRw2>(Slot2); }
}

}  // namespace memspeed
