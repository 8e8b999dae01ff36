// Page organiser harness (not a test): the real main window at 1380 x 900
// under X in "pages" mode on a 1,000-page document (a text-heavy corpus
// paper's pages over and over, joined by qpdf into a temporary folder).
//
// - "scroll": the grid moved at a steady speed from its top to its bottom,
//   its contentY set every 8 ms: the intervals between swaps and the GUI
//   thread's part of each frame against 16.7 ms, the thumbnails asked for,
//   rendered and given up meanwhile, and the time after the stop until every
//   cell that exists shows its thumbnail.
// - "jump": at rest, the grid put at a far page (positionViewAtIndex): the
//   time until every visible cell's thumbnail is shown, beside the cells the
//   cache buffer keeps outside the view, and how many of those were shown
//   before the last visible one.
// - "edit": one page in view turned by 90 degrees through the document: the
//   thumbnails that one edit asks for and renders, the time until the turned
//   page, the visible cells and every cell show theirs; the same thumbnails
//   rendered one by one on this thread, and `mutool draw -w 280 -h 360` of
//   the same pages of the same document turned by qpdf.
//
// The "thumb" image provider is the program's own, wrapped to log each
// request: when it was asked for, when it finished and whether a picture
// came (a request given up as its cell left the cache buffer finishes
// without one).
//
// Prints three TSV tables (a header line each, a blank line between) to
// standard output and a summary to standard error.
//
// Usage: page_organizer_bench [--runs N] [--seconds S] [--source F.pdf] [--pages 1000]
//   e.g. xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/page_organizer_bench

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMutex>
#include <QProcess>
#include <QQmlEngineExtensionPlugin>
#include <QQuickAsyncImageProvider>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "document_window.h"
#include "frame_window.h"
#include "harness_figures.h"
#include "swap_timer.h"
#include "event_timing.h"
#include "thumb_counter.h"
#include "editor/editor_document.h"
#include "view/render_queue.h"
#include "view/thumbnail_provider.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

harness::TimedEventsApplication<QGuiApplication>* timedApp = nullptr;

constexpr double kFrameBudgetMs = 16.7;
constexpr QSize kWindow(1380, 900);
// The size each cell asks its thumbnail at.
constexpr QSize kCellThumb(280, 360);
// How long the thumbnails may take to settle before a phase gives up.
constexpr int kSettleTimeoutMs = 60000;

QString corpusFile(const char* path) { return QStringLiteral(KESTREL_SHARED_DIR "/corpus/") + QString::fromUtf8(path); }

int pageCountOf(const QString& file) {
  QProcess qpdf;
  qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), file});
  qpdf.waitForFinished();
  return qpdf.readAllStandardOutput().trimmed().toInt();
}

// The source's pages repeated until there are `pages`; empty on failure.
QString makeRepeatedFile(const QString& folder, const QString& source, int pages) {
  const int each = pageCountOf(source);
  if (each <= 0)
    return {};
  QStringList args{QStringLiteral("--empty"), QStringLiteral("--pages")};
  for (int taken = 0; taken < pages; taken += each)
    args << source << QStringLiteral("1-%1").arg(std::min(each, pages - taken));
  const QString out = folder + QStringLiteral("/organiser-%1.pdf").arg(pages);
  args << QStringLiteral("--") << out;
  // qpdf exits with 3 for warnings (damaged inputs it repaired).
  return QProcess::execute(QStringLiteral("qpdf"), args) % 3 == 0 ? out : QString();
}

// The "thumb" provider with a log of its requests, read on the GUI thread
// while the pixmap reader's thread adds to it.
class LoggedThumbs : public QQuickAsyncImageProvider {
public:
  struct Request {
    QString id;
    QSize size;
    double askedMs = -1;
    double doneMs = -1;
    bool rendered = false;
  };
  struct Log {
    QElapsedTimer clock;
    QMutex lock;
    QList<Request> requests;
    ThumbCounter finishes;

    double nowMs() const { return double(clock.nsecsElapsed()) / 1e6; }
    void finish(qsizetype at, bool rendered) {
      QMutexLocker locked(&lock);
      if (requests[at].doneMs >= 0)
        return;
      requests[at].doneMs = nowMs();
      requests[at].rendered = rendered;
      finishes.finished(rendered);
    }
  };

