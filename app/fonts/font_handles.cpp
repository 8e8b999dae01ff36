/*
 * Keeps the engine's reference counts balanced around the font cache, and wraps file loading and
 * digests. Each cache entry owns one reference, which cacheFont takes and releaseFontCache gives
 * back.
 */
#include "font_handles.h"

#include <QDir>
#include <QFileInfo>

KxFont* cacheFont(FontCache& cache, const QString& key, KxFont* font) {
  if (!font)
    return nullptr;
  KxFont*& slot = cache[key];
  // Caching the same font again under its key takes no second reference, as releaseFontCache drops
  // just one per entry.
  if (slot != font) {
    kx_font_drop(slot);
    slot = kx_font_keep(font);
  }
  return font;
}

void releaseFontCache(FontCache& cache) {
  for (KxFont* font : std::as_const(cache))
    kx_font_drop(font);
  cache.clear();
}

void loadFontFile(KxFontPtr& slot, const QString& path, int faceIndex) {
  if (path.isEmpty() || !QFileInfo::exists(path))
    return;
  slot.reset(kx_font_load_file(QDir::toNativeSeparators(path).toUtf8().constData(), faceIndex));
}

bool isLatin1(const QString& text) {
  for (const QChar unit : text)
    if (unit.unicode() > 0xFF)
      return false;
  return true;
}

QByteArray fontDigest(KxFont* font) {
  uint8_t digest[16];
  if (!font || kx_font_digest(font, digest) != KX_OK)
    return {};
  return QByteArray(reinterpret_cast<const char*>(digest), 16);
}
