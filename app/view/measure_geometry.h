// Sizes of a measured outline in the units of its points, shared by the
// live preview and the finished measurement.
#pragma once

#include <QLineF>
#include <QList>
#include <QPointF>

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
