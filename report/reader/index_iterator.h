// An iterator over a container whose elements are read by index as values (operator[]
// returns a value made on the spot, not a reference): the figures of a record, the values
// of a series.
#pragma once

#include <cstddef>
#include <iterator>

namespace report {

template <class Container, class Value>
class IndexIterator {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = Value;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = Value;
  IndexIterator() = default;
  IndexIterator(const Container* items, size_t i) : items_(items), i_(i) {}
  Value operator*() const { return (*items_)[i_]; }
  Value operator[](difference_type n) const { return (*items_)[i_ + static_cast<size_t>(n)]; }
  IndexIterator& operator++() { return ++i_, *this; }
  IndexIterator operator++(int) { return IndexIterator(items_, i_++); }
  IndexIterator& operator--() { return --i_, *this; }
  IndexIterator& operator+=(difference_type n) { return i_ += static_cast<size_t>(n), *this; }
  IndexIterator operator+(difference_type n) const { return IndexIterator(items_, i_ + static_cast<size_t>(n)); }
  IndexIterator operator-(difference_type n) const { return IndexIterator(items_, i_ - static_cast<size_t>(n)); }
  difference_type operator-(const IndexIterator& o) const {
    return static_cast<difference_type>(i_) - static_cast<difference_type>(o.i_);
  }
  bool operator==(const IndexIterator& o) const { return i_ == o.i_; }
  bool operator!=(const IndexIterator& o) const { return i_ != o.i_; }
  bool operator<(const IndexIterator& o) const { return i_ < o.i_; }
  size_t index() const { return i_; }

 private:
  const Container* items_ = nullptr;
  size_t i_ = 0;
};

}  // namespace report
