#include "stroked_text_outline.h"

#include <QFontMetricsF>
#include <QStringList>

double lineAlignmentShare(int alignment) {
  switch (alignment) {
    case 1: return 0.5;
    case 2: return 1.0;
    default: return 0.0;
  }
}

QPainterPath strokedTextOutline(const QString& text, const QFont& font, const StrokedTextPlacement& placement) {
  QPainterPath path;
  const QFontMetricsF metrics(font);
  const double share = lineAlignmentShare(placement.alignment);
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& line = lines.at(i);
    if (line.isEmpty())
      continue;
    // A line wider than the room left between the margins gets a negative
    // free width and so starts left of the margin, as the text item beneath it does.
    const double free = placement.itemWidth - 2 * placement.inset - metrics.horizontalAdvance(line);
    const double x = placement.inset + free * share;
    const double y = placement.inset + placement.firstBaseline + double(i) * placement.lineStep;
    path.addText(QPointF(x, y), font, line);
  }
  return path;
}
