#pragma once
// One image for the render queue, rendered on the queue's pool.

#include "tile_key.h"

#include <QRect>
#include <QRunnable>
#include <atomic>
#include <cstdint>

class EditorDocument;
class QObject;
class RenderQueue;

class RenderJob : public QRunnable {
public:
  RenderJob(RenderQueue* queue, EditorDocument* document, const TileKey& key, double scale, const QRect& pixelRect,
            int priority, const QObject* view);

  void run() override;

  // Asks a running render to stop soon; readable from any thread.
  void cancel() { std::atomic_ref<int32_t>(cancelRecord[0]).store(1); }
  bool isCancelled() const { return std::atomic_ref<int32_t>(const_cast<int32_t&>(cancelRecord[0])).load() != 0; }

  RenderQueue* const queue;
  EditorDocument* const document;
  const TileKey key;
  const double scale;
  const QRect pixelRect;
  int priority;
  const QObject* view;
  // The engine's cancel record: [0] stop, [1] bands done, [2] bands in all,
  // [4] set to 1 when the render stopped.
  int32_t cancelRecord[5] = {0, 0, 0, 0, 0};
  // Under the queue's mutex: the job left the pool's queue, and a request
  // came again for the key after it was cancelled.
  bool started = false;
  bool wantedAgain = false;
};
