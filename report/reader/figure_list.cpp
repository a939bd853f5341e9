// The shared tables behind FigureList: the test names, units and data sizes of every
// figure read, the kinds of figure they make and the shapes (lists of kinds) of the
// records, each held once for the whole program (the reader runs on one thread, as
// Intern's table does).
#include <cstring>
#include <deque>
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

template <typename T>
T Held(int v, int most) {
  return static_cast<T>(v < 0 ? 0 : v > most ? most : v);
}

uint64_t SizeBits(double kb) {
  uint64_t bits;
  std::memcpy(&bits, &kb, sizeof bits);
  return bits;
}

// A kind's fields as a figure gives them (thread counts, thread numbers and passes
// held in range), to tell whether a figure is of a given kind without packing it.
struct KindFields {
  std::string_view test, unit;  // the tables' views
  uint64_t sizeBits;
  uint8_t threads, thread, pass;
  bool detail;
  // Where a figure's test and unit were last found to be these (a figure's names last as
  // long as the program, and most come from the same few places).
  const char* testSeen = nullptr;
  const char* unitSeen = nullptr;
  static bool SameText(std::string_view kept, const char*& seen, std::string_view s) {
    if (kept.size() != s.size()) return false;
    if (s.data() == seen) return true;
    if (std::memcmp(kept.data(), s.data(), s.size()) != 0) return false;
    seen = s.data();
    return true;
  }
  bool Of(const Figure& f) {
    return SizeBits(f.sizeKB) == sizeBits && Held<uint8_t>(f.threads, 127) == threads &&
           Held<uint8_t>(f.thread, 63) == thread && Held<uint8_t>(f.pass, 255) == pass && f.detail == detail &&
           SameText(test, testSeen, f.test) && SameText(unit, unitSeen, f.unit);
  }
};

// The kinds of figure by index: a kind is the figure's fields but its value, packed in
// 64 bits (data size 20, unit 6, thread 6, test 16, threads 7, detail 1, pass 8).
class KindTable {
 public:
  // fields: the kind's fields, kept where the kind is new.
  uint32_t Index(uint64_t kind, const KindFields& fields) {
    // A record's figures repeat the kinds of the record before: a small cache by the bits.
    // (Multiplied, so that every field's bits reach the slot's.)
    uint32_t& slot = cache_[(kind * 0x9E3779B97F4A7C15u) >> 56];
    if (slot < kinds_.size() && kinds_[slot] == kind) return slot;
    auto it = index_.find(kind);
    if (it == index_.end()) {
      if (kinds_.size() >= UINT32_MAX) throw std::length_error("more kinds of figures than the reader can hold");
      it = index_.emplace(kind, static_cast<uint32_t>(kinds_.size())).first;
      kinds_.push_back(kind);
      fields_.push_back(fields);
    }
    slot = it->second;
    return slot;
  }
  uint64_t At(uint32_t i) const { return kinds_[i]; }
  // Whether f is of kind i (as KindOf(f) == i, without its look-ups).
  bool Is(uint32_t i, const Figure& f) { return fields_[i].Of(f); }

 private:
  static const size_t kSlots = 256;
  std::vector<uint64_t> kinds_;
  std::vector<KindFields> fields_;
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

// A figure's kind: its index in the table of kinds.
uint32_t KindOf(const Figure& f) {
  const uint32_t size = Sizes().Index(f.sizeKB), unit = Units().Index(f.unit), test = Tests().Index(f.test);
  const uint8_t threads = Held<uint8_t>(f.threads, 127), thread = Held<uint8_t>(f.thread, 63),
                pass = Held<uint8_t>(f.pass, 255);
  uint64_t kind = uint64_t{size} | uint64_t{unit} << 20 | uint64_t{thread} << 26 | uint64_t{test} << 32 |
                  uint64_t{threads} << 48 | uint64_t{f.detail} << 55 | uint64_t{pass} << 56;
  return Kinds().Index(
      kind, KindFields{Tests().At(test), Units().At(unit), SizeBits(f.sizeKB), threads, thread, pass, f.detail});
}

}  // namespace

// The shapes form a tree: a shape of n kinds is reached from the one of its first n - 1
// by its last kind, so that adding a figure moves a list one step down. A shape's kinds
// are the first `size` of a chain that the shapes along one path share; a path that
// branches off takes a chain of its own (a copy of the kinds before the branch), so that
// the kinds held grow with the figures of the distinct shapes, not with their square.
struct FigureList::Shape {
  std::vector<uint32_t>* chain = nullptr;
  uint32_t size = 0;
  // The shapes one kind further, by that kind (most shapes have one).
  mutable std::vector<std::pair<uint32_t, const Shape*>> next;
};

