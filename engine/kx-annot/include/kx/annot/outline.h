// The document outline as a flat list in document order, each entry with
// its nesting level, read from and written back to the item tree.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kx/annot/destinations.h"
#include "kx/result.h"

namespace kx {

class DocProvider;

struct OutlineEntry {
  int32_t level = 0;
  std::string title;
  // A uri, when present, wins over a page when written.
  LinkTarget target;
  bool open = false;
  float r = 0;
  float g = 0;
  float b = 0;
  // 1 italic, 2 bold, 3 both.
  int32_t style = 0;
};

// Reading stops past this nesting level or this many entries.
inline constexpr int32_t kOutlineMaxLevel = 256;
inline constexpr size_t kOutlineMaxEntries = 1'000'000;

// Where a read stops: past `max_level`, or after `max_entries` and one
// more entry. The defaults are the limits above; tests pass smaller ones.
struct OutlineLimits {
  int32_t max_level = kOutlineMaxLevel;
  size_t max_entries = kOutlineMaxEntries;
};

// The outline in document order (empty when there is none or it cannot be
// read). Each repeated item object is read once; a cut reading leaves one
// document warning. `sources`, when given, receives each entry's item object
// number (0 for an item held directly), for `write_outline`.
std::vector<OutlineEntry> read_outline(const DocProvider& provider, std::vector<uint32_t>* sources = nullptr,
                                       const OutlineLimits& limits = {});

// Replaces the outline with the list (the empty list removes it), reusing
// the old item objects in order, as one compound edit that leaves nothing
// changed when it fails. `sources`, parallel to the list (or empty), names
// the item each entry was read from: an entry whose target still reads as
// that item's keeps its /Dest, /A and /SE as stored, so that named
// destinations, actions and structure links survive an edit elsewhere; it
// also keeps the item's other keys and the stored form of each entry whose
// reading it leaves alone, and an item left as it was is not stored again.
// Other targets are written as /XYZ destinations or /URI actions. An
// outline that `read_outline` reads in part for its depth or length is left
// as it is with a limit error: any list would drop what was never read.
// `limits` are the reader's, smaller ones in tests.
Status write_outline(const DocProvider& provider, std::span<const OutlineEntry> entries,
                     std::span<const uint32_t> sources = {}, const OutlineLimits& limits = {});

}  // namespace kx