  LoggedThumbs() : log(std::make_shared<Log>()) { log->clock.start(); }

  QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override {
    QQuickImageResponse* response = m_inner.requestImageResponse(id, requestedSize);
    qsizetype at = 0;
    {
      QMutexLocker locked(&log->lock);
      at = log->requests.size();
      log->requests.append({id, requestedSize, log->nowMs()});
    }
    // The log is shared, as a response may outlive the provider.
    const std::shared_ptr<Log> shared = log;
    QObject::connect(response, &QQuickImageResponse::finished, response, [shared, at, response] {
      shared->finish(at, !static_cast<ThumbResponse*>(response)->image.isNull());
    }, Qt::DirectConnection);
    // A response dropped unfinished was given up.
    QObject::connect(response, &QObject::destroyed, [shared, at] { shared->finish(at, false); });
    return response;
  }

  QList<Request> since(qsizetype from) const {
    QMutexLocker locked(&log->lock);
    return log->requests.mid(from);
  }
  qsizetype count() const {
    QMutexLocker locked(&log->lock);
    return log->requests.size();
  }
  bool quiet() const {
    QMutexLocker locked(&log->lock);
    return log->finishes.done == log->requests.size();
  }

  const std::shared_ptr<Log> log;

private:
  ThumbnailProvider m_inner;
};

struct RequestFigures {
  int asked = 0;
  int rendered = 0;
  int givenUp = 0;
  int other = 0;  // asked at another size than the cells' (another part of the window)
};

RequestFigures countRequests(const QList<LoggedThumbs::Request>& requests) {
  RequestFigures figures;
  for (const LoggedThumbs::Request& request : requests) {
    ++figures.asked;
    figures.rendered += request.rendered ? 1 : 0;
    figures.givenUp += request.doneMs >= 0 && !request.rendered ? 1 : 0;
    figures.other += request.size != kCellThumb ? 1 : 0;
  }
  return figures;
}

QQuickItem* findNamed(QQuickItem* item, const QString& name) {
  if (item->objectName() == name)
    return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = findNamed(child, name))
      return found;
  return nullptr;
}

// The cell's thumbnail: the image whose address is the provider's.
QQuickItem* thumbnailOf(QQuickItem* item) {
  if (item->inherits("QQuickImage") && item->property("source").toUrl().host() == QLatin1String("thumb"))
    return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = thumbnailOf(child))
      return found;
  return nullptr;
}

struct Cell {
  QQuickItem* item = nullptr;
  int index = -1;
  bool visible = false;  // within the grid's viewport, else in its cache buffer
  bool ready = false;
  QString source;
};

constexpr int kImageReady = 1;

// The grid's cells that exist now.
QList<Cell> cellsOf(QQuickItem* grid) {
  QList<Cell> cells;
  auto* content = grid->property("contentItem").value<QQuickItem*>();
  if (!content)
    return cells;
  const double top = grid->property("contentY").toDouble();
  const double bottom = top + grid->height();
  for (QQuickItem* child : content->childItems()) {
    if (child->objectName() != QLatin1String("pageCell") || !child->isVisible())
      continue;
    QQuickItem* image = thumbnailOf(child);
    cells.append({child, child->property("index").toInt(), child->y() + child->height() > top && child->y() < bottom,
                  image && image->property("status").toInt() == kImageReady,
                  image ? image->property("source").toUrl().toString() : QString()});
  }
  return cells;
}

// The cell shows its thumbnail, at the document's `revision` unless that is
// empty ("image://thumb/<docId>/<page>/<revision>").
bool shown(const Cell& cell, const QString& revision) {
  return cell.ready && (revision.isEmpty() || cell.source.section(QLatin1Char('/'), 5, 5) == revision);
}

// Every cell shows its thumbnail and the provider has nothing unfinished.
bool settled(QQuickItem* grid, const LoggedThumbs& thumbs, const QString& revision = {}) {
  if (!thumbs.quiet())
    return false;
  const QList<Cell> cells = cellsOf(grid);
  return !cells.isEmpty() && std::all_of(cells.begin(), cells.end(), [&](const Cell& cell) { return shown(cell, revision); });
}

