// Arrays indexed from 1, so that code that counts from 1 (cells 1-42, months
// 1-12, table slots) reads like the rules it implements.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <vector>

namespace rt {

// Index i is kept at data_[i - 1], so 1 to N are valid and 0 is not. The asserts vanish when
// NDEBUG is defined.
template <class T, std::size_t N>
class Array1 {
 public:
  T& operator[](std::size_t i) {
    assert(i >= 1 && i <= N);
    return data_[i - 1];
  }
  const T& operator[](std::size_t i) const {
    assert(i >= 1 && i <= N);
    return data_[i - 1];
  }
  static constexpr std::size_t size() { return N; }
  auto begin() { return data_.begin(); }
  auto end() { return data_.end(); }
  auto begin() const { return data_.begin(); }
  auto end() const { return data_.end(); }

 private:
  // The braces zero the elements of number types.
  std::array<T, N> data_{};
};

// A growable table indexed from 1.
template <class T>
class Vector1 {
 public:
  // The reference is good only until the table grows, since the vector may move its elements.
  T& operator[](std::size_t i) {
    assert(i >= 1 && i <= data_.size());
    return data_[i - 1];
  }
  const T& operator[](std::size_t i) const {
    assert(i >= 1 && i <= data_.size());
    return data_[i - 1];
  }
  std::size_t size() const { return data_.size(); }
  void resize(std::size_t n) { data_.resize(n); }
  void push_back(T v) { data_.push_back(std::move(v)); }
  // Later elements move down one: after erase(2) on three, the old third is at index 2. The index
  // must be from 1 to size().
  void erase(std::size_t i) { data_.erase(data_.begin() + static_cast<std::ptrdiff_t>(i - 1)); }
  void clear() { data_.clear(); }
  auto begin() { return data_.begin(); }
  auto end() { return data_.end(); }
  auto begin() const { return data_.begin(); }
  auto end() const { return data_.end(); }

 private:
  std::vector<T> data_;
};

}  // namespace rt
