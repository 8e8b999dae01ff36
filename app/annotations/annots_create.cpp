// New annotations from the interface's tools: text boxes, image stamps, pen
// strokes, text markups, notes, redaction marks and shapes. Each is one
// undoable edit whose label is the undo label; a failure reverts all of it.

#include <QBuffer>
#include <QMutexLocker>

#include <cmath>
#include <vector>

#include "annotation_helpers.h"
#include "base/engine_handles.h"
#include "document/annotations.h"
#include "document/edit_scope.h"
#include "document/text_page.h"
#include "document_annotations.h"

namespace {

bool ok(int status) { return status == KX_OK; }

QByteArray utf8(const QString& text) { return text.toUtf8(); }

// Three components from 0 to 1, with alpha dropped: QColor(255, 196, 0) gives about {1, 0.77, 0}.
// Transparency therefore has to go to the engine by a separate opacity call, as the pen, markup
// and shape tools do.
std::vector<float> rgb(const QColor& color) {
  return {float(color.redF()), float(color.greenF()), float(color.blueF())};
}

// The 3 is the number of colour components and has to match the length of the vector rgb()
// returns.
bool setColor(KxDocument* doc, int page, int id, const QColor& color) {
  const std::vector<float> c = rgb(color);
  return ok(kx_annot_set_color(doc, page, id, 3, c.data()));
}

bool setAuthor(KxDocument* doc, int page, int id) {
  return ok(kx_annot_set_author(doc, page, id, utf8(authorName()).constData()));
}

bool update(KxDocument* doc, int page, int id) { return ok(kx_annot_update(doc, page, id, 0)); }

// The quad of a text rectangle whose first corner is the one the page's own
// PDF space sees as upper-left, whatever the page's rotation.
KxQuad markupQuad(const QRectF& rect, const KxMatrix& toPdf, const KxMatrix& fromPdf) {
  // The rectangle is taken into PDF space, its corners are picked there, and each is taken back to
  // page space. With a transform that only flips y on a page 800 high, top 100 and bottom 112
  // become y 700 and 688, so the larger y is the upper edge.
  const KxRect r{float(rect.left()), float(rect.top()), float(rect.right()), float(rect.bottom())};
  KxRect b = kx_transform_rect(&toPdf, &r);
  // The corner choice below reads x0 as left and y1 as upper, so the box must be in ascending
  // order whatever the transform did to it.
  if (b.x0 > b.x1)
    std::swap(b.x0, b.x1);
  if (b.y0 > b.y1)
    std::swap(b.y0, b.y1);
  // The order is upper left, upper right, lower left, lower right, the same one createRedaction
  // writes. PDF y grows upwards, hence y1 for the first pair.
  return KxQuad{kx_transform_point(&fromPdf, KxPoint{b.x0, b.y1}), kx_transform_point(&fromPdf, KxPoint{b.x1, b.y1}),
                kx_transform_point(&fromPdf, KxPoint{b.x0, b.y0}), kx_transform_point(&fromPdf, KxPoint{b.x1, b.y0})};
}

}  // namespace

// Douglas-Peucker with an explicit stack in place of recursion, so that a very long stroke cannot
// exhaust the call stack. The first and last points stay, and a dropped point lies within the
// tolerance of the line through the ends of the range that dropped it.
QList<QPointF> simplifyPolyline(const QList<QPointF>& points, double tolerance) {
  const qsizetype n = points.size();
  if (n <= 2)
    return points;
  // Points are only flagged here and copied out at the end, which keeps the stroke's order
  // although the ranges are worked through last in, first out.
  std::vector<bool> kept(size_t(n), false);
  kept.front() = kept.back() = true;
  std::vector<std::pair<qsizetype, qsizetype>> ranges{{0, n - 1}};
  while (!ranges.empty()) {
    const auto [i, j] = ranges.back();
    ranges.pop_back();
    // Neighbouring points have nothing between them to test.
    if (j - i < 2)
      continue;
    const QPointF a = points[i], b = points[j];
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double length = std::hypot(dx, dy);
    // Starting below zero lets the first inner point be taken even at distance 0.
    double farthest = -1;
    qsizetype at = i;
    for (qsizetype k = i + 1; k < j; ++k) {
      const QPointF p = points[k];
      // A closed stroke has the same point at both ends and no line to measure from, so the
      // distance to that point stands in and the division by zero is avoided. Otherwise, with a =
      // (0, 0), b = (10, 0) and p = (4, 3), the formula gives |0 - 30| / 10 = 3.
      const double d = length < 1e-6 ? std::hypot(p.x() - a.x(), p.y() - a.y())
                                     : std::abs(dy * p.x() - dx * p.y() + b.x() * a.y() - b.y() * a.x()) / length;
      if (d > farthest) {
        farthest = d;
        at = k;
      }
    }
    // The farthest point is kept and becomes an end of both halves. Both are shorter than the
    // range they came from, so the loop ends.
    if (farthest > tolerance) {
      kept[size_t(at)] = true;
      ranges.push_back({i, at});
      ranges.push_back({at, j});
    }
  }
  QList<QPointF> result;
  for (qsizetype k = 0; k < n; ++k)
    if (kept[size_t(k)])
      result.append(points[k]);
  return result;
}