// Waits until settled for 300 ms in a row (the cache buffer's cells are made
// over several frames); false on time-out.
bool waitSettled(QQuickItem* grid, const LoggedThumbs& thumbs, const QString& revision = {}) {
  QElapsedTimer still;
  bool wasSettled = false;
  return harness::spin([&] {
    const bool now = settled(grid, thumbs, revision);
    if (now && !wasSettled)
      still.start();
    wasSettled = now;
    return now && still.elapsed() >= 300;
  }, kSettleTimeoutMs);
}

struct ScrollRun {
  SwapTimings frames;
  RequestFigures requests;
  qint64 viewRenders = 0;
  double pxPerSecond = 0;
  int rows = 0;
  double settledMs = -1;
  // Looked at every 50 ms: the visible cells without their thumbnail.
  int samples = 0;
  int samplesWithBlank = 0;
  int mostBlank = 0;
};

// Frames whose own work, the GUI thread's part and the render, exceeded the
// budget: a longer interval with less work in it is time the frame waited.
int workOver(const SwapTimings& frames) {
  int over = 0;
  for (qsizetype i = 0; i < std::min(frames.guiWork.size(), frames.render.size()); ++i)
    over += frames.guiWork[i] + frames.render[i] > kFrameBudgetMs ? 1 : 0;
  return over;
}

struct JumpRun {
  int toPage = 0;
  int visible = 0;
  int buffered = 0;
  double visibleReadyMs = -1;   // the last visible cell shown, from the jump
  double bufferedReadyMs = -1;  // the last cell of the cache buffer shown
  int bufferedFirst = 0;        // buffer cells shown before the last visible one
  RequestFigures requests;
};

// Renders the render queue was asked for since `from`: the page view's, which
// is hidden in "pages" mode.
qint64 viewRendersSince(const RenderQueue::Counts& from) { return RenderQueue::instance()->counts().requested - from.requested; }

struct EditRun {
  int page = -1;
  RequestFigures requests;
  qint64 viewRenders = 0;
  double turnedMs = -1;  // the turned page's cell shown anew, from the edit
  double visibleMs = -1;
  double allMs = -1;
  double serialMs = -1;  // the same thumbnails rendered one by one here
  double coldMs = -1;    // and from the turned file freshly opened, as mutool reads it
  double viewBusyMs = -1;  // the last moment the render queue held the document's jobs
  double mutoolMs = -1;
  double mutoolOnePageMs = -1;  // the turned page alone: the tool's start and open
  QList<int> pages;  // 0-based pages rendered
};

// Follows the cells from `startMs` (on the log's clock) until settled: when
// each first showed its thumbnail (at `revision` when given), and whether it
// was in view then.
struct Arrivals {
  QHash<QQuickItem*, double> readyAt;
  QHash<QQuickItem*, bool> inView;
  QHash<QQuickItem*, int> indexOf;
};

Arrivals followArrivals(QQuickItem* grid, LoggedThumbs& thumbs, double startMs, const QString& revision) {
  Arrivals arrivals;
  QElapsedTimer still;
  bool wasSettled = false;
  harness::spin([&] {
    const double now = thumbs.log->nowMs();
    bool all = thumbs.quiet();
    for (const Cell& cell : cellsOf(grid)) {
      const bool current = shown(cell, revision);
      if (!arrivals.inView.contains(cell.item) || !arrivals.readyAt.contains(cell.item))
        arrivals.inView[cell.item] = cell.visible;
      arrivals.indexOf[cell.item] = cell.index;
      if (current && !arrivals.readyAt.contains(cell.item))
        arrivals.readyAt[cell.item] = now - startMs;
      all = all && current;
    }
    if (all && !wasSettled)
      still.start();
    wasSettled = all;
    return all && still.elapsed() >= 300;
  }, kSettleTimeoutMs);
  return arrivals;
}

