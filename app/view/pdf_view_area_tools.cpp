// PdfView's area tools: the rectangle a drag (or a click, at the tool's
// default size) picks, the shapes and redaction marks drawn from it, the
// text tools that open the text input box there, and the tools whose work
// the interface does, which only report the rectangle (areaPicked).

#include "annotations/document_annotations.h"
#include "pdf_view.h"

#include <QHash>
#include <QLineF>
#include <algorithm>

namespace {

constexpr double kClickSize = 4;       // a drag under 4 x 4 units counts as a click
constexpr double kLineMinLength = 3;   // a shorter line or arrow makes nothing
constexpr double kRedactMinSide = 2;
constexpr double kMeasureMinLength = 2;  // a shorter length line makes nothing

const QHash<QString, QSizeF>& defaultSizes() {
  static const QHash<QString, QSizeF> sizes{
      {QStringLiteral("link"), {120, 18}},          {QStringLiteral("field-text"), {160, 22}},
      {QStringLiteral("field-multiline"), {220, 64}}, {QStringLiteral("field-check"), {14, 14}},
      {QStringLiteral("field-combo"), {140, 22}},   {QStringLiteral("field-sign"), {180, 56}},
      {QStringLiteral("signfield"), {200, 70}},     {QStringLiteral("attach"), {18, 24}},
      {QStringLiteral("snapshot"), {0, 0}},         {QStringLiteral("ocrarea"), {0, 0}},
      {QStringLiteral("imgtext"), {0, 0}},          {QStringLiteral("erase"), {0, 0}},
  };
  return sizes;
}

// The tools whose rectangle goes to the interface.
bool picksArea(const QString& tool) {
  return defaultSizes().contains(tool) || tool == QLatin1String("field-props");
}

}  // namespace

// A left press on a page with a tool other than "select" and "hand".
void PdfView::pressDrawingTool() {
  if (m_tool == QLatin1String("ink")) {
    pressInk();
    return;
  }
  if (isPolyTool()) {
    addPolyPoint(pressPage, pressPagePos, clickCount > 1);
    return;
  }
  dragMode = m_tool == QLatin1String("place") ? DragMode::PlaceImage : DragMode::AreaDrag;
  repaintOverlay();
}

QSizeF PdfView::areaToolDefaultSize(const QString& tool) {
  return defaultSizes().value(tool, QSizeF(-1, -1));
}

QRectF PdfView::dragRect(const QPointF& viewPoint, const QSizeF& defaultSize) const {
  if (!m_document || pressPage < 0)
    return {};
  const QRectF box = m_document->pageBox(pressPage);
  const QPointF point = viewToPage(pressPage, viewPoint);
  const QPointF end(std::clamp(point.x(), box.left(), box.right()), std::clamp(point.y(), box.top(), box.bottom()));
  const QRectF rect = QRectF(pressPagePos, end).normalized();
  if (rect.width() < kClickSize && rect.height() < kClickSize)
    return {pressPagePos, defaultSize};
  return rect;
}

void PdfView::releaseAreaTool(const QPointF& position) {
  if (!m_document || pressPage < 0)
    return;
  const QString& tool = m_tool;
  if (tool == QLatin1String("square") || tool == QLatin1String("circle") || tool == QLatin1String("cloud") ||
      tool == QLatin1String("line") || tool == QLatin1String("arrow") || tool == QLatin1String("redact")) {
    releaseShape(position);
  } else if (tool == QLatin1String("measure")) {
    releaseMeasure(position);
  } else if (tool == QLatin1String("freetext") || tool == QLatin1String("note") || tool == QLatin1String("addtext") ||
             tool == QLatin1String("edittext")) {
    releaseTextTool(position);
  } else if (picksArea(tool)) {
    const QRectF rect = tool == QLatin1String("attach") ? QRectF(pressPagePos, areaToolDefaultSize(tool))
                                                        : dragRect(position, areaToolDefaultSize(tool));
    emit areaPicked(tool, pressPage, rect);
  }
}

void PdfView::releaseMeasure(const QPointF& position) {
  const QRectF box = m_document->pageBox(pressPage);
  const QPointF point = viewToPage(pressPage, position);
  const QPointF end(std::clamp(point.x(), box.left(), box.right()), std::clamp(point.y(), box.top(), box.bottom()));
  const double length = QLineF(pressPagePos, end).length();
  if (length <= kMeasureMinLength)
    return;
  const QString unit = measureUnitFor(length / 72 * 25.4 * m_measureScale);
  const int id = m_document->annots()->createMeasureLine(pressPage, pressPagePos, end, measureLengthLabel(length),
                                                         m_toolColor, m_measureRatio, unit, unitsPerPoint(unit));
  if (id >= 0)
    selectAnnot(pressPage, id, true);
}

void PdfView::releaseShape(const QPointF& position) {
  const QString& tool = m_tool;
  int id = -1;
  if (tool == QLatin1String("line") || tool == QLatin1String("arrow")) {
    const QPointF end = viewToPage(pressPage, position);
    if (QLineF(pressPagePos, end).length() <= kLineMinLength)
      return;
    id = m_document->annots()->createShape(pressPage, tool, pressPagePos, end, m_toolColor, Qt::transparent,
                                           float(m_toolWidth), float(m_toolOpacity));
  } else if (tool == QLatin1String("redact")) {
    // The mark waits for the redaction to be applied; it is not selected.
    const QRectF rect = dragRect(position, QSizeF(0, 0));
    if (rect.width() > kRedactMinSide && rect.height() > kRedactMinSide)
      m_document->annots()->createRedaction(pressPage, rect, {});
    return;
  } else {
    const QRectF rect = dragRect(position, QSizeF(90, 60));
    id = m_document->annots()->createShape(pressPage, tool, rect.topLeft(), rect.bottomRight(), m_toolColor, m_toolFill,
                                           float(m_toolWidth), float(m_toolOpacity));
  }
  if (id >= 0)
    selectAnnot(pressPage, id, true);
}
