/*
 * Runs renders on a private thread pool and keeps the images in a cost-bounded cache. A request
 * becomes a job in m_pending and in the pool; its thread calls beginJob, renders without the lock,
 * then calls finishJob, which caches the image and posts tileReady. One non-recursive mutex guards
 * the cache, both hashes, the counts and the jobs' started and wantedAgain flags, so a method that
 * locks it must not be called while it is held.
 */
#include "render_queue.h"

#include "base/engine_setup.h"
#include "editor/editor_document.h"
#include "render_job.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// At least 1, so even a tiny image counts against the budget; 512 by 512 pixels at 4 bytes each
// cost 1024.
int costKiB(const QImage& image) { return std::max(int(image.sizeInBytes() / 1024), 1); }

}  // namespace

RenderQueue* RenderQueue::instance() {
  static RenderQueue* const queue = [] {
    auto* made = new RenderQueue(cacheBudgetKiBFor(physicalMemoryBytes()));
    // tileReady is emitted on the GUI thread whoever asked first.
    if (QCoreApplication::instance())
      made->moveToThread(QCoreApplication::instance()->thread());
    return made;
  }();
  return queue;
}

int RenderQueue::cacheBudgetKiBFor(quint64 physicalBytes) {
  return int(memoryBudgetFor(physicalBytes, 48, 64, 192) / 1024);
}

RenderQueue::RenderQueue(int cacheBudgetKiB) : m_cache(cacheBudgetKiB), m_budgetKiB(cacheBudgetKiB) {
  m_pool.setMaxThreadCount(std::max(QThread::idealThreadCount() - 1, 2));
  // Idle threads never expire, so those made by startThreads stay.
  m_pool.setExpiryTimeout(-1);
  m_pool.setThreadPriority(QThread::HighPriority);
}

RenderQueue::~RenderQueue() {
  {
    // The lock must end before waitForDone: running jobs need it in beginJob and finishJob to
    // complete.
    QMutexLocker lock(&m_mutex);
    const QList<RenderJob*> jobs = m_pending.values();
    for (RenderJob* job : jobs)
      dropJob(job);
  }
  m_pool.waitForDone();
}

void RenderQueue::startJob(RenderJob* job, int priority) {
  ++m_counts.requested;
  m_pending.insert(job->key, job);
  m_pool.start(job, priority);
}

void RenderQueue::request(EditorDocument* document, const TileKey& key, double scale, const QRect& pixelRect,
                          int priority, const QObject* view) {
  QMutexLocker lock(&m_mutex);
  if (m_cache.contains(key))
    return;
  if (RenderJob* running = m_pending.value(key)) {
    // A job that was cancelled ends with nothing: it renders again when it
    // finishes, or the image would never come.
    if (running->isCancelled()) {
      running->wantedAgain = true;
      running->view = view;
    }
    return;
  }
  startJob(new RenderJob(this, document, key, scale, pixelRect, priority, view), priority);
}

QImage RenderQueue::find(const TileKey& key) {
  QMutexLocker lock(&m_mutex);
  const QImage* image = m_cache.object(key);
  return image ? *image : QImage();
}

bool RenderQueue::dropJob(RenderJob* job) {
  // A later drop overrules an earlier repeat request, so finishJob starts no replacement.
  job->wantedAgain = false;
  // tryTake also fails for a job that a thread has taken but not yet begun; that one is cancelled
  // and left for finishJob to delete.
  if (!job->started && m_pool.tryTake(job)) {
    m_pending.remove(job->key);
    delete job;
    ++m_counts.dropped;
    return true;
  }
  job->cancel();
  return false;
}

void RenderQueue::cancelUnwanted(const QObject* view, const QSet<TileKey>& wanted) {
  QMutexLocker lock(&m_mutex);
  // A copy, since dropJob removes entries from m_pending.
  const QList<RenderJob*> jobs = m_pending.values();
  for (RenderJob* job : jobs)
    if (job->view == view && !wanted.contains(job->key))
      dropJob(job);
}

void RenderQueue::cancelDocument(int docId) {
  QMutexLocker lock(&m_mutex);
  const QList<RenderJob*> jobs = m_pending.values();
  for (RenderJob* job : jobs)
    if (job->key.docId == docId)
      dropJob(job);
}

