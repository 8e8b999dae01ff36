// Scroll harness (not a test): one page view of 1280 x 800 in a real window
// (run it under Xvfb) over a 500-page document made of three corpus books,
// scrolled at a steady speed for a while, each frame moving the content by
// the frame's own time. Each run is a child process of its own, so its
// resident sizes start clean. Per run: the GUI thread's work per frame, how
// long visible tiles and page images took to arrive, the time until every
// visible tile is sharp after the scroll stops, and resident memory against
// the view's budgets. With "+thumbs", a strip of 1,000 thumbnails (the
// document twice, through the "thumb" image provider) scrolls beside it.
//
// Standard error gets a summary per run and the split of the frame's work:
// events and polish, waiting for the render thread, the sync, and the render
// thread's own render and swap. SCROLL_BENCH_FRAMES=1 lists every frame over
// budget or late.
//
// Usage: scroll_bench [--seconds S] [--speed PX] [--still-ms MS] [--runs 1,4,1+thumbs] [--doc F.pdf]
//   e.g. xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/scroll_bench > scroll.tsv

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMutex>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <malloc.h>
#include <cmath>
#include <cstdio>
#include <memory>

#include "harness_figures.h"
#include "../peak_memory.h"
#include "book_of_500_pages.h"
#include "frame_window.h"
#include "base/engine_setup.h"
#include "thumb_counter.h"
#include "tile_probe.h"
#include "document/document_leases.h"
#include "view/render_queue.h"
#include "view/thumbnail_provider.h"

namespace {

constexpr QSize kWindow(1280, 800);
constexpr double kStripWidth = 200;
constexpr double kFrameBudgetMs = 16;

using harness::percentile;

double residentMiB() { return double(kx_bench::status_kib("VmRSS:")) / 1024.0; }
double peakResidentMiB() { return double(kx_bench::status_kib("VmHWM:")) / 1024.0; }

const char* const kStripQml = R"(
import QtQuick
ListView {
    width: 200
    height: 800
    spacing: 8
    model: thumbIds
    // Every delegate is made (asynchronously), so all requests are kept.
    cacheBuffer: 240000
    delegate: Image {
        required property string modelData
        width: 200
        height: 220
        asynchronous: true
        fillMode: Image.PreserveAspectFit
        sourceSize.width: 160
        source: "image://thumb/" + modelData
        onStatusChanged: if (status === Image.Ready || status === Image.Error) thumbCounter.finished(status === Image.Ready)
    }
}
)";

struct Run {
  double zoom = 1;
  bool thumbs = false;
};

Run parseRun(const QString& text) {
  Run run;
  run.thumbs = text.endsWith(QStringLiteral("+thumbs"));
  run.zoom = text.section(QLatin1Char('+'), 0, 0).toDouble();
  return run;
}

using harness::spin;

