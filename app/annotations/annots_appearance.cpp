// Appearances the program writes itself instead of the engine: a note's
// speech bubble, a styled text box (annots_rich_free_text.cpp) or one
// whose text the engine's Latin font cannot show, and an image stamp turned
// by any angle. They run inside the caller's edit scope, so the appearance
// is part of the same undo step.

#include <QMutexLocker>
#include <cmath>

#include "annotation_helpers.h"
#include "base/content_operators.h"
#include "base/engine_handles.h"
#include "document/annotations.h"
#include "document_annotations.h"
#include "fonts/fallback_chain.h"
#include "fonts/font_embedding.h"
#include "fonts/font_handles.h"
#include "fonts/glyph_layout.h"

namespace {

bool ok(int status) { return status == KX_OK; }

// PDF content is postfix: the operands come first and the operator last, each operation on its own
// line so that results can be joined directly.
QByteArray point(float x, float y, const char* op) { return pdfNumber(x) + ' ' + pdfNumber(y) + ' ' + op + '\n'; }

QByteArray curve(float x1, float y1, float x2, float y2, float x3, float y3) {
  return pdfNumber(x1) + ' ' + pdfNumber(y1) + ' ' + pdfNumber(x2) + ' ' + pdfNumber(y2) + ' ' + pdfNumber(x3) + ' ' +
         pdfNumber(y3) + " c\n";
}

// A rounded box 20 points square from (X, Y) with a tail down and to the
// left, in page coordinates.
QByteArray bubblePath(float X, float Y) {
  // The body is 20 wide and 16 high, and the tail's tip lies at Y + 20.5. Each corner is a curve
  // with both control points on the square corner. The closing h joins the outline at its start,
  // so the stroke has no gap there.
  return point(X + 4, Y, "m") + point(X + 16, Y, "l") + curve(X + 20, Y, X + 20, Y, X + 20, Y + 4) +
         point(X + 20, Y + 12, "l") + curve(X + 20, Y + 16, X + 20, Y + 16, X + 16, Y + 16) +
         point(X + 9, Y + 16, "l") + point(X + 4, Y + 20.5f, "l") + point(X + 5, Y + 16, "l") +
         point(X + 4, Y + 16, "l") + curve(X, Y + 16, X, Y + 16, X, Y + 12) + point(X, Y + 4, "l") +
         curve(X, Y, X, Y, X + 4, Y) + "h\n";
}

}  // namespace

QSizeF fitRotatedSize(const QSizeF& box, double aspect, double degrees) {
  // An upright w by h picture turned by the angle covers w * c + h * s across and w * s + h * c
  // down. With w = h * aspect both become multiples of h, and the tighter side decides. For a 100
  // by 100 box, aspect 2 and 90 degrees, h = min(100 / 1, 100 / 2) = 50, giving 100 by 50. The
  // 1e-6 floor avoids dividing by zero, as with aspect 0 at angle 0.
  const double radians = degrees * M_PI / 180;
  const double c = std::abs(std::cos(radians));
  const double s = std::abs(std::sin(radians));
  const double h =
      std::min(box.width() / std::max(aspect * c + s, 1e-6), box.height() / std::max(aspect * s + c, 1e-6));
  return QSizeF(h * aspect, h);
}

double normalizedStampAngle(double degrees) {
  // fmod keeps the sign and leaves a value strictly between -360 and 360, so one turn added or
  // subtracted is enough. 270 becomes -90, -180 becomes 180, and 359.97 becomes -0.03 and then 0.
  double angle = std::fmod(degrees, 360.0);
  if (angle > 180)
    angle -= 360;
  if (angle <= -180)
    angle += 360;
  return std::abs(angle) < 0.05 ? 0 : angle;
}

bool buildNoteAppearance(KxDocument* document, int page, int id) {
  KxRect r{};
  if (!ok(kx_annot_rect(document, page, id, &r)))
    return false;
  // The one point of inset leaves room for half of the 0.9 wide outline inside the 22 by 22
  // bounding box.
  const float X = r.x0 + 1, Y = r.y0 + 1;
  int n = 0;
  float c[4] = {};
  // Gray and CMYK colours get the usual note yellow.
  if (!ok(kx_annot_color(document, page, id, &n, c)) || n != 3) {
    c[0] = 1;
    c[1] = 0.69f;
    c[2] = 0.13f;
  }
  const QByteArray path = bubblePath(X, Y);
  // Flips y and moves the note's corner to the origin: the bubble's top, r.y0 + 1, lands at 21 and
  // the tail's tip, r.y0 + 21.5, at 0.5. The shapes after it can therefore stay in page
  // coordinates.
  QByteArray content = matrixOp(KxMatrix{1, 0, 0, -1, -r.x0, r.y0 + 22}, "cm");
  content += colorOp(c[0], c[1], c[2], "rg") + path + "f\n";
  // The path is written again because painting it with f ends it. The outline is the fill colour
  // darkened to 62 percent.
  content += colorOp(c[0] * 0.62f, c[1] * 0.62f, c[2] * 0.62f, "RG") + "0.9 w\n" + path + "S\n";
  content += colorOp(1, 1, 1, "RG") + "1.6 w 1 J\n";
  // Three text lines at 4.5, 8.1 and 11.7 below Y, the last one shorter, like the end of a
  // paragraph.
  for (int i = 0; i < 3; ++i) {
    const float y = Y + 4.5f + 3.6f * float(i);
    content += point(X + 4.5f, y, "m") + point(i < 2 ? X + 15.5f : X + 11, y, "l");
  }
  content += "S\n";
  const KxRect bbox{0, 0, 22, 22};
  const KxMatrix identity = kx_matrix_identity();
  return ok(kx_annot_set_appearance(document, page, id, content.constData(), size_t(content.size()), &bbox, &identity,
                                    nullptr));
}