// The common frame of the creating tools: it opens the edit, runs the optional preparation,
// creates the annotation and lets fill set its properties. The result is the new id, above 0, or
// -1. Both callbacks run before this returns, which is why callers may capture their locals by
// reference.
int DocumentAnnotations::annotCreate(int page, int type, const char* label,
                                     const std::function<bool(KxDocument*, int id)>& fill,
                                     const std::function<bool(KxDocument*)>& before) {
  EditScope scope(m_document, label);
  if (!scope.active)
    return -1;
  scope.touch(page);
  KxDocument* doc = m_document->handle();
  int id = 0;
  // The short circuit fixes the order: before runs while no annotation exists yet, and fill runs
  // only with an id above 0. A false from either callback fails the whole edit.
  if ((before && !before(doc)) || (id = kx_annot_create(doc, page, type)) <= 0 || !fill(doc, id)) {
    m_document->setLastError(engineErrorText());
    scope.failed = true;
    return -1;
  }
  // Refreshed only after fill has succeeded, so the drawing is made from the finished properties.
  refreshAppearance(page, id);
  return id;
}

// Works in two passes. The first stores plain text box properties and has the engine draw them;
// the second lets applyFreeTextStyle write the full style. The contents must be stored in the
// first, because the second reads them back to build the rich text.
int DocumentAnnotations::createFreeText(int page, QRectF rect, const QString& text, float fontSize,
                                        const QColor& color) {
  return annotCreate(page, KX_ANNOT_FREE_TEXT, QT_TRANSLATE_NOOP("Undo", "텍스트 상자"), [&](KxDocument* doc, int id) {
    const KxRect r = toKxRect(rect.normalized());
    const std::vector<float> c = rgb(color);
    if (!ok(kx_annot_set_rect(doc, page, id, &r)) ||
        !ok(kx_annot_set_default_appearance(doc, page, id, "Helv", fontSize, 3, c.data())) ||
        !ok(kx_annot_set_border_width(doc, page, id, 0)) ||
        !ok(kx_annot_set_contents(doc, page, id, utf8(text).constData())) || !setAuthor(doc, page, id) ||
        !update(doc, page, id))
      return false;
    FreeTextStyle style;
    // With no font chosen the family is "auto", for which applyFreeTextStyle uses the Helv
    // resource and freeTextCss writes no font-family.
    style.family = m_document->freeTextFont().isEmpty() ? QStringLiteral("auto") : m_document->freeTextFont();
    style.size = fontSize;
    style.color = color;
    // A box whose style could not be stored is still a text box.
    applyFreeTextStyle(page, id, style);
    return true;
  });
}

// A null image is turned away before annotCreate opens an edit, so it leaves no undo step. The
// picture is encoded beforehand too.
int DocumentAnnotations::createImage(int page, QRectF rect, const QImage& image, const QString& label) {
  if (image.isNull())
    return -1;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  // Declared outside both callbacks because the preparation fills it and the later fill step hands
  // it to the stamp.
  KxObjPtr object;
  return annotCreate(
      page, KX_ANNOT_STAMP, QT_TRANSLATE_NOOP("Undo", "이미지 삽입"),
      [&](KxDocument* doc, int id) {
        const KxRect r = toKxRect(rect.normalized());
        // Stops at the first call that fails. The appearance is updated last, once the rectangle
        // and picture are set; an empty label leaves the contents unset.
        return ok(kx_annot_set_rect(doc, page, id, &r)) &&
               (label.isEmpty() || ok(kx_annot_set_contents(doc, page, id, utf8(label).constData()))) &&
               setAuthor(doc, page, id) && ok(kx_annot_set_stamp_image(doc, page, id, object.get())) &&
               update(doc, page, id);
      },
      [&](KxDocument* doc) {
        // The picture is stored first, as the engine's own nested step.
        object.reset(kx_doc_add_image_file(doc, png.constData(), size_t(png.size())));
        // Both a missing handle and a PDF null object count as failure, and then no stamp is
        // created.
        return object && !kx_obj_is_null(object.get());
      });
}

