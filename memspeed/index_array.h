// The one array of 32-bit words that every access of the memory speed test goes
// through: its data sizes, how many of them a machine tests, and its two fillings.
#pragma once

#include <cstddef>
#include <cstdint>

namespace memspeed {

// A kernel treats the array as blocks of this many words, starting at multiples of it.
const int32_t BlockWords = 512;
// Calibrated sweeps are whole multiples of this many words (three blocks).
const int32_t UnitWords = 1536;
const int kDataSizeTotal = 8;

struct DataSize {
  const char* label;  // as the headings show it
  int32_t bytes;
  int32_t words;  // bytes / 4
};

extern const DataSize DataSizes[kDataSizeTotal];

// The array of the current run (16-byte aligned), or null between runs.
extern int32_t* IndexArray;
// Number of sizes tested by the current run (always the first ones of DataSizes).
extern int SizeCount;

// Sizes to test for the installed memory in whole MB (compared unsigned).
int SizeCountFor(int32_t memoryMB);
// Bytes to allocate for a run testing that many sizes: the largest size plus 16.
size_t AllocationBytes(int sizeCount);
// Allocates IndexArray for that many sizes from the run services' memory; false (and
// IndexArray null) when the memory cannot be had.
bool AllocateIndexArray(int sizeCount);
void FreeIndexArray();

// The 32-bit linear congruential generator with one process-wide state.
void SeedRandom(uint32_t seed);
int32_t NextRandom();  // 0 to 32,767

// Positions 0..W of IndexArray: entry p = p + 1, so every index entry names the word
// after it and a block is swept in address order.
void FillSerial(int32_t words);
// Positions 0..W of IndexArray: random word positions from 0 to W - 1, the same on
// every call (the generator is seeded with 123 first).
void FillRandom(int32_t words);

}  // namespace memspeed
