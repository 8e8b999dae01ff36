// The shape of the generated outlines the outline benchmarks read: top-level
// items, each with its share of the entries as children, and every tenth
// child with the next nine as its own children (three levels).
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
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
  // Item i's links, each with a leading space: /Parent, /Prev, /Next and,
  // with children, /First, /Last and /Count (negative unless `open`). Items
  // are objects from `first_object` on, the outline dictionary `root`.
  std::string link_entries(int i, int first_object, int root, bool open) const {
    const auto ref = [&](int item) { return std::to_string(first_object + item) + " 0 R"; };
    const Item& item = items[static_cast<size_t>(i)];
    const std::vector<int>& siblings = siblings_of(i);
    const size_t at = place_of(i);
    std::string d = " /Parent " + (item.parent < 0 ? std::to_string(root) + " 0 R" : ref(item.parent));
    if (at > 0)
      d += " /Prev " + ref(siblings[at - 1]);
    if (at + 1 < siblings.size())
      d += " /Next " + ref(siblings[at + 1]);
    if (!item.kids.empty())
      d += " /First " + ref(item.kids.front()) + " /Last " + ref(item.kids.back()) + " /Count " + (open ? "" : "-") +
           std::to_string(item.kids.size());
    return d;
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