JumpRun jumpTo(QQuickItem* grid, LoggedThumbs& thumbs, int page) {
  JumpRun run;
  run.toPage = page;
  const qsizetype from = thumbs.count();
  const double start = thumbs.log->nowMs();
  QMetaObject::invokeMethod(grid, "positionViewAtIndex", Q_ARG(int, page), Q_ARG(int, 0));  // GridView.Beginning
  const Arrivals arrivals = followArrivals(grid, thumbs, start, {});
  QList<double> visible, buffered;
  for (auto it = arrivals.readyAt.cbegin(); it != arrivals.readyAt.cend(); ++it)
    (arrivals.inView.value(it.key()) ? visible : buffered).append(it.value());
  run.visible = int(visible.size());
  run.buffered = int(buffered.size());
  run.visibleReadyMs = harness::maximum(visible);
  run.bufferedReadyMs = harness::maximum(buffered);
  run.bufferedFirst = int(std::count_if(buffered.begin(), buffered.end(),
                                        [&](double at) { return at < run.visibleReadyMs; }));
  run.requests = countRequests(thumbs.since(from));
  return run;
}

double timedTool(const QString& program, const QStringList& args) {
  QElapsedTimer timer;
  timer.start();
  return QProcess::execute(program, args) == 0 ? double(timer.nsecsElapsed()) / 1e6 : -1;
}

EditRun turnOnePage(QQuickItem* grid, LoggedThumbs& thumbs, QObject* doc, const QString& file,
                    const QString& folder) {
  EditRun run;
  const QList<Cell> before = cellsOf(grid);
  for (const Cell& cell : before)
    if (cell.visible && (run.page < 0 || cell.index < run.page))
      run.page = cell.index;
  if (run.page < 0)
    return run;
  ++run.page;  // the second cell in view, not the one at the edge
  const qsizetype from = thumbs.count();
  const RenderQueue::Counts queued = RenderQueue::instance()->counts();
  const double start = thumbs.log->nowMs();
  // The thumbnails wait while the render queue works on their document.
  QTimer busyWatch;
  busyWatch.setTimerType(Qt::PreciseTimer);
  const int docId = doc->property("docId").toInt();
  QObject::connect(&busyWatch, &QTimer::timeout, [&] {
    if (RenderQueue::instance()->documentBusy(docId))
      run.viewBusyMs = thumbs.log->nowMs() - start;
  });
  busyWatch.start(1);
  bool turned = false;
  const QList<int> turn{run.page};
  QMetaObject::invokeMethod(doc->property("pages").value<QObject*>(), "rotatePages", Q_RETURN_ARG(bool, turned), Q_ARG(QList<int>, turn), Q_ARG(int, 90));
  if (!turned)
    return run;
  const QString revision = QString::number(doc->property("revision").toInt());
  const Arrivals arrivals = followArrivals(grid, thumbs, start, revision);
  busyWatch.stop();
  QList<double> visible, all;
  for (auto it = arrivals.readyAt.cbegin(); it != arrivals.readyAt.cend(); ++it) {
    all.append(it.value());
    if (arrivals.inView.value(it.key()))
      visible.append(it.value());
    if (arrivals.indexOf.value(it.key()) == run.page)
      run.turnedMs = it.value();
  }
  run.visibleMs = harness::maximum(visible);
  run.allMs = harness::maximum(all);
  const QList<LoggedThumbs::Request> requests = thumbs.since(from);
  run.requests = countRequests(requests);
  run.viewRenders = viewRendersSince(queued);

  // The same thumbnails again, one after the other, then mutool on the same
  // pages of the file turned the same way.
  QStringList ids;
  for (const LoggedThumbs::Request& request : requests) {
    if (request.rendered && request.size == kCellThumb) {
      ids << request.id;
      run.pages << request.id.section(QLatin1Char('/'), 1, 1).toInt();
    }
  }
  run.serialMs = harness::timedMs([&] {
    for (const QString& id : ids)
      (void)ThumbRunnable::renderThumbnail(id, kCellThumb);
  });
  const QString turnedFile = folder + QStringLiteral("/turned.pdf");
  const QStringList rotate{QStringLiteral("--rotate=+90:%1").arg(run.page + 1), file, turnedFile};
  if (QProcess::execute(QStringLiteral("qpdf"), rotate) % 3 == 0 && !run.pages.isEmpty()) {
    run.coldMs = harness::timedMs([&] {
      EditorDocument fresh;
      if (fresh.open(turnedFile, {}) != PdfDocument::Opened)
        return false;
      for (int page : run.pages) {
        const QSizeF size = fresh.pageSize(page);
        const double scale = std::min(kCellThumb.width() / std::max(size.width(), 1.0),
                                      kCellThumb.height() / std::max(size.height(), 1.0));
        if (fresh.renderPage(page, scale, false).isNull())
          return false;
      }
      return true;
    });
    QStringList numbers;
    for (int page : run.pages)
      numbers << QString::number(page + 1);
    const auto mutool = [&](const QString& pages) {
      return timedTool(QStringLiteral("mutool"),
                       {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-w"), QStringLiteral("280"),
                        QStringLiteral("-h"), QStringLiteral("360"), QStringLiteral("-o"),
                        folder + QStringLiteral("/mutool-%d.ppm"), turnedFile, pages});
    };
    run.mutoolMs = mutool(numbers.join(QLatin1Char(',')));
    run.mutoolOnePageMs = mutool(QString::number(run.page + 1));
  }
  return run;
}

