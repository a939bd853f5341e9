// The shared tables behind FigureList: the test names, units and data sizes of every
// figure read, each held once for the whole program (the reader runs on one thread, as
// Intern's table does).
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "report/reader/model.h"

namespace report {

namespace {

// Texts by index. A figure's names are views of texts that last as long as the program
// (literals or Intern's), and most figures use the same few: a small cache by the text's
// address and length comes before the look-up by content.
class NameTable {
 public:
  explicit NameTable(size_t most) : most_(most) {}
  uint32_t Index(std::string_view name) {
    Slot& slot = cache_[(reinterpret_cast<uintptr_t>(name.data()) >> 3) % kSlots];
    if (slot.data == name.data() && slot.size == name.size()) return slot.index;
    auto it = index_.find(name);
    if (it == index_.end()) {
      if (names_.size() >= most_) throw std::length_error("more names of figures than the reader can hold");
      std::string_view kept = Intern(name);
      it = index_.emplace(kept, static_cast<uint32_t>(names_.size())).first;
      names_.push_back(kept);
    }
    slot = Slot{name.data(), name.size(), it->second};
    return it->second;
  }
  std::string_view At(uint32_t i) const { return names_[i]; }

 private:
  struct Slot {
    const char* data = nullptr;
    size_t size = 0;
    uint32_t index = 0;
  };
  static const size_t kSlots = 64;
  size_t most_;
  Slot cache_[kSlots];
  std::vector<std::string_view> names_;
  std::unordered_map<std::string_view, uint32_t> index_;
};

// Data sizes by index, told apart by their bits (so -0 stays -0 and a NaN is one size):
// 0 first, then as met.
class SizeTable {
 public:
  SizeTable() : sizes_{0.0} {}
  uint32_t Index(double kb) {
    uint64_t bits;
    std::memcpy(&bits, &kb, sizeof bits);
    if (bits == 0) return 0;
    // A row's sizes follow each other: a small cache by the value's bits.
    uint32_t& slot = cache_[(bits ^ (bits >> 29) ^ (bits >> 47)) % kSlots];
    if (Bits(sizes_[slot]) == bits) return slot;
    auto it = index_.find(bits);
    if (it == index_.end()) {
      if (sizes_.size() >= (1u << 20)) throw std::length_error("more data sizes than the reader can hold");
      it = index_.emplace(bits, static_cast<uint32_t>(sizes_.size())).first;
      sizes_.push_back(kb);
    }
    slot = it->second;
    return slot;
  }
  double At(uint32_t i) const { return sizes_[i]; }

 private:
  static uint64_t Bits(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
  }
  static const size_t kSlots = 64;
  std::vector<double> sizes_;
  std::unordered_map<uint64_t, uint32_t> index_;
  uint32_t cache_[kSlots] = {};
};

// The kinds of figure by index: a kind is the figure's fields but its value, packed in
// 64 bits (data size 20, unit 6, thread 6, test 16, threads 7, detail 1, pass 8).
class KindTable {
 public:
  uint32_t Index(uint64_t kind) {
    // A record's figures repeat the kinds of the record before: a small cache by the bits.
    // (Multiplied, so that every field's bits reach the slot's.)
    uint32_t& slot = cache_[(kind * 0x9E3779B97F4A7C15u) >> 56];
    if (slot < kinds_.size() && kinds_[slot] == kind) return slot;
    auto it = index_.find(kind);
    if (it == index_.end()) {
      if (kinds_.size() >= UINT32_MAX) throw std::length_error("more kinds of figures than the reader can hold");
      it = index_.emplace(kind, static_cast<uint32_t>(kinds_.size())).first;
      kinds_.push_back(kind);
    }
    slot = it->second;
    return slot;
  }
  uint64_t At(uint32_t i) const { return kinds_[i]; }

 private:
  static const size_t kSlots = 256;
  std::vector<uint64_t> kinds_;
  std::unordered_map<uint64_t, uint32_t> index_;
  uint32_t cache_[kSlots] = {};
};

NameTable& Tests() {
  static NameTable table(1u << 16);
  return table;
}
NameTable& Units() {
  static NameTable table(1u << 6);
  return table;
}
SizeTable& Sizes() {
  static SizeTable table;
  return table;
}
KindTable& Kinds() {
  static KindTable table;
  return table;
}

template <typename T>
T Held(int v, int most) {
  return static_cast<T>(v < 0 ? 0 : v > most ? most : v);
}

}  // namespace

FigureList& FigureList::operator=(std::initializer_list<Figure> figures) {
  items_.clear();
  items_.reserve(figures.size());
  for (const Figure& f : figures) push_back(f);
  return *this;
}

FigureList::Packed FigureList::Pack(const Figure& f) {
  uint64_t kind = uint64_t{Sizes().Index(f.sizeKB)} | uint64_t{Units().Index(f.unit)} << 20 |
                  uint64_t{Held<uint8_t>(f.thread, 63)} << 26 | uint64_t{Tests().Index(f.test)} << 32 |
                  uint64_t{Held<uint8_t>(f.threads, 127)} << 48 | uint64_t{f.detail} << 55 |
                  uint64_t{Held<uint8_t>(f.pass, 255)} << 56;
  Packed p;
  p.kind = Kinds().Index(kind);
  std::memcpy(p.value, &f.value, sizeof p.value);
  return p;
}

Figure FigureList::Get(size_t i) const {
  const Packed& p = items_[i];
  uint64_t kind = Kinds().At(p.kind);
  Figure f;
  f.test = Tests().At(static_cast<uint32_t>(kind >> 32 & 0xffff));
  f.threads = static_cast<int>(kind >> 48 & 0x7f);
  f.thread = static_cast<int>(kind >> 26 & 0x3f);
  f.pass = static_cast<int>(kind >> 56 & 0xff);
  f.sizeKB = Sizes().At(static_cast<uint32_t>(kind & 0xfffff));
  std::memcpy(&f.value, p.value, sizeof f.value);
  f.unit = Units().At(static_cast<uint32_t>(kind >> 20 & 0x3f));
  f.detail = (kind >> 55 & 1) != 0;
  return f;
}

}  // namespace report
