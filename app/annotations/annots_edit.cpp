// Changes to existing annotations: moving, a new rectangle, one property by
// name, turning an image stamp, deleting one and flattening them all. Each
// is one undoable edit; a failure reverts everything it did.

#include <QMutexLocker>
#include <cmath>

#include "annotation_helpers.h"
#include "base/engine_handles.h"
#include "document/annotations.h"
#include "document/edit_scope.h"
#include "document_annotations.h"

namespace {

// Corners are passed on in the order given, so a caller with a dragged rectangle has to normalize
// it first, as resizeAnnot does.
KxRect toEngine(const QRectF& r) {
  return KxRect{float(r.left()), float(r.top()), float(r.right()), float(r.bottom())};
}

QPointF centreOf(const KxRect& r) { return QPointF((r.x0 + r.x1) / 2.0, (r.y0 + r.y1) / 2.0); }

QSizeF sizeOf(const KxRect& r) { return QSizeF(r.x1 - r.x0, r.y1 - r.y0); }

// The range test relies on the engine numbering its types without a gap of other kinds from
// highlight to redact. Being in this group does not mean that quads exist: createRedaction can
// store a bare rectangle.
bool isQuadMarkup(int type) {
  return type == KX_ANNOT_LINK || (type >= KX_ANNOT_HIGHLIGHT && type <= KX_ANNOT_REDACT);
}

bool ok(int status) { return status == KX_OK; }

// Moves every point of every quad.
bool moveQuads(KxDocument* doc, int page, int id, int count, const KxMatrix& shift) {
  // The quads are read whole, moved, and written back in one call, which keeps their number and
  // order.
  QList<KxQuad> quads = fetchEngineList<KxQuad>(
      count, [&](KxQuad* out, int capacity) { return kx_annot_quads(doc, page, id, out, capacity); });
  for (KxQuad& quad : quads)
    quad = kx_transform_quad(&shift, &quad);
  return ok(kx_annot_set_quads(doc, page, id, quads.constData(), int(quads.size())));
}

void shiftPoints(QList<KxPoint>& points, QPointF delta) {
  for (KxPoint& p : points) {
    p.x += float(delta.x());
    p.y += float(delta.y());
  }
}

bool moveVertices(KxDocument* doc, int page, int id, QPointF delta) {
  QList<KxPoint> points = fetchEngineList<KxPoint>(
      64, [&](KxPoint* out, int capacity) { return kx_annot_vertices(doc, page, id, out, capacity); });
  shiftPoints(points, delta);
  return ok(kx_annot_set_vertices(doc, page, id, points.constData(), int(points.size())));
}

bool moveLine(KxDocument* doc, int page, int id, QPointF delta) {
  KxPoint a{}, b{};
  if (!ok(kx_annot_line(doc, page, id, &a, &b)))
    return false;
  // Both ends get the same offset, so the line's length and direction stay as they were.
  const float dx = float(delta.x()), dy = float(delta.y());
  return ok(kx_annot_set_line(doc, page, id, KxPoint{a.x + dx, a.y + dy}, KxPoint{b.x + dx, b.y + dy}));
}

// Strokes are read whole, then written back in their order.
bool moveInk(KxDocument* doc, int page, int id, QPointF delta) {
  // A negative count is an engine failure; zero is a valid annotation without strokes.
  const int count = kx_annot_ink_stroke_count(doc, page, id);
  if (count < 0)
    return false;
  QList<QList<KxPoint>> strokes;
  for (int s = 0; s < count; ++s) {
    strokes.append(fetchEngineList<KxPoint>(
        256, [&](KxPoint* out, int capacity) { return kx_annot_ink_stroke(doc, page, id, s, out, capacity); }));
    shiftPoints(strokes.last(), delta);
  }
  // Clearing has to wait until the last stroke is copied out, since there is nothing left to read
  // afterwards. If writing back then fails halfway, the false result makes annotEdit mark the edit
  // as failed.
  if (!ok(kx_annot_ink_clear(doc, page, id)))
    return false;
  for (const QList<KxPoint>& stroke : std::as_const(strokes))
    if (!ok(kx_annot_ink_add_stroke(doc, page, id, stroke.constData(), int(stroke.size()))))
      return false;
  return true;
}

// The fallback for kinds whose position is their rectangle alone: both corners move by the same
// amount and the size is kept.
bool moveRect(KxDocument* doc, int page, int id, QPointF delta) {
  KxRect r{};
  if (!ok(kx_annot_rect(doc, page, id, &r)))
    return false;
  const float dx = float(delta.x()), dy = float(delta.y());
  const KxRect moved{r.x0 + dx, r.y0 + dy, r.x1 + dx, r.y1 + dy};
  return ok(kx_annot_set_rect(doc, page, id, &moved));
}

// The setters for the main and the interior colour share one signature, so the setter is passed in
// and the conversion is written once.
bool setRgb(int (*set)(KxDocument*, int, int, int, const float*), KxDocument* doc, int page, int id,
            const QColor& color) {
  const float rgb[3] = {float(color.redF()), float(color.greenF()), float(color.blueF())};
  return ok(set(doc, page, id, 3, rgb));
}

}  // namespace

