// The characters of a page entered so far, by code point and 16-unit cell,
// for the search of a character drawn twice at nearly the same place. Each
// (code point, cell) bucket chains its entries newest first.
//
// Cells on the page (and one around it) are an array indexed by position,
// each holding its buckets in one block: the page's characters come in
// drawing order, so the cells asked one after another lie side by side in
// memory, where a hash of every bucket spread them over a quarter of a
// megabyte a page. A cell of more than kCellBuckets code points, and cells
// off the page, keep their buckets in a hash table.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kx/geometry.h"

namespace kx::text {

class DuplicateGrid {
 public:
  static constexpr float kCell = 16;
  static constexpr int kMaxWalk = 64;
  static constexpr uint32_t kCellBuckets = 16;

  // `expected` characters on `page`.
  DuplicateGrid(size_t expected, const Rect& page) {
    entries_.reserve(expected);
    const int64_t x0 = int64_t{cell(page.x0)} - 1, x1 = int64_t{cell(page.x1)} + 1;
    const int64_t y0 = int64_t{cell(page.y0)} - 1, y1 = int64_t{cell(page.y1)} + 1;
    // An array of at most four cells a character: pages of a few hundred
    // characters keep the hash alone (clearing the array would cost them
    // more than their probes).
    const int64_t cells = x0 <= x1 && y0 <= y1 ? (x1 - x0 + 1) * (y1 - y0 + 1) : 0;
    if (cells > 0 && cells <= static_cast<int64_t>(std::min<size_t>(expected, 1 << 24)) * 4) {
      gx0_ = static_cast<int32_t>(x0);
      gy0_ = static_cast<int32_t>(y0);
      width_ = static_cast<uint32_t>(x1 - x0 + 1);
      height_ = static_cast<uint32_t>(y1 - y0 + 1);
      cells_.assign(static_cast<size_t>(cells), kNone);
      blocks_.reserve(std::min(expected / 4, static_cast<size_t>(cells)));
      expected = 0;  // the hash holds only crowded cells and those off the page
    }
    size_t slots = 64;
    while (slots < expected * 2) slots <<= 1;
    slots_.assign(slots, Slot{});
  }

  // floor(v / kCell), clamped to +-1,000,000 (NaN: 0), without a call to
  // floor (the baseline instruction set has no rounding instruction).
  static int32_t cell(float v) {
    const float q = v * (1.0f / kCell);  // exact, as the division
    if (!(q > -1000000.0f)) return std::isnan(q) ? 0 : -1000000;
    if (!(q < 1000000.0f)) return 1000000;
    const auto i = static_cast<int32_t>(q);
    return static_cast<float>(i) > q ? i - 1 : i;
  }

  // Whether a character `c` lies within `t` of (x, y) on both axes; if not,
  // (c, x, y) is entered in the bucket of its home cell. The home bucket is
  // one of those searched: it is found once for the search and the entry.
  bool check_and_insert(uint32_t c, float x, float y, float t) {
    const int32_t cx0 = cell(x - t), cx1 = cell(x + t), cy0 = cell(y - t), cy1 = cell(y + t);
    const int32_t hx = cx0 == cx1 ? cx0 : cell(x);
    const int32_t hy = cy0 == cy1 ? cy0 : cell(y);
    int32_t* home = const_cast<int32_t*>(find_head(c, hx, hy));
    const int32_t home_head = home ? *home : kNone;
    for (int32_t cx = cx0; cx <= cx1; ++cx) {
      for (int32_t cy = cy0; cy <= cy1; ++cy) {
        int32_t e = home_head;
        if (cx != hx || cy != hy) {
          const int32_t* other = find_head(c, cx, cy);
          e = other ? *other : kNone;
        }
        for (int walked = 0; e >= 0 && walked < kMaxWalk; ++walked) {
          const Entry& entry = entries_[static_cast<size_t>(e)];
          if (entry.c == c && std::fabs(entry.x - x) < t && std::fabs(entry.y - y) < t) return true;
          e = entry.next;
        }
      }
    }
    entries_.push_back({c, x, y, home_head});
    const auto entry = static_cast<int32_t>(entries_.size() - 1);
    if (home) {
      *home = entry;
    } else {
      add_bucket(c, hx, hy, entry);
    }
    return false;
  }

