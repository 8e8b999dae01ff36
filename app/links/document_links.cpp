// The links of a page as the view follows them, read from the engine once
// per page stamp, ahead on the document's link thread for the pages in view.

#include "document_links.h"

#include <QMutexLocker>

namespace {

// Pages whose links are kept; a reader going through more starts over.
constexpr qsizetype kLinkPagesKept = 64;

}  // namespace

DocumentLinks::DocumentLinks(PdfDocument* document) : QObject(document), m_document(document) {}

QList<DocumentLinks::Link> DocumentLinks::onPage(int page) const {
  // Stamps are unique in the process and change with every edit of the
  // page (undo and redo too), so an entry of the current stamp is current.
  const qint64 stamp = m_document->pageRevision(page);
  std::optional<QList<Link>> kept;
  {
    QMutexLocker lock(&m_mutex);
    const auto cached = m_read.constFind(page);
    if (cached != m_read.cend() && cached->first == stamp)
      kept = cached->second;
  }
  // Kept links answer unless this thread holds an edit open, whose changes
  // the stamp does not show yet. The engine held elsewhere (another
  // thread's edit, unpublished yet, or its read) answers them too: they are
  // the page's as shown, and a hover never waits for the engine.
  if (kept && !m_document->insideOpenStep())
    return *kept;
  QMutexLocker engine(&m_document->engineMutex());
  const QList<Link> result = readPageLinks(*m_document, page);
  // An open edit's changes do not show in the stamp until it ends.
  if (!m_document->insideOpenStep()) {
    QMutexLocker lock(&m_mutex);
    if (!m_read.contains(page) && m_read.size() >= kLinkPagesKept)
      m_read.clear();
    m_read.insert(page, {stamp, result});
  }
  return result;
}

std::optional<QList<DocumentLinks::Link>> DocumentLinks::readyOnPage(int page) const {
  const qint64 stamp = m_document->pageRevision(page);
  QMutexLocker lock(&m_mutex);
  const auto cached = m_read.constFind(page);
  if (cached != m_read.cend() && cached->first == stamp)
    return cached->second;
  return std::nullopt;
}

void DocumentLinks::prepare(int page) {
  if (page < 0 || page >= m_document->pageCount())
    return;
  const qint64 stamp = m_document->pageRevision(page);
  {
    QMutexLocker lock(&m_mutex);
    const auto cached = m_read.constFind(page);
    if ((cached != m_read.cend() && cached->first == stamp) || m_reading.contains(page))
      return;
    m_reading.insert(page);
  }
  m_document->startOnLinkThread([this, page] {
    if (!m_document->linkThreadStopped())
      (void)onPage(page);
    {
      QMutexLocker lock(&m_mutex);
      m_reading.remove(page);
    }
    if (!m_document->linkThreadStopped())
      emit linksRead(page);
  });
}
