// Fonts for new text: font keys and text-box families resolved and cached
// per document, layout measures with the per-character fallback, and the
// registries of the fonts written text embedded.

#include "document_fonts.h"
#include "pdf_document.h"

#include "fonts/fallback_chain.h"
#include "fonts/font_embedding.h"
#include "fonts/glyph_layout.h"
#include "fonts/installed_font_files.h"

#include <QFile>
#include <QMutexLocker>
#include <algorithm>

namespace {

// Resolves fonts for new text through one cache per document, measures text with them, and keeps
// the records that written text leaves behind. styledFont and textBounds go through fontFor, which
// tries a chain of sources and caches what it settles on. Writers report each embedded font to
// registerEmbeddedFont and updateToUnicode; the first keys its records by font object number, the
// second by a digest of the program. The methods that lock call one another with engineMutex held,
// so that mutex has to be recursive.
struct StandardKey {
  const char* key;
  const char* regular;
  const char* bold;
};
constexpr StandardKey kStandardKeys[] = {
    {"helvetica", "Helvetica", "Helvetica-Bold"},
    {"times", "Times-Roman", "Times-Bold"},
    {"courier", "Courier", "Courier-Bold"},
};

KxFont* loadPretendard(bool bold) {
  QFile file(bold ? QStringLiteral(":/qt/qml/Kestrel/resources/fonts/embed/Pretendard-Bold.ttf")
                  : QStringLiteral(":/qt/qml/Kestrel/resources/fonts/embed/Pretendard-Regular.ttf"));
  if (!file.open(QIODevice::ReadOnly))
    return nullptr;
  const QByteArray bytes = file.readAll();
  if (bytes.isEmpty())
    return nullptr;
  return kx_font_load_memory(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), 0);
}

void loadKeyFile(KxFontPtr& slot, const QString& key, bool bold) {
  const InstalledFontFile file = keyFontFile(key, bold);
  loadFontFile(slot, file.path, file.face);
}

// The standard font name of a family and style: "Times-BoldItalic",
// "Courier-Oblique", "Helvetica" and so on.
QByteArray standardStyledName(const QString& family, bool bold, bool italic) {
  // Times spells out its upright face as "Roman" and slants as "Italic"; the other two families
  // leave the upright suffix off and slant as "Oblique". The engine is asked for exactly these
  // names.
  if (family == QLatin1String("times"))
    return QByteArray("Times-") + (bold && italic ? "BoldItalic" : bold ? "Bold" : italic ? "Italic" : "Roman");
  const QByteArray base = family == QLatin1String("courier") ? "Courier" : "Helvetica";
  if (bold && italic)
    return base + "-BoldOblique";
  if (bold)
    return base + "-Bold";
  return italic ? base + "-Oblique" : base;
}

}  // namespace

// Tries the standard table, then the key's own file, then for text beyond Latin-1 the "malgun"
// file, then the bundled font, and last plain Helvetica. Whatever is found is cached under the
// requested key, so later calls get it without looking at their sample text.
KxFont* DocumentFonts::fontFor(const QString& requested, const QString& sampleText, bool bold) {
  QMutexLocker lock(&m_document.engineMutex());
  QString key = requested;
  if (key.isEmpty() || key == QLatin1String("auto"))
    key = isLatin1(sampleText) ? QStringLiteral("helvetica") : QStringLiteral("pretendard");
  // "auto" is already replaced here, so it shares its entry with the font it stands for: bold
  // "auto" for "abc" is looked up as "helvetica-b".
  const QString cacheKey = bold ? key + QLatin1String("-b") : key;
  if (KxFont* cached = m_fontCache.value(cacheKey))
    return cached;

  KxFontPtr font;
  bool standard = false;
  for (const StandardKey& entry : kStandardKeys) {
    if (key == QLatin1String(entry.key)) {
      font.reset(kx_font_base14(bold ? entry.bold : entry.regular));
      standard = true;
    }
  }
  // A standard key skips the file lookup even when the engine returned no font for it; the
  // fallbacks below then apply.
  if (!standard)
    loadKeyFile(font, key, bold);
  if (!font && key != QLatin1String("pretendard") && !isLatin1(sampleText))
    loadKeyFile(font, QStringLiteral("malgun"), bold);
  if (!font)
    font.reset(loadPretendard(bold));
  if (!font)
    font.reset(kx_font_base14("Helvetica"));
  return cacheFont(m_fontCache, cacheKey, font.get());
}

