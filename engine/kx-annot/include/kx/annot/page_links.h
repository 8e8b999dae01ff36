// The Link annotations of a page, with rectangles and targets in display
// space, and new links made from a display rectangle and a target text.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "kx/annot/destinations.h"
#include "kx/geometry.h"
#include "kx/result.h"

namespace kx {

class DocProvider;

struct PageLink {
  LinkTarget target;
  // Display space, corners ordered.
  Rect rect;
  uint32_t id = 0;
};

// The page's links in /Annots order; links with a /Rect other than four
// finite numbers are left out, links that lead nowhere are kept with the
// empty target. Fails when the page's annotations cannot be read.
Result<std::vector<PageLink>> page_links(const DocProvider& provider, uint64_t page_index);

// A new Link annotation over the display rectangle (any corner order): a
// "#nameddest=" text keeps the name, another "#" text becomes an /XYZ
// destination (failing when it leads nowhere), anything else a /URI
// action. Returns the new annotation's id.
Result<uint32_t> add_link(const DocProvider& provider, uint64_t page_index, Rect rect, std::string_view target);

}  // namespace kx
