#pragma once
// The key of one rendered page image or tile: equal keys show the same
// pixels, so an edited page (new stamp) or a new zoom simply gets new keys.

#include <QHashFunctions>
#include <QtGlobal>

struct TileKey {
  int docId = 0;
  int page = 0;
  qint64 revision = 0;  // the page's stamp when requested
  int zoomKey = 0;      // device pixels per point x 10000, rounded
  int tileX = -1;       // 512-pixel column; -1 for a whole-page image
  int tileY = -1;       // 512-pixel row; -1 for a whole-page image
  bool dark = false;

  static int zoomKeyFor(double scale) { return int(scale * 10000 + 0.5); }

  friend bool operator==(const TileKey& a, const TileKey& b) {
    return a.docId == b.docId && a.page == b.page && a.revision == b.revision && a.zoomKey == b.zoomKey &&
           a.tileX == b.tileX && a.tileY == b.tileY && a.dark == b.dark;
  }
  friend size_t qHash(const TileKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.docId, key.page, key.revision, key.zoomKey, key.tileX, key.tileY, key.dark);
  }
};
