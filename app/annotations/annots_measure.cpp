// Measurement annotations from the view's length, area and perimeter tools:
// a Line, Polygon or PolyLine labelled with the measured value and, when
// the view has a unit and a scale, the measurement settings other readers
// measure on. Each creation is one undoable edit; a failure reverts all of it.

#include <QMutexLocker>

#include <cmath>
#include <vector>

#include "annotation_helpers.h"
#include "base/engine_handles.h"
#include "document/annotations.h"
#include "document_annotations.h"

namespace {

bool ok(int status) { return status == KX_OK; }

bool setColor(KxDocument* doc, int page, int id, const QColor& color) {
  const float c[3] = {float(color.redF()), float(color.greenF()), float(color.blueF())};
  return ok(kx_annot_set_color(doc, page, id, 3, c));
}

// Black text in the engine's Helvetica at the given size.
bool setBlackHelv(KxDocument* doc, int page, int id, float size) {
  const float gray = 0;
  return ok(kx_annot_set_default_appearance(doc, page, id, "Helv", size, 1, &gray));
}

// The settings are written only with a unit and a factor the file can hold
// as a positive finite number; otherwise the annotation measures in points.
bool setMeasure(KxDocument* doc, int page, int id, const QString& ratio, const QString& unit, double factor) {
  const float f = float(factor);
  if (unit.isEmpty() || !std::isfinite(f) || !(f > 0))
    return true;
  return ok(kx_annot_set_measure(doc, page, id, ratio.toUtf8().constData(), unit.toUtf8().constData(), f));
}

}  // namespace

int DocumentAnnotations::createMeasureLine(int page, QPointF from, QPointF to, const QString& label,
                                           const QColor& color, const QString& ratio, const QString& unit,
                                           double factor) {
  return annotCreate(page, KX_ANNOT_LINE, QT_TRANSLATE_NOOP("Undo", "길이 측정"), [&](KxDocument* doc, int id) {
    // Butt ends mark where the measured length starts and stops; the label
    // is the line's caption.
    return ok(kx_annot_set_line(doc, page, id, KxPoint{float(from.x()), float(from.y())},
                                KxPoint{float(to.x()), float(to.y())})) &&
           ok(kx_annot_set_line_endings(doc, page, id, 6, 6)) && ok(kx_annot_set_border_width(doc, page, id, 1.2f)) &&
           setColor(doc, page, id, color) && ok(kx_annot_set_contents(doc, page, id, label.toUtf8().constData())) &&
           // Signed like every other comment, so the comment list names its maker.
           ok(kx_annot_set_author(doc, page, id, authorName().toUtf8().constData())) &&
           ok(kx_annot_set_line_caption(doc, page, id, 1, 0, 0)) && setBlackHelv(doc, page, id, 12) &&
           setMeasure(doc, page, id, ratio, unit, factor) && ok(kx_annot_update(doc, page, id, 0));
  });
}

int DocumentAnnotations::createMeasurePoly(int page, const QList<QPointF>& points, bool area, const QString& contents,
                                           const QColor& color, const QString& ratio, const QString& unit,
                                           double factor) {
  // An outline the tool could not close or draw is no measurement: no step,
  // nothing to tell.
  if (points.size() < (area ? 3 : 2))
    return -1;
  const char* label = area ? QT_TRANSLATE_NOOP("Undo", "면적 측정") : QT_TRANSLATE_NOOP("Undo", "둘레 측정");
  return annotCreate(page, area ? KX_ANNOT_POLYGON : KX_ANNOT_POLY_LINE, label, [&](KxDocument* doc, int id) {
    std::vector<KxPoint> vertices;
    vertices.reserve(size_t(points.size()));
    for (const QPointF& p : points)
      vertices.push_back(KxPoint{float(p.x()), float(p.y())});
    return ok(kx_annot_set_vertices(doc, page, id, vertices.data(), int(vertices.size()))) &&
           ok(kx_annot_set_border_width(doc, page, id, 1.5f)) && setColor(doc, page, id, color) &&
           ok(kx_annot_set_contents(doc, page, id, contents.toUtf8().constData())) &&
           ok(kx_annot_set_author(doc, page, id, authorName().toUtf8().constData())) &&
           setBlackHelv(doc, page, id, 10) && setMeasure(doc, page, id, ratio, unit, factor) &&
           ok(kx_annot_update(doc, page, id, 1));
  });
}

double DocumentAnnotations::measureValue(int page, int id, bool perimeter) {
  QMutexLocker lock(&m_document->engineMutex());
  KxDocument* doc = m_document->handle();
  if (!doc || page < 0 || page >= m_document->pageCount())
    return -1;
  // The engine finds an outline of no length on any annotation without
  // vertices; only these types measure anything.
  const int type = kx_annot_type(doc, page, id);
  if (type != KX_ANNOT_LINE && type != KX_ANNOT_POLYGON && type != KX_ANNOT_POLY_LINE)
    return -1;
  const double value = kx_annot_measure_value(doc, page, id, perimeter ? 1 : 0);
  return value < 0 || !std::isfinite(value) ? -1 : value;
}
