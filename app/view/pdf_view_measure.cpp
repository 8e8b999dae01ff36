// PdfView's measurement labels: lengths and areas in the unit the view is
// set to, or in mm, cm or m by size, at the drawing's scale.

#include "pdf_view.h"

#include <QHash>
#include <cmath>

namespace {

constexpr double kMillimetresPerPoint = 25.4 / 72;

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

QString PdfView::measureUnitFor(double millimetres) const {
  if (!m_measureUnit.isEmpty())
    return m_measureUnit;
  if (millimetres >= 1000)
    return QStringLiteral("m");
  return millimetres >= 100 ? QStringLiteral("cm") : QStringLiteral("mm");
}

double PdfView::unitsPerPoint(const QString& unit) const {
  return m_measureScale * kMillimetresPerPoint / unitTable().value(unit, 1);
}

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

QString PdfView::measureAreaLabel(double squarePoints) const {
  const double side = std::sqrt(std::max(squarePoints, 0.0));
  const QString unit = measureUnitFor(side * kMillimetresPerPoint * m_measureScale);
  const double k = unitsPerPoint(unit);
  const double value = squarePoints * k * k;
  return QStringLiteral("%1 %2\u00b2").arg(fixed(value, value >= 100 ? 1 : 2), unit);
}