namespace {

class ShapeTree {
 public:
  ShapeTree() {
    chains_.emplace_back();
    root_.chain = &chains_.back();
  }
  const FigureList::Shape* Extend(const FigureList::Shape* from, uint32_t kind) {
    if (!from) from = &root_;
    for (const auto& [k, to] : from->next)
      if (k == kind) return to;
    if (from->size == UINT32_MAX) throw std::length_error("more figures in a record than the reader can hold");
    std::vector<uint32_t>* chain = from->chain;
    if (from->size == chain->size()) {
      // The end of its chain: the new shape continues it.
      chain->push_back(kind);
    } else {
      std::vector<uint32_t> kinds(chain->begin(), chain->begin() + from->size);
      kinds.push_back(kind);
      chains_.push_back(std::move(kinds));
      chain = &chains_.back();
    }
    shapes_.push_back(FigureList::Shape{chain, from->size + 1, {}});
    from->next.emplace_back(kind, &shapes_.back());
    return &shapes_.back();
  }
  const FigureList::Shape* Root() const { return &root_; }
  // The shape of a list of kinds.
  const FigureList::Shape* Of(const std::vector<uint32_t>& kinds) {
    const FigureList::Shape* s = nullptr;
    for (uint32_t k : kinds) s = Extend(s, k);
    return s;
  }

 private:
  // In deques, so that the shapes' addresses and their chains' stay.
  std::deque<std::vector<uint32_t>> chains_;
  std::deque<FigureList::Shape> shapes_;
  FigureList::Shape root_;
};

ShapeTree& Shapes() {
  static ShapeTree tree;
  return tree;
}

std::vector<uint32_t> KindsOf(const FigureList::Shape* s) {
  if (!s) return {};
  return std::vector<uint32_t>(s->chain->begin(), s->chain->begin() + s->size);
}

}  // namespace

FigureList& FigureList::operator=(std::initializer_list<Figure> figures) {
  clear();
  values_.reserve(figures.size());
  for (const Figure& f : figures) push_back(f);
  return *this;
}

void FigureList::clear() {
  values_.clear();
  shape_ = nullptr;
}

void FigureList::resize(size_t n) {
  std::vector<uint32_t> kinds = KindsOf(shape_);
  kinds.resize(n, KindOf(Figure{}));
  values_.resize(n, Figure{}.value);
  shape_ = Shapes().Of(kinds);
}

void FigureList::push_back(const Figure& f) {
  // A record of a known layout lists the kinds of the records before it: the next kind
  // on this shape's chain is most often this figure's, told by comparing its fields.
  const Shape* from = shape_ ? shape_ : Shapes().Root();
  const std::vector<uint32_t>& chain = *from->chain;
  const bool predicted = from->size < chain.size() && Kinds().Is(chain[from->size], f);
  shape_ = Shapes().Extend(shape_, predicted ? chain[from->size] : KindOf(f));
  values_.push_back(f.value);
}

void FigureList::set(size_t i, const Figure& f) {
  const uint32_t kind = KindOf(f);
  values_.at(i) = f.value;
  if ((*shape_->chain)[i] == kind) return;  // a new value of the same kind: the shape stays
  std::vector<uint32_t> kinds = KindsOf(shape_);
  kinds[i] = kind;
  shape_ = Shapes().Of(kinds);
}

FigureList::const_iterator FigureList::erase(const_iterator at) {
  std::vector<uint32_t> kinds = KindsOf(shape_);
  kinds.erase(kinds.begin() + static_cast<std::ptrdiff_t>(at.index()));
  values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(at.index()));
  shape_ = Shapes().Of(kinds);
  return at;
}

Figure FigureList::Get(size_t i) const {
  uint64_t kind = Kinds().At((*shape_->chain)[i]);
  Figure f;
  f.test = Tests().At(static_cast<uint32_t>(kind >> 32 & 0xffff));
  f.threads = static_cast<int>(kind >> 48 & 0x7f);
  f.thread = static_cast<int>(kind >> 26 & 0x3f);
  f.pass = static_cast<int>(kind >> 56 & 0xff);
  f.sizeKB = Sizes().At(static_cast<uint32_t>(kind & 0xfffff));
  f.value = values_[i];
  f.unit = Units().At(static_cast<uint32_t>(kind >> 20 & 0x3f));
  f.detail = (kind >> 55 & 1) != 0;
  return f;
}

}  // namespace report
