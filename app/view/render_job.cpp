/*
 * Carries one render on a pool thread, from beginJob through document->render to finishJob, which
 * deletes the job.
 */
#include "render_job.h"

#include "editor/editor_document.h"
#include "render_queue.h"

RenderJob::RenderJob(RenderQueue* queue_, EditorDocument* document_, const TileKey& key_, double scale_,
                     const QRect& pixelRect_, int priority_, const QObject* view_)
    : queue(queue_), document(document_), key(key_), scale(scale_), pixelRect(pixelRect_), priority(priority_),
      view(view_) {
  // The queue deletes its jobs: a cancelled one may still be pending.
  setAutoDelete(false);
}

void RenderJob::run() {
  queue->beginJob(this);
  QImage image;
  if (!isCancelled())
    image = document->render(key.page, scale, pixelRect, key.dark, cancelRecord);
  // Reached even when cancelled: the null image still takes the job out of m_pending. Nothing may
  // touch this job afterwards.
  queue->finishJob(this, image);
}
