// A styled text box drawn by the program: its text wrapped to the box in the
// style's font (a Pretendard fallback for what that font lacks), the box
// grown to fit, and background, border, clipped text, faked bold and italic
// and underlines written as its appearance with embedded fonts.

#include "document_annotations.h"

#include "base/content_operators.h"
#include "base/engine_handles.h"
#include "fonts/fallback_chain.h"
#include "fonts/font_embedding.h"
#include "fonts/glyph_layout.h"

#include <QMutexLocker>
#include <functional>

namespace {

bool ok(int status) { return status == KX_OK; }

using Advance = std::function<float(uint)>;

float widthOf(const QList<uint>& codes, const Advance& advance) {
  float sum = 0;
  for (const uint code : codes)
    sum += advance(code);
  return sum;
}

// Lines no wider than usable, broken at the last space of the line (dropped)
// or, without one, between code points, so a surrogate pair stays whole. A
// space that would overflow ends the line and is dropped; empty paragraphs
// stay as empty lines.
QList<QList<uint>> wrapBoxText(const QString& text, float usable, const Advance& advance) {
  QList<QList<uint>> lines;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QList<uint> line;
    float width = 0;
    qsizetype space = -1;
    for (const uint code : codePoints(paragraph)) {
      const bool blank = QChar::isSpace(char32_t(code));
      const float step = advance(code);
      if (!line.isEmpty() && width + step > usable) {
        if (space <= 0 || blank) {
          lines.append(line);
          line.clear();
        } else {
          lines.append(line.first(space));
          line = line.mid(space + 1);
        }
        width = widthOf(line, advance);
        space = -1;
        if (blank)
          continue;
      }
      if (blank)
        space = line.size();
      line.append(code);
      width += step;
    }
    lines.append(line);
  }
  return lines;
}

}  // namespace

bool DocumentAnnotations::applyRichFreeText(int page, int annotId) {
  QMutexLocker lock(&m_document->engineMutex());
  KxDocument* doc = m_document->handle();
  if (!doc)
    return false;
  const FreeTextStyle style = freeTextStyle(page, annotId);
  const QString text = takeEngineText(kx_annot_contents(doc, page, annotId));
  KxRect box{};
  if (!ok(kx_annot_rect(doc, page, annotId, &box)) || box.x1 - box.x0 < 1 || box.y1 - box.y0 < 1)
    return false;
  bool synthBold = false, synthItalic = false;
  KxFont* const font =
      m_document->fonts().styledFont(style.family, text, style.bold, style.italic, &synthBold, &synthItalic);
  if (!font)
    return false;
  KxFont* const fallback = m_document->fonts().fontFor(QStringLiteral("pretendard"), text, style.bold);

  const float size = style.size;
  const float border = style.borderColor.alpha() < 1 ? 0.f : style.borderWidth;
  const float inset = border + 2;
  const float usable = std::max(box.x1 - box.x0 - 2 * inset, 8.f);
  // Characters neither font has (kana beside a Korean face) come from an
  // installed font made for their script, measured as they are drawn.
  FallbackChain chain(font, [fallback] { return fallback; }, &m_document->fonts().fontCache());
  const FallbackChooser chooser = chain.chooser();
  const Advance advance = [font, &chooser, size](uint code) {
    KxFont* used = font;
    int glyph = kx_font_glyph(font, int(code));
    if (glyph <= 0 && code >= 0x21) {
      if (KxFont* const other = chooser(code)) {
        used = other;
        glyph = kx_font_glyph(other, int(code));
      }
    }
    return kx_font_advance(used, std::max(glyph, 0)) * size;
  };
  const QList<QList<uint>> wrapped = wrapBoxText(text, usable, advance);

  const float pitch = style.lineSpacing * size;
  const float needed = float(wrapped.size() - 1) * pitch + 1.25f * size + 2 * inset;
  if (needed - 0.5f > box.y1 - box.y0) {
    box.y1 = box.y0 + needed;
    // The appearance fits the grown box even where the rectangle stays.
    kx_annot_set_rect(doc, page, annotId, &box);
  }

  struct Underline {
    float y, start, end;
  };
  QList<GlyphLine> lines;
  QList<Underline> underlines;
  for (qsizetype i = 0; i < wrapped.size(); ++i) {
    const float width = widthOf(wrapped[i], advance);
    const float slack = usable - width;
    const float x = box.x0 + inset + (style.align == 1 ? slack * 0.5f : style.align == 2 ? slack : 0.f);
    GlyphLine line;
    line.y = box.y0 + inset + 0.95f * size + float(i) * pitch;
    line.glyphs = placeGlyphs(font, chooser, fromCodePoints(wrapped[i]), size, x);
    lines.append(line);
    underlines.append({line.y, x, x + width});
  }

  std::vector<FontEntry> entries;
  if (!embedRunFonts(doc, lines, fallback, entries))
    return false;
  const KxObjPtr resources(kx_obj_new_dict());
  const KxObjPtr fonts(resources ? kx_dict_put_dict(resources.get(), "Font") : nullptr);
  if (!fonts)
    return false;
  for (const FontEntry& entry : entries) {
    const KxObjPtr ref(kx_obj_new_ref(doc, kx_obj_num(entry.fontRef.get()), kx_obj_gen(entry.fontRef.get())));
    if (!ref || !ok(kx_dict_put(fonts.get(), entry.name.constData(), ref.get())))
      return false;
  }

  const float w = box.x1 - box.x0, h = box.y1 - box.y0;
  QByteArray content = matrixOp(KxMatrix{1, 0, 0, -1, -box.x0, box.y1}, "cm");
  if (style.background.alpha() > 0)
    content += colorOp(style.background, "rg") + rectOp(box.x0, box.y0, w, h, "f");
  if (border > 0)
    content += colorOp(style.borderColor, "RG") + pdfNumber(border) + " w\n" +
               rectOp(box.x0 + border / 2, box.y0 + border / 2, w - border, h - border, "S");
  // The text stays inside the border.
  content += "q\n" + rectOp(box.x0 + border, box.y0 + border, w - 2 * border, h - 2 * border, "W n");
  content += colorOp(style.color, "rg");
  // A font without a bold face is stroked, one without an italic slanted.
  if (synthBold)
    content += colorOp(style.color, "RG") + pdfNumber(0.035 * size) + " w 1 j\n";
  content += buildTextObject(doc, lines, entries, size, synthItalic ? 0.21f * size : 0.f, synthBold ? 2 : 0,
                             m_document->fonts().scopeFontWidths());
  if (style.underline)
    for (const Underline& u : std::as_const(underlines))
      if (u.end > u.start)
        content += rectOp(u.start, u.y + 0.12f * size, u.end - u.start, std::max(0.06f * size, 0.5f), "f");
  content += "Q\n";

  const KxRect bbox{0, 0, w, h};
  const KxMatrix identity = kx_matrix_identity();
  if (!ok(kx_annot_set_appearance(doc, page, annotId, content.constData(), size_t(content.size()), &bbox, &identity,
                                  resources.get())))
    return false;
  for (const FontEntry& entry : entries) {
    m_document->fonts().registerEmbeddedFont(entry.fontRef.get(), entry.font, entry.glyphs);
    m_document->fonts().updateToUnicode(entry.fontRef.get(), entry.font, entry.glyphs, entry.codes);
  }
  return true;
}
