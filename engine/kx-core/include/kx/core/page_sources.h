// What a page record was read from, so that holders of a record (the
// annotation component's page tables) can tell later, without reading the
// page again, whether it still describes the page.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kx/core/page.h"
#include "kx/result.h"

namespace kx {

class Document;

// The document's page-tree state and the edit stamps of the objects whose
// values went into a record: the page, its /Annots array, and its own or
// inherited boxes, rotation, user unit and resources where they are
// references. While these stand, the record still describes the page,
// whatever else the document's edits changed.
struct PageSources {
  // The global epoch of the page stamps (moved by a new source, a change of
  // the page tree's structure or of the trailer's /Root, an undone trailer).
  uint64_t epoch = 0;
  // The page-tree generation (moved whenever the page list may change).
  uint64_t tree_generation = 0;
  // Ascending and unique; `stamps` holds the edit stamp of each.
  std::vector<uint32_t> objects;
  std::vector<uint64_t> stamps;

  bool operator==(const PageSources&) const = default;
};

// Document::page with what the record was read from; `sources` is left
// empty when the document changed while the record was read.
Result<Page> page_with_sources(const Document& doc, uint64_t index, std::optional<PageSources>& sources);

// Whether nothing the sources name changed since they were taken (no copy:
// holders ask on every use).
bool sources_current(const Document& doc, const PageSources& sources);

// The same objects with their stamps, and the page-tree state, as they are
// now: equal to `sources` while none of it changed.
PageSources restamp(const Document& doc, PageSources sources);

}  // namespace kx
