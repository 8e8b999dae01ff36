// Where a page draws images: every image XObject and inline image its
// content (and the forms it draws) paints, with the matrix it is drawn
// under, in drawing order.
#pragma once

#include <cstdint>
#include <vector>

#include "kx/core/object.h"
#include "kx/geometry.h"
#include "kx/result.h"

namespace kx {

class Document;

// One drawing of an image.
struct ImagePlacement {
  Object image;   // the image stream; null for an inline image
  Matrix matrix;  // the image's unit square to the page's default user space
  bool indirect = false;  // reached through a reference, `ref`
  ObjRef ref;
};

// The same in the page's device space at scale 1 (points from the top left
// of the crop box, y down, rotation and user unit applied).
struct PageImage {
  bool indirect = false;
  ObjRef ref;
  Rect bounds;    // the unit square through `matrix`
  Matrix matrix;  // image to device
};

// The walk stops listing at this many placements (no error).
inline constexpr size_t kMaxImagePlacements = 100'000;
// A form is walked once per page however often it is drawn, its
// placements then mapped by each draw's matrix. Past these many form draws,
// content operators or placements made in all (the page's and the forms'
// own lists) the walk is refused with a limit error, so that hostile
// nesting costs at most about a second and bounded memory.
inline constexpr uint64_t kMaxImageWalkFormDraws = 1'000'000;
inline constexpr uint64_t kMaxImageWalkOperators = 20'000'000;
inline constexpr uint64_t kMaxImageWalkPlacementsMade = 2'000'000;
// Forms nest at most this deep below the page's content.
inline constexpr int kMaxImageWalkFormDepth = 16;

// The placements of page `index`; the page's errors and the walk's limit
// error. Unreadable forms, non-stream entries, malformed cm operands and
// unbalanced Q are passed over.
Result<std::vector<ImagePlacement>> image_placements(const Document& doc, uint64_t index);

// The placements of page `index` in its device space at scale 1.
Result<std::vector<PageImage>> page_images(const Document& doc, uint64_t index);

}  // namespace kx
