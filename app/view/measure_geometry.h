// Sizes of a measured outline in the units of its points, shared by the
// live preview and the finished measurement.
#pragma once

#include <QLineF>
#include <QList>
#include <QPointF>
#include <algorithm>

// Twice the signed area of the closed polygon (shoelace).
inline double twiceSignedArea(const QList<QPointF>& points) {
  double sum = 0;
  for (qsizetype i = 0; i < points.size(); ++i) {
    const QPointF& p = points[i];
    const QPointF& q = points[(i + 1) % points.size()];
    sum += p.x() * q.y() - p.y() * q.x();
  }
  return sum;
}

inline double polylineLength(const QList<QPointF>& points) {
  double length = 0;
  for (qsizetype i = 1; i < points.size(); ++i)
    length += QLineF(points[i - 1], points[i]).length();
  return length;
}

// The longer side of the outline's bounding box.
inline double longestExtent(const QList<QPointF>& points) {
  if (points.isEmpty())
    return 0;
  double left = points[0].x(), right = left, top = points[0].y(), bottom = top;
  for (const QPointF& p : points) {
    left = std::min(left, p.x());
    right = std::max(right, p.x());
    top = std::min(top, p.y());
    bottom = std::max(bottom, p.y());
  }
  return std::max(right - left, bottom - top);
}
