// What the annotation and DefaultCMYK repairs share.
#pragma once

#include <optional>
#include <vector>

#include "kx/annot/doc_provider.h"
#include "kx/core/document.h"
#include "kx/geometry.h"

namespace kx::conversion::detail {

// Stores the dictionary under the reference; a stream (`current`) keeps its
// data and takes the dictionary.
Status store_dict(const Document& doc, ObjRef ref, const Object& current, Dict dict);

// Leaves only a normal appearance in the stored annotation's /AP: /R and /D
// go, and a set of states (kept for buttons) becomes the state /AS names or
// the first one that is a stream. A failed read of the annotation ends it.
Status reduce_to_normal_appearance(const Document& doc, ObjRef annot);

// A removed annotation's normal appearance and where it goes on the page.
struct KeptAppearance {
  ObjRef form;
  Matrix placement;  // the form's space (after its /Matrix) to page space
};

// The annotation's normal appearance placed at its /Rect, the stream made
// a form with a box where it was not; none without a usable appearance.
Result<std::optional<KeptAppearance>> kept_appearance(const Document& doc, const Dict& annot);

// The appearances drawn over the page's content, in order, through new
// XObject names of the page's own resources.
Status draw_kept_appearances(const DocProvider& provider, uint64_t page_index,
                             const std::vector<KeptAppearance>& kept);

}  // namespace kx::conversion::detail
