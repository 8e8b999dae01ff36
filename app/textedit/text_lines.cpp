// Retyping text already on a page: a line of any PDF replaced in place, and
// words the program inserted earlier rewritten. The old glyphs go with a
// text-only redaction, so they leave the file at the next save instead of
// lying under the new ones.

#include "document/edit_scope.h"
#include "document_text.h"

#include "document/glyph_font.h"
#include "document/glyph_redaction.h"

#include <QMutexLocker>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Characters of another size than the inserted text's stay.
constexpr float kSizeTolerance = 0.6f;
constexpr double kDegreesPerRadian = 57.29577951308232;

bool holds(const QRectF& box, const QPointF& point) {
  return point.x() >= box.left() && point.x() <= box.right() && point.y() >= box.top() && point.y() <= box.bottom();
}

// The codes the text page draws with the font dictionary numbered
// fontObject, by code point. A code read as several code points (a
// ligature) is left out: it would draw them all.
QHash<uint, uint> codesOfFont(KxTextPage* tp, int fontObject) {
  QSet<int> fonts;
  for (int i = 0; i < kx_textpage_font_count(tp); ++i)
    if (kx_textpage_font_obj(tp, i) == fontObject)
      fonts.insert(i);
  QHash<uint, uint> pointOfCode;
  QSet<uint> ambiguous;
  if (fonts.isEmpty())
    return {};
  forEachTextLine(tp, [&](int block, int line) {
    const int count = kx_textpage_char_count(tp, block, line);
    for (int i = 0; i < count; ++i) {
      KxChar ch{};
      if (kx_textpage_char(tp, block, line, i, &ch) != KX_OK || ch.synthetic || ch.codepoint == 0 ||
          !fonts.contains(ch.font))
        continue;
      const auto known = pointOfCode.constFind(ch.code);
      if (known == pointOfCode.cend())
        pointOfCode.insert(ch.code, ch.codepoint);
      else if (*known != ch.codepoint)
        ambiguous.insert(ch.code);
    }
  });
  QHash<uint, uint> codes;
  for (auto entry = pointOfCode.cbegin(); entry != pointOfCode.cend(); ++entry)
    if (!ambiguous.contains(entry.key()) && !codes.contains(entry.value()))
      codes.insert(entry.value(), entry.key());
  return codes;
}

}  // namespace

KxFont* DocumentText::lineFontAt(int page, QPointF point) const { return lineFontAt(page, point, nullptr); }

KxFont* DocumentText::lineFontAt(int page, QPointF point, int* fontObject) const {
  if (fontObject)
    *fontObject = 0;
  const TextPageRef textPage = m_document->textPages().textPage(page);
  if (!textPage)
    return nullptr;
  KxTextPage* const tp = textPage.get();
  KxFont* found = nullptr;
  forEachTextLine(tp, [&](int block, int line) {
    KxRect box{};
    KxChar first{};
    if (kx_textpage_line_bbox(tp, block, line, &box) != KX_OK || !holds(fromKxRect(box), point) ||
        kx_textpage_char_count(tp, block, line) < 1 || kx_textpage_char(tp, block, line, 0, &first) != KX_OK)
      return true;
    found = kx_textpage_font(tp, first.font);
    if (!found)
      return true;
    const int number = std::max(kx_textpage_font_obj(tp, first.font), 0);
    if (fontObject)
      *fontObject = number;
    // Text written since the open draws with a program cut down to its
    // glyphs; the font it was cut from has them all, under the same ids.
    QMutexLocker lock(&m_document->engineMutex());
    const auto& embedded = m_document->fonts().embeddedFonts();
    const auto written = embedded.constFind(number);
    if (number > 0 && written != embedded.cend() && written->font) {
      kx_font_drop(found);
      found = kx_font_keep(written->font);
    }
    return false;
  });
  return found;
}

void DocumentText::writeWithLineFont(int page, KxFont* lineFont, int fontObject,
                                     PdfDocument::GlyphFont& glyphFont) const {
  const TextPageRef own =
      fontObject > 0 && glyphFont.primary == lineFont ? m_document->textPages().textPage(page) : nullptr;
  if (!own)
    return;
  glyphFont.primaryObject = fontObject;
  glyphFont.primaryCodes = codesOfFont(own.get(), fontObject);
}

