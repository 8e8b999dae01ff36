#pragma once
// The process-wide render service of the page views: page images and
// 512-pixel tiles rendered on a pool of its own, kept in a cache bounded by
// memory, each key rendered at most once at a time, work no view wants any
// more dropped, and tileReady on the GUI thread when a result arrives.
// Reached from native code only.

#include "tile_key.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QThreadPool>

class EditorDocument;
class RenderJob;

class RenderQueue : public QObject {
  Q_OBJECT

public:
  // Priorities the views use (higher runs first).
  static constexpr int VisiblePagePriority = 40;
  static constexpr int VisibleTilePriority = 30;
  static constexpr int PrefetchedPagePriority = 12;
  static constexpr int PrefetchedTilePriority = 8;

  // The one queue, made on first use (any thread) and living on the
  // application's thread until the process ends.
  static RenderQueue* instance();
  // The cache budget in KiB for a machine: memory / 48 in whole MiB, 64 to
  // 192 MiB; unknown memory (0) counts as 8 GiB.
  static int cacheBudgetKiBFor(quint64 physicalBytes);

  // A queue of its own with the given cache budget; for tests and tools.
  explicit RenderQueue(int cacheBudgetKiB);
  ~RenderQueue() override;

  // Queues one image unless it is cached or being rendered. view is only
  // compared (to cancel by view), never followed.
  void request(EditorDocument* document, const TileKey& key, double scale, const QRect& pixelRect, int priority,
               const QObject* view);
  // The cached image, now the most recently used; null when not cached.
  QImage find(const TileKey& key);
  // Drops that view's jobs whose keys are not wanted (all for an empty set).
  void cancelUnwanted(const QObject* view, const QSet<TileKey>& wanted);
  void cancelDocument(int docId);
  // True while the document has a queued or running job.
  bool documentBusy(int docId) const;
  // Cancels, waits until none of the document's jobs runs, evicts its images.
  // Called before a document is closed, saved or converted.
  void forgetDocument(int docId);
  void evictDocument(int docId);
  // Keeps the wanted images and at most extraKiB of others.
  void trimTo(const QSet<TileKey>& wanted, int extraKiB);
  // Trims only when nothing is pending; true when it did not trim.
  bool trimWhenIdle(const QSet<TileKey>& wanted, int extraKiB);
  // Creates every pool thread at once, at start-up.
  void startThreads();
  // "tiles N (M MB), pending P".
  QString stats() const;

  // Renders since the queue was made: queued (a request that was neither
  // cached nor already under way), finished with an image, and ended without
  // one (taken back, stopped or failed). Read by tests and benchmarks.
  struct Counts {
    qint64 requested = 0;
    qint64 finished = 0;
    qint64 dropped = 0;
  };
  Counts counts() const;

  // Called by a job on its pool thread.
  void beginJob(RenderJob* job);
  void finishJob(RenderJob* job, const QImage& image);

signals:
  void tileReady(int docId, int page);

private:
  // Takes back a job not yet started, else asks it to stop; true when it
  // was taken back (and deleted). The mutex is held.
  bool dropJob(RenderJob* job);
  void startJob(RenderJob* job, int priority);

  QThreadPool m_pool;
  mutable QMutex m_mutex;
  QCache<TileKey, QImage> m_cache;
  const int m_budgetKiB;
  QHash<TileKey, RenderJob*> m_pending;
  QHash<int, int> m_inFlight;
  Counts m_counts;
};
