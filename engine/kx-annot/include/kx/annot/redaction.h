// Redaction: what a page draws under a set of areas taken out of its content
// (glyphs, paths, image pixels, form content), and Redact annotations
// applied, so that what they mark is gone from the file and not only covered.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "kx/annot/annot_geometry.h"
#include "kx/annot/doc_provider.h"
#include "kx/core/object.h"
#include "kx/geometry.h"
#include "kx/result.h"

namespace kx {

// The flags both redaction calls of the C interface pass through.
namespace redact_flags {
// A wholly covered image becomes a filled box.
inline constexpr uint32_t kBoxImages = 1;
// Paths under the areas go too (unless kTextOnly).
inline constexpr uint32_t kPaths = 2;
// Only glyphs go, and only by their centres; no overlay is drawn.
inline constexpr uint32_t kTextOnly = 4;
// A path goes only when its box lies inside one rectangle.
inline constexpr uint32_t kPathsInside = 8;
// The annotation's interior colour fills what is blanked (else black).
inline constexpr uint32_t kFillColor = 16;
// No boxes over images and no overlay.
inline constexpr uint32_t kNoBoxes = 32;
// The annotations over the areas stay: only the page's content goes (and
// the marks). An erase, unlike a redaction, leaves them be.
inline constexpr uint32_t kKeepAnnotations = 64;
}  // namespace redact_flags

inline constexpr std::string_view kApplyRedactionLabel = "Apply redaction";
inline constexpr std::string_view kApplyRedactionsLabel = "Apply redactions";

struct FillColor {
  float r = 0;
  float g = 0;
  float b = 0;

  bool operator==(const FillColor&) const = default;
};

struct RedactionCounts {
  uint64_t glyphs_removed = 0;
  uint64_t images_removed = 0;
  uint64_t images_replaced = 0;
  uint64_t paths_removed = 0;

  bool operator==(const RedactionCounts&) const = default;
};

// How much of the unit square a matrix maps lies under the areas.
enum class Coverage : uint8_t { Clear, Partial, Full };

// Quads in /QuadPoints order with their bounding rectangles, in default user
// space. Tests pairing a quad with its rectangle use the first
// min(quads, rects) entries.
struct RedactionAreas {
  std::vector<Quad> quads;
  std::vector<Rect> rects;

  static RedactionAreas from_quads(std::vector<Quad> quads);

  bool empty() const { return quads.empty(); }
  // In some quad (its rectangle tested first; edges count).
  bool contains(float x, float y) const;
  // Some rectangle meets `r` (touching edges count).
  bool touches_rect(const Rect& r) const;
  Coverage coverage(const Matrix& m) const;
};

// Rewrites the page's content without what the areas cover and stores it
// (even when nothing lay under them); an empty area list changes nothing.
// The fill colour counts only with kFillColor. Runs inside the caller's
// operation; nothing is taken back here on failure.
Result<RedactionCounts> redact_page_content(const DocProvider& provider, uint64_t page_index,
                                            const RedactionAreas& areas, uint32_t flags,
                                            std::optional<FillColor> fill);

// /QuadPoints (every complete group of eight numbers), else a usable /Rect,
// else nothing.
RedactionAreas annot_redaction_areas(const DocProvider& provider, const Dict& annot);

// Applies one Redact annotation: its areas redacted, its overlay painted, and
// the annotations over them removed with it (all but the mark itself only
// without kTextOnly). One undo step "Apply redaction"; a failure leaves the
// document and its history as they were.
Result<RedactionCounts> apply_redaction(const DocProvider& provider, uint64_t page_index, uint32_t annot_id,
                                        uint32_t flags);

// Every Redact annotation of the page at once, one undo step "Apply
// redactions"; 0, with no step, when the page has none.
Result<uint32_t> apply_page_redactions(const DocProvider& provider, uint64_t page_index, uint32_t flags);

}  // namespace kx