struct Run {
  ScrollRun scroll;
  QList<JumpRun> jumps;
  EditRun edit;
  bool ok = false;
};

Run runOnce(const QString& file, const QString& folder, double seconds) {
  Run run;
  ProgramShell shell(QStringLiteral("ko"), nullptr);
  auto* thumbs = new LoggedThumbs;
  shell.engine.removeImageProvider(QStringLiteral("thumb"));
  shell.engine.addImageProvider(QStringLiteral("thumb"), thumbs);
  if (!showDocumentWindow(shell, kWindow, file))
    return run;
  QQuickWindow* window = shell.window();
  QObject* doc = window->property("doc").value<QObject*>();
  QMetaObject::invokeMethod(window, "setMode", Q_ARG(QVariant, QStringLiteral("pages")));
  QQuickItem* grid = nullptr;
  harness::spin([&] { return (grid = findNamed(window->contentItem(), QStringLiteral("pageGrid"))) != nullptr; },
                10000);
  if (!grid || !doc) {
    std::fprintf(stderr, "page_organizer_bench: no page grid in \"pages\" mode\n");
    return run;
  }
  QMetaObject::invokeMethod(grid, "positionViewAtIndex", Q_ARG(int, 0), Q_ARG(int, 0));
  if (!waitSettled(grid, *thumbs)) {
    std::fprintf(stderr, "page_organizer_bench: the first cells' thumbnails never came\n");
    return run;
  }
  harness::spin([] { return false; }, 1000);

  // The scroll, top to bottom at a steady speed.
  const double top = grid->property("originY").toDouble();
  const double end = top + std::max(grid->property("contentHeight").toDouble() - grid->height(), 0.0);
  ScrollRun& scroll = run.scroll;
  scroll.pxPerSecond = (end - top) / seconds;
  scroll.rows = int(grid->property("contentHeight").toDouble() / grid->property("cellHeight").toDouble());
  {
    SwapTimer swaps(window);
    const qsizetype from = thumbs->count();
    const RenderQueue::Counts queued = RenderQueue::instance()->counts();
    QElapsedTimer clock;
    QTimer mover;
    QObject::connect(&mover, &QTimer::timeout, [&] {
      grid->setProperty("contentY", top + std::min(1.0, clock.elapsed() / (seconds * 1000)) * (end - top));
    });
    QTimer looker;
    QObject::connect(&looker, &QTimer::timeout, [&] {
      const QList<Cell> cells = cellsOf(grid);
      const int blank = int(std::count_if(cells.begin(), cells.end(),
                                          [](const Cell& cell) { return cell.visible && !cell.ready; }));
      ++scroll.samples;
      scroll.samplesWithBlank += blank > 0 ? 1 : 0;
      scroll.mostBlank = std::max(scroll.mostBlank, blank);
    });
    swaps.record(&scroll.frames);
    clock.start();
    mover.start(8);
    looker.start(50);
    harness::spin([&] { return grid->property("contentY").toDouble() >= end; }, int(seconds * 1000) + 5000);
    mover.stop();
    looker.stop();
    swaps.record(nullptr);
    timedApp->printLongIntervals(scroll.frames.intervals, scroll.frames.swapAtSteadyMs, kFrameBudgetMs,
                                 QStringLiteral("scroll"));
    scroll.settledMs = harness::timedMs([&] { return waitSettled(grid, *thumbs); });
    if (scroll.settledMs >= 0)
      scroll.settledMs -= 300;  // the stillness waitSettled asks for
    scroll.requests = countRequests(thumbs->since(from));
    scroll.viewRenders = viewRendersSince(queued);
  }

  // Jumps at rest, then the edit where the last jump left the grid.
  const int count = doc->property("pageCount").toInt();
  for (const double share : {0.5, 0.15, 0.85, 0.3, 0.7}) {
    harness::spin([] { return false; }, 500);
    run.jumps.append(jumpTo(grid, *thumbs, int(share * count)));
  }
  harness::spin([] { return false; }, 500);
  run.edit = turnOnePage(grid, *thumbs, doc, file, folder);
  run.ok = true;
  for (int i = shell.controller.count() - 1; i >= 0; --i)
    shell.controller.closeDocument(i, true);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  harness::TimedEventsApplication<QGuiApplication> app(argc, argv);
  timedApp = &app;
  sceneGraphLikeTheProgram();
  const int runs = harness::option("--runs", QStringLiteral("3")).toInt();
  const double seconds = harness::option("--seconds", QStringLiteral("10")).toDouble();
  const int pages = harness::option("--pages", QStringLiteral("1000")).toInt();
  const QString source = harness::option("--source", corpusFile("pdfjs/tracemonkey.pdf"));

  QTemporaryDir folder;
  const QString file = makeRepeatedFile(folder.path(), source, pages);
  if (file.isEmpty()) {
    std::fprintf(stderr, "page_organizer_bench: cannot make the %d-page file (is qpdf installed?)\n", pages);
    return 1;
  }
  std::fprintf(stderr, "document: %d pages of %s repeated\n", pages, qPrintable(source));

  QList<Run> results;
  for (int i = 0; i < runs; ++i) {
    results.append(runOnce(file, folder.path(), seconds));
    if (!results.last().ok)
      return 1;
  }

  std::printf("run\tphase\trows\tpx_per_s\tframes\tinterval_p50_ms\tinterval_p99_ms\tinterval_max_ms\tover_16.7ms\t"
              "gui_p50_ms\tgui_p99_ms\tgui_max_ms\tgui_over_16.7ms\trender_p50_ms\trender_max_ms\twork_over_16.7ms\t"
              "thumbs_asked\trendered\tgiven_up\t"
              "settled_after_stop_ms\tview_renders\tsamples\tsamples_with_blank_cells\tmost_blank_cells\n");
  for (qsizetype i = 0; i < results.size(); ++i) {
    const ScrollRun& s = results[i].scroll;
    const SwapTimings& f = s.frames;
    std::printf("%lld\tscroll\t%d\t%.0f\t%lld\t%.2f\t%.2f\t%.2f\t%d\t%.2f\t%.2f\t%.2f\t%d\t%.2f\t%.2f\t%d\t%d\t%d\t%d\t%.0f\t"
                "%lld\t%d\t%d\t%d\n",
                static_cast<long long>(i + 1), s.rows, s.pxPerSecond, static_cast<long long>(f.intervals.size()),
                harness::percentile(f.intervals, 0.5), harness::percentile(f.intervals, 0.99),
                harness::maximum(f.intervals), harness::countOver(f.intervals, kFrameBudgetMs),
                harness::percentile(f.guiWork, 0.5), harness::percentile(f.guiWork, 0.99),
                harness::maximum(f.guiWork), harness::countOver(f.guiWork, kFrameBudgetMs),
                harness::percentile(f.render, 0.5), harness::maximum(f.render), workOver(f), s.requests.asked,
                s.requests.rendered, s.requests.givenUp, s.settledMs,
                static_cast<long long>(s.viewRenders), s.samples, s.samplesWithBlank, s.mostBlank);
    std::fprintf(stderr,
                 "run %lld, scroll: %lld frames, %d over %.1f ms (GUI part %d, GUI part and render %d), longest %.2f ms "
                 "(GUI %.2f ms, render %.2f ms); "
                 "%d thumbnails asked, %d rendered, %d given up; visible cells without a thumbnail in %d of %d looks (at most "
                 "%d); all shown %.0f ms after the stop\n",
                 static_cast<long long>(i + 1), static_cast<long long>(f.intervals.size()),
                 harness::countOver(f.intervals, kFrameBudgetMs), kFrameBudgetMs,
                 harness::countOver(f.guiWork, kFrameBudgetMs), workOver(f), harness::maximum(f.intervals),
                 harness::maximum(f.guiWork), harness::maximum(f.render), s.requests.asked, s.requests.rendered, s.requests.givenUp, s.samplesWithBlank,
                 s.samples, s.mostBlank, s.settledMs);
  }

  std::printf("\nrun\tto_page\tvisible_cells\tvisible_shown_ms\tbuffer_cells\tbuffer_shown_ms\t"
              "buffer_shown_before_last_visible\tthumbs_asked\trendered\tgiven_up\n");
  for (qsizetype i = 0; i < results.size(); ++i) {
    for (const JumpRun& j : results[i].jumps) {
      std::printf("%lld\t%d\t%d\t%.0f\t%d\t%.0f\t%d\t%d\t%d\t%d\n", static_cast<long long>(i + 1), j.toPage + 1,
                  j.visible, j.visibleReadyMs, j.buffered, j.bufferedReadyMs, j.bufferedFirst, j.requests.asked,
                  j.requests.rendered, j.requests.givenUp);
      std::fprintf(stderr,
                   "run %lld, jump to page %d: %d visible cells shown in %.0f ms, %d buffer cells in %.0f ms, "
                   "%d of them before the last visible one\n",
                   static_cast<long long>(i + 1), j.toPage + 1, j.visible, j.visibleReadyMs, j.buffered,
                   j.bufferedReadyMs, j.bufferedFirst);
    }
  }

  std::printf("\nrun\tturned_page\tthumbs_asked\trendered\tgiven_up\tother_sizes\tturned_shown_ms\t"
              "visible_shown_ms\tall_shown_ms\tview_renders\tview_busy_until_ms\tserial_render_ms\tserial_per_page_ms\t"
              "cold_render_ms\tcold_per_page_ms\tmutool_ms\t"
              "mutool_per_page_ms\tmutool_one_page_ms\n");
  for (qsizetype i = 0; i < results.size(); ++i) {
    const EditRun& e = results[i].edit;
    const double n = std::max<double>(double(e.pages.size()), 1);
    std::printf("%lld\t%d\t%d\t%d\t%d\t%d\t%.0f\t%.0f\t%.0f\t%lld\t%.0f\t%.1f\t%.2f\t%.1f\t%.2f\t%.1f\t%.2f\t%.1f\n",
                static_cast<long long>(i + 1), e.page + 1, e.requests.asked, e.requests.rendered, e.requests.givenUp,
                e.requests.other, e.turnedMs, e.visibleMs, e.allMs, static_cast<long long>(e.viewRenders), e.viewBusyMs,
                e.serialMs, e.serialMs / n, e.coldMs, e.coldMs / n, e.mutoolMs, e.mutoolMs / n, e.mutoolOnePageMs);
    std::fprintf(stderr,
                 "run %lld, page %d turned: %d thumbnails asked, %d rendered; the page shown in %.0f ms, the view "
                 "in %.0f ms, every cell in %.0f ms; %d asked at other sizes, %lld page-view renders (busy until %.0f ms); "
                 "one by one %.1f ms (freshly opened %.1f ms), mutool %.1f ms for the same %lld pages (%.1f ms for one)\n",
                 static_cast<long long>(i + 1), e.page + 1, e.requests.asked, e.requests.rendered, e.turnedMs,
                 e.visibleMs, e.allMs, e.requests.other, static_cast<long long>(e.viewRenders), e.viewBusyMs, e.serialMs,
                 e.coldMs, e.mutoolMs,
                 static_cast<long long>(e.pages.size()), e.mutoolOnePageMs);
  }
  return 0;
}
