// The alpha of a non-isolated group's own drawing, kept beside its layer
// (which starts as a copy of the backdrop), so that the backdrop can be
// taken out again when the group is composited.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kx/render/canvas.h"

namespace kx {

// Adds a span composited with coverage `cov` (opacity and masks folded in)
// of a source whose alpha is `src_rgba`'s fourth bytes, or 255 when null.
void note_group_alpha(Canvas::Layer& layer, int32_t y, int32_t x, const uint8_t* cov, const uint8_t* src_rgba,
                      size_t n);

// The same for a knockout span: inside the shape the source's alpha
// (scaled by the opacity row) replaces what was there.
void note_knockout_alpha(Canvas::Layer& layer, int32_t y, int32_t x, const uint8_t* shape, const uint8_t* opacity,
                         const uint8_t* src_rgba, size_t n);

}  // namespace kx
