// PdfView's measurements: the labels (lengths and areas in the unit the
// view is set to, or in mm, cm or m by size, at the drawing's scale) and
// the "area" and "perimeter" tools, whose points are clicked one by one.

#include "annotations/document_annotations.h"
#include "measure_geometry.h"
#include "pdf_view.h"

#include <QHash>
#include <QKeyEvent>
#include <QLineF>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kPointsPerInch = 72;
// About 0.3528 mm per page point. The drawing's scale is applied separately wherever this is used.
constexpr double kMillimetresPerPoint = kMillimetresPerInch / kPointsPerInch;
constexpr double kMinPointDistance = 1.5;  // a closer click adds no point

// Millimetres per unit.
const QHash<QString, double>& unitTable() {
  static const QHash<QString, double> table{
      {QStringLiteral("mm"), 1},       {QStringLiteral("cm"), 10},      {QStringLiteral("m"), 1000},
      {QStringLiteral("km"), 1000000}, {QStringLiteral("in"), 25.4},    {QStringLiteral("ft"), 304.8},
      {QStringLiteral("yd"), 914.4},   {QStringLiteral("mi"), 1609344},
  };
  return table;
}

QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

}  // namespace

// A unit set on the view always wins. Otherwise the real-world length picks it, with the same
// limits as measureLengthLabel, so that finishPoly hands on the unit its label shows.
QString PdfView::measureUnitFor(double millimetres) const {
  if (!m_measureUnit.isEmpty())
    return m_measureUnit;
  if (millimetres >= 1000)
    return QStringLiteral("m");
  return millimetres >= 100 ? QStringLiteral("cm") : QStringLiteral("mm");
}

// Real-world units covered by one page point. A unit missing from the table counts as millimetres.
double PdfView::unitsPerPoint(const QString& unit) const {
  // One division last, so that a scale of 100 to metres gives the double
  // nearest 25.4 / 720, not one a rounding of 25.4 / 72 away from it.
  return m_measureScale * kMillimetresPerInch / (kPointsPerInch * unitTable().value(unit, 1));
}

// With no unit set, 720 points at scale 1 are 254 mm and give "25.4 cm". With a unit set, values
// from 100 up lose their second decimal.
QString PdfView::measureLengthLabel(double points) const {
  if (m_measureUnit.isEmpty()) {
    const double mm = points * kMillimetresPerPoint * m_measureScale;
    if (mm >= 1000)
      return QStringLiteral("%1 m").arg(fixed(mm / 1000, 2));
    if (mm >= 100)
      return QStringLiteral("%1 cm").arg(fixed(mm / 10, 1));
    return QStringLiteral("%1 mm").arg(fixed(mm, 1));
  }
  const double value = points * unitsPerPoint(m_measureUnit);
  return QStringLiteral("%1 %2").arg(fixed(value, value >= 100 ? 1 : 2), m_measureUnit);
}

// The unit follows a length, not the area. A negative extent stands for "not given" and is
// replaced by the side of a square of equal area: 5184 square points at scale 1 give 72 points, or
// 25.4 mm, hence "645.2 mm²" when no unit is set.
QString PdfView::measureAreaLabel(double squarePoints, double extentPoints) const {
  const double extent = extentPoints >= 0 ? extentPoints : std::sqrt(std::max(squarePoints, 0.0));
  const QString unit = measureUnitFor(extent * kMillimetresPerPoint * m_measureScale);
  const double k = unitsPerPoint(unit);
  // The factor applies once for each dimension.
  const double value = squarePoints * k * k;
  return QStringLiteral("%1 %2\u00b2").arg(fixed(value, value >= 100 ? 1 : 2), unit);
}

bool PdfView::isPolyTool() const { return m_tool == QLatin1String("area") || m_tool == QLatin1String("perimeter"); }

void PdfView::addPolyPoint(int page, const QPointF& point, bool finish) {
  if (!m_document)
    return;
  // A shape stays on one page: a click on another page ends it, and that click adds no point.
  if (!polyPoints.isEmpty() && page != polyPage) {
    finishPoly();
    return;
  }
  const QRectF box = m_document->pageBox(page);
  const QPointF clamped(std::clamp(point.x(), box.left(), box.right()), std::clamp(point.y(), box.top(), box.bottom()));
  // The first press of a double click added its point; the second ends.
  if (finish) {
    finishPoly();
    return;
  }
  // Measured after clamping, so repeated clicks beyond the same page corner add nothing either.
  if (!polyPoints.isEmpty() && QLineF(polyPoints.last(), clamped).length() < kMinPointDistance)
    return;
  polyPage = page;
  polyPoints.append(clamped);
  rubberPoint = clamped;
  emit overlayGeometryChanged();
  repaintOverlay();
}

// The moving end is kept apart from polyPoints and is not clamped to the page; it never enters the
// measurement.
void PdfView::moveRubberPoint(const QPointF& viewPoint) {
  if (polyPage < 0 || polyPoints.isEmpty())
    return;
  rubberPoint = viewToPage(polyPage, viewPoint);
  repaintOverlay();
}

void PdfView::cancelPoly() {
  if (polyPoints.isEmpty() && polyPage < 0)
    return;
  polyPoints.clear();
  polyPage = -1;
  emit overlayGeometryChanged();
  repaintOverlay();
}

void PdfView::finishPoly() {
  const bool area = m_tool == QLatin1String("area");
  // Copied first, because cancelPoly empties the points and resets the page.
  const QList<QPointF> points = polyPoints;
  const int page = polyPage;
  cancelPoly();
  // An area needs three points, a perimeter two. Shapes with fewer are dropped, already cleared
  // above.
  if (!m_document || page < 0 || points.size() < (area ? 3 : 2))
    return;
  QString label;
  double millimetres = 0;
  if (area) {
    // The sign depends on the drawing direction, so only the magnitude counts.
    const double squarePoints = std::abs(twiceSignedArea(points)) / 2;
    label = measureAreaLabel(squarePoints, longestExtent(points));
    // The same extent that chose the label's unit, so the unit found below agrees with it.
    millimetres = longestExtent(points) * kMillimetresPerPoint * m_measureScale;
  } else {
    const double length = polylineLength(points);
    label = measureLengthLabel(length);
    millimetres = length * kMillimetresPerPoint * m_measureScale;
  }
  const QString unit = measureUnitFor(millimetres);
  const int id = m_document->annots()->createMeasurePoly(page, points, area, label, m_toolColor, m_measureRatio, unit,
                                                         unitsPerPoint(unit));
  if (id >= 0)
    selectAnnot(page, id, true);
}

// Returns true only for keys it used; with no points placed, every key is left to the caller.
bool PdfView::polyKey(QKeyEvent* event) {
  if (polyPoints.isEmpty())
    return false;
  switch (event->key()) {
  case Qt::Key_Escape:
    cancelPoly();
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    finishPoly();
    return true;
  case Qt::Key_Backspace:
    polyPoints.removeLast();
    // Keeps polyPage at -1 whenever there are no points, as cancelPoly does.
    if (polyPoints.isEmpty())
      polyPage = -1;
    emit overlayGeometryChanged();
    repaintOverlay();
    return true;
  default:
    return false;
  }
}
