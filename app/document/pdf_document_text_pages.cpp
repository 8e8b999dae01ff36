// The text-page cache and the pool that extracts the pages a background
// reader will ask for next.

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

QThreadPool* PdfDocument::textPagePool() {
  // Made once, safely against concurrent first use, and never destroyed.
  static QThreadPool* const pool = [] {
    auto* created = new QThreadPool;
    created->setMaxThreadCount(std::max(QThread::idealThreadCount() - 1, 2));
    created->setExpiryTimeout(kPoolIdleMs);
    return created;
  }();
  return pool;
}

TextPageRef PdfDocument::textPage(int page) const {
  if (page < 0 || page >= pageCount())
    return {};
  const qint64 stamp = pageRevision(page);
  const int count = pageCount();
  QList<int> pages{page};
  quint64 generation = 0;
  {
    QMutexLocker lock(&m_textPageMutex);
    const auto cached = m_textPages.constFind(page);
    if (cached != m_textPages.cend() && cached->stamp == stamp) {
      const TextPageRef hit = cached->textPage;
      m_textPageOrder.removeOne(page);
      m_textPageOrder.append(page);
      return hit;
    }
    if (cached != m_textPages.cend())
      forgetTextPage(page);
    // The GUI thread never extracts pages it did not ask for.
    const bool sequential = page == m_lastTextPageRequest + 1 && !onGuiThread();
    m_lastTextPageRequest = page;
    if (sequential) {
      for (int next = page + 1; next < std::min(count, page + kPagesPerBatch); ++next) {
        const auto held = m_textPages.constFind(next);
        if (held == m_textPages.cend() || held->stamp != pageRevision(next))
          pages.append(next);
      }
    }
    generation = m_textPageGeneration;
  }

  QList<qint64> stamps;
  for (int each : std::as_const(pages))
    stamps.append(pageRevision(each));
  const std::vector<TextPageRef> extracted = extractTextPages(pages);
  if (extracted.empty())
    return {};

  QMutexLocker lock(&m_textPageMutex);
  // A drop or an edit that overlapped the extraction leaves the result
  // uncached: the requester still gets the text it asked for.
  const bool current = generation == m_textPageGeneration;
  for (qsizetype i = pages.size() - 1; i >= 0; --i) {
    if (current && extracted[size_t(i)] && pageRevision(pages[i]) == stamps[i])
      insertTextPage(pages[i], extracted[size_t(i)], stamps[i]);
  }
  return extracted[0];
}

TextPageRef PdfDocument::readingTextPage(int page) const {
  if (page < 0 || page >= pageCount())
    return {};
  // As extractTextPages: closing waits for this; edits and renders do not.
  QReadLocker building(&m_displayListLock);
  KxDocument* const handle = m_handle.get();
  return handle ? adoptTextPage(kx_doc_text_page(handle, page, kTextReadingOrder)) : TextPageRef();
}

std::vector<TextPageRef> PdfDocument::extractTextPages(const QList<int>& pages) const {
  std::vector<TextPageRef> extracted(size_t(pages.size()));
  // Closing takes this for writing, so the engine document stays while
  // pages are extracted; edits and renders go on meanwhile (the engine
  // extracts concurrently), which is why nothing here holds engineMutex.
  QReadLocker building(&m_displayListLock);
  KxDocument* const handle = m_handle.get();
  if (!handle)
    return {};
  if (pages.size() == 1) {
    extracted[0] = adoptTextPage(kx_doc_text_page(handle, pages[0], 0));
    m_textPageExtractions.fetch_add(1);
    return extracted;
  }
  QThreadPool* const pool = textPagePool();
  std::atomic<int> nextIndex{0};
  QSemaphore finished;
  const int workers = std::min(int(pages.size()), pool->maxThreadCount());
  for (int w = 0; w < workers; ++w) {
    pool->start([&] {
      lowerCurrentThreadPriorityOnce(kPoolNiceness);
      for (int i = nextIndex.fetch_add(1); i < pages.size(); i = nextIndex.fetch_add(1)) {
        extracted[size_t(i)] = adoptTextPage(kx_doc_text_page(handle, pages[i], 0));
        m_textPageExtractions.fetch_add(1);
      }
      finished.release();
    });
  }
  // The tasks use this frame's locals: they all end before it returns.
  finished.acquire(workers);
  return extracted;
}

void PdfDocument::insertTextPage(int page, const TextPageRef& textPage, qint64 stamp) const {
  m_textPages.insert(page, CachedTextPage{textPage, stamp});
  m_textPageOrder.removeOne(page);
  m_textPageOrder.append(page);
  while (m_textPageOrder.size() > kCachedTextPages)
    m_textPages.remove(m_textPageOrder.takeFirst());
}

void PdfDocument::forgetTextPage(int page) const {
  m_textPages.remove(page);
  m_textPageOrder.removeOne(page);
}

void PdfDocument::discardTextPages() {
  QMutexLocker lock(&m_textPageMutex);
  m_textPages.clear();
  m_textPageOrder.clear();
  ++m_textPageGeneration;
}

void PdfDocument::dropTextPage(int page) {
  QMutexLocker lock(&m_textPageMutex);
  forgetTextPage(page);
  ++m_textPageGeneration;
}
