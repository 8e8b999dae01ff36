// Conversions between the geometry records of the C interface and the
// engine's own geometry types. The fields match one for one, in order.
#pragma once

#include <kxengine.h>

#include "kx/geometry.h"

namespace kx::capi {

inline Matrix to_engine(const KxMatrix& m) { return {m.a, m.b, m.c, m.d, m.e, m.f}; }
// NULL stands for the identity wherever the interface takes a matrix.
inline Matrix to_engine(const KxMatrix* m) { return m ? to_engine(*m) : Matrix::identity(); }
inline Rect to_engine(const KxRect& r) { return {r.x0, r.y0, r.x1, r.y1}; }
inline Point to_engine(KxPoint p) { return {p.x, p.y}; }

inline KxMatrix to_c(const Matrix& m) { return {m.a, m.b, m.c, m.d, m.e, m.f}; }
inline KxRect to_c(const Rect& r) { return {r.x0, r.y0, r.x1, r.y1}; }
inline KxPoint to_c(Point p) { return {p.x, p.y}; }

}  // namespace kx::capi