// Standard families get a real face for each style, program keys go through fontFor, which knows
// no italic, and any other name is looked up as a system font. The two flags tell the caller which
// requested styles the font found lacks and must be imitated.
KxFont* DocumentFonts::styledFont(const QString& requested, const QString& sampleText, bool bold, bool italic,
                                  bool* synthBold, bool* synthItalic) {
  QMutexLocker lock(&m_document.engineMutex());
  static const QSet<QString> programKeys{QStringLiteral("auto"),  QStringLiteral("pretendard"),
                                         QStringLiteral("malgun"), QStringLiteral("batang"),
                                         QStringLiteral("gulim"),  QStringLiteral("dotum"),
                                         QStringLiteral("gungsuh"), QStringLiteral("nanum")};
  const QString family = requested.isEmpty() ? QStringLiteral("auto") : requested;
  KxFont* font = nullptr;
  if (family == QLatin1String("helvetica") || family == QLatin1String("times") || family == QLatin1String("courier")) {
    const QByteArray name = standardStyledName(family, bold, italic);
    const QString cacheKey = QLatin1String("b14:") + QString::fromLatin1(name);
    font = m_fontCache.value(cacheKey);
    if (!font) {
      KxFontPtr loaded(kx_font_base14(name.constData()));
      font = cacheFont(m_fontCache, cacheKey, loaded.get());
    }
  } else if (programKeys.contains(family)) {
    font = fontFor(family, sampleText, bold);
  } else {
    // The "sys:" and "b14:" prefixes keep these entries apart from fontFor's plain keys in the
    // same cache. A bold italic family Foo becomes "sys:Foo:b:i".
    const QString cacheKey = QLatin1String("sys:") + family + (bold ? QLatin1String(":b") : QLatin1String("")) +
                             (italic ? QLatin1String(":i") : QLatin1String(""));
    font = m_fontCache.value(cacheKey);
    if (!font) {
      KxFontPtr loaded(kx_font_system(family.toUtf8().constData(), bold ? 1 : 0, italic ? 1 : 0));
      font = cacheFont(m_fontCache, cacheKey, loaded.get());
    }
  }
  if (!font)
    font = fontFor(QStringLiteral("auto"), sampleText, bold);
  // Judged from the font actually found, not the one asked for, so a fallback without the style is
  // reported too.
  const unsigned flags = font ? kx_font_flags(font) : 0;
  if (synthBold)
    *synthBold = bold && !(flags & KX_FONT_BOLD);
  if (synthItalic)
    *synthItalic = italic && !(flags & KX_FONT_ITALIC);
  return font;
}

// Gives one width per line, empty lines included: "a\n" yields two entries, the second 0.
QList<float> DocumentFonts::lineWidths(KxFont* font, const QString& text, float size, float charSpacing) {
  if (!font)
    return {};
  FallbackChain chain(font, [this, text] { return fontFor(QStringLiteral("pretendard"), text, false); }, &m_fontCache);
  const FallbackChooser chooser = chain.chooser();
  QList<float> widths;
  for (const QString& part : text.split(QLatin1Char('\n'))) {
    const QList<PlacedGlyph> glyphs = placeGlyphs(font, chooser, part, size, 0);
    float extent = 0;
    if (!glyphs.isEmpty()) {
      const PlacedGlyph& last = glyphs.last();
      // Spans from the first glyph's origin to the end of the last one's advance. At size 12,
      // glyphs at 0 and 6 with a last advance of 0.5 give 0.5 * 12 + 6 = 12; a charSpacing of 1
      // adds one gap, making 13.
      extent = kx_font_advance(last.font, last.glyph) * size + last.x - glyphs.first().x;
    }
    const qsizetype n = glyphs.size();
    widths.append(n >= 2 ? extent + float(n - 1) * charSpacing : extent);
  }
  return widths;
}

// The origin is on the first baseline. At size 10 and y 100, two lines give a top of 90.5 and a
// height of 13 + 12.5 = 25.5. The width never falls below one size, so empty text still has a box.
QRectF DocumentFonts::textBounds(QPointF origin, const QString& text, float size, const QString& fontKey) {
  KxFont* const font = fontFor(fontKey, text, false);
  float width = size;
  for (const float line : lineWidths(font, text, size, 0))
    width = std::max(width, line);
  const qsizetype breaks = text.count(QLatin1Char('\n'));
  return QRectF(origin.x(), origin.y() - 0.95 * size, width, breaks * 1.3 * size + 1.25 * size);
}