bool RenderQueue::documentBusy(int docId) const {
  QMutexLocker lock(&m_mutex);
  if (m_inFlight.value(docId) > 0)
    return true;
  return std::any_of(m_pending.keyBegin(), m_pending.keyEnd(), [docId](const TileKey& key) { return key.docId == docId; });
}

void RenderQueue::forgetDocument(int docId) {
  cancelDocument(docId);
  while (documentBusy(docId))
    QThread::msleep(1);
  // Evicted only after the wait, since a running job may still cache its image until then.
  evictDocument(docId);
}

void RenderQueue::evictDocument(int docId) {
  QMutexLocker lock(&m_mutex);
  const QList<TileKey> keys = m_cache.keys();
  for (const TileKey& key : keys)
    if (key.docId == docId)
      m_cache.remove(key);
}

void RenderQueue::trimTo(const QSet<TileKey>& wanted, int extraKiB) {
  QMutexLocker lock(&m_mutex);
  qint64 wantedKiB = 0;
  // Looking up a wanted image also marks it most recently used, so the shrink below evicts the
  // others first.
  for (const TileKey& key : wanted)
    if (const QImage* image = m_cache.object(key))
      wantedKiB += costKiB(*image);
  if (extraKiB + wantedKiB < m_cache.totalCost()) {
    // Lowering the limit evicts at once; the second call restores the budget. With 3000 KiB wanted
    // and 1000 extra, a 10000 KiB cache shrinks to at most 4000.
    m_cache.setMaxCost(qsizetype(extraKiB + wantedKiB));
    m_cache.setMaxCost(m_budgetKiB);
  }
}

bool RenderQueue::trimWhenIdle(const QSet<TileKey>& wanted, int extraKiB) {
  {
    // Released before trimTo, which locks the same mutex.
    QMutexLocker lock(&m_mutex);
    if (!m_pending.isEmpty())
      return true;
  }
  trimTo(wanted, extraKiB);
  return false;
}

void RenderQueue::startThreads() {
  struct Gate {
    std::atomic<int> started{0};
    int count = 0;
  };
  // Shared, because the tasks may outlive this call.
  auto gate = std::make_shared<Gate>();
  gate->count = m_pool.maxThreadCount();
  for (int i = 0; i < gate->count; ++i)
    m_pool.start(
        [this, gate] {
          QElapsedTimer waited;
          waited.start();
          gate->started.fetch_add(1);
          // Each task holds its thread until all threads exist, so the pool
          // makes them all now; real work ends the wait.
          while (gate->started.load() < gate->count && waited.elapsed() < 200) {
            {
              QMutexLocker lock(&m_mutex);
              if (!m_pending.isEmpty())
                return;
            }
            QThread::msleep(1);
          }
        },
        0);
}

QString RenderQueue::stats() const {
  QMutexLocker lock(&m_mutex);
  return QStringLiteral("tiles %1 (%2 MB), pending %3")
      .arg(m_cache.count())
      .arg(m_cache.totalCost() / 1024)
      .arg(m_pending.size());
}

RenderQueue::Counts RenderQueue::counts() const {
  QMutexLocker lock(&m_mutex);
  return m_counts;
}

void RenderQueue::beginJob(RenderJob* job) {
  QMutexLocker lock(&m_mutex);
  job->started = true;
  ++m_inFlight[job->key.docId];
}

void RenderQueue::finishJob(RenderJob* job, const QImage& image) {
  const TileKey key = job->key;
  {
    QMutexLocker lock(&m_mutex);
    m_pending.remove(key);
    if (--m_inFlight[key.docId] <= 0)
      m_inFlight.remove(key.docId);
    if (!image.isNull()) {
      ++m_counts.finished;
      m_cache.insert(key, new QImage(image), costKiB(image));
    } else {
      ++m_counts.dropped;
    }
    // The cancelled job's record stays set, so a fresh job repeats the render. Starting it under
    // this same lock leaves no gap in which documentBusy could return false.
    if (image.isNull() && job->wantedAgain)
      startJob(new RenderJob(this, job->document, key, job->scale, job->pixelRect, job->priority, job->view),
               job->priority);
  }
  delete job;
  if (image.isNull())
    return;
  // Runs later from the event loop of the queue's thread, without the mutex held, so a slot may
  // call find or request.
  QMetaObject::invokeMethod(
      this, [this, key] { emit tileReady(key.docId, key.page); }, Qt::QueuedConnection);
}
