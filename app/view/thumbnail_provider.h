#pragma once
// The image provider "thumb": page thumbnails of open documents, rendered on
// a small pool of low-priority threads of its own so they never compete with
// the visible pages. Address: docId/page/revision, then "/dark" for dark
// pages; the revision only makes a changed document's addresses new.
// Requests render in the order asked, which puts a view's visible cells
// before its cache buffer's; a request given up (its cell scrolled out of the
// buffer) is neither waited for nor rendered, so a fling through a long
// document renders only the cells it stops at.

#include <QImage>
#include <QObject>
#include <QQuickAsyncImageProvider>
#include <QQuickImageResponse>
#include <QRunnable>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <memory>

class ThumbnailProvider : public QQuickAsyncImageProvider {
public:
  // Two to six threads by the machine's cores unless threads is given.
  explicit ThumbnailProvider(int threads = 0);
  ~ThumbnailProvider() override;

  QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

private:
  QThreadPool m_pool;
};

class ThumbResponse : public QQuickImageResponse {
  Q_OBJECT

public:
  QQuickTextureFactory* textureFactory() const override;
  void deliver(const QImage& image);
  // The image is no longer shown (it scrolled out of view): a request not
  // yet rendered finishes without rendering.
  void cancel() override;

  QImage image;
  // Shared with the worker, which may outlive the response.
  const std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
};

class ThumbRunnable : public QObject, public QRunnable {
  Q_OBJECT

public:
  ThumbRunnable(const QString& id, const QSize& requestedSize, std::shared_ptr<std::atomic<bool>> cancelled);
  ~ThumbRunnable() override;
  void run() override;

  // The image for an id and requested size (empty or negative sides take
  // defaults); null when the id, document or page is not usable, or when
  // cancelled is set before the render starts.
  static QImage renderThumbnail(const QString& id, const QSize& requestedSize,
                                const std::atomic<bool>* cancelled = nullptr);

  const QString id;
  const QSize requestedSize;

signals:
  void done(const QImage& image);

private:
  const std::shared_ptr<std::atomic<bool>> m_cancelled;
  // The runnable passes from the GUI thread to the pool and back (to be
  // deleted) through Qt's locks, which ThreadSanitizer cannot see (Qt is
  // not built with it): each side stores this last and loads it first.
  std::atomic<bool> m_handOff{false};
};
