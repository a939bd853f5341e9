// Text that depends only on a figure's kind (test, unit, data size, threads, thread,
// pass, detail) and not on its value, made once per kind and looked up by it: a large
// input has millions of figures of a few hundred kinds. Test names and units are
// interned texts (one copy of each), so they are compared by address.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "report/reader/model.h"

namespace report {

// The text of a figure before its value and after it.
struct KindText {
  std::string head, tail;
};

template <typename Make>  // void(const Figure&, KindText*)
class KindTexts {
 public:
  explicit KindTexts(Make make) : make_(make), keys_(kSlots), texts_(kSlots) {}
  const KindText& operator()(const Figure& f) {
    Key key;
    key.test = f.test.data();
    key.unit = f.unit.data();
    std::memcpy(&key.sizeBits, &f.sizeKB, sizeof key.sizeBits);
    key.testSize = static_cast<uint32_t>(f.test.size());
    key.unitSize = static_cast<uint32_t>(f.unit.size());
    key.threads = f.threads;
    key.thread = f.thread;
    key.pass = f.pass;
    key.detail = f.detail;
    uint64_t h = reinterpret_cast<uintptr_t>(key.test) * 0x9E3779B97F4A7C15ULL +
                 reinterpret_cast<uintptr_t>(key.unit) * 0xC2B2AE3D27D4EB4FULL + key.sizeBits * 0x165667B19E3779F9ULL +
                 (static_cast<uint64_t>(static_cast<uint32_t>(f.threads)) << 40 ^
                  static_cast<uint64_t>(static_cast<uint32_t>(f.thread)) << 20 ^ static_cast<uint32_t>(f.pass) << 1 ^
                  (f.detail ? 1u : 0u)) *
                     0x27D4EB2F165667C5ULL;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    const size_t slot = h % kSlots;
    Key& held = keys_[slot];
    if (!held.made || held.test != key.test || held.unit != key.unit || held.sizeBits != key.sizeBits ||
        held.testSize != key.testSize || held.unitSize != key.unitSize || held.threads != key.threads ||
        held.thread != key.thread || held.pass != key.pass || held.detail != key.detail) {
      held = key;
      held.made = true;
      texts_[slot].head.clear();
      texts_[slot].tail.clear();
      make_(f, &texts_[slot]);
    }
    return texts_[slot];
  }

 private:
  static const size_t kSlots = 4096;
  struct Key {
    const char* test = nullptr;
    const char* unit = nullptr;
    uint64_t sizeBits = 0;
    uint32_t testSize = 0, unitSize = 0;
    int threads = 0, thread = 0, pass = 0;
    bool detail = false, made = false;
  };
  Make make_;
  std::vector<Key> keys_;
  std::vector<KindText> texts_;
};

}  // namespace report
