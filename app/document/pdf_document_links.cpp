// The links of a page as the view follows them, read from the engine once
// per page stamp, ahead on a worker for the pages in view.

#include "pdf_document.h"

#include <QMutexLocker>
#include <QThreadPool>

#include <cmath>
#include <optional>
#include <vector>

namespace {

// Pages whose links are kept; a reader going through more starts over.
constexpr qsizetype kLinkPagesKept = 64;

double coordinate(float value) {
  return std::isfinite(value) ? double(value) : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

QList<PdfDocument::Link> PdfDocument::links(int page) const {
  // Stamps are unique in the process and change with every edit of the
  // page (undo and redo too), so an entry of the current stamp is current.
  const qint64 stamp = pageRevision(page);
  std::optional<QList<Link>> kept;
  {
    QMutexLocker lock(&m_linkMutex);
    const auto cached = m_links.constFind(page);
    if (cached != m_links.cend() && cached->first == stamp)
      kept = cached->second;
  }
  if (kept) {
    // Held elsewhere: another thread's edit, unpublished yet, or its read;
    // either way the kept links are the page's as shown, and a hover never
    // waits for the engine.
    if (!m_engineMutex.tryLock())
      return *kept;
    // Got it with a scope open: the scope is this thread's, and its edit
    // may have changed the links the stamp does not show yet.
    const bool editing = m_scopeDepth > 0;
    m_engineMutex.unlock();
    if (!editing)
      return *kept;
  }
  QMutexLocker engine(&m_engineMutex);
  KxDocument* const doc = m_handle.get();
  if (!doc || page < 0 || page >= pageCount())
    return {};
  QList<Link> result;
  const int count = kx_page_link_count(doc, page);
  if (count > 0) {
    std::vector<KxLink> rows(size_t(count), KxLink{});
    const int n = std::min(kx_page_links(doc, page, rows.data(), count), count);
    for (int i = 0; i < n; ++i) {
      const KxLink& row = rows[size_t(i)];
      Link link;
      link.rect = QRectF(QPointF(row.rect.x0, row.rect.y0), QPointF(row.rect.x1, row.rect.y1)).normalized();
      link.uri = fromEngineText(row.uri);
      link.page = row.page >= 0 ? row.page : -1;
      // Each coordinate on its own: a link to a page's top line leaves x as
      // the reader has it, and is no link to the page's corner.
      if (link.page >= 0) {
        link.x = coordinate(row.x);
        link.y = coordinate(row.y);
      }
      link.isUri = link.page < 0 && !link.uri.isEmpty();
      // Nothing to go to: no hand, no tip, no click.
      if (link.page < 0 && !link.isUri)
        continue;
      result.append(link);
    }
    if (n > 0)
      kx_free_links(rows.data(), n);
  }
  // An open edit's changes do not show in the stamp until it ends.
  if (m_scopeDepth == 0) {
    QMutexLocker lock(&m_linkMutex);
    if (!m_links.contains(page) && m_links.size() >= kLinkPagesKept)
      m_links.clear();
    m_links.insert(page, {stamp, result});
  }
  return result;
}

std::optional<QList<PdfDocument::Link>> PdfDocument::readyLinks(int page) const {
  const qint64 stamp = pageRevision(page);
  QMutexLocker lock(&m_linkMutex);
  const auto cached = m_links.constFind(page);
  if (cached != m_links.cend() && cached->first == stamp)
    return cached->second;
  return std::nullopt;
}

void PdfDocument::prepareLinks(int page) {
  if (page < 0 || page >= pageCount())
    return;
  const qint64 stamp = pageRevision(page);
  {
    QMutexLocker lock(&m_linkMutex);
    const auto cached = m_links.constFind(page);
    if ((cached != m_links.cend() && cached->first == stamp) || m_linkReads.contains(page))
      return;
    m_linkReads.insert(page);
  }
  m_linkPool->start([this, page] {
    if (!m_linkStop.load())
      (void)links(page);
    {
      QMutexLocker lock(&m_linkMutex);
      m_linkReads.remove(page);
    }
    if (!m_linkStop.load())
      emit linksRead(page);
  });
}
