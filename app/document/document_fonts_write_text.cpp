// The one writer of new text into page content: glyphs laid out by the
// program, fonts embedded (a retyped line's own font dictionary reused), and
// a form XObject that an appended content stream draws; the page's own
// content is never parsed.

#include "edit_scope.h"
#include "document_fonts.h"
#include "pdf_document.h"

#include "base/content_operators.h"
#include "document/glyph_font.h"
#include "fonts/fallback_chain.h"
#include "fonts/font_embedding.h"

#include <QCoreApplication>
#include <QMutexLocker>

namespace {

// "KestrelText" and the smallest number from 1 the page's XObject resources
// do not use yet.
QByteArray freeFormName(KxDocument* document, int page) {
  // The resources are looked up as inheritable because a PDF page may take them from a parent node
  // of the page tree. With KestrelText1 and KestrelText2 present the loop answers KestrelText3.
  // Without an XObject dictionary the first name is free, and an entry holding null counts as free
  // too.
  const KxObjPtr pageDict(kx_doc_page_obj(document, page));
  const KxObjPtr resources(pageDict ? kx_dict_get_inheritable(pageDict.get(), "Resources") : nullptr);
  const KxObjPtr xobjects(resources ? kx_dict_get(resources.get(), "XObject") : nullptr);
  for (int n = 1;; ++n) {
    const QByteArray name = "KestrelText" + QByteArray::number(n);
    if (!xobjects || !kx_obj_is_dict(xobjects.get()))
      return name;
    const KxObjPtr present(kx_dict_get(xobjects.get(), name.constData()));
    if (!present || kx_obj_is_null(present.get()))
      return name;
  }
}

}  // namespace