int runOne(const QString& path, const Run& run, double seconds, double speed, double stillMs) {
  initEngineOnce();
  RenderQueue* queue = RenderQueue::instance();
  queue->startThreads();
  EditorDocument doc;
  EditorDocument second;
  if (doc.open(path, {}) != PdfDocument::Opened || (run.thumbs && second.open(path, {}) != PdfDocument::Opened)) {
    std::fprintf(stderr, "scroll_bench: cannot open %s\n", qPrintable(path));
    return 1;
  }
  registerDocument(&doc);
  if (run.thumbs)
    registerDocument(&second);
  const double rssOpened = residentMiB();

  FrameWindow window;
  window.resize(kWindow);
  window.setColor(QColor(90, 90, 90));
  QQmlEngine engine;
  engine.setIncubationController(window.incubationController());
  engine.addImageProvider(QStringLiteral("thumb"), new ThumbnailProvider);
  const double viewLeft = run.thumbs ? kStripWidth : 0;
  auto* view = new PdfView(window.contentItem());
  view->setPosition(QPointF(viewLeft, 0));
  view->setSize(QSizeF(kWindow.width() - viewLeft, kWindow.height()));
  view->zoomTo(run.zoom, false);
  view->setDocument(&doc);

  // When the render thread starts and ends synchronising (the GUI thread
  // waits meanwhile), for the split of each frame's work.
  std::atomic<double> syncStartMs{-1};
  std::atomic<double> syncEndMs{-1};
  QObject::connect(
      &window, &QQuickWindow::beforeSynchronizing, &window, [&] { syncStartMs = window.nowMs(); },
      Qt::DirectConnection);
  QObject::connect(
      &window, &QQuickWindow::afterSynchronizing, &window, [&] { syncEndMs = window.nowMs(); },
      Qt::DirectConnection);
  // The threaded loop emits afterAnimating once it has polished.
  double polishedMs = -1;
  QObject::connect(&window, &QQuickWindow::afterAnimating, &window, [&] { polishedMs = window.nowMs(); });
  QList<double> polishing, waiting, inSync;
  // The render thread's own frame: from its render pass to the swap.
  std::atomic<double> renderStartMs{-1};
  QMutex renderMutex;
  QList<double> rendering;
  QObject::connect(
      &window, &QQuickWindow::beforeRendering, &window, [&] { renderStartMs = window.nowMs(); },
      Qt::DirectConnection);
  QObject::connect(
      &window, &QQuickWindow::frameSwapped, &window,
      [&] {
        const double start = renderStartMs.exchange(-1);
        if (start >= 0 && window.recording) {
          QMutexLocker lock(&renderMutex);
          rendering << window.nowMs() - start;
        }
      },
      Qt::DirectConnection);
  bool renderThread = false;
  QObject::connect(
      &window, &QQuickWindow::beforeRendering, &window,
      [&renderThread] { renderThread = QThread::currentThread() != QCoreApplication::instance()->thread(); },
      Qt::DirectConnection);
  window.show();
  if (!spin([&] { return window.isExposed(); }, 10000) || !spin([&] { return view->renderComplete(); }, 60000)) {
    std::fprintf(stderr, "scroll_bench: the first screen never completed\n");
    return 1;
  }
  // The window stays still for a moment (--still-ms) before the scroll
  // starts, so the first screen's late arrivals are not the scroll's; 0
  // starts the scroll the moment the first screen is complete.
  const double shownMs = window.nowMs();
  spin([&] { return window.nowMs() >= shownMs + stillMs; }, int(stillMs) + 1000);
  const double rssFirst = residentMiB();

  // The strip, made when the scroll starts.
  ThumbCounter counter;
  QStringList ids;
  for (const EditorDocument* d : {&doc, &second})
    for (int page = 0; run.thumbs && page < d->pageCount(); ++page)
      ids << QStringLiteral("%1/%2/%3").arg(d->docId()).arg(page).arg(d->pageRevision(page));
  engine.rootContext()->setContextProperty(QStringLiteral("thumbIds"), ids);
  engine.rootContext()->setContextProperty(QStringLiteral("thumbCounter"), &counter);
  std::unique_ptr<QQuickItem> strip;

  TileProbe probe(view);
  QObject::connect(queue, &RenderQueue::tileReady, &window, [&](int docId, int page) {
    if (docId == doc.docId())
      probe.tileReady(page, window.nowMs());
  });
  double startMs = -1;
  double stopMs = -1;
  double thumbsStartMs = -1;
  double thumbsDoneMs = -1;
  const double endY = std::max(view->contentHeight() - view->height(), 0.0);
  window.beforeFrame = [&](double now) {
    if (startMs < 0 || stopMs >= 0)
      return;
    const double elapsed = now - startMs;
    if (elapsed >= seconds * 1000 || speed * elapsed / 1000 >= endY) {
      stopMs = now;
      window.recording = false;
      return;
    }
    view->setContentY(speed * elapsed / 1000);
    if (strip) {
      const double range = strip->property("contentHeight").toDouble() - strip->height();
      strip->setProperty("contentY",
                         strip->property("originY").toDouble() + std::max(range, 0.0) * elapsed / (seconds * 1000));
    }
  };
  window.afterFrame = [&](double now) {
    if (window.recording && !window.frames.isEmpty()) {
      const double start = window.frames.last().startMs;
      const double syncStart = syncStartMs.exchange(-1);
      const double syncEnd = syncEndMs.exchange(-1);
      if (polishedMs >= start && syncStart >= polishedMs && syncEnd >= syncStart) {
        polishing << polishedMs - start;
        waiting << syncStart - polishedMs;
        inSync << syncEnd - syncStart;
      }
    }
    if (startMs >= 0)
      probe.afterFrame(now);
  };

  if (run.thumbs) {
    QQmlComponent component(&engine);
    component.setData(kStripQml, QUrl());
    strip.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!strip) {
      std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
      return 1;
    }
    strip->setParentItem(window.contentItem());
    thumbsStartMs = window.nowMs();
  }
  // A 1 ms timer: its longest silence during the scroll is the longest
  // time the GUI thread was busy in one go, within frames or between them.
  QTimer pulse;
  pulse.setTimerType(Qt::PreciseTimer);
  pulse.setInterval(1);
  double lastPulseMs = -1;
  double longestBusyMs = 0;
  double longestBusyAtMs = 0;
  QObject::connect(&pulse, &QTimer::timeout, [&] {
    const double now = window.nowMs();
    if (lastPulseMs >= 0 && now - lastPulseMs > longestBusyMs && stopMs < 0) {
      longestBusyMs = now - lastPulseMs;
      longestBusyAtMs = lastPulseMs - startMs;
    }
    lastPulseMs = now;
  });
  pulse.start();
  startMs = window.nowMs();
  window.recording = true;
  view->update();

  const auto checkThumbs = [&] {
    if (run.thumbs && thumbsDoneMs < 0 && counter.done >= ids.size())
      thumbsDoneMs = window.nowMs();
  };
  spin([&] { checkThumbs(); return stopMs >= 0; }, int(seconds * 1000) + 10000);
  const bool settled = spin([&] { checkThumbs(); return view->renderComplete(); }, 30000);
  const double settleMs = settled ? window.nowMs() - stopMs : -1;
  spin([&] { checkThumbs(); return window.nowMs() >= stopMs + 2000; }, 4000);
  const double rss2s = residentMiB();
  const double wantedMiB = double(PdfViewBench::wantedBytes(view)) / (1024.0 * 1024.0);
  const double rssPeak = peakResidentMiB();
  const QString cacheStats = queue->stats() + QStringLiteral("; engine ") + engineCacheStats();
  // What the allocator keeps of freed memory: the resident size once it has
  // given back all it can.
  malloc_trim(0);
  const double rssTrimmed = residentMiB();
  spin([&] { checkThumbs(); return !run.thumbs || thumbsDoneMs >= 0; }, 60000);

  // The figures.
  QList<double> work, gaps;
  for (qsizetype i = 0; i < window.frames.size(); ++i) {
    work << window.frames[i].workMs;
    if (i > 0)
      gaps << window.frames[i].startMs - window.frames[i - 1].startMs;
  }
  if (qEnvironmentVariableIsSet("SCROLL_BENCH_FRAMES")) {  // every frame over budget or late, to stderr
    std::fprintf(stderr, "GUI thread busy for %.0f ms at %.0f ms\n", longestBusyMs, longestBusyAtMs);
    for (qsizetype i = 1; i < window.frames.size(); ++i) {
      const FrameWindow::Frame& frame = window.frames[i];
      const double gap = frame.startMs - window.frames[i - 1].startMs;
      if (frame.workMs > kFrameBudgetMs || gap > 2 * kFrameBudgetMs)
        std::fprintf(stderr, "frame %lld at %.0f ms: work %.1f ms, %.1f ms after the one before\n", qint64(i),
                     frame.startMs - startMs, frame.workMs, gap);
    }
  }
  const int over = harness::countOver(work, kFrameBudgetMs);
  const double scrolledMs = stopMs - startMs;
  std::fprintf(stderr,
               "zoom %.0f%%: GUI work split (p50/p99/max ms): events and polish %.1f/%.1f/%.1f, waiting for the "
               "render thread %.1f/%.1f/%.1f, sync %.1f/%.1f/%.1f; the render thread's render and swap "
               "%.1f/%.1f/%.1f; 2 s after stopping: %s; resident after "
               "malloc_trim %.0f MiB\n",
               run.zoom * 100, percentile(polishing, 0.5), percentile(polishing, 0.99), harness::maximum(polishing),
               percentile(waiting, 0.5), percentile(waiting, 0.99), harness::maximum(waiting), percentile(inSync, 0.5),
               percentile(inSync, 0.99), harness::maximum(inSync), percentile(rendering, 0.5),
               percentile(rendering, 0.99), harness::maximum(rendering), qPrintable(cacheStats), rssTrimmed);
  const TileProbe::Figures tiles = probe.figures(false);
  const TileProbe::Figures previews = probe.figures(true);
  const double tileBudgetMiB = RenderQueue::cacheBudgetKiBFor(physicalMemoryBytes()) / 1024.0;
  const double engineBudgetMiB = double(engineCacheBudgetFor(physicalMemoryBytes())) / (1024.0 * 1024.0);
  const double budgetLimit = rssFirst + tileBudgetMiB + engineBudgetMiB + 64;
  const double wantedLimit = rssFirst + wantedMiB + 88;

  std::printf("%.0f%%%s\t%s\t%lld\t%.0f\t%.2f\t%.2f\t%.2f\t%d\t%.1f\t%.1f\t"
              "%lld\t%.0f\t%.0f\t%.0f\t%d\t%lld\t%.0f\t%.0f\t%.0f\t%d\t%d\t%.0f\t"
              "%.0f\t%.0f\t%.0f\t%.0f\t%.0f\t%.0f\t%.0f\t%.0f\t%d\t%.0f\n",
              run.zoom * 100, run.thumbs ? "+thumbs" : "", renderThread ? "threaded" : "basic", qint64(work.size()),
              scrolledMs > 0 ? 1000.0 * double(work.size()) / scrolledMs : 0.0, percentile(work, 0.5),
              percentile(work, 0.99), harness::maximum(work), over, percentile(gaps, 0.99), harness::maximum(gaps),
              qint64(tiles.askedToReady.size()), percentile(tiles.askedToReady, 0.5),
              percentile(tiles.askedToReady, 0.95), percentile(tiles.visibleToReady, 0.95), tiles.neverArrived,
              qint64(previews.askedToReady.size()), percentile(previews.askedToReady, 0.5),
              percentile(previews.askedToReady, 0.95), percentile(previews.visibleToReady, 0.95), previews.neverArrived,
              probe.dropped(), settleMs, rssOpened, rssFirst, rssPeak, rss2s, wantedMiB,
              tileBudgetMiB + engineBudgetMiB, budgetLimit, wantedLimit, run.thumbs ? counter.done - counter.failed : 0,
              run.thumbs && thumbsDoneMs >= 0 ? thumbsDoneMs - thumbsStartMs : -1);
  std::fflush(stdout);
  std::fprintf(stderr,
               "zoom %.0f%%%s: %lld frames in %.1f s, GUI work p99 %.1f ms, %d over %.0f ms; tiles p95 %.0f ms, "
               "pages p95 %.0f ms, sharp %.0f ms after stopping; peak %.0f MiB %s %.0f, 2 s after %.0f MiB %s %.0f%s\n",
               run.zoom * 100, run.thumbs ? " with thumbnails" : "", qint64(work.size()), scrolledMs / 1000,
               percentile(work, 0.99), over, kFrameBudgetMs, percentile(tiles.askedToReady, 0.95),
               percentile(previews.askedToReady, 0.95), settleMs, rssPeak, rssPeak <= budgetLimit ? "<=" : "OVER",
               budgetLimit, rss2s, rss2s <= wantedLimit ? "<=" : "OVER", wantedLimit,
               run.thumbs ? qPrintable(QStringLiteral("; %1 of %2 thumbnails in %3 ms")
                                           .arg(counter.done - counter.failed)
                                           .arg(ids.size())
                                           .arg(thumbsDoneMs >= 0 ? thumbsDoneMs - thumbsStartMs : -1, 0, 'f', 0))
                          : "");

  strip.reset();
  delete view;
  queue->forgetDocument(doc.docId());
  removeDocumentAndWait(doc.docId());
  if (run.thumbs)
    removeDocumentAndWait(second.docId());
  return 0;
}

