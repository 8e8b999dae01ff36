// Page records: one entry of the page list with its boxes, rotation, user
// unit, resources and annotations settled. Damaged values fall back to
// defaults; only an index beyond the page count fails.
#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/core/page_tree.h"

namespace kx {
namespace {

// Box coordinates beyond this magnitude are refused.
constexpr double kMaxBoxCoordinate = 16777216.0;
constexpr Rect kDefaultMediaBox{0, 0, 612, 792};

// An integer, or a finite real.
std::optional<double> finite_number(const Object& obj) {
  auto v = obj.as_number();
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

int32_t rotation_of(const Document& doc, const std::optional<Object>& rotate) {
  if (!rotate) return 0;
  auto value = doc.resolve(*rotate);
  if (!value.ok()) return 0;
  auto v = finite_number(*value);
  if (!v) return 0;
  // Rounded to the nearest quarter turn, then taken modulo a full turn.
  const double quarters = std::floor(*v / 90.0 + 0.5);
  double m = std::fmod(quarters, 4.0);
  if (m < 0) m += 4.0;
  return static_cast<int32_t>(m) * 90;
}

float user_unit_of(const Document& doc, const Dict& page) {
  const Object* unit = page.get("UserUnit");
  if (!unit) return 1;
  auto value = doc.resolve(*unit);
  if (!value.ok()) return 1;
  auto v = finite_number(*value);
  // Values beyond the float range would not convert; they are out of range anyway.
  if (!v || std::fabs(*v) > FLT_MAX) return 1;
  const float u = static_cast<float>(*v);
  return u > 0 && u < 1000 ? u : 1;
}

Dict resources_of(const Document& doc, const std::optional<Object>& resources) {
  if (!resources) return Dict();
  auto value = doc.resolve(*resources);
  if (!value.ok()) return Dict();
  if (const Dict* d = value->dict_like()) return *d;
  return Dict();
}

std::vector<Object> annots_of(const Document& doc, const Dict& page) {
  const Object* annots = page.get("Annots");
  if (!annots) return {};
  auto value = doc.resolve(*annots);
  if (!value.ok()) return {};
  if (const Array* a = value->as_array()) return *a;
  return {};
}

// The attributes of a page the list cannot supply: what the root node hands down.
PageAttrs root_attrs(const Document& doc) {
  PageAttrs attrs;
  auto catalog = doc.catalog();
  if (!catalog.ok()) return attrs;
  const Object* pages = catalog->get("Pages");
  if (!pages) return attrs;
  auto root = doc.resolve(*pages);
  if (!root.ok()) return attrs;
  if (const Dict* d = root->dict_like()) attrs.inherit_from(*d);
  return attrs;
}

// The page dictionary as it is now, read without filling the object cache
// unless the lookup already read it, so that touching every page of a huge
// document keeps no page object. An object that is no longer a dictionary
// (an edit racing this call) reads as an empty page. The spot's own
// dictionary is taken, not copied.
Dict page_dict_of(const Document& doc, PageSpot& spot) {
  if (spot.is_placeholder) return Dict();
  if (Dict* d = spot.dict.dict_mut()) return std::move(*d);
  if (!spot.reference) return Dict();
  auto value = doc.resolve_nocache(Object::from_ref(*spot.reference));
  if (!value.ok()) return Dict();
  if (const Dict* d = value->dict_like()) return *d;
  return Dict();
}

}  // namespace

std::optional<Rect> Document::resolve_rect(const std::optional<Object>& value) const {
  if (!value) return std::nullopt;
  auto box = resolve(*value);
  if (!box.ok()) return std::nullopt;
  const Array* items = box->as_array();
  if (!items || items->size() != 4) return std::nullopt;
  float v[4];
  for (size_t i = 0; i < 4; ++i) {
    auto item = resolve((*items)[i]);
    if (!item.ok()) return std::nullopt;
    auto n = finite_number(*item);
    if (!n || std::fabs(*n) > kMaxBoxCoordinate) return std::nullopt;
    v[i] = static_cast<float>(*n);
  }
  Rect r{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
  if (!(r.x0 < r.x1 && r.y0 < r.y1)) return std::nullopt;
  return r;
}

Result<Page> Document::page(uint64_t index) const { return page(index, CallerStop::never()); }

Result<Page> Document::page(uint64_t index, const CallerStop& stop) const {
  KX_TRY_ASSIGN(std::optional<PageSpot> spot, page_spot(index, stop));
  PageAttrs attrs;
  Dict dict;
  if (spot) {
    attrs = std::move(spot->inherited);
    dict = page_dict_of(*this, *spot);
    attrs.inherit_from(dict);
  } else {
    const uint64_t count = page_count();
    if (index >= count) {
      const uint64_t shown = index == std::numeric_limits<uint64_t>::max() ? index : index + 1;
      return Error::invalid_argument("page " + std::to_string(shown) + " out of range (document has " +
                                     std::to_string(count) + " pages)");
    }
    // The root's /Count was trusted and promises more pages than the tree holds.
    attrs = root_attrs(*this);
    if (!source().page_shortfall_warned().exchange(true)) {
      warn("the page tree declares " + std::to_string(page_count()) +
           " page(s) but fewer could be found: empty pages stand in for the rest");
    }
  }

  Page page;
  page.media_box = resolve_rect(attrs.media_box).value_or(kDefaultMediaBox);
  page.crop_box = page.media_box;
  if (auto crop = resolve_rect(attrs.crop_box)) {
    const Rect& m = page.media_box;
    Rect clipped{std::max(crop->x0, m.x0), std::max(crop->y0, m.y0), std::min(crop->x1, m.x1),
                 std::min(crop->y1, m.y1)};
    if (clipped.x1 > clipped.x0 && clipped.y1 > clipped.y0) page.crop_box = clipped;
  }
  page.rotation = rotation_of(*this, attrs.rotate);
  page.user_unit = user_unit_of(*this, dict);
  page.resources = resources_of(*this, attrs.resources);
  page.annots = annots_of(*this, dict);
  page.dict = std::move(dict);
  if (spot) page.reference = spot->reference;
  page.index = index;
  return page;
}

Matrix Page::device_matrix(float scale) const {
  const float s = scale * user_unit;
  const float x0 = crop_box.x0, y0 = crop_box.y0, x1 = crop_box.x1, y1 = crop_box.y1;
  const float w = std::max(x1 - x0, 0.0f);
  const float h = std::max(y1 - y0, 0.0f);
  switch (rotation) {
    case 90:
      return {0, s, s, 0, s * (h - y1), -s * x0};
    case 180:
      return {-s, 0, 0, s, s * (x0 + w), s * (h - y1)};
    case 270:
      return {0, -s, -s, 0, s * y1, s * (x0 + w)};
    default:
      return {s, 0, 0, -s, -s * x0, s * y1};
  }
}

}  // namespace kx
