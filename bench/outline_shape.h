// The shape of the generated outlines the outline benchmarks read: top-level
// items, each with its share of the entries as children, and every tenth
// child with the next nine as its own children (three levels).
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kx::bench {

struct OutlineShape {
  struct Item {
    int parent = -1;
    std::vector<int> kids;
  };
  std::vector<Item> items;
  std::vector<int> top;

  const std::vector<int>& siblings_of(int i) const {
    const int parent = items[static_cast<size_t>(i)].parent;
    return parent < 0 ? top : items[static_cast<size_t>(parent)].kids;
  }
  // The item's place among its siblings.
  size_t place_of(int i) const {
    const std::vector<int>& siblings = siblings_of(i);
    return static_cast<size_t>(std::find(siblings.begin(), siblings.end(), i) - siblings.begin());
  }
};

inline OutlineShape outline_shape(int entries, int top_count) {
  OutlineShape shape;
  shape.items.resize(static_cast<size_t>(entries));
  const int share = entries / top_count;
  for (int t = 0; t < top_count; ++t) {
    const int head = t * share;
    shape.top.push_back(head);
    int group = -1;
    for (int i = head + 1; i < head + share; ++i) {
      const bool starts_group = (i - head - 1) % 10 == 0;
      if (starts_group) group = i;
      const int parent = starts_group ? head : group;
      shape.items[static_cast<size_t>(i)].parent = parent;
      shape.items[static_cast<size_t>(parent)].kids.push_back(i);
    }
  }
  return shape;
}

}  // namespace kx::bench