// Holds the engine mutex throughout, since the drawing helpers work on the raw handle. Types other
// than notes and text boxes are left alone, and a failed drawing is not reported to the caller.
void DocumentAnnotations::refreshAppearance(int page, int id) {
  QMutexLocker lock(&m_document->engineMutex());
  KxDocument* doc = m_document->handle();
  if (!doc)
    return;
  const int type = kx_annot_type(doc, page, id);
  if (type == KX_ANNOT_TEXT) {
    buildNoteAppearance(doc, page, id);
  } else if (type == KX_ANNOT_FREE_TEXT) {
    // A box with a style string gets the styled appearance; without one, or
    // when that fails, the text alone decides whether the engine's Latin
    // font can show it.
    const KxObjPtr annot(kx_annot_obj(doc, page, id));
    const bool styled = annot && !takeEngineText(kx_dict_get_text_string(annot.get(), "DS")).isEmpty();
    if (styled && applyRichFreeText(page, id))
      return;
    const QString text = takeEngineText(kx_annot_contents(doc, page, id));
    // Empty or Latin-1 text keeps the appearance it already has.
    if (!text.isEmpty() && !isLatin1(text))
      drawFreeTextAppearance(page, id, text);
  }
}

// Expects the caller to hold the engine mutex and the document to be open; neither is checked
// here. A return before the appearance is set leaves the old one in place.
void DocumentAnnotations::drawFreeTextAppearance(int page, int id, const QString& text) {
  KxDocument* doc = m_document->handle();
  char* fontName = nullptr;
  float size = 12;
  int n = 0;
  float c[4] = {};
  if (!ok(kx_annot_default_appearance(doc, page, id, &fontName, &size, &n, c))) {
    // The failed call may have written to these, so both are reset; n = 0 then selects black
    // below, as a four-component colour does.
    size = 12;
    n = 0;
  }
  takeEngineText(fontName);
  // An automatic size (0) reads as the default.
  if (!(size > 0))
    size = 12;
  const QColor color = n == 3 ? QColor::fromRgbF(c[0], c[1], c[2])
                       : n == 1 ? QColor::fromRgbF(c[0], c[0], c[0])
                                : QColor(Qt::black);
  KxRect r{};
  if (!ok(kx_annot_rect(doc, page, id, &r)))
    return;
  KxFont* font = m_document->fonts().fontFor(QStringLiteral("pretendard"), text, false);
  if (!font)
    return;
  // Two points of padding on each side, with at least 8 points to wrap in however narrow the box
  // is.
  const QStringList wrapped = wrapText(font, text, size, std::max(r.x1 - r.x0 - 4, 8.f));
  // The box grows downward to fit its text; it never shrinks here.
  const float needed = float(wrapped.size() - 1) * size * 1.35f + size * 1.25f + 4;
  // Three lines at size 12 need 2 * 16.2 + 15 + 4 = 51.4 points. A box 51 high is kept, as the
  // half point of slack avoids rewriting the rectangle for a tiny difference.
  if (needed - (r.y1 - r.y0) > 0.5f) {
    r.y1 = r.y0 + needed;
    if (!ok(kx_annot_set_rect(doc, page, id, &r)))
      return;
  }
  // Characters the face lacks come from an installed font for their script.
  FallbackChain chain(font, nullptr, &m_document->fonts().fontCache());
  const FallbackChooser chooser = chain.chooser();
  QList<GlyphLine> lines;
  for (qsizetype i = 0; i < wrapped.size(); ++i) {
    GlyphLine line;
    // Baselines in page coordinates, y down: at size 12 the first is 13.4 below the top and each
    // later one 16.2 further.
    line.y = r.y0 + 2 + 0.95f * size + float(i) * 1.35f * size;
    line.glyphs = placeGlyphs(font, chooser, wrapped[i], size, r.x0 + 2);
    lines.append(line);
  }
  std::vector<FontEntry> entries;
  if (!embedRunFonts(doc, lines, nullptr, entries))
    return;
  const KxObjPtr resources(kx_obj_new_dict());
  if (!resources)
    return;
  if (!entries.empty()) {
    const KxObjPtr fonts(kx_dict_put_dict(resources.get(), "Font"));
    if (!fonts)
      return;
    for (const FontEntry& entry : entries) {
      // The resources get a reference to the font's object number, not a copy of the font, under
      // the name that the entry carries.
      const KxObjPtr ref(kx_obj_new_ref(doc, kx_obj_num(entry.fontRef.get()), kx_obj_gen(entry.fontRef.get())));
      if (!ref || !ok(kx_dict_put(fonts.get(), entry.name.constData(), ref.get())))
        return;
    }
  }
  // Uses r.y1 after any growth, so the box's bottom edge maps to 0. Built before the resize, it
  // would shift the text.
  QByteArray content = matrixOp(KxMatrix{1, 0, 0, -1, -r.x0, r.y1}, "cm");
  content += colorOp(color, "rg");
  content += buildTextObject(doc, lines, entries, size, 0, 0, m_document->fonts().scopeFontWidths());
  const KxRect bbox{0, 0, r.x1 - r.x0, r.y1 - r.y0};
  const KxMatrix identity = kx_matrix_identity();
  if (!ok(kx_annot_set_appearance(doc, page, id, content.constData(), size_t(content.size()), &bbox, &identity,
                                  resources.get())))
    return;
  // Runs only once the appearance is accepted, so fonts of a failed drawing are not registered.
  for (const FontEntry& entry : entries) {
    m_document->fonts().registerEmbeddedFont(entry.fontRef.get(), entry.font, entry.glyphs);
    m_document->fonts().updateToUnicode(entry.fontRef.get(), entry.font, entry.glyphs, entry.codes);
  }
}

