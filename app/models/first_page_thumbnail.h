#pragma once
// The first-page pictures of the recent files' cards: page 0 drawn 360
// pixels wide, off the GUI thread, each render bounded by the engine's
// cancel record, which a time limit or the owner's end sets, so a hostile
// file can neither hold a worker nor keep the program from quitting.

#include <QImage>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class PdfDocument;
class QObject;
class QThreadPool;

constexpr int kCardThumbnailWidth = 360;

// Page 0 of an open document, 360 pixels wide (a page far taller than wide
// is cut down to 4 widths high rather than drawn tall); null when the
// document has no pages or the render fails or is cancelled.
QImage renderFirstPageThumbnail(const PdfDocument& document, int32_t* cancel);
// The same for a file that is not open, opened on the calling thread with
// no password; null when it needs one or does not open, and *refused (when
// given) says whether it did not open for a reason other than a password.
QImage renderFileThumbnail(const QString& path, int32_t* cancel, bool* refused = nullptr);

// The renders one owner started: each runs on the given pool, is asked to
// stop after the time limit or when the owner goes, and hands its image to
// `done` on the owner's thread, never after the owner is gone.
class ThumbnailRenders {
public:
  static constexpr int kTimeLimitMs = 10000;

  explicit ThumbnailRenders(QObject* owner);
  // Asks every render still running to stop.
  ~ThumbnailRenders();
  Q_DISABLE_COPY_MOVE(ThumbnailRenders)

  void stopAll();

  void start(QThreadPool* pool, std::function<QImage(int32_t* cancel)> render,
             std::function<void(const QImage&)> done);

private:
  struct Stop;
  QObject* const m_owner;
  QList<std::weak_ptr<Stop>> m_running;
};
