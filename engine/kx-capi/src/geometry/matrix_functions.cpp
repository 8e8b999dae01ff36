// Matrices and transforms of the C interface. Pure computations: no failure
// path, no frame, and the last error is never touched.
#include <cmath>

#include "geometry/geometry_records.h"

namespace {

using kx::Matrix;
using kx::capi::to_c;
using kx::capi::to_engine;

// pi/180 as a 32-bit float.
constexpr float kRadiansPerDegree = 0.017453292f;

// Quarter turns are answered exactly, so that rotating by 90 degrees and
// back is lossless and page rotations never pick up rounding noise.
KxMatrix rotation_matrix(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  float cos_r = 0, sin_r = 0;
  if (r == 0) {
    cos_r = 1;
  } else if (r == 90) {
    sin_r = 1;
  } else if (r == 180) {
    cos_r = -1;
  } else if (r == 270) {
    sin_r = -1;
  } else {
    const float rad = r * kRadiansPerDegree;
    cos_r = std::cos(rad);
    sin_r = std::sin(rad);
  }
  return {cos_r, sin_r, -sin_r, cos_r, 0, 0};
}

}  // namespace

extern "C" {

KX_API KxMatrix kx_matrix_identity(void) { return to_c(Matrix::identity()); }

KX_API KxMatrix kx_matrix_translate(float tx, float ty) { return to_c(Matrix::translate(tx, ty)); }

KX_API KxMatrix kx_matrix_scale(float sx, float sy) { return to_c(Matrix::scale(sx, sy)); }

KX_API KxMatrix kx_matrix_rotate(float degrees) { return rotation_matrix(degrees); }

KX_API KxMatrix kx_matrix_concat(const KxMatrix* a, const KxMatrix* b) {
  return to_c(Matrix::concat(to_engine(a), to_engine(b)));
}

KX_API KxMatrix kx_matrix_invert(const KxMatrix* m) {
  if (!m) return to_c(Matrix::identity());
  return to_c(to_engine(*m).invert().value_or(Matrix::identity()));
}

KX_API KxPoint kx_transform_point(const KxMatrix* m, KxPoint p) {
  return to_c(to_engine(m).transform_point(to_engine(p)));
}

KX_API KxRect kx_transform_rect(const KxMatrix* m, const KxRect* r) {
  if (!r) return to_c(kx::Rect::zero());
  return to_c(to_engine(m).transform_rect(to_engine(*r)));
}

KX_API KxQuad kx_transform_quad(const KxMatrix* m, const KxQuad* q) {
  if (!q) return KxQuad{};
  const Matrix matrix = to_engine(m);
  auto map = [&](KxPoint p) { return to_c(matrix.transform_point(to_engine(p))); };
  return {map(q->p1), map(q->p2), map(q->p3), map(q->p4)};
}

}  // extern "C"
