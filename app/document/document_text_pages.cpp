// The text-page cache and the pool that extracts the pages a background
// reader will ask for next.

#include "document_text_pages.h"

#include "pdf_document.h"

#include "base/lower_thread_priority.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QReadLocker>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <vector>

namespace {

constexpr int kCachedTextPages = 24;
// A sequential reader gets its page and up to 15 following ones at once.
constexpr int kPagesPerBatch = 16;
constexpr int kPoolIdleMs = 5000;
// Below the render threads (10 is the thumbnails'): extraction for a search
// never slows the tiles on screen, but still beats idle work.
constexpr int kPoolNiceness = 5;
// kx_doc_text_page's flag for blocks and images in reading order.
constexpr unsigned kTextReadingOrder = 2;

bool onGuiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

}  // namespace

QThreadPool* DocumentTextPages::pool() {
  // Made once, safely against concurrent first use, and never destroyed.
  static QThreadPool* const pool = [] {
    auto* created = new QThreadPool;
    created->setMaxThreadCount(std::max(QThread::idealThreadCount() - 1, 2));
    created->setExpiryTimeout(kPoolIdleMs);
    return created;
  }();
  return pool;
}

TextPageRef DocumentTextPages::textPage(int page) const {
  if (page < 0 || page >= m_document.pageCount())
    return {};
  const qint64 stamp = m_document.pageRevision(page);
  const int count = m_document.pageCount();
  QList<int> pages{page};
  quint64 generation = 0;
  {
    QMutexLocker lock(&m_mutex);
    const auto cached = m_cache.constFind(page);
    if (cached != m_cache.cend() && cached->stamp == stamp) {
      const TextPageRef hit = cached->textPage;
      m_order.removeOne(page);
      m_order.append(page);
      return hit;
    }
    if (cached != m_cache.cend())
      forget(page);
    // The GUI thread never extracts pages it did not ask for.
    const bool sequential = page == m_lastRequest + 1 && !onGuiThread();
    m_lastRequest = page;
    if (sequential) {
      for (int next = page + 1; next < std::min(count, page + kPagesPerBatch); ++next) {
        const auto held = m_cache.constFind(next);
        if (held == m_cache.cend() || held->stamp != m_document.pageRevision(next))
          pages.append(next);
      }
    }
    generation = m_generation;
  }

  QList<qint64> stamps;
  for (int each : std::as_const(pages))
    stamps.append(m_document.pageRevision(each));
  const std::vector<TextPageRef> extracted = extract(pages);
  if (extracted.empty())
    return {};

  QMutexLocker lock(&m_mutex);
  // A drop or an edit that overlapped the extraction leaves the result
  // uncached: the requester still gets the text it asked for.
  const bool current = generation == m_generation;
  for (qsizetype i = pages.size() - 1; i >= 0; --i) {
    if (current && extracted[size_t(i)] && m_document.pageRevision(pages[i]) == stamps[i])
      insert(pages[i], extracted[size_t(i)], stamps[i]);
  }
  return extracted[0];
}

TextPageRef DocumentTextPages::readingTextPage(int page) const {
  if (page < 0 || page >= m_document.pageCount())
    return {};
  // As extract: closing waits for this; edits and renders do not.
  QReadLocker building(&m_document.displayListLock());
  KxDocument* const handle = m_document.handle();
  return handle ? adoptTextPage(kx_doc_text_page(handle, page, kTextReadingOrder)) : TextPageRef();
}

std::vector<TextPageRef> DocumentTextPages::extract(const QList<int>& pages) const {
  std::vector<TextPageRef> extracted(size_t(pages.size()));
  // Closing takes this for writing, so the engine document stays while
  // pages are extracted; edits and renders go on meanwhile (the engine
  // extracts concurrently), which is why nothing here holds engineMutex.
  QReadLocker building(&m_document.displayListLock());
  KxDocument* const handle = m_document.handle();
  if (!handle)
    return {};
  if (pages.size() == 1) {
    extracted[0] = adoptTextPage(kx_doc_text_page(handle, pages[0], 0));
    m_extractions.fetch_add(1);
    return extracted;
  }
  QThreadPool* const workerPool = pool();
  std::atomic<int> nextIndex{0};
  QSemaphore finished;
  const int workers = std::min(int(pages.size()), workerPool->maxThreadCount());
  for (int w = 0; w < workers; ++w) {
    workerPool->start([&] {
      lowerCurrentThreadPriorityOnce(kPoolNiceness);
      for (int i = nextIndex.fetch_add(1); i < pages.size(); i = nextIndex.fetch_add(1)) {
        extracted[size_t(i)] = adoptTextPage(kx_doc_text_page(handle, pages[i], 0));
        m_extractions.fetch_add(1);
      }
      finished.release();
    });
  }
  // The tasks use this frame's locals: they all end before it returns.
  finished.acquire(workers);
  return extracted;
}

void DocumentTextPages::insert(int page, const TextPageRef& textPage, qint64 stamp) const {
  m_cache.insert(page, CachedTextPage{textPage, stamp});
  m_order.removeOne(page);
  m_order.append(page);
  while (m_order.size() > kCachedTextPages)
    m_cache.remove(m_order.takeFirst());
}

void DocumentTextPages::forget(int page) const {
  m_cache.remove(page);
  m_order.removeOne(page);
}

void DocumentTextPages::discard() {
  QMutexLocker lock(&m_mutex);
  m_cache.clear();
  m_order.clear();
  ++m_generation;
}

void DocumentTextPages::drop(int page) {
  QMutexLocker lock(&m_mutex);
  forget(page);
  ++m_generation;
}
