// The document object's core: identity, file facts, the page layout and its
// stamps.

#include "pdf_document.h"

#include "document_page_labels.h"
#include "page_tools.h"


#include <QFileInfo>
#include <QMutexLocker>
#include <QThreadPool>
#include <cmath>

namespace {

// Ids are never reused in a process; stamps are unique across documents and
// only grow. Stamps are 64-bit: a long session of edits must not wrap them
// back onto stamps that cached tiles still carry.
std::atomic<int> nextDocId{1};
std::atomic<qint64> nextPageRevision{1};

constexpr KxRect kFallbackBox{0, 0, 595, 842};

// An open reads every page box of a document up to this long (a few tenths
// of a millisecond, and no layout that changes after it is shown); a longer
// one reads only the first and leaves the others to a pool thread. Each box
// costs one parse of its page dictionary, 12-25 us here: reading all of a
// 1,056-page document took 15-19 ms where the engine opens it in under one.
constexpr int kPagesLaidOutAtOnce = 16;

bool usableBox(const KxRect& box) {
  return std::isfinite(box.x0) && std::isfinite(box.y0) && box.x1 - box.x0 >= 1 && box.y1 - box.y0 >= 1;
}

}  // namespace

PdfDocument::PdfDocument(QObject* parent) : QObject(parent), m_docId(nextDocId.fetch_add(1)) {
  m_labels = new DocumentPageLabels(*this);
  m_linkPool = new QThreadPool(this);
  m_linkPool->setMaxThreadCount(1);
}

PdfDocument::~PdfDocument() {
  // Links read ahead are dropped, the read under way ends.
  m_linkStop = true;
  m_linkPool->clear();
  m_linkPool->waitForDone();
  close();
}

void PdfDocument::offerPageTool(const QString& kind, PageTool tool) {
  m_pageTools.insert(kind, std::make_shared<const PageTool>(std::move(tool)));
}

void PdfDocument::startOnLinkThread(std::function<void()> job) { m_linkPool->start(std::move(job)); }

QString PdfDocument::filePath() const { return m_filePath; }

QString PdfDocument::fileName() const { return QFileInfo(m_filePath).fileName(); }

int PdfDocument::pageCount() const {
  QReadLocker lock(&m_layoutLock);
  return int(m_pageBoxes.size());
}

bool PdfDocument::isPdf() const { return m_handle && m_isPdf; }

std::pair<int, quint64> PdfDocument::contentStamp() const {
  QReadLocker layout(&m_layoutLock);
  return {m_revision.load(), m_layoutGeneration};
}

bool PdfDocument::makeEditable() {
  {
    QMutexLocker lock(&m_engineMutex);
    if (!m_handle)
      return false;
    if (m_isPdf)
      return true;
    m_isPdf = true;
    // The engine's document was built from the picture, not read from a
    // PDF file: a save writes it whole.
    m_needsFullRewrite = true;
  }
  emit fileChanged();
  return true;
}

bool PdfDocument::encrypted() const { return m_encrypted; }

qlonglong PdfDocument::fileSize() const { return m_fileSize; }

QString PdfDocument::lastError() const {
  QMutexLocker lock(&m_engineMutex);
  return m_lastError;
}

void PdfDocument::setLastError(const QString& text) {
  QMutexLocker lock(&m_engineMutex);
  m_lastError = text;
}

void PdfDocument::setOverprintPreview(bool on) {
  if (m_overprintPreview.exchange(on) == on)
    return;
  restampAllPages();
  emit overprintPreviewChanged();
}

void PdfDocument::computeLayout() { layOut(true); }

void PdfDocument::computeLayoutForOpen() { layOut(false); }

bool PdfDocument::layoutComplete() const {
  QReadLocker lock(&m_layoutLock);
  return m_layoutComplete;
}

KxRect PdfDocument::enginePageBox(KxDocument* document, int page) {
  KxRect box{};
  return kx_doc_page_bounds(document, page, &box) == KX_OK && usableBox(box) ? box : kFallbackBox;
}

void PdfDocument::layOut(bool everyPage) {
  QMutexLocker lock(&m_engineMutex);
  // Every full layout follows an open, a reload or an edit of the page set.
  m_textPages.discard();
  // A fill still reading belongs to the layout being replaced.
  stopPageBoxFill();
  const int count = m_handle ? qMax(0, kx_doc_page_count(m_handle.get())) : 0;
  const int known = everyPage || count <= kPagesLaidOutAtOnce ? count : 1;
  QList<KxRect> boxes;
  boxes.reserve(count);
  for (int i = 0; i < known; ++i)
    boxes.append(enginePageBox(m_handle.get(), i));
  // Most documents have pages of one size: the first page's is the best
  // guess until the others are read.
  if (count > known)
    boxes.resize(count, boxes.first());
  const qint64 first = takePageStamps(count);
  QList<qint64> stamps(count);
  for (int i = 0; i < count; ++i)
    stamps[i] = first + i;
  const quint64 generation = adoptPageLists(std::move(boxes), std::move(stamps), known >= count);
  if (count > known)
    startPageBoxFill(known, count - known, generation);
}

qint64 PdfDocument::takePageStamps(int count) { return nextPageRevision.fetch_add(count) + 1; }

quint64 PdfDocument::adoptPageLists(QList<KxRect> boxes, QList<qint64> stamps, bool complete) {
  QWriteLocker lock(&m_layoutLock);
  m_pageBoxes = std::move(boxes);
  m_pageRevisions = std::move(stamps);
  m_layoutComplete = complete;
  return ++m_layoutGeneration;
}

void PdfDocument::restampAllPages() {
  {
    QWriteLocker lock(&m_layoutLock);
    for (qint64& stamp : m_pageRevisions)
      stamp = takePageStamps(1);
  }
  ++m_revision;
  emit pagesChanged({});
}

QRectF PdfDocument::pageBox(int page) const {
  QReadLocker lock(&m_layoutLock);
  const KxRect box = page >= 0 && page < m_pageBoxes.size() ? m_pageBoxes[page] : kFallbackBox;
  return QRectF(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
}

QRectF PdfDocument::readPageBox(int page) const {
  if (layoutComplete() || page < 0 || page >= pageCount())
    return pageBox(page);
  return fromKxRect(enginePageBox(m_handle.get(), page));
}

QSizeF PdfDocument::pageSize(int page) const { return pageBox(page).size(); }

QList<QSizeF> PdfDocument::pageSizes() const {
  QReadLocker lock(&m_layoutLock);
  QList<QSizeF> sizes;
  sizes.reserve(m_pageBoxes.size());
  for (const KxRect& box : m_pageBoxes)
    sizes.append(QSizeF(box.x1 - box.x0, box.y1 - box.y0));
  return sizes;
}

qint64 PdfDocument::pageRevision(int page) const {
  QReadLocker lock(&m_layoutLock);
  return page >= 0 && page < m_pageRevisions.size() ? m_pageRevisions[page] : 0;
}

KxMatrix PdfDocument::pageTransform(int page) const {
  KxMatrix matrix = kx_matrix_identity();
  if (m_handle.get())
    kx_doc_page_ctm(m_handle.get(), page, &matrix);
  return matrix;
}
