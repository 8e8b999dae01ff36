// Reading the catalog's /PageLabels number tree into label entries.
#pragma once

#include <cstdint>
#include <vector>

#include "kx/core/document.h"

namespace kx::capi {

// One /Nums pair: the start page and its label dictionary (held as the
// shared object, so collecting entries copies no dictionary).
struct LabelEntry {
  int64_t key = 0;
  Object value;
  const Dict& dict() const { return *value.as_dict(); }
};

// Hostile trees are cut short: nodes deeper than this are not read...
inline constexpr uint32_t kLabelTreeMaxDepth = 32;
// ...and the walk stops once this many entries are collected.
inline constexpr size_t kLabelTreeMaxEntries = 100000;

// The entries of the tree sorted by key (stable: equal keys stay in the
// order the walk found them). A key below 0 names no page, so its pair is
// no entry. Never fails: an unreadable catalog or tree reads as no entries,
// unreadable parts are skipped; a tree cut short by the limits above leaves
// a warning on the document.
std::vector<LabelEntry> read_label_entries(const Document& doc);

}  // namespace kx::capi
