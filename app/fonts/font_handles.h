#pragma once
// Font handles of the engine: an owning guard, the slot a file is loaded
// into, and the per-document cache of resolved fonts.

#include <kxengine.h>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>

struct KxFontReleaser {
  void operator()(KxFont* font) const { kx_font_drop(font); }
};
using KxFontPtr = std::unique_ptr<KxFont, KxFontReleaser>;

// Resolved fonts by cache key; each entry holds one reference of its own.
using FontCache = QHash<QString, KxFont*>;

// Puts font into the cache under key (taking a reference of its own) and
// returns it; a null font is never stored.
KxFont* cacheFont(FontCache& cache, const QString& key, KxFont* font);
void releaseFontCache(FontCache& cache);

// Loads face faceIndex of the file into the slot when the file exists,
// dropping what the slot held; a failed load leaves it null. Nothing happens
// for a missing file.
void loadFontFile(KxFontPtr& slot, const QString& path, int faceIndex);

// The first 16 bytes of the SHA-256 of the font program: equal digests are
// the same program. Empty when it fails.
QByteArray fontDigest(KxFont* font);

// True when every UTF-16 unit is at most U+00FF (also for the empty text).
bool isLatin1(const QString& text);
