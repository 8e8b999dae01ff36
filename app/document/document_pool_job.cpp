// A run holds the document by a lease and checks its stop flag before each
// page; progress and the answer are posted to the application, not to the
// job, which may be gone by the time they arrive.

#include "document_pool_job.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <atomic>

#include "document/document_leases.h"

namespace {

// A document edited while every attempt ran gets the last attempt's
// answer: the dialogs are modal, so only a background edit can do that.
constexpr int kAttempts = 3;

} // namespace

struct DocumentPoolJob::Run {
  std::atomic<bool> stop{false};
  Work work;
  Deliver deliver;
  bool reading = false;
};

DocumentPoolJob::DocumentPoolJob(QObject *parent) : QObject(parent) {}

DocumentPoolJob::~DocumentPoolJob() { cancel(); }

void DocumentPoolJob::setDocument(PdfDocument *document) {
  if (m_document == document)
    return;
  cancel();
  m_document = document;
  emit documentChanged();
}

void DocumentPoolJob::runOnPool(Work work, Deliver deliver,
                                const QVariant &empty, bool reading) {
  cancel();
  auto run = std::make_shared<Run>();
  run->work = std::move(work);
  run->deliver = std::move(deliver);
  run->reading = reading;
  m_run = run;
  setProgress(0);
  setRunning(true);
  if (!m_document) {
    // Always after the call, as a real run's end is.
    QMetaObject::invokeMethod(
        this, [this, run, empty] { finish(run, empty); }, Qt::QueuedConnection);
    return;
  }
  launch(run, 1);
}

void DocumentPoolJob::launch(const std::shared_ptr<Run> &run, int attempt) {
  PdfDocument *const doc = m_document;
  const int docId = doc->docId();
  const int revision = doc->revision();
  QPointer<DocumentPoolJob> self(this);
  QThreadPool::globalInstance()->start(
      [self, run, doc, docId, revision, attempt] {
        // A document closed before the run began is not touched; the run ends.
        const DocumentLease lease(doc, docId);
        if (!lease.document() || run->stop.load()) {
          QMetaObject::invokeMethod(
              QCoreApplication::instance(),
              [self, run] {
                if (self && self->m_run == run) {
                  self->m_run.reset();
                  self->setRunning(false);
                }
              },
              Qt::QueuedConnection);
          return;
        }
        int shown = -1;
        const QVariant answer =
            run->work(*lease.document(), [&](int done, int total) {
              const int percent = total > 0 ? done * 100 / total : 0;
              if (percent != shown) {
                shown = percent;
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, run, percent] {
                      if (self && self->m_run == run)
                        self->setProgress(percent / 100.0);
                    },
                    Qt::QueuedConnection);
              }
              return !run->stop.load();
            });
        if (run->stop.load())
          return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, run, answer, revision, attempt] {
              if (!self || self->m_run != run)
                return;
              const bool changed =
                  self->m_document && self->m_document->revision() != revision;
              if (changed && run->reading && attempt < kAttempts)
                self->launch(run, attempt + 1);
              else
                self->finish(run, answer);
            },
            Qt::QueuedConnection);
      });
}

void DocumentPoolJob::finish(const std::shared_ptr<Run> &run,
                             const QVariant &answer) {
  if (m_run != run)
    return;
  m_run.reset();
  setProgress(1);
  setRunning(false);
  run->deliver(answer);
}

void DocumentPoolJob::cancel() {
  if (m_run) {
    m_run->stop = true;
    m_run.reset();
  }
  setRunning(false);
}

void DocumentPoolJob::setRunning(bool running) {
  if (m_running == running)
    return;
  m_running = running;
  emit runningChanged();
}

void DocumentPoolJob::setProgress(double progress) {
  if (qFuzzyCompare(m_progress, progress))
    return;
  m_progress = progress;
  emit progressChanged();
}
