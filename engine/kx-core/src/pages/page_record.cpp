// Page records: one entry of the page list with its boxes, rotation, user
// unit, resources and annotations settled. Damaged values fall back to
// defaults; only an index beyond the page count fails.
#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <limits>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/core/page_sources.h"
#include "kx/core/page_tree.h"
#include "page_shortfall.h"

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
  // The remainder is taken in integers, not with fmod, whose call into libm
  // mapped 64 KiB of its code on every page: the quarters are whole, and from
  // 2^54 on every double is a multiple of 4.
  const double quarters = std::floor(*v / 90.0 + 0.5);
  int64_t m = std::fabs(quarters) < 0x1p54 ? static_cast<int64_t>(quarters) % 4 : 0;
  if (m < 0) m += 4;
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

// Notes the numbers of the reference chain starting at `value` and, when it
// ends in an array, of each item's chain: the objects a record reading the
// value (a box, a number, a dictionary, the /Annots list) depends on.
void note_sources(const Document& doc, const Object& value, std::vector<uint32_t>& out, bool items) {
  Object current = value;
  for (uint32_t hops = 0; hops <= Source::kMaxReferenceChain; ++hops) {
    const std::optional<ObjRef> ref = current.as_ref();
    if (!ref) break;
    out.push_back(ref->num);
    Result<Object> next = doc.object(ref->num);
    if (!next.ok()) return;
    current = std::move(next).value();
  }
  if (!items) return;
  if (const Array* array = current.as_array()) {
    for (const Object& item : *array) note_sources(doc, item, out, false);
  }
}

void note_attr_sources(const Document& doc, const std::optional<Object>& value, std::vector<uint32_t>& out,
                       bool items) {
  if (value) note_sources(doc, *value, out, items);
}

// The stamps of the sources' objects and the page-tree state, as `edit`
// (read under the edit lock) has them.
void stamp_sources(const EditState& edit, uint64_t tree_generation, PageSources& sources) {
  sources.epoch = edit.global_epoch;
  sources.tree_generation = tree_generation;
  sources.stamps.resize(sources.objects.size());
  for (size_t i = 0; i < sources.objects.size(); ++i) {
    const auto it = edit.overlay.find(sources.objects[i]);
    sources.stamps[i] = it == edit.overlay.end() ? 0 : it->second.stamp;
  }
}

// A page record; with `sources`, the numbers of the objects it reads
// besides the page-tree nodes are added there.
Result<Page> read_page(const Document& doc, uint64_t index, const CallerStop& stop, std::vector<uint32_t>* sources) {
  KX_TRY_ASSIGN(std::optional<PageSpot> spot, doc.page_spot(index, stop));
  PageAttrs attrs;
  Dict dict;
  if (spot) {
    attrs = std::move(spot->inherited);
    dict = page_dict_of(doc, *spot);
    attrs.inherit_from(dict);
  } else {
    const uint64_t count = doc.page_count();
    if (index >= count) {
      const uint64_t shown = index == std::numeric_limits<uint64_t>::max() ? index : index + 1;
      return Error::invalid_argument("page " + std::to_string(shown) + " out of range (document has " +
                                     std::to_string(count) + " pages)");
    }
    // The root's /Count was trusted and promises more pages than the tree holds.
    attrs = root_page_attrs(doc);
    warn_page_shortfall(doc, count);
  }

  if (sources != nullptr) {
    if (spot && spot->reference) sources->push_back(spot->reference->num);
    note_attr_sources(doc, attrs.media_box, *sources, true);
    note_attr_sources(doc, attrs.crop_box, *sources, true);
    note_attr_sources(doc, attrs.rotate, *sources, false);
    note_attr_sources(doc, attrs.resources, *sources, false);
    for (const std::string_view key : {"UserUnit", "Annots"}) {
      if (const Object* value = dict.get(key)) note_sources(doc, *value, *sources, false);
    }
  }

  Page page;
  page.media_box = doc.resolve_rect(attrs.media_box).value_or(kDefaultMediaBox);
  page.crop_box = page.media_box;
  if (auto crop = doc.resolve_rect(attrs.crop_box)) {
    const Rect& m = page.media_box;
    Rect clipped{std::max(crop->x0, m.x0), std::max(crop->y0, m.y0), std::min(crop->x1, m.x1),
                 std::min(crop->y1, m.y1)};
    if (clipped.x1 > clipped.x0 && clipped.y1 > clipped.y0) page.crop_box = clipped;
  }
  page.rotation = rotation_of(doc, attrs.rotate);
  page.user_unit = user_unit_of(doc, dict);
  page.resources = resources_of(doc, attrs.resources);
  page.annots = annots_of(doc, dict);
  page.dict = std::move(dict);
  if (spot) page.reference = spot->reference;
  page.index = index;
  return page;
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
  return read_page(*this, index, stop, nullptr);
}

Result<Page> page_with_sources(const Document& doc, uint64_t index, std::optional<PageSources>& sources) {
  sources.reset();
  const uint64_t revision_before = doc.revision();
  std::vector<uint32_t> objects;
  KX_TRY_ASSIGN(Page page, read_page(doc, index, CallerStop::never(), &objects));
  std::sort(objects.begin(), objects.end());
  objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
  PageSources read;
  read.objects = std::move(objects);
  {
    std::shared_lock lock(doc.edit_lock());
    // Stores bump the revision under the write side: an unchanged revision
    // means the stamps below are those of the values the record was read from.
    if (doc.revision() != revision_before) return page;
    stamp_sources(doc.edit_state_locked(), doc.page_tree_generation(), read);
  }
  sources = std::move(read);
  return page;
}

bool sources_current(const Document& doc, const PageSources& sources) {
  std::shared_lock lock(doc.edit_lock());
  const EditState& edit = doc.edit_state_locked();
  if (sources.epoch != edit.global_epoch || sources.tree_generation != doc.page_tree_generation()) return false;
  if (sources.stamps.size() != sources.objects.size()) return false;
  for (size_t i = 0; i < sources.objects.size(); ++i) {
    const auto it = edit.overlay.find(sources.objects[i]);
    if ((it == edit.overlay.end() ? 0 : it->second.stamp) != sources.stamps[i]) return false;
  }
  return true;
}

PageSources restamp(const Document& doc, PageSources sources) {
  std::shared_lock lock(doc.edit_lock());
  stamp_sources(doc.edit_state_locked(), doc.page_tree_generation(), sources);
  return sources;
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
