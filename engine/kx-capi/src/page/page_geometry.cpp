#include "page/page_geometry.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kx::capi {
namespace {

const char* const kExtraBoxKeys[] = {"BleedBox", "TrimBox", "ArtBox"};

// A box the page states itself, clipped to the media box; nothing when it is
// absent, unreadable, not four numbers, or leaves no area after clipping.
std::optional<Rect> own_box(const Document& doc, const Page& page, const char* key) {
  const Object* value = page.dict.get(key);
  if (!value) return std::nullopt;
  auto resolved = doc.resolve(*value);
  if (!resolved.ok()) return std::nullopt;
  auto box = resolved->as_rect();
  if (!box) return std::nullopt;
  // fmax and fmin prefer the number over a NaN, as the normalisation did.
  const Rect& m = page.media_box;
  const Rect clipped{std::fmax(box->x0, m.x0), std::fmax(box->y0, m.y0), std::fmin(box->x1, m.x1),
                     std::fmin(box->y1, m.y1)};
  if (clipped.is_empty()) return std::nullopt;
  return clipped;
}

}  // namespace

DisplaySize display_size(const Page& page) {
  const Rect& crop = page.crop_box;
  const float w = std::max(crop.x1 - crop.x0, 0.0f) * page.user_unit;
  const float h = std::max(crop.y1 - crop.y0, 0.0f) * page.user_unit;
  if (page.rotation == 90 || page.rotation == 270) return {h, w};
  return {w, h};
}

Result<Rect> page_box(const Document& doc, const Page& page, int which) {
  switch (which) {
    case 0:
      return page.media_box;
    case 1:
      return page.crop_box;
    case 2:
    case 3:
    case 4:
      return own_box(doc, page, kExtraBoxKeys[which - 2]).value_or(page.crop_box);
    default:
      return Error::invalid_argument("box " + std::to_string(which) + ": expected 0..=4");
  }
}

Rect display_bounds(const Page& page) {
  const Rect mapped = page.device_matrix(1).transform_rect(page.crop_box);
  return {std::fmin(mapped.x0, mapped.x1), std::fmin(mapped.y0, mapped.y1), std::fmax(mapped.x0, mapped.x1),
          std::fmax(mapped.y0, mapped.y1)};
}

Matrix display_to_page(const Page& page) {
  return page.device_matrix(1).invert().value_or(Matrix::identity());
}

}  // namespace kx::capi