// Draws the image at the given upright size, turned about centre, which is in page coordinates. On
// failure it returns false and leaves the engine's message as the document's last error.
bool DocumentAnnotations::drawRotatedImageStamp(int page, int id, KxObj* image, QSizeF size, QPointF centre,
                                                double degrees) {
  KxDocument* doc = m_document->handle();
  const double angle = normalizedStampAngle(degrees);
  const double radians = angle * M_PI / 180;
  const double c = std::cos(radians), s = std::sin(radians);
  const double w = size.width(), h = size.height();
  const double cx = centre.x(), cy = centre.y();
  // The annotation's rectangle must enclose the turned picture: 100 by 50 at 90 degrees takes 50
  // by 100.
  const double turnedW = std::abs(s) * h + std::abs(c) * w;
  const double turnedH = std::abs(s) * w + std::abs(c) * h;
  const KxRect rect{float(cx - turnedW / 2), float(cy - turnedH / 2), float(cx + turnedW / 2),
                    float(cy + turnedH / 2)};
  // The image's unit square onto the turned box, in page coordinates (y
  // down), then into the page's own space.
  const KxMatrix picture{float(c * w),  float(s * w),  float(s * h), float(-c * h), float(cx - (s * h + c * w) / 2),
                         float(cy - (s * w - c * h) / 2)};
  const KxMatrix toPage = m_document->pageTransform(page);
  // The order matters: picture applies first, then toPage. At angle 0 picture is {w, 0, 0, -h, cx
  // - w / 2, cy + h / 2}, which puts the image's origin at the lower left. With y down, a positive
  // angle turns clockwise, and (0.5, 0.5) lands on the centre at any angle.
  const KxMatrix m = kx_matrix_concat(&picture, &toPage);
  // The content is already in page space, so its bounding box is too, and no matrix is passed with
  // the appearance. The annotation's rectangle itself is set in y-down page coordinates.
  const KxRect bbox = kx_transform_rect(&toPage, &rect);
  const QByteArray content = "q " + pdfNumber(m.a) + ' ' + pdfNumber(m.b) + ' ' + pdfNumber(m.c) + ' ' +
                             pdfNumber(m.d) + ' ' + pdfNumber(m.e) + ' ' + pdfNumber(m.f) + " cm /Im0 Do Q";
  const KxObjPtr resources(kx_obj_new_dict());
  const KxObjPtr xobjects(resources ? kx_dict_put_dict(resources.get(), "XObject") : nullptr);
  const KxObjPtr annot(kx_annot_obj(doc, page, id));
  // The chain stops at the first failure, so the angle is stored only after the rectangle and
  // appearance are set. It is the normalized angle, the same one that was drawn: 270 is stored as
  // -90.
  const bool drawn = xobjects && annot && ok(kx_dict_put(xobjects.get(), "Im0", image)) &&
                     ok(kx_annot_set_rect(doc, page, id, &rect)) &&
                     ok(kx_annot_set_appearance(doc, page, id, content.constData(), size_t(content.size()), &bbox,
                                                nullptr, resources.get())) &&
                     ok(kx_dict_put_real(annot.get(), "KestrelRot", angle));
  if (!drawn)
    m_document->setLastError(engineErrorText());
  return drawn;
}
