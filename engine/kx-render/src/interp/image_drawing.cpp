// Decoded image pixels recorded as a fill of the unit square with an image
// paint. Images drawn upright or turned a quarter (scans on rotated pages)
// and smaller than their pixel size are resampled here, once, to exactly
// the device pixels they cover, so that every band copies them 1:1; the
// rest are sampled through the inverse of their device matrix, first
// reduced by whole factors when drawn much smaller than their size.
#include <cmath>

#include "kx/core/document.h"
#include "kx/float_to_int.h"
#include "kx/path.h"
#include "kx/render/box_weights.h"
#include "kx/render/render_interpreter.h"

namespace kx {

namespace {

// round(4096 v) half away from zero; NaN gives 0, beyond 64 bits saturates.
int64_t key_value(double v) { return saturating_cast<int64_t>(round_half_away(v * 4096.0)); }

// A side of the clip that is NaN leaves that side of `r` as it is.
Rect clip_to(Rect r, const Rect& clip) {
  if (!std::isnan(clip.x0)) r.x0 = std::max(r.x0, clip.x0);
  if (!std::isnan(clip.y0)) r.y0 = std::max(r.y0, clip.y0);
  if (!std::isnan(clip.x1)) r.x1 = std::min(r.x1, clip.x1);
  if (!std::isnan(clip.y1)) r.y1 = std::min(r.y1, clip.y1);
  return r;
}

// min(floor(1 / u), size) as a factor when the image is drawn at less than
// half its size along that axis, else 1.
uint32_t reduction_factor(double u, uint32_t size) {
  if (!(u < 0.5)) return 1;
  return saturating_cast<uint32_t>(std::min(std::floor(1.0 / u), static_cast<double>(size)));
}

struct Span {
  double lo, hi;
};

// The device pixels an edge pair touches, with a little slack so that an
// edge a rounding error past a pixel boundary does not claim that pixel;
// at least one pixel.
Span snapped_span(double p, double q) {
  constexpr double kSlack = 1.0 / 256;
  const double lo = std::floor(std::min(p, q) + kSlack);
  const double hi = std::max(lo + 1, std::ceil(std::max(p, q) - kSlack));
  return {lo, hi};
}

}  // namespace

void RenderInterpreter::draw_image(const DecodedImagePtr& image, bool stencil, bool interpolate) {
  if (!image || stopped_ || hidden_depth_ != 0) return;
  const ColorState& fill = state_.fill;
  const bool pattern_fill = stencil && fill.space->family() == ColorFamily::Pattern;
  // A stencil in a None ink leaves no mark.
  if (stencil && !pattern_fill && paints_nothing(*fill.space)) return;

  const Matrix& ctm = state_.ctm;
  const double w = image->width();
  const double h = image->height();
  // Image pixels to device pixels, row 0 at the top of the unit square.
  double a = ctm.a / w, d = -ctm.d / h;
  double b = ctm.b / w, c = -ctm.c / h;
  double e = double{ctm.c} + ctm.e, f = double{ctm.d} + ctm.f;
  // Lengths from the matrix's floats: their squares stay well inside
  // double's range, so no hypot call.
  const double u = std::sqrt(a * a + b * b);
  const double v = std::sqrt(c * c + d * d);
  if (!std::isfinite(u) || !std::isfinite(v) || u == 0 || v == 0) return;
  if (!charge_paint()) return;

  const std::array<uint8_t, 3> stencil_colour =
      stencil && !pattern_fill ? fill.rgb : std::array<uint8_t, 3>{0, 0, 0};
  std::optional<DeviceShape> shape;
  std::shared_ptr<const ImagePaint> paint;

  // Exact road: resampled now to the device pixels it covers, upright or
  // turned a quarter (image rows along device columns).
  const bool upright = b == 0 && c == 0;
  const bool quarter_turn = a == 0 && d == 0;
  if ((upright || quarter_turn) && u < 1 && v < 1) {
    // Along device x and y: the scale, the image side it runs along and the
    // origin. Edges snapped out to whole device pixels, as other renderers
    // do: images laid side by side (scans cut in bands, tiles) show no seam,
    // and a page whose size is not a whole number of pixels is covered to
    // its last row.
    double& sx_scale = upright ? a : c;
    double& sy_scale = upright ? d : b;
    const double x_side = upright ? w : h;
    const double y_side = upright ? h : w;
    const Span sx = snapped_span(e, e + sx_scale * x_side);
    const Span sy = snapped_span(f, f + sy_scale * y_side);
    e = sx_scale > 0 ? sx.lo : sx.hi;
    f = sy_scale > 0 ? sy.lo : sy.hi;
    sx_scale = std::copysign((sx.hi - sx.lo) / x_side, sx_scale);
    sy_scale = std::copysign((sy.hi - sy.lo) / y_side, sy_scale);
    const Rect drawn = Matrix{static_cast<float>(a), static_cast<float>(b), static_cast<float>(c),
                              static_cast<float>(d), static_cast<float>(e), static_cast<float>(f)}
                           .transform_rect({0, 0, static_cast<float>(w), static_cast<float>(h)});
    const Rect page = to_rect(device_rect_);
    const Rect visible = clip_to(clip_to(drawn, state_.clip_bounds), page);
    if (visible.is_empty()) return;
    const IRect r = visible.round_out();
    const uint64_t rw = static_cast<uint64_t>(r.width());
    const uint64_t rh = static_cast<uint64_t>(r.height());
    if (rw != 0 && rh != 0 && rw * rh <= uint64_t{image->width()} * image->height()) {
      const ResampleKey key{key_value(sx_scale), key_value(e - r.x0), key_value(sy_scale), key_value(f - r.y0),
                            static_cast<int64_t>(rw), static_cast<int64_t>(rh)};
      // Device columns and rows as positions along the image sides they cross.
      const uint32_t x_length = upright ? image->width() : image->height();
      const uint32_t y_length = upright ? image->height() : image->width();
      const std::vector<BoxWeights> across_x =
          box_weights(x_length, static_cast<uint32_t>(rw), (r.x0 - e) / sx_scale, 1 / sx_scale);
      const std::vector<BoxWeights> across_y =
          box_weights(y_length, static_cast<uint32_t>(rh), (r.y0 - f) / sy_scale, 1 / sy_scale);
      DecodedImagePtr copy = upright ? DecodedImage::resampled(image, key, across_x, across_y)
                                     : DecodedImage::resampled_transposed(image, key, across_y, across_x);
      if (!copy) return;
      paint = std::make_shared<ImagePaint>(Matrix::translate(-static_cast<float>(r.x0), -static_cast<float>(r.y0)),
                                           std::move(copy), stencil_colour, false);
      shape = RectShape{drawn.x0, drawn.y0, drawn.x1, drawn.y1};
    }
  }

  // General road: sampled through the inverse of the device matrix.
  if (!paint) {
    const uint32_t fx = reduction_factor(u, image->width());
    const uint32_t fy = reduction_factor(v, image->height());
    DecodedImagePtr source = DecodedImage::reduced(image, fx, fy);
    const Matrix to_device = Matrix::concat(
        Matrix{static_cast<float>(fx / w), 0, 0, static_cast<float>(-(fy / h)), 0, 1}, ctm);
    const std::optional<Matrix> inverse = to_device.invert();
    if (!inverse || !source) return;
    const bool axis_aligned = (ctm.b == 0 && ctm.c == 0) || (ctm.a == 0 && ctm.d == 0);
    bool smooth = true;
    if (axis_aligned && std::abs(u - 1) < 0.01 && std::abs(v - 1) < 0.01) {
      smooth = false;  // pixel for pixel
    } else if (u > 2 || v > 2) {
      smooth = interpolate;  // enlarged: the image says
    }
    Path unit;
    unit.add_rect(0, 0, 1, 1);
    shape = device_shape_from_path(unit, ctm, FillRule::NonZero, doc_->limits());
    if (!shape) return;
    paint = std::make_shared<ImagePaint>(*inverse, std::move(source), stencil_colour, smooth);
  }

  if (pattern_fill) {
    fill_shape(std::move(*shape), false, state_.fill_alpha, std::move(paint));
    return;
  }
  pending_ = PendingPaint{};
  if (stencil && overprint_simulation_) pending_.separations = separations(false);
  record_fill(std::move(*shape), Paint(std::move(paint)), state_.fill_alpha);
}

}  // namespace kx
