#pragma once
// The pixel lines the earlier curves of one drawing have drawn. The curves of
// a long vector lie mostly on top of each other, and a line drawn again on
// the same pixels in the same colour adds nothing worth ten million
// anti-aliased strokes; each curve on its own is still drawn whole.

#include "graph/largearray.h"

#include <QLine>

#include <algorithm>
#include <cstdint>

class LineSet {
 public:
  // Whether every packable line inserted so far is kept.
  bool keepsAll() const { return keepsAll_; }

  static bool packable(const QLine &line) {
    std::uint64_t key;
    return pack(line, key);
  }

  bool contains(const QLine &line) const {
    std::uint64_t key;
    if (!pack(line, key) || slots_.empty()) return false;
    for (std::size_t at = home(key);; at = (at + 1) & (slots_.size() - 1)) {
      if (slots_[at] == key) return true;
      if (slots_[at] == empty) return false;
    }
  }

  // Lines beyond the packable range, or beyond the table's largest size, are
  // not kept: they are drawn again, which costs time, never a pixel.
  void insert(const QLine &line) {
    std::uint64_t key;
    if (!pack(line, key)) return;
    if ((count_ + 1) * 2 > slots_.size() && !grow()) {
      keepsAll_ = false;
      return;
    }
    std::size_t at = home(key);
    for (; slots_[at] != empty; at = (at + 1) & (slots_.size() - 1))
      if (slots_[at] == key) return;
    slots_[at] = key;
    ++count_;
  }

 private:
  static constexpr std::uint64_t empty = ~std::uint64_t(0);
  static constexpr std::size_t largest = std::size_t(1) << 23;

  // Four coordinates of 16 bits; the all-ones key stays free as the empty slot.
  static bool pack(const QLine &line, std::uint64_t &key) {
    const int c[4] = {line.x1(), line.y1(), line.x2(), line.y2()};
    key = 0;
    for (int v : c) {
      if (v < -32768 || v >= 32767) return false;
      key = key << 16 | static_cast<std::uint64_t>(v + 32768);
    }
    return true;
  }

  std::size_t home(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
  }

  bool grow() {
    const std::size_t size = slots_.empty() ? std::size_t(1) << 12 : slots_.size() * 2;
    if (size > largest) return false;
    LargeArray<std::uint64_t> old(size);
    if (old.empty()) return false;
    std::fill(old.data(), old.data() + size, empty);
    std::swap(old, slots_);
    for (std::size_t i = 0; i < old.size(); ++i) {
      const std::uint64_t key = old[i];
      if (key == empty) continue;
      std::size_t at = home(key);
      while (slots_[at] != empty) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = key;
    }
    return true;
  }

  LargeArray<std::uint64_t> slots_;
  std::size_t count_ = 0;
  bool keepsAll_ = true;
};
