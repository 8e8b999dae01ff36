/*
 * Reads values out of font dictionaries for rendering and forgives malformed ones: a failed lookup
 * or a wrong type gives an empty result, not an error. Both metrics arrays take one route:
 * resolved_items follows the references, a loop recognises groups written as a CID range or as a
 * first CID with an inner array, and the ranges come out sorted by first CID.
 */
#include "kx/render/font_readers.h"

#include <algorithm>
#include <cmath>

#include "kx/core/document.h"
#include "kx/font/cjk_fonts.h"

namespace kx {

namespace {

Object resolved(const Document& doc, const Object& object) {
  if (!object.is_ref()) return object;
  Result<Object> value = doc.resolve(object);
  return value ? std::move(value).value() : Object();
}

// An integer, or a finite real narrowed (beyond the float range it becomes
// infinite, never an undefined conversion); 0 for anything else.
float number_or_zero(const Object& object) {
  if (auto i = object.as_int()) return static_cast<float>(*i);
  if (auto r = object.as_real(); r && std::isfinite(*r)) {
    constexpr double kMax = 3.4028234663852886e38;
    if (*r > kMax) return INFINITY;
    if (*r < -kMax) return -INFINITY;
    return static_cast<float>(*r);
  }
  return 0;
}

uint32_t clamped_cid(int64_t first, size_t offset) {
  int64_t cid;
  // A sum beyond 64 bits counts as the largest value and so ends as UINT32_MAX; a negative CID
  // becomes 0.
  if (__builtin_add_overflow(first, static_cast<int64_t>(offset), &cid)) cid = INT64_MAX;
  return static_cast<uint32_t>(std::clamp<int64_t>(cid, 0, UINT32_MAX));
}

// The array under `key`, each element resolved; empty for anything else.
std::vector<Object> resolved_items(const Document& doc, const Dict& dict, std::string_view key) {
  std::vector<Object> items;
  Result<Object> value = doc.get_resolved(dict, key);
  if (!value) return items;
  const Array* array = value->as_array();
  if (!array) return items;
  items.reserve(array->size());
  for (const Object& item : *array) items.push_back(resolved(doc, item));
  return items;
}

template <class Range>
void sort_by_first(std::vector<Range>& ranges) {
  // Stable, so that ranges with the same first CID keep the order they had in the document.
  std::stable_sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
}

}  // namespace

std::optional<std::string> read_name_entry(const Document& doc, const Dict& dict, std::string_view key) {
  Result<Object> value = doc.get_resolved(dict, key);
  if (!value || !value->is_name()) return std::nullopt;
  return value->bytes_payload()->to_string_lossy();
}

std::vector<CidWidthRange> read_cid_widths(const Document& doc, const Dict& cid_font) {
  std::vector<CidWidthRange> ranges;
  const std::vector<Object> items = resolved_items(doc, cid_font, "W");
  size_t i = 0;
  // [10 12 500 20 [600 700]] gives 10 to 12 at 500, 20 at 600 and 21 at 700. The cap is tested
  // once per group, so an inner array is taken whole.
  while (i < items.size() && ranges.size() <= kMaxRenderCidRanges) {
    const std::optional<int64_t> first = items[i].to_integer();
    if (!first || i + 1 >= items.size()) {
      ++i;
      continue;
    }
    const Object& next = items[i + 1];
    if (const std::optional<int64_t> last = next.to_integer()) {
      const float width = i + 2 < items.size() ? number_or_zero(items[i + 2]) : 0.0f;
      // A reversed or overlong range is dropped, but its three elements are still skipped, so that
      // the next group is read from its start.
      if (*last >= *first && *last - *first < kMaxCidRangeSpan) {
        ranges.push_back({clamped_cid(*first, 0), clamped_cid(*last, 0), width});
      }
      i += 3;
    } else if (const Array* inner = next.as_array()) {
      for (size_t j = 0; j < inner->size(); ++j) {
        const uint32_t cid = clamped_cid(*first, j);
        ranges.push_back({cid, cid, number_or_zero(resolved(doc, (*inner)[j]))});
      }
      i += 2;
    } else {
      ++i;
    }
  }
  sort_by_first(ranges);
  return ranges;
}

std::vector<CidVerticalMetrics> read_cid_vertical_metrics(const Document& doc, const Dict& cid_font) {
  std::vector<CidVerticalMetrics> ranges;
  const std::vector<Object> items = resolved_items(doc, cid_font, "W2");
  size_t i = 0;
  while (i < items.size() && ranges.size() <= kMaxRenderCidRanges) {
    const std::optional<int64_t> first = items[i].to_integer();
    if (!first) {
      ++i;
      continue;
    }
    if (i + 1 >= items.size()) break;
    const Object& next = items[i + 1];
    if (const std::optional<int64_t> last = next.to_integer()) {
      // A range group here carries three values, five elements in all: [5 7 -900 500 880] covers
      // CIDs 5 to 7. Values missing at the array's end read as 0.
      const auto value = [&](size_t k) { return i + k < items.size() ? number_or_zero(items[i + k]) : 0.0f; };
      ranges.push_back({clamped_cid(*first, 0), clamped_cid(*last, 0), value(2), value(3), value(4)});
      i += 5;
    } else if (const Array* inner = next.as_array()) {
      // Each three values belong to one CID, k / 3 after the first; an incomplete last triple is
      // ignored.
      for (size_t k = 0; k + 3 <= inner->size(); k += 3) {
        const uint32_t cid = clamped_cid(*first, k / 3);
        const auto value = [&](size_t j) { return number_or_zero(resolved(doc, (*inner)[k + j])); };
        ranges.push_back({cid, cid, value(0), value(1), value(2)});
      }
      i += 2;
    } else {
      ++i;
    }
  }
  sort_by_first(ranges);
  return ranges;
}

std::optional<std::string_view> cjk_language(std::string_view ordering) {
  // An ordering without a known CJK language gives nullopt, not an empty text.
  const std::optional<CjkLanguage> language = ordering_cjk_language(ordering);
  if (!language) return std::nullopt;
  return cjk_language_text(*language);
}

}  // namespace kx
