/*
 * Draws page 0 of a document into an image and runs such renders on a thread pool, each result
 * coming back through a future to the owner's thread. The worker's closure holds the stop record
 * strongly, the list and the timer weakly, so a finished render leaves nothing to stop. start has
 * to run on the owner's thread, as it creates a child of the owner.
 */
#include "first_page_thumbnail.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QRect>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>

#include "document/pdf_document.h"

namespace {

// A page hundreds of times taller than wide would otherwise make a picture
// of gigabytes; the card shows only its top anyway.
constexpr int kMaxHeight = 4 * kCardThumbnailWidth;

}  // namespace

QImage renderFirstPageThumbnail(const PdfDocument& document, int32_t* cancel) {
  if (document.pageCount() <= 0)
    return {};
  const QSizeF size = document.pageSize(0);
  // A width below 1 divides as 1. A 600 by 800 page gets scale 0.6 and a picture of 360 by 480.
  const double scale = kCardThumbnailWidth / std::max(size.width(), 1.0);
  const int width = std::max(int(std::lround(size.width() * scale)), 1);
  const int height = std::clamp(int(std::lround(size.height() * scale)), 1, kMaxHeight);
  return document.render(0, scale, QRect(0, 0, width, height), false, cancel);
}

QImage renderFileThumbnail(const QString& path, int32_t* cancel, bool* refused) {
  PdfDocument document;
  const int result = document.open(path, QString());
  if (refused)
    *refused = result == PdfDocument::OpenFailed;
  if (result != PdfDocument::Opened)
    return {};
  return renderFirstPageThumbnail(document, cancel);
}

struct ThumbnailRenders::Stop {
  int32_t record[5] = {0, 0, 0, 0, 0};
  void request() { std::atomic_ref<int32_t>(record[0]).store(1); }
};

ThumbnailRenders::ThumbnailRenders(QObject* owner) : m_owner(owner) {}

ThumbnailRenders::~ThumbnailRenders() { stopAll(); }

void ThumbnailRenders::stopAll() {
  for (const std::weak_ptr<Stop>& running : std::as_const(m_running))
    if (const std::shared_ptr<Stop> stop = running.lock())
      stop->request();
}

void ThumbnailRenders::start(QThreadPool* pool, std::function<QImage(int32_t*)> render,
                             std::function<void(const QImage&)> done) {
  m_running.removeIf([](const std::weak_ptr<Stop>& running) { return running.expired(); });
  auto stop = std::make_shared<Stop>();
  m_running.append(stop);

  // The watcher belongs to the owner: once the owner is gone nothing is
  // delivered, and a render the pool drops unrun still finishes its future.
  auto promise = std::make_shared<QPromise<QImage>>();
  auto* watcher = new QFutureWatcher<QImage>(m_owner);
  QObject::connect(watcher, &QFutureWatcherBase::finished, m_owner, [watcher, done = std::move(done)] {
    const QFuture<QImage> future = watcher->future();
    // A render dropped unrun leaves a finished future with no result to read; done then gets a
    // null image.
    done(future.resultCount() > 0 ? future.result() : QImage());
    watcher->deleteLater();
  });
  watcher->setFuture(promise->future());
  promise->start();
  // The time runs from this call, so waiting in the pool's queue counts too. With the watcher as
  // context, the timer's call dies with it.
  QTimer::singleShot(kTimeLimitMs, watcher, [weak = std::weak_ptr<Stop>(stop)] {
    if (const std::shared_ptr<Stop> late = weak.lock())
      late->request();
  });
  pool->start([promise, stop, render = std::move(render)] {
    promise->addResult(render(stop->record));
    promise->finish();
  });
}