void DocumentFonts::registerEmbeddedFont(KxObj* fontRef, KxFont* font, const QList<int>& glyphs) {
  QMutexLocker lock(&m_document.engineMutex());
  // Records are keyed by object number, so a dictionary without one cannot be tracked.
  if (!fontRef || !font || kx_obj_num(fontRef) < 1)
    return;
  EmbeddedFontRecord& record = m_embeddedFonts[kx_obj_num(fontRef)];
  // The record takes its own reference once, however often the font is registered;
  // clearEmbeddedFonts drops it.
  if (!record.font)
    record.font = kx_font_keep(font);
  for (const int glyph : glyphs)
    record.usedGlyphs.insert(glyph);
  if (!record.subsetApplied)
    return;
  // Saving left only the glyphs used then: the new ones may be missing from
  // the file, so the program goes back in with every glyph written with it.
  record.subsetApplied = false;
  KxBuffer program{};
  if (kx_font_data(font, &program) != KX_OK)
    return;
  QList<int> kept(record.usedGlyphs.cbegin(), record.usedGlyphs.cend());
  // Glyph 0 is the font's missing-glyph shape and stays in even when no text used it.
  kept.append(0);
  KxBuffer cut{};
  const int status = kx_font_subset_ttf(program.data, program.len, kept.constData(), int(kept.size()), &cut);
  kx_free_buffer(&program);
  if (status != KX_OK)
    return;
  // QByteArray copies the data here, which is why the engine's buffer can be freed before the
  // stream is written.
  const QByteArray bytes(reinterpret_cast<const char*>(cut.data), qsizetype(cut.len));
  kx_free_buffer(&cut);
  const KxObjPtr stream(embeddedTrueTypeProgram(fontRef));
  // Length1 is the uncompressed size of the TrueType program and has to follow the new data.
  if (stream && kx_stream_set_data(stream.get(), bytes.constData(), size_t(bytes.size()), 1) == KX_OK)
    kx_dict_put_int(stream.get(), "Length1", int(bytes.size()));
}

void DocumentFonts::updateToUnicode(KxObj* fontRef, KxFont* font, const QList<int>& glyphs, const QList<uint>& codes) {
  QMutexLocker lock(&m_document.engineMutex());
  if (!fontRef || !font)
    return;
  // Keyed by program rather than dictionary, so several dictionaries embedding the same font share
  // their pairs.
  QHash<int, uint>& map = m_toUnicodeMaps[fontDigest(font)];
  bool grown = false;
  for (qsizetype i = 0; i < std::min(glyphs.size(), codes.size()); ++i) {
    if (codes[i] != 0 && glyphs[i] > 0) {
      uint& code = map[glyphs[i]];
      // A new entry starts at 0, so its first code counts as growth; repeating the same pair does
      // not. A different code for a known glyph replaces the old one and counts as well.
      grown = grown || code != codes[i];
      code = codes[i];
    }
  }
  if (map.isEmpty())
    return;
  // A dictionary this scope gave the map since it last grew holds it already
  // (after a growth every dictionary gets it again).
  const int number = kx_obj_num(fontRef);
  if (grown)
    m_scopeToUnicodeDone.clear();
  else if (m_document.m_scopeDepth > 0 && m_scopeToUnicodeDone.contains(number))
    return;
  if (m_document.m_scopeDepth > 0)
    m_scopeToUnicodeDone.insert(number);
  // Sorting gives a stable order, since a hash has none; the codes are then looked up in that
  // order so both lists match index by index.
  QList<int> ids = map.keys();
  std::sort(ids.begin(), ids.end());
  QList<int> unicodes;
  unicodes.reserve(ids.size());
  for (const int id : std::as_const(ids))
    unicodes.append(int(map.value(id)));
  kx_doc_font_add_tounicode(m_document.handle(), fontRef, ids.constData(), unicodes.constData(), int(ids.size()));
}

QList<int> DocumentFonts::embeddedTrueTypeFonts() const {
  QMutexLocker lock(&m_document.engineMutex());
  QList<int> numbers;
  for (auto record = m_embeddedFonts.cbegin(); record != m_embeddedFonts.cend(); ++record)
    if (kx_font_kind(record->font) == KX_FONT_KIND_TRUETYPE)
      numbers.append(record.key());
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// Leaves the ToUnicode pairs alone, so a map rewritten later still covers text written before the
// records were cleared.
void DocumentFonts::clearEmbeddedFonts() {
  QMutexLocker lock(&m_document.engineMutex());
  for (const EmbeddedFontRecord& record : std::as_const(m_embeddedFonts))
    kx_font_drop(record.font);
  m_embeddedFonts.clear();
}

QHash<QPair<int, int>, float>* DocumentFonts::scopeFontWidths() {
  return m_document.m_scopeDepth > 0 ? &m_scopeFontWidths : nullptr;
}

void DocumentFonts::forgetScope() {
  m_scopeFontWidths.clear();
  m_scopeToUnicodeDone.clear();
}

void DocumentFonts::forgetWrittenFonts() {
  clearEmbeddedFonts();
  m_toUnicodeMaps.clear();
}

// Borrowed font pointers must not be used after this, as the cache behind them is released.
void DocumentFonts::releaseFonts() {
  forgetWrittenFonts();
  releaseFontCache(m_fontCache);
}
