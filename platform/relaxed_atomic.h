// A word that threads share without locks, read and written whole as a relaxed atomic
// (std::atomic with memory_order_relaxed): on x86 the same plain loads and stores as an
// ordinary word, but a defined meaning for the compiler and for ThreadSanitizer. It reads
// and assigns like the plain value, so the code that uses it keeps its shape. Every
// read is a fresh load and every assignment a store, as with volatile.
#pragma once

#include <atomic>

// Always inlined, so that code using it compiles as it did with a plain word.
#define RELAXED_INLINE inline __attribute__((always_inline))

template <typename T>
class RelaxedAtomic {
 public:
  RELAXED_INLINE RelaxedAtomic() : value_(T()) {}
  RELAXED_INLINE RelaxedAtomic(T v) : value_(v) {}  // NOLINT: converts like the plain value
  RELAXED_INLINE RelaxedAtomic(const RelaxedAtomic& other) : value_(other.load()) {}
  RELAXED_INLINE RelaxedAtomic& operator=(const RelaxedAtomic& other) {
    store(other.load());
    return *this;
  }
  RELAXED_INLINE RelaxedAtomic& operator=(T v) {
    store(v);
    return *this;
  }
  RELAXED_INLINE operator T() const { return load(); }  // NOLINT
  RELAXED_INLINE T load() const { return value_.load(std::memory_order_relaxed); }
  RELAXED_INLINE void store(T v) { value_.store(v, std::memory_order_relaxed); }

 private:
  std::atomic<T> value_;
  static_assert(std::atomic<T>::is_always_lock_free, "a shared word must be lock-free");
};
