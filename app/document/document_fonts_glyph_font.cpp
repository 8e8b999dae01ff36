// The glyph font of an edit: the line's own font, trusted or taught by the
// characters the page and the pages after it already show.

#include "document_fonts.h"
#include "pdf_document.h"

#include "document/glyph_font.h"

#include <QMutexLocker>
#include <QSet>
#include <QThreadPool>
#include <algorithm>

namespace {

// Pages read past the edited one at most.
constexpr int kFurtherPages = 299;

QString fallbackKey(const QString& newText, bool serif) {
  if (isLatin1(newText))
    return serif ? QStringLiteral("times") : QStringLiteral("auto");
  return serif ? QStringLiteral("batang") : QStringLiteral("malgun");
}

bool mapsAll(const DocumentFonts::GlyphFont& glyphFont, const QSet<uint>& needed) {
  for (const uint c : needed)
    if (!glyphFont.map.contains(c))
      return false;
  return true;
}

}  // namespace

DocumentFonts::GlyphFont DocumentFonts::editGlyphFont(int page, KxFont* lineFont, const QString& newText, bool serif,
                                                    bool bold) {
  QMutexLocker lock(&m_document.engineMutex());
  GlyphFont result;
  const QString key = fallbackKey(newText, serif);
  const QString editFont = m_document.editFont();
  if (!editFont.isEmpty() || !lineFont) {
    result.primary = result.fallback = fontFor(editFont.isEmpty() ? key : editFont, newText, bold);
    return result;
  }
  result.primary = lineFont;
  result.fallback = fontFor(key, newText, bold);

  GlyphFontScan scan;
  scan.targetDigest = fontDigest(lineFont);
  scan.targetFont = lineFont;
  scan.glyphFont = &result;
  if (const TextPageRef own = m_document.textPages().textPage(page))
    scanPageFonts(scan, own.get());

  bool trusted = true;
  for (auto entry = result.map.cbegin(); trusted && entry != result.map.cend(); ++entry)
    if (entry->font == lineFont && entry->glyph != kx_font_glyph(lineFont, int(entry.key())))
      trusted = false;
  QSet<uint> needed;
  for (const uint c : codePoints(newText)) {
    if (c <= 0x20)
      continue;
    needed.insert(c);
    if (kx_font_glyph(lineFont, int(c)) < 1)
      trusted = false;
  }
  if (trusted)
    return result;

  result.usesMap = true;
  const int count = m_document.pageCount();
  const int further = std::min(kFurtherPages, count - 1);
  // Pages are read in batches on the text-page pool and learnt from in page
  // order, as one by one would; the reading stops at the batch that taught
  // the last missing character.
  const int batch = std::max(8, 2 * DocumentTextPages::pool()->maxThreadCount());
  for (int first = 1; first <= further && !mapsAll(result, needed); first += batch) {
    QList<int> pages;
    for (int i = first; i <= further && i < first + batch; ++i)
      pages.append((page + i) % count);
    const std::vector<TextPageRef> extracted = m_document.textPages().extract(pages);
    for (const TextPageRef& each : extracted) {
      if (mapsAll(result, needed))
        break;
      if (each)
        scanPageFonts(scan, each.get());
    }
  }
  return result;
}
