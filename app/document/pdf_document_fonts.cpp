// Fonts for new text: font keys and text-box families resolved and cached
// per document.

#include "pdf_document.h"

#include "fonts/installed_font_files.h"

#include <QFile>
#include <QMutexLocker>

namespace {

// Picks the engine font for new text from a family key, a sample of the text and the wanted style.
// fontFor resolves a key through a chain of fallbacks; styledFont adds italic and system families,
// and hands the program's own keys to fontFor. Both work under m_engineMutex and share
// m_fontCache, so a font is loaded on the first request and found by its cache key afterwards.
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
  // A null result is no error here: fontFor then falls back to plain Helvetica.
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
  if (family == QLatin1String("times"))
    return QByteArray("Times-") + (bold && italic ? "BoldItalic" : bold ? "Bold" : italic ? "Italic" : "Roman");
  // Any family but times and courier ends up as Helvetica, so the caller checks the family first.
  const QByteArray base = family == QLatin1String("courier") ? "Courier" : "Helvetica";
  if (bold && italic)
    return base + "-BoldOblique";
  if (bold)
    return base + "-Bold";
  return italic ? base + "-Oblique" : base;
}

}  // namespace

KxFont* PdfDocument::fontFor(const QString& requested, const QString& sampleText, bool bold) {
  QMutexLocker lock(&m_engineMutex);
  QString key = requested;
  // "auto" is replaced before the cache key is built, so it shares its entry with the family it
  // stands for: bold Latin-1 text gives "helvetica-b".
  if (key.isEmpty() || key == QLatin1String("auto"))
    key = isLatin1(sampleText) ? QStringLiteral("helvetica") : QStringLiteral("pretendard");
  const QString cacheKey = bold ? key + QLatin1String("-b") : key;
  // A null entry does not count as a hit, so the key is resolved again.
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
  // A standard key never looks for a font file, even when the engine returned nothing for it.
  if (!standard)
    loadKeyFile(font, key, bold);
  // Tried only for text beyond Latin-1; pretendard skips it and goes straight to the embedded copy
  // below.
  if (!font && key != QLatin1String("pretendard") && !isLatin1(sampleText))
    loadKeyFile(font, QStringLiteral("malgun"), bold);
  if (!font)
    font.reset(loadPretendard(bold));
  if (!font)
    font.reset(kx_font_base14("Helvetica"));
  return cacheFont(m_fontCache, cacheKey, font.get());
}

KxFont* PdfDocument::styledFont(const QString& requested, const QString& sampleText, bool bold, bool italic,
                                bool* synthBold, bool* synthItalic) {
  // Held across the calls to fontFor, which locks it again, so this mutex has to be recursive.
  QMutexLocker lock(&m_engineMutex);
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
    // The prefix keeps system families apart from fontFor's bare keys in the same map: family X in
    // bold italic becomes "sys:X:b:i".
    const QString cacheKey = QLatin1String("sys:") + family + (bold ? QLatin1String(":b") : QLatin1String("")) +
                             (italic ? QLatin1String(":i") : QLatin1String(""));
    font = m_fontCache.value(cacheKey);
    if (!font) {
      KxFontPtr loaded(kx_font_system(family.toUtf8().constData(), bold ? 1 : 0, italic ? 1 : 0));
      font = cacheFont(m_fontCache, cacheKey, loaded.get());
    }
  }
  // Italic is lost on this path, as fontFor has no parameter for it; the flags below then report
  // it.
  if (!font)
    font = fontFor(QStringLiteral("auto"), sampleText, bold);
  // Without a font the flags are 0, so each requested style is reported as one to synthesize.
  const unsigned flags = font ? kx_font_flags(font) : 0;
  if (synthBold)
    *synthBold = bold && !(flags & KX_FONT_BOLD);
  if (synthItalic)
    *synthItalic = italic && !(flags & KX_FONT_ITALIC);
  return font;
}

void PdfDocument::releaseFonts() { releaseFontCache(m_fontCache); }