bool DocumentText::editTextLine(int page, const TextLine& line, const QString& newText, QString* notice, float size,
                                const QColor& color) {
  if (notice)
    notice->clear();
  if (!line.found)
    return false;
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "텍스트 편집"));
  if (!scope.active)
    return false;
  // Dropped after the glyph font that borrows it is released.
  int lineFontObject = 0;
  const KxFontPtr lineFont(lineFontAt(page, QPointF(line.originX + 0.5, line.box.center().y()), &lineFontObject));
  // Made before the redaction: it learns from the glyphs the line still
  // shows. A deletion writes nothing and needs none.
  PdfDocument::GlyphFont glyphFont;
  if (!newText.isEmpty()) {
    glyphFont = m_document->fonts().editGlyphFont(page, lineFont.get(), newText, line.serif, line.bold);
    glyphFont.calibrate({line});
    writeWithLineFont(page, lineFont.get(), lineFontObject, glyphFont);
  }

  std::vector<KxQuad> quads;
  quads.reserve(size_t(line.charBoxes.size()));
  for (const QRectF& box : line.charBoxes)
    quads.push_back(shrunkQuad(box));
  const bool redacted = redactGlyphs(m_document->handle(), page, quads);
  if (!redacted)
    m_document->setLastError(engineErrorText());
  // Only this page changed: a worker's read-ahead of the pages after it
  // stays.
  m_document->textPages().drop(page);

  bool result = redacted;
  if (redacted && !newText.isEmpty()) {
    const QString substituted = glyphFont.primary == lineFont.get() ? glyphFont.substitutedChars(newText) : QString();
    const QColor used = color.isValid() ? color : line.color;
    const float usedSize = size > 0 ? size : line.fontSize;
    const float angle = float(std::atan2(line.dirY, line.dirX) * kDegreesPerRadian);
    result = m_document->fonts().writeText(page, QPointF(line.originX, line.originY), newText, usedSize, used, nullptr,
                                           1, angle, 0, nullptr, 0, false, &glyphFont, nullptr);
    if (result && notice) {
      if (m_document->editFont().isEmpty()) {
        if (glyphFont.primary != lineFont.get())
          *notice = tr("원본 글꼴에 없는 글자가 있어 비슷한 글꼴로 대체했습니다.");
        else if (!substituted.isEmpty())
          *notice = tr("원본 글꼴에 없는 글자(%1)는 비슷한 글꼴로 넣었습니다.")
                        .arg(fromCodePoints(codePoints(substituted), 0, kNoticeChars));
      }
      if (line.mixedStyle) {
        if (!notice->isEmpty())
          *notice += QLatin1Char(' ');
        *notice += tr("굵기·크기·색이 다른 글자가 섞여 있던 줄이라 한 가지 모양으로 바뀌었습니다.");
      }
    }
  }

  glyphFont.release();
  if (!result)
    scope.failed = true;
  scope.touch(page);
  return result;
}

bool DocumentText::replaceTextInRegion(int page, QRectF box, float oldSize, QPointF origin, const QString& newText,
                                       float size, const QColor& color, const QString& fontKey) {
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "텍스트 고치기"));
  if (!scope.active)
    return false;
  const QRectF area = box.normalized();
  std::vector<KxQuad> quads;
  {
    const TextPageRef textPage = m_document->textPages().textPage(page);
    KxTextPage* const tp = textPage.get();
    forEachTextLine(tp, [&](int block, int line) {
      const int count = kx_textpage_char_count(tp, block, line);
      for (int i = 0; i < count; ++i) {
        KxChar ch{};
        if (kx_textpage_char(tp, block, line, i, &ch) != KX_OK || ch.synthetic ||
            std::abs(ch.size - oldSize) > kSizeTolerance)
          continue;
        const QRectF charBox = quadBounds(ch.quad);
        if (holds(area, charBox.center()))
          quads.push_back(shrunkQuad(charBox));
      }
    });
  }
  // Without the old words (an undo took them, or the record is stale) a
  // rewrite would lay new text over whatever the page shows there.
  if (quads.empty()) {
    m_document->setLastError(tr("고칠 글자를 찾지 못했습니다."));
    scope.failed = true;
    return false;
  }
  if (!redactGlyphs(m_document->handle(), page, quads)) {
    m_document->setLastError(engineErrorText());
    m_document->textPages().discard();
    scope.failed = true;
    return false;
  }
  m_document->textPages().discard();

  bool result = true;
  if (!newText.isEmpty()) {
    KxFont* const font = m_document->fonts().fontFor(fontKey, newText, false);
    result = m_document->fonts().writeText(page, origin, newText, size, color, font, 1, 0, 0, nullptr, 0, false);
    if (!result)
      scope.failed = true;
  }
  scope.touch(page);
  return result;
}
