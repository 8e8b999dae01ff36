#include "thumbnail_provider.h"

#include "base/lower_thread_priority.h"
#include "document/document_leases.h"
#include "editor/editor_document.h"
#include "render_queue.h"

#include <QQuickTextureFactory>
#include <QThread>
#include <algorithm>

namespace {

constexpr int kDefaultWidth = 200;
// The visible pages of the same document go first, for at most 200 ms.
constexpr int kBusyWaits = 50;
constexpr int kBusyWaitMs = 4;

}  // namespace

ThumbnailProvider::ThumbnailProvider(int threads) {
  m_pool.setMaxThreadCount(threads > 0 ? threads : std::max(std::min(QThread::idealThreadCount() / 4, 6), 2));
  m_pool.setThreadPriority(QThread::LowPriority);
}

ThumbnailProvider::~ThumbnailProvider() = default;

QQuickImageResponse* ThumbnailProvider::requestImageResponse(const QString& id, const QSize& requestedSize) {
  auto* response = new ThumbResponse;
  auto* runnable = new ThumbRunnable(id, requestedSize, response->cancelled);
  QObject::connect(runnable, &ThumbRunnable::done, response, &ThumbResponse::deliver, Qt::QueuedConnection);
  // In the order asked: a grid or list asks for the cells in view before
  // those of its cache buffer, and the cells a scroll passes are given up.
  m_pool.start(runnable);
  return response;
}

QQuickTextureFactory* ThumbResponse::textureFactory() const { return QQuickTextureFactory::textureFactoryForImage(image); }

void ThumbResponse::deliver(const QImage& delivered) {
  image = delivered;
  emit finished();
}

void ThumbResponse::cancel() { cancelled->store(true); }

ThumbRunnable::ThumbRunnable(const QString& id_, const QSize& requestedSize_,
                             std::shared_ptr<std::atomic<bool>> cancelled)
    : id(id_), requestedSize(requestedSize_), m_cancelled(std::move(cancelled)) {
  // Deleted on its own (the GUI) thread, not the pool's: deleting a QObject
  // elsewhere races with the response dropping its connection to it.
  setAutoDelete(false);
  m_handOff.store(true, std::memory_order_release);
}

ThumbRunnable::~ThumbRunnable() { (void)m_handOff.load(std::memory_order_acquire); }

void ThumbRunnable::run() {
  (void)m_handOff.load(std::memory_order_acquire);
  lowerCurrentThreadPriorityOnce();
  // A response the view gave up still has to finish, but need not render.
  emit done(renderThumbnail(id, requestedSize, m_cancelled.get()));
  m_handOff.store(false, std::memory_order_release);
  deleteLater();
}

QImage ThumbRunnable::renderThumbnail(const QString& id, const QSize& requestedSize,
                                     const std::atomic<bool>* cancelled) {
  const auto givenUp = [cancelled] { return cancelled && cancelled->load(); };
  if (givenUp())
    return {};
  const QStringList parts = id.split(QLatin1Char('/'));
  if (parts.size() < 2)
    return {};
  const int docId = parts[0].toInt();
  const int page = parts[1].toInt();
  const bool dark = parts.size() >= 4 && parts[3] == QLatin1String("dark");
  for (int wait = 0; wait < kBusyWaits && !givenUp() && RenderQueue::instance()->documentBusy(docId); ++wait)
    QThread::msleep(kBusyWaitMs);
  if (givenUp())
    return {};

  PdfDocument* document = acquireDocument(docId);
  if (!document)
    return {};
  QImage image;
  if (page >= 0 && page < document->pageCount()) {
    const QSizeF size = document->pageSize(page);
    const double width = requestedSize.width() > 0 ? requestedSize.width() : kDefaultWidth;
    double scale = width / std::max(size.width(), 1.0);
    if (requestedSize.height() > 0)
      scale = std::min(scale, requestedSize.height() / std::max(size.height(), 1.0));
    image = document->renderPage(page, scale, dark);
  }
  releaseDocument(docId);
  return image;
}
