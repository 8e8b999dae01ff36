// The page dictionary that copying a page into another document starts
// from: the source page's own entries with its inherited attributes
// settled, no link to its tree, and (on request) copies of its markup
// annotations that no longer name their page.
#pragma once

#include "kx/core/object.h"
#include "kx/result.h"

namespace kx {
class Document;
struct Page;
}  // namespace kx

namespace kx::capi {

// Graft flag bit 0: copy the page's annotations too.
inline constexpr int kGraftAnnotations = 1;

Dict page_copy_dict(const Document& src, const Page& record, bool with_annotations);

// After the copy is in the destination: each annotation the page refers
// to is stored as an object of its own (direct ones first) and points its
// /P at the new page.
Status link_copied_annotations(const Document& dst, ObjRef page);
// Direct annotation dictionaries in /Annots become objects of their own.
Result<Object> store_direct_annotations(const Document& dst, Object page);

}  // namespace kx::capi