 private:
  static constexpr int32_t kNone = -1;
  static constexpr int32_t kSpilled = -2;  // a cell whose buckets moved to the hash

  struct Entry {
    uint32_t c;
    float x, y;
    int32_t next;
  };
  // The buckets of a cell of the array: code points and their chains' heads.
  struct Block {
    uint32_t count = 0;
    uint32_t c[kCellBuckets];
    int32_t head[kCellBuckets];
  };
  struct Slot {
    uint64_t key = 0;
    int32_t head = -1;
  };

  // The cell's index in the array, or -1 when it lies outside.
  int64_t cell_index(int32_t cx, int32_t cy) const {
    const auto dx = static_cast<uint32_t>(cx - gx0_), dy = static_cast<uint32_t>(cy - gy0_);
    if (dx >= width_ || dy >= height_) return -1;
    return int64_t{dy} * width_ + dx;
  }

  // The head of the bucket (c, cx, cy), or null when it has none. Buckets
  // hold the code point as the hash key does (21 bits), so that both chain
  // the same entries.
  const int32_t* find_head(uint32_t c, int32_t cx, int32_t cy) const {
    c &= 0x1FFFFF;
    const int64_t i = cell_index(cx, cy);
    if (i >= 0 && cells_[static_cast<size_t>(i)] != kSpilled) {
      const int32_t b = cells_[static_cast<size_t>(i)];
      if (b < 0) return nullptr;
      const Block& block = blocks_[static_cast<size_t>(b)];
      for (uint32_t k = 0; k < block.count; ++k) {
        if (block.c[k] == c) return &block.head[k];
      }
      return nullptr;
    }
    return hashed_head(key(c, cx, cy));
  }

  // A bucket that has none yet, its chain starting at `entry`.
  void add_bucket(uint32_t c, int32_t cx, int32_t cy, int32_t entry) {
    c &= 0x1FFFFF;
    const int64_t i = cell_index(cx, cy);
    if (i >= 0 && cells_[static_cast<size_t>(i)] != kSpilled) {
      int32_t& b = cells_[static_cast<size_t>(i)];
      if (b < 0) {
        blocks_.emplace_back();
        b = static_cast<int32_t>(blocks_.size() - 1);
      }
      Block& block = blocks_[static_cast<size_t>(b)];
      if (block.count < kCellBuckets) {
        block.c[block.count] = c;
        block.head[block.count] = entry;
        ++block.count;
        return;
      }
      // Many code points in one cell: its buckets move to the hash, so that
      // a search never walks a long list.
      for (uint32_t k = 0; k < block.count; ++k) set_hashed_head(key(block.c[k], cx, cy), block.head[k]);
      b = kSpilled;
    }
    set_hashed_head(key(c, cx, cy), entry);
  }

  static uint64_t key(uint32_t c, int32_t cx, int32_t cy) {
    return (uint64_t{c & 0x1FFFFF} << 42) | (uint64_t(uint32_t(cx + 1000000)) << 21) | uint64_t(uint32_t(cy + 1000000));
  }
  static uint64_t mix(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return k;
  }
  Slot& find_slot(uint64_t k) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = mix(k) & mask;; i = (i + 1) & mask) {
      if (slots_[i].head < 0 || slots_[i].key == k) return slots_[i];
    }
  }
  const int32_t* hashed_head(uint64_t k) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = mix(k) & mask;; i = (i + 1) & mask) {
      if (slots_[i].head < 0) return nullptr;
      if (slots_[i].key == k) return &slots_[i].head;
    }
  }
  void set_hashed_head(uint64_t k, int32_t entry) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    Slot& slot = find_slot(k);
    if (slot.head < 0) {
      slot.key = k;
      ++used_;
    }
    slot.head = entry;
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, Slot{});
    for (const Slot& s : old) {
      if (s.head >= 0) find_slot(s.key) = s;
    }
  }

  std::vector<Entry> entries_;
  std::vector<int32_t> cells_;  // each cell's block, kNone or kSpilled
  std::vector<Block> blocks_;
  int32_t gx0_ = 0, gy0_ = 0;
  uint32_t width_ = 0, height_ = 0;
  std::vector<Slot> slots_;
  size_t used_ = 0;
};

}  // namespace kx::text
