/*
 * Times bounded asynchronous work and reports the elapsed milliseconds with a flag for a wait cut
 * short. thumbBatch returns at once: its response handlers and its bound timer share one Batch,
 * whose end calls done. runOnPool instead keeps its caller waiting in short event loops while a
 * pool thread passes its outcome back through atomics.
 */
#include "perf_batches.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QQuickAsyncImageProvider>
#include <QQuickImageResponse>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <memory>

#include "document/document_leases.h"
#include "document/pdf_document.h"

namespace SelfTest {

namespace {

constexpr int kEventSliceMs = 5;

// One batch's count-down, shared by its responses' handlers and its bound.
struct Batch {
  int outstanding = 0;
  bool ended = false;
  QElapsedTimer clock;
  QList<QPointer<QQuickImageResponse>> unfinished;
  QTimer* bound = nullptr;
  std::function<void(qint64, bool)> done;

  // Sets ended before calling done, since done may run event loops in which late responses finish;
  // those are then deleted but no longer counted.
  void end(bool timedOut) {
    ended = true;
    bound->stop();
    bound->deleteLater();
    done(clock.elapsed(), timedOut);
  }
};

}  // namespace

void thumbBatch(QObject* context, QQuickAsyncImageProvider* provider, int docId, int revision, int from, int to,
                int boundMs, std::function<void(qint64, bool)> done) {
  // Without a provider a non-empty range such as 0 to 16 gives 0 ms marked as timed out; 16 to 16
  // gives 0 ms unmarked.
  if (from >= to || !provider) {
    done(0, from < to);
    return;
  }
  auto batch = std::make_shared<Batch>();
  // The full count is set before the first request, so an early finish cannot bring it to zero
  // while requests are still being made.
  batch->outstanding = to - from;
  batch->done = std::move(done);
  batch->bound = new QTimer(context);
  batch->bound->setSingleShot(true);
  // A coarse timer may fire up to 5 % early, short of the bound.
  batch->bound->setTimerType(Qt::PreciseTimer);
  QObject::connect(batch->bound, &QTimer::timeout, context, [batch] {
    if (batch->ended)
      return;
    for (const QPointer<QQuickImageResponse>& response : std::as_const(batch->unfinished))
      if (response)
        response->cancel();
    batch->end(true);
  });
  batch->clock.start();
  for (int page = from; page < to; ++page) {
    QQuickImageResponse* response =
        provider->requestImageResponse(QStringLiteral("%1/%2/%3").arg(docId).arg(page).arg(revision), kPerfThumbSize);
    batch->unfinished.append(response);
    QObject::connect(response, &QQuickImageResponse::finished, context, [batch, response] {
      response->deleteLater();
      batch->unfinished.removeOne(response);
      if (!batch->ended && --batch->outstanding == 0)
        batch->end(false);
    }, Qt::SingleShotConnection);
  }
  batch->bound->start(boundMs);
}

qint64 runOnPool(PdfDocument* document, std::function<qint64(PdfDocument&)> job, int boundMs, qint64* ms,
                 bool* timedOut) {
  struct Outcome {
    std::atomic<bool> finished{false};
    std::atomic<qint64> result{-1};
  };
  // Shared because the job may outlive this call: past the bound it still needs somewhere to store
  // its result.
  auto outcome = std::make_shared<Outcome>();
  // Taken here, while the document is surely open; the job drops it.
  auto lease = std::make_shared<DocumentLease>(document, document->docId());
  QElapsedTimer clock;
  clock.start();
  QThreadPool::globalInstance()->start([outcome, lease, job = std::move(job)]() mutable {
    if (PdfDocument* held = lease->document())
      outcome->result.store(job(*held));
    lease.reset();
    // Stored last, so a waiter that sees finished also sees the result.
    outcome->finished.store(true);
  });
  while (!outcome->finished.load() && clock.elapsed() < boundMs) {
    QEventLoop slice;
    QTimer::singleShot(kEventSliceMs, &slice, &QEventLoop::quit);
    slice.exec();
  }
  *ms = clock.elapsed();
  *timedOut = !outcome->finished.load();
  return *timedOut ? -1 : outcome->result.load();
}

}  // namespace SelfTest
