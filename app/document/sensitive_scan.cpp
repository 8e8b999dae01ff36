// Personal data searched on a pool thread: the run holds the document by a
// lease and checks its stop flag before each page; what it found reaches
// this object on the GUI thread only while the run is still the current one.

#include "sensitive_scan.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include "view/document_leases.h"

namespace {

// A document edited while every attempt ran gets the last attempt's
// findings: the dialog is modal, so only a background edit can do that.
constexpr int kAttempts = 3;

}  // namespace

struct SensitiveScan::Run {
  std::atomic<bool> stop{false};
};

SensitiveScan::SensitiveScan(QObject* parent) : QObject(parent) {}

SensitiveScan::~SensitiveScan() { cancel(); }

void SensitiveScan::setDocument(PdfDocument* document) {
  if (m_document == document)
    return;
  cancel();
  m_document = document;
  emit documentChanged();
}

void SensitiveScan::start(const QStringList& kinds) {
  cancel();
  if (!m_document || kinds.isEmpty()) {
    // Always after the call, as a real scan's end is.
    auto run = std::make_shared<Run>();
    m_run = run;
    setRunning(true);
    QMetaObject::invokeMethod(this, [this, run] { deliver(run, {}, {}); }, Qt::QueuedConnection);
    return;
  }
  launch(kinds, 1);
}

void SensitiveScan::launch(const QStringList& kinds, int attempt) {
  auto run = std::make_shared<Run>();
  m_run = run;
  setProgress(0);
  setRunning(true);
  PdfDocument* const doc = m_document;
  const int docId = doc->docId();
  const int revision = doc->revision();
  QPointer<SensitiveScan> self(this);
  QThreadPool::globalInstance()->start([self, run, doc, docId, revision, kinds, attempt] {
    // A document closed before the run began is not read.
    const DocumentLease lease(doc, docId);
    if (!lease.document() || run->stop.load())
      return;
    int shown = -1;
    const PdfDocument::SensitiveFindings found =
        lease.document()->searchSensitive(kinds, [&](int done, int total) {
          const int percent = total > 0 ? done * 100 / total : 0;
          if (percent != shown) {
            shown = percent;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [self, run, percent] {
                  if (self && self->m_run == run)
                    self->setProgress(percent / 100.0);
                },
                Qt::QueuedConnection);
          }
          return !run->stop.load();
        });
    if (found.stopped)
      return;
    QVariantList unread;
    for (int page : found.pagesWithoutText)
      unread.append(page);
    // Posted to the application, not to this object: it may be gone by then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [self, run, hits = found.hits, unread, revision, kinds, attempt] {
          if (!self || self->m_run != run)
            return;
          const bool changed = self->m_document && self->m_document->revision() != revision;
          if (changed && attempt < kAttempts)
            self->launch(kinds, attempt + 1);
          else
            self->deliver(run, hits, unread);
        },
        Qt::QueuedConnection);
  });
}

void SensitiveScan::deliver(const std::shared_ptr<Run>& run, const QVariantList& hits, const QVariantList& unread) {
  if (m_run != run)
    return;
  m_run.reset();
  setProgress(1);
  setRunning(false);
  emit finished(hits, unread);
}

void SensitiveScan::cancel() {
  if (m_run) {
    m_run->stop = true;
    m_run.reset();
  }
  setRunning(false);
}

void SensitiveScan::setRunning(bool running) {
  if (m_running == running)
    return;
  m_running = running;
  emit runningChanged();
}

void SensitiveScan::setProgress(double progress) {
  if (qFuzzyCompare(m_progress, progress))
    return;
  m_progress = progress;
  emit progressChanged();
}
