// Render queue harness (not a test): for the first page of corpus files,
// open, a preview page image, then every 512-pixel tile of the page at fit
// width in a 1280-pixel-wide view, all through the process-wide queue. TSV
// rows per file (open, preview and complete in ms after the open's start),
// then the median and 95th percentile of each column. Also the time of
// 1,000 thumbnails on the thumbnail path with the queue idle.
//
// Usage: render_queue_bench [--files N] [--thumbnails N]
//   e.g. build/release/bench/app/render_queue_bench --files 40

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "harness_figures.h"
#include "editor/editor_document.h"
#include "document/document_leases.h"
#include "view/render_queue.h"
#include "view/thumbnail_provider.h"

namespace {

constexpr int kTile = 512;
constexpr double kViewWidth = 1280 - 20;  // less a scroll bar and margins
constexpr double kPreviewScale = 0.25;

using harness::percentile;

QStringList corpusFiles(int count) {
  QFile manifest(QStringLiteral(KESTREL_SHARED_DIR "/corpus/MANIFEST.tsv"));
  QStringList files;
  if (!manifest.open(QIODevice::ReadOnly))
    return files;
  manifest.readLine();
  while (!manifest.atEnd() && files.size() < count) {
    const QList<QByteArray> fields = manifest.readLine().split('\t');
    if (fields.size() > 4 && fields[3] == "no" && fields[2] != "error")
      files << QStringLiteral(KESTREL_SHARED_DIR "/corpus/") + QString::fromUtf8(fields[0]);
  }
  return files;
}

// Waits until every key has arrived (or 10 s passed); false on time-out.
bool waitFor(RenderQueue* queue, const QList<TileKey>& keys) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 10000) {
    if (std::all_of(keys.begin(), keys.end(), [queue](const TileKey& key) { return !queue->find(key).isNull(); }))
      return true;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  return false;
}

TileKey keyFor(const EditorDocument& doc, double scale, int tileX, int tileY) {
  return TileKey{doc.docId(), 0, doc.pageRevision(0), TileKey::zoomKeyFor(scale), tileX, tileY, false};
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  const auto option = [&](const char* name, int fallback) {
    const qsizetype at = args.indexOf(QString::fromLatin1(name));
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
  };
  RenderQueue* queue = RenderQueue::instance();
  queue->startThreads();
  QList<double> opens, previews, completes;
  std::printf("file\topen_ms\tpreview_ms\tcomplete_ms\ttiles\n");
  for (const QString& path : corpusFiles(option("--files", 40))) {
    QElapsedTimer clock;
    clock.start();
    EditorDocument doc;
    if (doc.open(path, {}) != PdfDocument::Opened || doc.pageCount() < 1)
      continue;
    const double openMs = double(clock.nsecsElapsed()) / 1e6;
    const QSizeF size = doc.pageSize(0);
    const TileKey preview = keyFor(doc, kPreviewScale, -1, -1);
    queue->request(&doc, preview, kPreviewScale,
                   QRect(0, 0, int(size.width() * kPreviewScale + 0.5), int(size.height() * kPreviewScale + 0.5)),
                   RenderQueue::VisiblePagePriority, &doc);
    const double scale = kViewWidth / size.width();
    const int width = int(size.width() * scale + 0.5);
    const int height = int(size.height() * scale + 0.5);
    QList<TileKey> tiles;
    for (int y = 0; y * kTile < height; ++y)
      for (int x = 0; x * kTile < width; ++x) {
        tiles << keyFor(doc, scale, x, y);
        const QRect rect = QRect(x * kTile, y * kTile, kTile, kTile).intersected(QRect(0, 0, width, height));
        queue->request(&doc, tiles.last(), scale, rect, RenderQueue::VisibleTilePriority, &doc);
      }
    const bool previewOk = waitFor(queue, {preview});
    const double previewMs = double(clock.nsecsElapsed()) / 1e6;
    const bool tilesOk = waitFor(queue, tiles);
    const double completeMs = double(clock.nsecsElapsed()) / 1e6;
    queue->forgetDocument(doc.docId());
    if (!previewOk || !tilesOk)
      continue;
    opens << openMs;
    previews << previewMs;
    completes << completeMs;
    std::printf("%s\t%.1f\t%.1f\t%.1f\t%lld\n", qPrintable(path.section('/', -2)), openMs, previewMs, completeMs,
                qint64(tiles.size()));
  }
  std::printf("median\t%.1f\t%.1f\t%.1f\n", percentile(opens, 0.5), percentile(previews, 0.5),
              percentile(completes, 0.5));
  std::printf("p95\t%.1f\t%.1f\t%.1f\n", percentile(opens, 0.95), percentile(previews, 0.95),
              percentile(completes, 0.95));

  // Thumbnails at the side panel's size, the queue idle.
  const int thumbnails = option("--thumbnails", 1000);
  EditorDocument doc;
  if (doc.open(QStringLiteral(KESTREL_SHARED_DIR "/corpus/pdfjs/freeculture.pdf"), {}) != PdfDocument::Opened)
    return 0;
  registerDocument(&doc);
  QThreadPool pool;
  pool.setMaxThreadCount(std::max(std::min(QThread::idealThreadCount() / 4, 6), 2));
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < thumbnails; ++i) {
    const QString id = QStringLiteral("%1/%2/1").arg(doc.docId()).arg(i % doc.pageCount());
    pool.start([id] { ThumbRunnable::renderThumbnail(id, QSize(160, 0)); });
  }
  pool.waitForDone();
  std::printf("thumbnails\t%d\t%.1f ms\t(%d pages, %d threads)\n", thumbnails, double(clock.nsecsElapsed()) / 1e6,
              doc.pageCount(), pool.maxThreadCount());
  removeDocumentAndWait(doc.docId());
  return 0;
}