// All strokes go into one Ink annotation, so a drawing of several strokes is one undo step and
// moves as one.
int DocumentAnnotations::createInk(int page, const QList<QList<QPointF>>& strokes, const QColor& color, float width,
                                   float opacity) {
  if (strokes.isEmpty())
    return -1;
  return annotCreate(page, KX_ANNOT_INK, QT_TRANSLATE_NOOP("Undo", "펜"), [&](KxDocument* doc, int id) {
    if (!ok(kx_annot_set_border_width(doc, page, id, width)))
      return false;
    for (const QList<QPointF>& stroke : strokes) {
      std::vector<KxPoint> points;
      // A tolerance of 0.25 page units thins out dense pen samples: a point 0.2 off the line
      // between its range's ends can go, one 0.3 off can force a split.
      for (const QPointF& p : simplifyPolyline(stroke, 0.25))
        points.push_back(KxPoint{float(p.x()), float(p.y())});
      // A tap keeps a length, so that it draws as a dot.
      if (points.size() == 1)
        points.push_back(KxPoint{points[0].x + 0.01f, points[0].y + 0.01f});
      if (!ok(kx_annot_ink_add_stroke(doc, page, id, points.data(), int(points.size()))))
        return false;
    }
    return setColor(doc, page, id, color) && ok(kx_annot_set_opacity(doc, page, id, opacity)) &&
           setAuthor(doc, page, id) && update(doc, page, id);
  });
}

// One annotation carries a quad per rectangle, so a selection over three lines is a single mark to
// recolour, move or delete.
int DocumentAnnotations::createMarkup(int page, const QString& kind, const QList<QRectF>& rects, const QColor& color,
                                      float opacity) {
  if (rects.isEmpty())
    return -1;
  const char* label = kind == QLatin1String("highlight") ? QT_TRANSLATE_NOOP("Undo", "형광펜")
                                                         : QT_TRANSLATE_NOOP("Undo", "텍스트 표시");
  // The kinds named here get their own type; the rest, "highlight" among them, become a highlight.
  const int type = kind == QLatin1String("underline")   ? KX_ANNOT_UNDERLINE
                   : kind == QLatin1String("strikeout") ? KX_ANNOT_STRIKE_OUT
                   : kind == QLatin1String("squiggly")  ? KX_ANNOT_SQUIGGLY
                                                        : KX_ANNOT_HIGHLIGHT;
  return annotCreate(page, type, label, [&](KxDocument* doc, int id) {
    // Both matrices depend on the page alone, so they are worked out once and shared by all the
    // rectangles.
    const KxMatrix toPdf = m_document->pageTransform(page);
    const KxMatrix fromPdf = kx_matrix_invert(&toPdf);  // the identity when singular
    std::vector<KxQuad> quads;
    for (const QRectF& rect : rects)
      quads.push_back(markupQuad(rect, toPdf, fromPdf));
    return ok(kx_annot_set_quads(doc, page, id, quads.data(), int(quads.size()))) && setColor(doc, page, id, color) &&
           ok(kx_annot_set_opacity(doc, page, id, opacity)) && setAuthor(doc, page, id) && update(doc, page, id);
  });
}

// The given point becomes the icon's upper left corner, not its centre.
int DocumentAnnotations::createNote(int page, QPointF at, const QString& text, const QColor& color) {
  return annotCreate(page, KX_ANNOT_TEXT, QT_TRANSLATE_NOOP("Undo", "메모"), [&](KxDocument* doc, int id) {
    // 20 points square at any zoom; the refresh draws the speech bubble.
    const KxRect r{float(at.x()), float(at.y()), float(at.x() + 20), float(at.y() + 20)};
    return ok(kx_annot_set_rect(doc, page, id, &r)) && ok(kx_annot_set_icon_name(doc, page, id, "Comment")) &&
           ok(kx_annot_set_contents(doc, page, id, utf8(text).constData())) && setColor(doc, page, id, color) &&
           setAuthor(doc, page, id) && update(doc, page, id);
  });
}

