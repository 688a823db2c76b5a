#pragma once
// An uninitialised array of plain values for the samples and tables of a
// long drawing, which run to tens of megabytes. Such an array is touched
// once or twice per element, so that the first touch of each memory page
// costs more than the work done on it; on Linux it is therefore aligned to
// and backed by huge pages where the system allows, 512 times fewer first
// touches. An allocation that fails leaves the array empty: the caller
// does without it.

#include <cstddef>
#include <cstdlib>
#include <type_traits>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

template <typename T>
class LargeArray {
  static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                "plain values only: nothing is constructed or destroyed");

 public:
  LargeArray() = default;
  explicit LargeArray(std::size_t size) {
    if (size == 0 || size > std::size_t(-1) / 2 / sizeof(T)) return;
    std::size_t bytes = size * sizeof(T);
    void *p = nullptr;
    if (bytes >= hugePage) {
      bytes = (bytes + hugePage - 1) / hugePage * hugePage;
      p = std::aligned_alloc(hugePage, bytes);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
      if (p) madvise(p, bytes, MADV_HUGEPAGE);
#endif
    } else {
      p = std::malloc(bytes);
    }
    if (!p) return;
    data_ = static_cast<T *>(p);
    size_ = size;
  }
  ~LargeArray() { std::free(data_); }

  LargeArray(LargeArray &&other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  LargeArray &operator=(LargeArray &&other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    return *this;
  }
  LargeArray(const LargeArray &) = delete;
  LargeArray &operator=(const LargeArray &) = delete;

  T *data() { return data_; }
  const T *data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T &operator[](std::size_t i) { return data_[i]; }
  const T &operator[](std::size_t i) const { return data_[i]; }

 private:
  static constexpr std::size_t hugePage = std::size_t(2) << 20;

  T *data_ = nullptr;
  std::size_t size_ = 0;
};
