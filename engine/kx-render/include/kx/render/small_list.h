// A list of trivially copyable values that keeps its first N in place and
// moves to the heap only beyond them: function and colour evaluation run
// per sample and must not allocate for the usual handful of values.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <type_traits>

namespace kx {

template <class T, size_t N>
class SmallList {
  static_assert(std::is_trivially_copyable_v<T> && N > 0);

 public:
  SmallList() = default;
  SmallList(std::initializer_list<T> values) {
    for (const T& v : values) push_back(v);
  }
  SmallList(const SmallList& other) { assign(other.span()); }
  SmallList& operator=(const SmallList& other) {
    if (this != &other) {
      size_ = 0;
      assign(other.span());
    }
    return *this;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return heap_ ? heap_.get() : local_; }
  const T* data() const { return heap_ ? heap_.get() : local_; }
  T& operator[](size_t i) { return data()[i]; }
  const T& operator[](size_t i) const { return data()[i]; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  std::span<T> span() { return {data(), size_}; }
  std::span<const T> span() const { return {data(), size_}; }
  operator std::span<const T>() const { return span(); }

  void push_back(T value) {
    if (size_ == capacity_) grow(capacity_ * 2);
    data()[size_++] = value;
  }
  void clear() { size_ = 0; }
  // Shrinks, or grows with copies of `fill`.
  void resize(size_t n, T fill = T{}) {
    if (n > capacity_) grow(std::max(n, capacity_ * 2));
    std::fill(data() + std::min(n, size_), data() + n, fill);
    size_ = n;
  }

 private:
  void assign(std::span<const T> values) {
    resize(values.size());
    if (!values.empty()) std::memcpy(data(), values.data(), values.size() * sizeof(T));
  }
  void grow(size_t capacity) {
    auto bigger = std::make_unique_for_overwrite<T[]>(capacity);
    if (size_ != 0) std::memcpy(bigger.get(), data(), size_ * sizeof(T));
    heap_ = std::move(bigger);
    capacity_ = capacity;
  }

  T local_[N];
  std::unique_ptr<T[]> heap_;
  size_t size_ = 0;
  size_t capacity_ = N;
};

// Function outputs and colour components: eight in place.
using FloatList = SmallList<float, 8>;

}  // namespace kx
