// Small routines that prepare glyph shapes for the rasteriser: a glyph's
// outline as device edges, a mask record moved by a padding, and polygons
// added to an edge builder.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kx/font/font_program.h"
#include "kx/geometry.h"
#include "kx/limits.h"
#include "kx/path.h"
#include "kx/render/coverage.h"
#include "kx/render/edge_list.h"

namespace kx {

// Where a glyph's outline comes from: a program's glyph, or a path at hand.
struct GlyphOutlineSource {
  const FontProgram* program = nullptr;
  uint32_t glyph_id = 0;
  std::shared_ptr<const Path> path;

  std::shared_ptr<const Path> outline() const { return program ? program->glyph_path(glyph_id) : path; }
};

// The outline flattened under the matrix, shared with its bounds; null
// when the source has no outline or the outline has no edges.
std::shared_ptr<const EdgeList> glyph_edges(const GlyphOutlineSource& source, const Matrix& m,
                                            const Limits& limits = Limits::defaults());

// A glyph mask and its kind: 0 usable, 1 its drawing reached the edge of
// its canvas (so the mask may be cut), 2 to be drawn in place (no mask).
struct GlyphMaskRecord {
  std::shared_ptr<const CoverageMask> mask;
  uint8_t kind = 0;
};

// The same pixels with the origin moved by (-pad, -pad); kind 1 gives no
// mask and kind 2.
GlyphMaskRecord glyph_mask_offset(GlyphMaskRecord record, int32_t pad);

// Each point mapped by `m`: the first begins a subpath, the others add
// lines, and the polygon is closed.
void add_polygon(EdgeBuilder& builder, std::span<const Point> points, const Matrix& m);

}  // namespace kx
