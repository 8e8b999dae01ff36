#pragma once
// When the page view's images arrive: each key's first request (the first
// polish that wanted it), the first frame that showed its place, and its
// arrival in the render queue's cache (looked up on tileReady for its page
// and after every frame). Keys the view stops wanting before they arrive are
// counted as dropped and forgotten, so a later request starts afresh.
//
// Looking a key up marks it recently used in the queue's cache; only keys
// the view wants are looked up, and those the trims keep anyway.

#include <QHash>
#include <QList>
#include <QSet>

#include "view/pdf_view.h"
#include "view/tile_key.h"

// Reads the page view's private state (a friend of PdfView).
class PdfViewBench {
public:
  static const QSet<TileKey>& wanted(const PdfView* view) { return view->wantedTiles; }
  // The sharp tiles under the viewport at the render scale and the page
  // images of the visible pages: what the frame must show.
  static QList<TileKey> visibleKeys(const PdfView* view);
  // Bytes of the wanted images now cached.
  static qint64 wantedBytes(const PdfView* view);
};

class TileProbe {
public:
  struct Times {
    double askedMs = -1;
    double visibleMs = -1;
    double readyMs = -1;
  };
  struct Figures {
    QList<double> askedToReady;    // keys that were visible at some time
    QList<double> visibleToReady;  // 0 when it arrived before it showed
    int neverArrived = 0;          // visible, still wanted, not arrived
  };

  explicit TileProbe(PdfView* view) : m_view(view) {}

  void afterFrame(double nowMs);
  void tileReady(int page, double nowMs);
  int dropped() const { return m_dropped; }
  // Complete tiles (previews false) or page images (previews true).
  Figures figures(bool previews) const;

private:
  void lookUp(const TileKey& key, Times& times, double nowMs);

  PdfView* m_view;
  QHash<TileKey, Times> m_keys;
  QHash<int, QSet<TileKey>> m_waiting;  // by page: asked, not arrived
  int m_dropped = 0;
};
