// A page of one document made into a form XObject of another (or the
// same): its decoded content drawn upright as the page is shown, its lower
// left corner at the origin, with its resources copied along.
#pragma once

#include <cstdint>
#include <vector>

#include "kx/core/object.h"
#include "kx/geometry.h"
#include "kx/result.h"

struct KxGraftMap;

namespace kx {
class Document;
struct Page;
}  // namespace kx

namespace kx::capi {

// The page's display matrix at scale 1 followed by the flip that puts y
// up again: the crop box onto (0, 0)..(display width, display height).
Matrix page_form_matrix(const Page& record);

// /Matrix as written: each number rounded to four decimals.
Object form_matrix_array(const Matrix& m);

// Stores the form in dst inside the operation "page as form" (resources
// copied through the map, or a table of the call's own) and returns its
// reference. A failure takes back what the call stored.
Result<ObjRef> build_page_form(const Document& dst, const Document& src, const Page& record,
                               const std::vector<uint8_t>& content, KxGraftMap* map);

}  // namespace kx::capi
