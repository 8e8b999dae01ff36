/*
 * Turns C-level arguments (flag bits, an optional matrix, a float clip, a raw pixmap record) into
 * engine types and draws a display list with them. One road returns a new pixmap. The other draws
 * on a private copy of the caller's pixels and writes it back as its last step, once the drawing
 * and any channel conversion have succeeded. That copy back checks nothing itself: it relies on
 * pixmap_from_caller having accepted the same record first.
 */
#include "render/display_render.h"

#include <cmath>
#include <cstring>

#include "common/frame.h"
#include "common/handle.h"
#include "kx/render/display_list_render.h"
#include "kx/render/pixel_layout.h"
#include "render/render_support.h"

namespace kx::capi {

namespace {

// Lies below the int32_t maximum of 2147483647, so a coordinate that passes can be rounded and
// cast without overflow.
constexpr double kMaxClipMagnitude = 1e9;

}  // namespace

RenderFlags render_flags(unsigned flags) {
  RenderFlags f;
  f.alpha = (flags & kFlagAlpha) != 0;
  f.no_annotations = (flags & kFlagNoAnnotations) != 0;
  // BGRA wins over gray: flags 0x14 leave gray false, while 0x04 alone sets it.
  f.gray = (flags & kFlagGray) != 0 && (flags & kFlagBgra) == 0;
  f.no_antialias = (flags & kFlagNoAntialias) != 0;
  f.no_widgets = (flags & kFlagNoWidgets) != 0;
  f.overprint_preview = (flags & kFlagOverprintPreview) != 0;
  return f;
}

Matrix matrix_or_identity(const KxMatrix* ctm) {
  if (!ctm) return Matrix::identity();
  return Matrix{ctm->a, ctm->b, ctm->c, ctm->d, ctm->e, ctm->f};
}

Result<IRect> clip_from_caller(const KxRect& clip) {
  int32_t v[4];
  const float in[4] = {clip.x0, clip.y0, clip.x1, clip.y1};
  for (int i = 0; i < 4; ++i) {
    if (!std::isfinite(in[i]) || std::fabs(double{in[i]}) > kMaxClipMagnitude) {
      return Error::invalid_argument("clip rectangle is not finite");
    }
    v[i] = static_cast<int32_t>(std::round(double{in[i]}));
  }
  // Tested on the rounded values, so a thin clip can vanish: x from 0.6 to 1.4 becomes 1 to 1 and
  // is refused. Swapped corners fail here too.
  if (!(v[0] < v[2] && v[1] < v[3])) return Error::invalid_argument("clip rectangle is empty");
  return IRect{v[0], v[1], v[2], v[3]};
}

Result<size_t> caller_row_bytes(const KxPixmap& pixmap) {
  const uint32_t channels = pixmap.channels;
  if (channels < 1 || channels > 4) {
    return Error::invalid_argument("pixmap with " + std::to_string(channels) + " channels");
  }
  // A negative side cannot be wrapped into a size: with width 0 and stride 0
  // it would describe no bytes at all and pass every check below.
  if (pixmap.width < 0 || pixmap.height < 0) return Error::invalid_argument("pixmap size overflows");
  const uint64_t width = static_cast<uint32_t>(pixmap.width);
  const uint64_t height = static_cast<uint32_t>(pixmap.height);
  uint64_t row_bytes = 0, needed = 0;
  if (__builtin_mul_overflow(width, uint64_t{channels}, &row_bytes)) return Error::invalid_argument("pixmap size overflows");
  // A pixmap without rows must still hold one row's bytes; the branch also keeps height - 1 from
  // wrapping to a huge unsigned value.
  if (height == 0) {
    needed = row_bytes;
  } else {
    uint64_t rows = 0;
    // The last row needs no padding after it: width 10, 4 channels, stride 48 and height 3 need 2
    // * 48 + 40 = 136 bytes, not 144.
    if (__builtin_mul_overflow(uint64_t{pixmap.stride}, height - 1, &rows) ||
        __builtin_add_overflow(rows, row_bytes, &needed)) {
      return Error::invalid_argument("pixmap size overflows");
    }
  }
  // A null data pointer counts as zero bytes whatever len says, so it passes only when no bytes
  // are needed.
  const uint64_t len = pixmap.data ? pixmap.len : 0;
  if (pixmap.stride < row_bytes || len < needed) {
    return Error::invalid_argument("pixmap data is smaller than width x height");
  }
  return static_cast<size_t>(row_bytes);
}

Result<Pixmap> pixmap_from_caller(const KxPixmap& pixmap) {
  KX_TRY_ASSIGN(const size_t row_bytes, caller_row_bytes(pixmap));
  const uint32_t channels = pixmap.channels;
  const uint64_t width = static_cast<uint32_t>(pixmap.width);
  const uint64_t height = static_cast<uint32_t>(pixmap.height);
  const bool rgb = channels >= 3;
  const bool alpha = channels == 2 || channels == 4;
  KX_TRY_ASSIGN(Pixmap copy, Pixmap::create(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                            rgb ? ColorKind::rgb() : ColorKind::gray(), alpha));
  // A pixmap of width 0 has no buffer to copy into (nor from).
  for (uint64_t r = 0; row_bytes != 0 && r < height; ++r) {
    // Each side advances by its own stride, so the padding in the caller's rows is not copied.
    std::memcpy(copy.data.data() + r * copy.stride, pixmap.data + r * pixmap.stride, row_bytes);
  }
  return copy;
}

void copy_back_to_caller(const Pixmap& pixels, KxPixmap& pixmap) {
  const size_t row_bytes = size_t{pixels.width} * pixels.channels;
  for (uint32_t r = 0; r < pixels.height; ++r) {
    std::memcpy(pixmap.data + size_t{r} * pixmap.stride, pixels.data.data() + size_t{r} * pixels.stride, row_bytes);
  }
}

Result<Pixmap> render_display_list_to_pixmap(const DisplayListPtr& list, const KxMatrix* ctm, const KxRect* clip,
                                             unsigned flags, int* cancel) {
  std::optional<IRect> area;
  if (clip) {
    KX_TRY_ASSIGN(area, clip_from_caller(*clip));
  }
  const Matrix m = matrix_or_identity(ctm);
  const RenderFlags f = render_flags(flags);
  Result<Pixmap> drawn = (flags & kFlagBgra) != 0 ? render_display_list_bgra(list, m, area, f, cancel_monitor(cancel))
                                                  : render_display_list(list, m, area, f, cancel_monitor(cancel));
  if (!drawn) return render_failure(std::move(drawn).error(), cancel);
  return drawn;
}

Status render_display_list_into_caller(const DisplayListPtr& list, const KxMatrix* ctm, KxPixmap& target,
                                       unsigned flags, int* cancel) {
  KX_TRY_ASSIGN(Pixmap pixels, pixmap_from_caller(target));
  // The BGRA bit matters only for a four-channel target; with fewer channels it is ignored.
  const bool bgra = (flags & kFlagBgra) != 0 && pixels.channels == 4;
  // The list is drawn over the existing pixels, so they are converted before drawing and turned
  // back afterwards.
  if (bgra) pixels = pixmap_from_bgra(pixels);
  RenderFlags f = render_flags(flags);
  f.alpha = pixels.alpha;  // the target decides, not bit 0x01
  f.gray = false;
  Status drawn = render_display_list_over(list, matrix_or_identity(ctm), pixels, f, cancel_monitor(cancel));
  // Returning before the copy back is what keeps the caller's pixels unchanged when drawing fails
  // or is cancelled.
  if (!drawn) return render_failure(std::move(drawn).error(), cancel);
  if (bgra) {
    KX_TRY_ASSIGN(pixels, pixmap_to_bgra(pixels));
  }
  copy_back_to_caller(pixels, target);
  return ok_status();
}

}  // namespace kx::capi