const char* const kHeader =
    "run\trender_loop\tframes\tfps\twork_p50_ms\twork_p99_ms\twork_max_ms\tframes_over_16ms\tgap_p99_ms\tgap_max_ms\t"
    "tiles\ttile_p50_ms\ttile_p95_ms\ttile_shown_wait_p95_ms\ttiles_never\tpages\tpage_p50_ms\tpage_p95_ms\t"
    "page_shown_wait_p95_ms\tpages_never\tdropped\tsharp_after_stop_ms\trss_opened_mib\trss_first_screen_mib\t"
    "rss_peak_mib\trss_2s_mib\twanted_mib\tbudgets_mib\tlimit_budgets_mib\tlimit_wanted_mib\tthumbs\tthumbs_ms\n";

}  // namespace

int main(int argc, char* argv[]) {
  QStringList args;
  for (int i = 0; i < argc; ++i)
    args << QString::fromLocal8Bit(argv[i]);
  const auto option = [&](const char* name, const QString& fallback) {
    const qsizetype at = args.indexOf(QString::fromLatin1(name));
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
  };
  const double seconds = option("--seconds", QStringLiteral("10")).toDouble();
  const double speed = option("--speed", QStringLiteral("3000")).toDouble();
  const double stillMs = option("--still-ms", QStringLiteral("1000")).toDouble();
  const QString one = option("--run", QString());

  if (!one.isEmpty()) {
    // As the program does: no vsync wait, a real window on X.
    if (!qEnvironmentVariableIsSet("KESTREL_VSYNC") && !qEnvironmentVariableIsSet("QSG_NO_VSYNC"))
      qputenv("QSG_NO_VSYNC", "1");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    return runOne(option("--doc", QString()), parseRun(one), seconds, speed, stillMs);
  }

  QCoreApplication app(argc, argv);
  QTemporaryDir folder;
  QString path = option("--doc", QString());
  if (path.isEmpty())
    path = makeBookOf500Pages(folder.path());
  if (path.isEmpty()) {
    std::fprintf(stderr, "scroll_bench: cannot make the 500-page document (is qpdf installed?)\n");
    return 1;
  }
  std::fprintf(stderr, "document %s; %.0f px/s for %.0f s in %dx%d\n", qPrintable(path), speed, seconds,
               kWindow.width(), kWindow.height());
  std::printf("%s", kHeader);
  std::fflush(stdout);
  int failures = 0;
  for (const QString& run : option("--runs", QStringLiteral("1,4,1+thumbs")).split(QLatin1Char(','))) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--run"), run, QStringLiteral("--doc"), path, QStringLiteral("--seconds"),
                 QString::number(seconds), QStringLiteral("--speed"), QString::number(speed),
                 QStringLiteral("--still-ms"), QString::number(stillMs)});
    if (!child.waitForFinished(300000) || child.exitCode() != 0) {
      std::fprintf(stderr, "scroll_bench: run %s failed\n", qPrintable(run));
      ++failures;
    }
  }
  return failures ? 1 : 0;
}
