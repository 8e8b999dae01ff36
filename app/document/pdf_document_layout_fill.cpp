// The page boxes an open left provisional, read on a pool thread so that
// opening a long document never waits for every page dictionary to be
// parsed. Parsing them there also keeps the short-lived page records out of
// the GUI thread's heap, which kept about 1 MiB of pages it could not give
// back after every document was closed.

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

#include "pdf_document.h"

// The engine lets any number of threads use a document at once but must not
// close it under a call: the worker holds `running` while it reads, and
// stopping takes it after raising `stop`, so it waits for one page at most.
struct PdfDocument::PageBoxFill {
  QMutex running;
  std::atomic<bool> stop{false};
};

namespace {

bool sameBox(const KxRect& a, const KxRect& b) { return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1; }

}  // namespace

void PdfDocument::startPageBoxFill(int first, int count, quint64 generation) {
  auto fill = std::make_shared<PageBoxFill>();
  m_pageBoxFill = fill;
  KxDocument* document = m_handle.get();
  auto read = [this, fill, document, first, count, generation] {
    QMutexLocker running(&fill->running);
    QList<KxRect> boxes;
    boxes.reserve(count);
    for (int page = first; page < first + count; ++page) {
      // Stopped before it began or while reading: this object may be gone.
      if (fill->stop.load())
        return;
      boxes.append(enginePageBox(document, page));
    }
    // Posted while stopPageBoxFill would still wait for us, so the object is
    // alive; an object deleted before the call arrives drops it.
    QMetaObject::invokeMethod(
        this, [this, first, boxes = std::move(boxes), generation] { adoptFilledBoxes(first, boxes, generation); },
        Qt::QueuedConnection);
  };
  // Started from the event loop, after the open has returned: waking a pool
  // thread from inside the open stalled it by 2-20 ms in half the runs on a
  // busy machine. A fill stopped before it starts returns at once.
  QMetaObject::invokeMethod(
      this, [read = std::move(read)] { QThreadPool::globalInstance()->start(read); }, Qt::QueuedConnection);
}

void PdfDocument::stopPageBoxFill() {
  // Kept until the worker has let go of it.
  const std::shared_ptr<PageBoxFill> fill = std::exchange(m_pageBoxFill, {});
  if (!fill)
    return;
  fill->stop = true;
  QMutexLocker finished(&fill->running);
}

void PdfDocument::adoptFilledBoxes(int first, const QList<KxRect>& boxes, quint64 generation) {
  bool changed = false;
  {
    QWriteLocker lock(&m_layoutLock);
    // A later layout (an edit, a reload, a close) replaced the one filled.
    if (generation != m_layoutGeneration)
      return;
    for (qsizetype i = 0; i < boxes.size(); ++i) {
      const qsizetype page = first + i;
      if (sameBox(m_pageBoxes[page], boxes[i]))
        continue;
      m_pageBoxes[page] = boxes[i];
      // Pixels made with the provisional box are wrong for the real one.
      m_pageRevisions[page] = takePageStamps(1);
      changed = true;
    }
    m_layoutComplete = true;
  }
  if (changed)
    emit layoutChanged();
}