// Lays the text out from (0, 0) in unrotated lines, embeds or adopts the fonts those glyphs need,
// and lets one matrix carry the result to its place on the page. The order matters: the entries
// name the fonts for both the resources and the text operators, and the form must be a page
// resource before the page content can draw it.
bool DocumentFonts::writeText(int page, QPointF origin, const QString& text, float size, const QColor& color,
                              KxFont* font, float opacity, float rotation, float lineHeight,
                              const QList<float>* lineOffsets, float strokeWidth, bool italic,
                              const GlyphFont* glyphFont, const TextExtras* extras) {
  QMutexLocker lock(&m_document.engineMutex());
  // A scale of 0.05 or less, zero and negative ones included, counts as unset and becomes 1, which
  // also keeps the division by hs below in range.
  const float hs = extras && extras->horizontalScale > 0.05f ? extras->horizontalScale : 1.f;
  const float ls = extras ? extras->letterSpacing : 0.f;
  // The glyph font's primary replaces the font passed in, so the null check below covers both ways
  // of calling.
  if (glyphFont)
    font = glyphFont->primary;
  KxDocument* const document = m_document.handle();
  if (text.isEmpty() || !document)
    return false;
  // The caller keeps the words it could not write and shows why.
  if (page < 0 || page >= m_document.pageCount()) {
    m_document.setLastError(
        QCoreApplication::translate("PdfDocument", "%1쪽은 이 문서에 없습니다.").arg(page + 1));
    return false;
  }
  if (!font) {
    m_document.setLastError(QCoreApplication::translate("PdfDocument", "글을 쓸 글꼴을 찾지 못했습니다."));
    return false;
  }
  // Leaves the engine's message as the last error. A failure after embedding can leave new objects
  // in the document, so the caller has to mark its edit scope failed, as insertText does.
  const auto fail = [this] {
    m_document.setLastError(engineErrorText());
    return false;
  };

  // Layout.
  const QStringList parts = text.split(QLatin1Char('\n'));
  // A line height of 0 or less means 1.3 times the size: 13 at size 10.
  const float pitch = lineHeight > 0 ? lineHeight : size * 1.3f;
  FallbackChain chain(font, [this, text] { return fontFor(QStringLiteral("pretendard"), text, false); }, &m_fontCache);
  const FallbackChooser chooser = chain.chooser();
  QList<GlyphLine> lines;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    GlyphLine line;
    line.y = float(i) * pitch;
    float x = lineOffsets && i < lineOffsets->size() ? lineOffsets->at(i) : 0.f;
    if (glyphFont) {
      for (const uint c : codePoints(parts[i])) {
        KxFont* glyphOwner = nullptr;
        const int glyph = glyphFont->glyph(c, &glyphOwner);
        // A character without a glyph is not drawn, but x still advances below, so the characters
        // after it keep their places.
        if (glyph >= 0 && glyphOwner)
          line.glyphs.append({glyphOwner, glyph, c, x});
        const float advance = glyphFont->advance(c, glyph, glyphOwner);
        // Advance and spacings are fractions of the font size, and word spacing applies to U+0020
        // alone. At size 10 a space with advance 0.25, character spacing 0.02 and word spacing 0.1
        // moves x by 3.7.
        x += (advance + glyphFont->charSpacing + (c == 0x20 ? glyphFont->wordSpacing : 0.f)) * size;
      }
    } else {
      line.glyphs = placeGlyphs(font, chooser, parts[i], size, x);
    }
    // Letter spacing is divided by hs because the matrix stretches x by hs afterwards. With
    // spacing 2 and hs 0.5 the third glyph moves by 8 here and by 4 on the page.
    if (ls != 0)
      for (qsizetype j = 0; j < line.glyphs.size(); ++j)
        line.glyphs[j].x += float(j) * ls / hs;
    lines.append(line);
  }

  KxFont* const fallback = glyphFont ? glyphFont->fallback : fontFor(QStringLiteral("pretendard"), text, false);
  std::vector<FontEntry> entries;
  // Retyped words in the line's own font dictionary: no second copy of its
  // program, whose embedding costs more than the rest of the write.
  if (glyphFont && glyphFont->primaryObject > 0)
    adoptDocumentFont(document, lines, font, KxObjPtr(kx_doc_object(document, glyphFont->primaryObject, 0)),
                      glyphFont->primaryCodes, entries);
  // Runs after the adoption because it is handed the same entries, with a reused font already
  // among them.
  if (!embedRunFonts(document, lines, fallback, entries))
    return fail();

  // Scaling comes first, so it stretches along the baseline and leaves the origin alone; then the
  // text turns about its own start, moves to the origin, and goes from page coordinates to those
  // of the content stream.
  const KxMatrix scale = kx_matrix_scale(hs, 1);
  const KxMatrix turn = kx_matrix_rotate(rotation);
  const KxMatrix shift = kx_matrix_translate(float(origin.x()), float(origin.y()));
  const KxMatrix toPage = m_document.pageTransform(page);
  KxMatrix m = kx_matrix_concat(&scale, &turn);
  m = kx_matrix_concat(&m, &shift);
  m = kx_matrix_concat(&m, &toPage);

  const KxObjPtr resources(kx_obj_new_dict());
  if (!entries.empty()) {
    const KxObjPtr fonts(kx_obj_new_dict());
    for (const FontEntry& entry : entries) {
      // An indirect reference lets the form share the font object instead of holding a copy.
      const KxObjPtr ref(kx_obj_new_ref(document, kx_obj_num(entry.fontRef.get()), kx_obj_gen(entry.fontRef.get())));
      if (!ref || kx_dict_put(fonts.get(), entry.name.constData(), ref.get()) != KX_OK)
        return fail();
    }
    if (kx_dict_put(resources.get(), "Font", fonts.get()) != KX_OK)
      return fail();
  }

  QByteArray content = "q\n";
  // Full opacity is the default, so it needs no graphics state. Both ca and CA are set because
  // fill and stroke have separate alpha values. GS1 lives in the form's own resources and cannot
  // clash with a name on the page.
  if (opacity < 1) {
    const KxObjPtr states(kx_obj_new_dict());
    const KxObjPtr state(kx_obj_new_dict());
    if (kx_dict_put_name(state.get(), "Type", "ExtGState") != KX_OK ||
        kx_dict_put_real(state.get(), "ca", opacity) != KX_OK ||
        kx_dict_put_real(state.get(), "CA", opacity) != KX_OK || kx_dict_put(states.get(), "GS1", state.get()) != KX_OK ||
        kx_dict_put(resources.get(), "ExtGState", states.get()) != KX_OK)
      return fail();
    content += "/GS1 gs\n";
  }
  content += matrixOp(m, "cm");
  content += colorOp(color, "rg");
  // A stroke in the fill colour thickens the letters: text mode 2 below fills and strokes, and the
  // stroke adds half its width on each side of an edge. The round join avoids spikes at sharp
  // corners.
  if (strokeWidth > 0)
    content += colorOp(color, "RG") + pdfNumber(strokeWidth) + " w 1 j\n";
  // Proportional to the size, 2.1 at size 10, so the slant looks the same at every size.
  const float skew = italic ? size * 0.21f : 0.f;
  DeclaredWidths* const widths = scopeFontWidths();
  content += buildTextObject(document, lines, entries, size, skew, strokeWidth > 0 ? 2 : 0, widths);
  // A second pass in mode 1 strokes over the finished fill. The width is doubled because a stroke
  // is centred on the edge: an outline of 0.5 is written as width 1, of which 0.5 falls outside
  // the letter.
  if (extras && extras->outlineWidth > 0) {
    content += colorOp(extras->outlineColor, "RG") + pdfNumber(2.0 * extras->outlineWidth) + " w 1 j\n";
    content += buildTextObject(document, lines, entries, size, skew, 1, widths);
  }
  content += "Q\n";

  const KxObjPtr form(kx_obj_new_dict());
  const KxRect box = toKxRect(m_document.pageBox(page));
  KxRect bbox = kx_transform_rect(&toPage, &box);
  // A form is clipped to its BBox, so the page box is widened by 1000 units on each side to keep
  // text that runs past the page edge whole.
  bbox = {bbox.x0 - 1000, bbox.y0 - 1000, bbox.x1 + 1000, bbox.y1 + 1000};
  const KxObjPtr bboxObj(kx_obj_new_rect(&bbox));
  if (kx_dict_put_name(form.get(), "Type", "XObject") != KX_OK ||
      kx_dict_put_name(form.get(), "Subtype", "Form") != KX_OK || kx_dict_put(form.get(), "BBox", bboxObj.get()) != KX_OK ||
      kx_dict_put(form.get(), "Resources", resources.get()) != KX_OK)
    return fail();
  const KxObjPtr stream(kx_doc_add_stream(document, form.get(), reinterpret_cast<const uint8_t*>(content.constData()),
                                          size_t(content.size()), 1));
  if (!stream)
    return fail();
  const QByteArray wanted = freeFormName(document, page);
  // The engine answers with the name it really used, and the drawing operator below must use that
  // one, not the wanted one.
  const QByteArray name = takeEngineText(kx_doc_page_add_resource(document, page, "XObject", wanted.constData(),
                                                                  stream.get()))
                              .toUtf8();
  if (name.isEmpty())
    return fail();

  for (const FontEntry& entry : entries) {
    // An adopted font was in the document before this write, so only its code-to-Unicode map is
    // extended; it is not registered as a newly embedded one.
    if (entry.adopted) {
      addOwnCodesToUnicode(document, entry);
      continue;
    }
    registerEmbeddedFont(entry.fontRef.get(), entry.font, entry.glyphs);
    updateToUnicode(entry.fontRef.get(), entry.font, entry.glyphs, entry.codes);
  }
  // Only this makes the text visible; until now the form was a resource nothing drew. The q and Q
  // pair keeps its state from leaking into other content.
  if (!m_document.appendContent(page, "q /" + name + " Do Q\n", true))
    return fail();
  return true;
}

bool DocumentFonts::insertText(int page, QPointF origin, const QString& text, float size, const QColor& color,
                               const QString& fontKey) {
  // The scope makes font embedding, form and page content one undo step. A null font is not
  // checked here, since writeText refuses it with a message. The zero line height picks the
  // default pitch.
  EditScope scope(&m_document, QT_TRANSLATE_NOOP("Undo", "텍스트 추가"));
  if (!scope.active)
    return false;
  KxFont* const font = fontFor(fontKey, text, false);
  const bool written = writeText(page, origin, text, size, color, font, 1, 0, 0, nullptr, 0, false);
  if (!written)
    scope.failed = true;
  scope.touch(page);
  return written;
}