bool DocumentAnnotations::createNoteAt(int page, const QString& text) {
  // Declared outside the block so that the mutex is held only while the box is read and is
  // released before createNote starts its edit.
  QRectF box;
  {
    // A long document's page box may still have to come from the engine.
    QMutexLocker lock(&m_document->engineMutex());
    box = m_document->readPageBox(page);
  }
  // Near the upper right corner: on a box from 0 to 595 the icon spans x 551 to 571, which leaves
  // 24 points to the right edge, and starts 30 below the top.
  return createNote(page, QPointF(box.right() - 44, box.top() + 30), text, QColor(255, 196, 0)) >= 0;
}

// The list of rectangles wins when it has entries; the single rectangle is used only when the list
// is empty.
int DocumentAnnotations::createRedaction(int page, QRectF rect, const QList<QRectF>& rects) {
  return annotCreate(page, KX_ANNOT_REDACT, QT_TRANSLATE_NOOP("Undo", "가리기 표시"), [&](KxDocument* doc, int id) {
    bool stored = false;
    if (!rects.isEmpty()) {
      std::vector<KxQuad> quads;
      // Corners are written straight in page space, in the order upper left, upper right, lower
      // left, lower right.
      for (const QRectF& r : rects)
        quads.push_back(KxQuad{{float(r.left()), float(r.top())},
                               {float(r.right()), float(r.top())},
                               {float(r.left()), float(r.bottom())},
                               {float(r.right()), float(r.bottom())}});
      stored = ok(kx_annot_set_quads(doc, page, id, quads.data(), int(quads.size())));
    } else {
      const KxRect r = toKxRect(rect.normalized());
      stored = ok(kx_annot_set_rect(doc, page, id, &r));
    }
    // The engine's defaults stand for the mark's look and author.
    return stored && update(doc, page, id);
  });
}

// Lines keep the direction of the drag, from first and to second, while the other shapes keep only
// the box between the two points.
int DocumentAnnotations::createShape(int page, const QString& kind, QPointF from, QPointF to, const QColor& stroke,
                                     const QColor& fill, float width, float opacity) {
  const bool line = kind == QLatin1String("line") || kind == QLatin1String("arrow");
  // A kind not named here becomes a square. That includes "cloud", which is told apart further
  // down by its border effect alone.
  const int type = line ? KX_ANNOT_LINE : kind == QLatin1String("circle") ? KX_ANNOT_CIRCLE : KX_ANNOT_SQUARE;
  return annotCreate(page, type, QT_TRANSLATE_NOOP("Undo", "도형"), [&](KxDocument* doc, int id) {
    if (line) {
      if (!ok(kx_annot_set_line(doc, page, id, KxPoint{float(from.x()), float(from.y())},
                                KxPoint{float(to.x()), float(to.y())})))
        return false;
      if (kind == QLatin1String("arrow") && !ok(kx_annot_set_line_endings(doc, page, id, 0, 5)))
        return false;
    } else {
      // Normalized so that a drag up and to the left works too: from (50, 80) to (10, 20) gives
      // the box (10, 20) to (50, 80).
      const KxRect r = toKxRect(QRectF(from, to).normalized());
      if (!ok(kx_annot_set_rect(doc, page, id, &r)))
        return false;
    }
    if (!ok(kx_annot_set_border_width(doc, page, id, width)) || !setColor(doc, page, id, stroke))
      return false;
    // A transparent fill is no fill; a line's fill is its arrow head's.
    if (fill.alpha() > 0) {
      const std::vector<float> c = rgb(fill);
      if (!ok(kx_annot_set_interior_color(doc, page, id, 3, c.data())))
        return false;
    }
    if (kind == QLatin1String("cloud") && !ok(kx_annot_set_border_effect(doc, page, id, 1.0f)))
      return false;
    // The appearance update comes last so that it draws the geometry, colours and effects set
    // above.
    return ok(kx_annot_set_opacity(doc, page, id, opacity)) && setAuthor(doc, page, id) && update(doc, page, id);
  });
}
