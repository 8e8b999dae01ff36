// Display lists into pixels: into a new pixmap (RGB, RGBA, gray, gray with
// alpha, or BGRA for the screen) or over the pixels of a caller's pixmap.
// Internal failures come back as Internal errors, never past these calls.
#pragma once

#include <memory>
#include <optional>

#include "kx/geometry.h"
#include "kx/limits.h"
#include "kx/pixmap.h"
#include "kx/render/display_list.h"
#include "kx/render/render_monitor.h"
#include "kx/result.h"

namespace kx {

// The device rectangle `clip` (default: the whole page) of the list under
// `m` (page points to device pixels, after the page's own rotation).
// Rectangles as wide as the page give exactly the rows of the whole page.
// A narrower one starts the coverage of each path row at its own left edge
// (accumulated in floating point), so where a path's anti-aliased edge
// crosses into it a sample may differ from the whole page by one level.
Result<Pixmap> render_display_list(const DisplayListPtr& list, const Matrix& m, std::optional<IRect> clip,
                                   const RenderFlags& flags, std::shared_ptr<RenderMonitor> monitor = nullptr);
// The same as 4-byte B, G, R, A with straight alpha.
Result<Pixmap> render_display_list_bgra(const DisplayListPtr& list, const Matrix& m, std::optional<IRect> clip,
                                        const RenderFlags& flags, std::shared_ptr<RenderMonitor> monitor = nullptr);
// The worker of the two above, without their guard.
Result<Pixmap> render_display_list_into(const DisplayListPtr& list, const Matrix& m, std::optional<IRect> clip,
                                        const RenderFlags& flags, const std::shared_ptr<RenderMonitor>& monitor,
                                        bool bgra);
// Draws over an RGB (flags.alpha must match its alpha) or gray pixmap whose
// origin (x, y) places it in the device space of `m`.
Status render_display_list_over(const DisplayListPtr& list, const Matrix& m, Pixmap& target, const RenderFlags& flags,
                                std::shared_ptr<RenderMonitor> monitor = nullptr);

// A new page pixmap, every byte `fill` (zeros for transparent, 0xFF for
// opaque white), in the spare page buffer when it has the size; 72 dpi.
Result<Pixmap> new_page_pixmap(uint32_t width, uint32_t height, ColorKind kind, bool alpha, const Limits& limits,
                               uint8_t fill);

}  // namespace kx