// The common frame of the edits to one annotation. It checks that the id belongs to the page
// before the callback runs, and turns a false result into a failed edit with a message. A callback
// fills reason only when it has a better text than the engine's.
bool DocumentAnnotations::annotEdit(int page, int id, const char* label,
                                    const std::function<bool(KxDocument*, QString& reason)>& edit) {
  EditScope scope(m_document, label);
  if (!scope.active)
    return false;
  KxDocument* doc = m_document->handle();
  scope.touch(page);
  // The sign is tested before the cast, because -1 as unsigned would become 4294967295 and be
  // looked up as an id.
  if (id <= 0 || !pageAnnotIds(doc, page).contains(unsigned(id))) {
    // The engine names the page and the id it could not find.
    m_document->setLastError(kx_annot_has(doc, page, id, "Subtype") < 0 ? engineErrorText() : QString());
    scope.failed = true;
    return false;
  }
  QString reason;
  if (!edit(doc, reason)) {
    // Without a reason of its own the edit failed in the engine.
    m_document->setLastError(reason.isEmpty() ? engineErrorText() : reason);
    scope.failed = true;
  }
  return !scope.failed;
}

// The closing step of an edit: the engine rebuilds the appearance from the stored properties, then
// the page's own refresh runs on top. It opens no edit scope, so it belongs inside an annotEdit
// callback.
bool DocumentAnnotations::updateAnnotAppearance(int page, int id) {
  if (!ok(kx_annot_update(m_document->handle(), page, id, 0)))
    return false;
  refreshAppearance(page, id);
  return true;
}

// The position is stored differently from kind to kind, so the branch decides which data is
// shifted. Delta is in page space and applies to the stored points as they are.
bool DocumentAnnotations::moveAnnot(int page, int id, QPointF delta) {
  return annotEdit(page, id, QT_TRANSLATE_NOOP("Undo", "주석 이동"), [&](KxDocument* doc, QString& reason) {
    const int type = kx_annot_type(doc, page, id);
    // Only kinds that can have quads are asked. A link or redaction mark without any gets 0 and
    // falls through to the rectangle at the end.
    const int quads = isQuadMarkup(type) ? kx_annot_quad_count(doc, page, id) : 0;
    if (quads > 0) {
      const KxMatrix shift = kx_matrix_translate(float(delta.x()), float(delta.y()));
      if (!moveQuads(doc, page, id, quads, shift))
        return false;
    } else if (type == KX_ANNOT_POLYGON || type == KX_ANNOT_POLY_LINE) {
      if (!moveVertices(doc, page, id, delta))
        return false;
    } else if (type == KX_ANNOT_LINE) {
      if (!moveLine(doc, page, id, delta))
        return false;
    } else if (type == KX_ANNOT_INK) {
      if (!moveInk(doc, page, id, delta))
        return false;
    } else if (KxObjPtr image; isRotatedImageStamp(page, id, &image)) {
      // A turned picture is drawn anew around the moved centre.
      double aspect = 1, angle = 0;
      // This is the box around the turned picture, larger than the picture itself. fitRotatedSize
      // works the upright size back out of it, so a move does not change the picture's size.
      KxRect bounds{};
      if (!imageStampInfo(page, id, nullptr, &aspect, &angle) || !ok(kx_annot_bounds(doc, page, id, &bounds)))
        return false;
      // The engine would draw it upright again: no update.
      if (!drawTurnedStamp(page, id, image.get(), fitRotatedSize(sizeOf(bounds), aspect, angle),
                           centreOf(bounds) + delta, angle, reason))
        return false;
      // Returns here on purpose, past the shared updateAnnotAppearance below.
      refreshAppearance(page, id);
      return true;
    } else if (!moveRect(doc, page, id, delta)) {
      return false;
    }
    return updateAnnotAppearance(page, id);
  });
}

bool DocumentAnnotations::resizeAnnot(int page, int id, QRectF rect) {
  // A handle dragged past the opposite edge gives a negative width or height; this puts the edges
  // back in order.
  rect = rect.normalized();
  return annotEdit(page, id, QT_TRANSLATE_NOOP("Undo", "주석 크기 조정"), [&](KxDocument* doc, QString& reason) {
    if (KxObjPtr image; isRotatedImageStamp(page, id, &image)) {
      // The turned picture becomes the largest of its aspect that fits.
      double aspect = 1, angle = 0;
      if (!imageStampInfo(page, id, nullptr, &aspect, &angle))
        return false;
      // The picture is centred in the new rectangle, so spare room is split evenly. A square
      // picture at 45 degrees in a 100 by 100 rectangle gets sides of about 70.7.
      if (!drawTurnedStamp(page, id, image.get(), fitRotatedSize(rect.size(), aspect, angle), rect.center(), angle,
                           reason))
        return false;
      refreshAppearance(page, id);
      return true;
    }
    const KxRect r = toEngine(rect);
    return ok(kx_annot_set_rect(doc, page, id, &r)) && updateAnnotAppearance(page, id);
  });
}

