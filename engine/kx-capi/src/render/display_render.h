// The display-list road of page rendering, shared by kx_doc_render and the
// display-list functions: the render flags, the clip and caller pixmap
// checks, and the drawing of a list into a new pixmap or over a caller's.
#pragma once

#include <optional>

#include "kx/geometry.h"
#include "kx/pixmap.h"
#include "kx/render/display_list.h"
#include "kx/result.h"
#include "kxengine.h"

namespace kx::capi {

// Bits of the render flags (others are ignored).
inline constexpr unsigned kFlagAlpha = 0x01;
inline constexpr unsigned kFlagNoAnnotations = 0x02;
inline constexpr unsigned kFlagGray = 0x04;
inline constexpr unsigned kFlagNoAntialias = 0x08;
inline constexpr unsigned kFlagBgra = 0x10;
inline constexpr unsigned kFlagNoWidgets = 0x20;
inline constexpr unsigned kFlagOverprintPreview = 0x40;

RenderFlags render_flags(unsigned flags);

// The caller's matrix, or the identity for NULL.
Matrix matrix_or_identity(const KxMatrix* ctm);

// Each coordinate finite and within 1e9 ("clip rectangle is not finite"),
// rounded half away from zero; empty after rounding: "clip rectangle is
// empty".
Result<IRect> clip_from_caller(const KxRect& clip);

// Checks a caller's pixmap as pixmap_from_caller does, without copying it:
// the bytes of one row of pixels.
Result<size_t> caller_row_bytes(const KxPixmap& pixmap);
// A packed private copy of a caller's pixmap: 1 or 2 channels gray, 3 or 4
// RGB, 2 and 4 with alpha. Refuses "pixmap with {} channels", "pixmap size
// overflows" and "pixmap data is smaller than width x height".
Result<Pixmap> pixmap_from_caller(const KxPixmap& pixmap);
// Copies the packed rows back into the caller's rows, leaving the bytes
// between a row's end and the next stride alone.
void copy_back_to_caller(const Pixmap& pixels, KxPixmap& pixmap);

// Draws the list into a new pixmap laid out as the flags ask; the cancel
// record (or NULL) can stop it.
Result<Pixmap> render_display_list_to_pixmap(const DisplayListPtr& list, const KxMatrix* ctm, const KxRect* clip,
                                             unsigned flags, int* cancel);

// Draws the list over the caller's pixels; on failure they are untouched.
Status render_display_list_into_caller(const DisplayListPtr& list, const KxMatrix* ctm, KxPixmap& target,
                                       unsigned flags, int* cancel);

}  // namespace kx::capi
