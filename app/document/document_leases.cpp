/*
 * Keeps one mutex-guarded table of open documents by id with a lease count for each, so that work
 * on other threads can use a document while closing holds off its deletion. Closing takes the
 * document out of the table before it looks at the count; no new lease can start after that, so
 * the count can only fall. Shutdown then blocks until it is zero, while ordinary closing checks
 * from a timer.
 */
#include "document_leases.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QTimer>

#include "pdf_document.h"

namespace {

struct Registry {
  QMutex mutex;
  QHash<int, PdfDocument*> openDocuments;
  QHash<int, int> leaseCounts;
  // Ids are not taken out on closing, which lets DocumentLease tell a closed document from one
  // that was never registered.
  QSet<int> registeredIds;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

constexpr int kUnleasedPollMs = 15;

void deleteOnceUnleased(QPointer<PdfDocument> doc, int docId) {
  if (!doc)
    return;
  if (documentLeased(docId)) {
    // The document is the timer's context, so the check is dropped if it is destroyed first.
    QTimer::singleShot(kUnleasedPollMs, doc, [doc, docId] { deleteOnceUnleased(doc, docId); });
    return;
  }
  doc->deleteLater();
}

}  // namespace

void registerDocument(PdfDocument* doc) {
  Registry& r = registry();
  QMutexLocker lock(&r.mutex);
  r.openDocuments.insert(doc->docId(), doc);
  r.registeredIds.insert(doc->docId());
}

PdfDocument* acquireDocument(int docId) {
  Registry& r = registry();
  QMutexLocker lock(&r.mutex);
  PdfDocument* doc = r.openDocuments.value(docId);
  if (doc)
    ++r.leaseCounts[docId];
  return doc;
}

void releaseDocument(int docId) {
  Registry& r = registry();
  QMutexLocker lock(&r.mutex);
  --r.leaseCounts[docId];
}

bool documentLeased(int docId) {
  Registry& r = registry();
  QMutexLocker lock(&r.mutex);
  const auto it = r.leaseCounts.constFind(docId);
  if (it != r.leaseCounts.constEnd() && *it > 0)
    return true;
  r.leaseCounts.remove(docId);
  return false;
}

void removeDocument(int docId) {
  Registry& r = registry();
  QMutexLocker lock(&r.mutex);
  r.openDocuments.remove(docId);
}

void removeDocumentAndWait(int docId) {
  removeDocument(docId);
  Registry& r = registry();
  for (;;) {
    r.mutex.lock();
    // Leaves the loop with the mutex held, so the count is removed under the same lock that saw it
    // at zero. Otherwise the mutex is freed before sleeping, since releaseDocument needs it.
    if (r.leaseCounts.value(docId) <= 0)
      break;
    r.mutex.unlock();
    QThread::msleep(1);
  }
  r.leaseCounts.remove(docId);
  r.mutex.unlock();
}

QStringList openDocumentPaths() {
  Registry& r = registry();
  QMutexLocker lock(&r.mutex);
  QStringList paths;
  for (const PdfDocument* doc : std::as_const(r.openDocuments))
    paths.append(doc->filePath());
  return paths;
}

void deleteWhenUnleased(PdfDocument* doc) {
  removeDocument(doc->docId());
  deleteOnceUnleased(doc, doc->docId());
}

DocumentLease::DocumentLease(PdfDocument* doc, int docId) : m_docId(docId) {
  bool registered = false;
  {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    registered = r.registeredIds.contains(docId);
  }
  if (registered) {
    // The passed pointer is ignored here, as a closed document may already be deleted.
    m_document = acquireDocument(docId);
    m_held = m_document != nullptr;
  } else {
    m_document = doc;
  }
}

DocumentLease::~DocumentLease() {
  if (m_held)
    releaseDocument(m_docId);
}