bool DocumentAnnotations::setAnnotProperty(int page, int id, const QString& name, const QVariant& value) {
  return annotEdit(page, id, QT_TRANSLATE_NOOP("Undo", "주석 속성 변경"), [&](KxDocument* doc, QString&) {
    // Style properties are tried first. A negative result means the name is not one of them and
    // the list below decides; 1 means it was stored, and another value fails the edit.
    const int styled = setAnnotStyleProperty(page, id, kx_annot_type(doc, page, id), name, value);
    if (styled >= 0)
      return styled == 1 && updateAnnotAppearance(page, id);
    bool done = false;
    if (name == QLatin1String("color")) {
      done = setRgb(kx_annot_set_color, doc, page, id, value.value<QColor>());
    } else if (name == QLatin1String("fill")) {
      const QColor fill = value.value<QColor>();
      // Zero components remove the fill altogether, which is how a transparent colour is stored.
      // An opaque or half transparent one is written as three components without its alpha.
      done = fill.alpha() == 0 ? ok(kx_annot_set_interior_color(doc, page, id, 0, nullptr))
                               : setRgb(kx_annot_set_interior_color, doc, page, id, fill);
    } else if (name == QLatin1String("opacity")) {
      done = ok(kx_annot_set_opacity(doc, page, id, value.toFloat()));
    } else if (name == QLatin1String("width")) {
      done = ok(kx_annot_set_border_width(doc, page, id, value.toFloat()));
    } else if (name == QLatin1String("contents")) {
      done = ok(kx_annot_set_contents(doc, page, id, value.toString().toUtf8().constData()));
    } else {
      // A name of no property: nothing is written, not even a new
      // appearance.
      return true;
    }
    // The appearance is rebuilt only when the value was stored.
    return done && updateAnnotAppearance(page, id);
  });
}

// The angle is absolute and replaces the current one. A picture 100 by 50 standing at 90 degrees
// has a box 50 by 100; its upright size is recovered as 100 by 50 and drawn at the new angle
// around the same centre.
bool DocumentAnnotations::setAnnotRotation(int page, int id, double degrees) {
  return annotEdit(page, id, QT_TRANSLATE_NOOP("Undo", "회전"), [&](KxDocument* doc, QString& reason) {
    KxObjPtr image;
    double aspect = 1, angle = 0;
    KxRect bounds{};
    if (!imageStampInfo(page, id, &image, &aspect, &angle) || !ok(kx_annot_bounds(doc, page, id, &bounds))) {
      // A text of its own, so that the user reads why the annotation cannot be turned and not an
      // engine message.
      reason = tr("사진·서명·도장만 돌릴 수 있습니다.");
      return false;
    }
    // The picture's upright size comes from its box at the current angle.
    return drawTurnedStamp(page, id, image.get(), fitRotatedSize(sizeOf(bounds), aspect, angle), centreOf(bounds),
                           degrees, reason);
  });
}

bool DocumentAnnotations::deleteAnnot(int page, int id) {
  return annotEdit(page, id, QT_TRANSLATE_NOOP("Undo", "주석 삭제"),
                   [&](KxDocument* doc, QString&) { return ok(kx_annot_delete(doc, page, id)); });
}

// Works on the whole document, so it opens its own scope: annotEdit would demand a page and an id.
bool DocumentAnnotations::flattenAnnotations() {
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "주석 평면화"));
  if (!scope.active)
    return false;
  // Stands in place of the single page that the other edits mark with touch().
  scope.relayout = true;
  // The engine keeps form widgets, links and Redact marks: drawing a mark
  // into the page would hide nothing from the text and lose the redaction.
  if (!ok(kx_doc_bake(m_document->handle(), 1, 0))) {
    m_document->setLastError(engineErrorText());
    scope.failed = true;
  }
  return !scope.failed;
}

bool DocumentAnnotations::drawTurnedStamp(int page, int id, KxObj* image, QSizeF size, QPointF centre, double degrees,
                                          QString& reason) {
  // The drawing helper leaves its message in the document's last error. It is copied to reason
  // because annotEdit would otherwise replace it with the engine's text.
  const bool drawn = drawRotatedImageStamp(page, id, image, size, centre, degrees);
  if (!drawn)
    reason = m_document->lastError();
  return drawn;
}
