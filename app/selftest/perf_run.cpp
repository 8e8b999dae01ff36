// The timing run's frame and its stages from the start page to the
// scrolling and relayouts; perf_run_close.cpp has the rest.

#include "perf_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <memory>

#include "base/engine_setup.h"
#include "editor/editor_document.h"
#include "local_loop.h"
#include "models/search_model.h"
#include "perf_run_stages.h"
#include "process_probes.h"
#include "run_folder.h"
#include "runner.h"
#include "shell/app_controller.h"
#include "view/pdf_view.h"
#include "view/render_queue.h"

namespace SelfTest {

namespace Perf {

namespace {

// The first stage waits for the window's first frames.
constexpr int kFirstStageDelayMs = 600;
constexpr int kPauseBeforeScrollMs = 1000;
constexpr int kScrollSteps = 200;
constexpr double kScrollStep = 400;
constexpr double kFirstSmoothScroll = 60000;
constexpr double kSmoothScrollTick = 2000;
constexpr int kSmoothTickMs = 100;
constexpr int kSmoothScrollMs = 1000;
constexpr int kRelayouts = 200;
// Zero-based: index 999 is the page the report calls page 1000.
constexpr int kFarPage = 999;
constexpr double kDeepZoom = 4.0;
const QString kColdQuery = QStringLiteral("마지막쪽1999");
const QString kIndexedQuery = QStringLiteral("마지막쪽1500");
const QString kStartupLine = QStringLiteral("startup, process start to first frame: %1 ms");

// The window's first frame. The swap is reported on the render thread
// with the threaded render loop, so the handler there only takes the time
// once and posts the line; the GUI thread writes it.
struct FirstFrame {
  // Claimed by compare-and-exchange, either by the frame handler or by the timeout in startStages;
  // whoever claims it accounts for the startup line, so it is written once.
  std::atomic<bool> taken{false};
  // Read and written on the GUI thread only, so it needs no atomic.
  bool written = false;
  QPointer<QObject> watcher;
};

void stage2(Runner& run, qint64 ms, bool timedOut);

// Takes the figures that need an empty program, then times the open alone. The rendering that
// follows has its own wait, which starts after the open has returned, so the two times do not
// overlap.
void stage1(Runner& run, const QString& docPath) {
  run.log(QStringLiteral("live resize, start page: ") + run.measureResize());
  run.workingSetBeforeMB = workingSetMB();
  run.privateBeforeMB = privateMemoryMB();
  run.log(QStringLiteral("memory before open: %1 MB").arg(run.workingSetBeforeMB));
  run.log(QStringLiteral("private memory before open: %1 MB").arg(run.privateBeforeMB));
  QElapsedTimer clock;
  clock.start();
  const QString reason = openDocument(run, docPath);
  const qint64 openMs = clock.elapsed();
  EditorDocument* document = reason.isEmpty() ? run.app->current() : nullptr;
  if (!document) {
    targetOrEnd(run, QStringLiteral("open failed: ") +
                         (reason.isEmpty() ? QStringLiteral("no current document after the open") : reason));
    return;
  }
  run.log(QStringLiteral("open: %1 ms (%2 pages, %3 MB file)")
              .arg(openMs)
              .arg(document->pageCount())
              .arg(QString::number(double(QFileInfo(docPath).size()) / 1048576.0, 'f', 1)));
  // The stages form a chain: each one starts a wait whose callback is the next stage, and the
  // event loop runs in between. A stage that returns without starting a wait or a timer ends the
  // chain.
  waitThen(run, [&run] { return viewRendered(run); }, [&run](qint64 ms, bool timedOut) { stage2(run, ms, timedOut); });
}

void stage7(Runner& run, qint64 ms, bool timedOut);

// The search's line with the current document's hits; the target, null
// when the document has gone (the run then ended).
Target searchLine(Runner& run, const QString& kind, qint64 ms, bool timedOut) {
  const Target target = targetOrEnd(run, QStringLiteral("no document: the document closed during its search"));
  if (target.view)
    run.log(QStringLiteral("search whole document (%1): %2 ms, hits=%3%4")
                .arg(kind)
                .arg(ms)
                .arg(target.document->searchModel()->count())
                .arg(timedOutMark(timedOut)));
  return target;
}

void stage6(Runner& run, qint64 ms, bool timedOut) {
  if (!searchLine(run, QStringLiteral("indexed"), ms, timedOut).view)
    return;
  pauseMs(kPauseBeforeScrollMs);
  // Read again: the pause ran the event loop.
  const Target target = targetOrEnd(run, QStringLiteral("no document: the document closed before the scrolling"));
  if (!target.view)
    return;
  QElapsedTimer clock;
  // The zoom change and the 200 steps, 200 x 400 = 80000 in all, run back to back within this
  // clock. Completing the visible area is timed separately, by the wait that leads to stage7.
  clock.start();
  target.view->setZoomMode(1);
  for (int i = 0; i < kScrollSteps; ++i)
    target.view->scrollBy(0, kScrollStep, false);
  run.log(QStringLiteral("200 scroll steps (layout + scheduling): %1 ms").arg(clock.elapsed()));
  waitThen(run, [&run] { return viewRendered(run); }, [&run](qint64 waited, bool late) { stage7(run, waited, late); });
}

// Starts a search and hands its time to next. The document is looked up anew because the event
// loop has run since the caller was scheduled.
void searchThen(Runner& run, const QString& query, void (*next)(Runner&, qint64, bool)) {
  const Target target = targetOrEnd(run, QStringLiteral("no document: the document closed before its search"));
  if (!target.view)
    return;
  // The model may go away while the wait is polling. A null pointer then ends the wait at once,
  // and searchLine in the next stage finds out whether there is still a document to report on.
  QPointer<SearchModel> search = target.document->searchModel();
  search->start(query, 0);
  waitThen(run, [search] { return !search || !search->searching(); },
           [&run, next](qint64 ms, bool timedOut) { next(run, ms, timedOut); });
}

void stage5(Runner& run, qint64 ms, bool timedOut) {
  if (!searchLine(run, QStringLiteral("cold"), ms, timedOut).view)
    return;
  searchThen(run, kIndexedQuery, stage6);
}

void stage4(Runner& run, qint64 ms, bool timedOut) {
  run.log(QStringLiteral("zoom 400%% rendered: %1 ms").arg(ms) + timedOutMark(timedOut));
  searchThen(run, kColdQuery, stage5);
}

void stage3(Runner& run, qint64 ms, bool timedOut) {
  run.log(QStringLiteral("jump to page 1000 rendered: %1 ms").arg(ms) + timedOutMark(timedOut));
  run.shot(QStringLiteral("perf_page1000"));
  const Target target = targetOrEnd(run, QStringLiteral("no document: the document closed before the zoom"));
  if (!target.view)
    return;
  target.view->zoomTo(kDeepZoom, false);
  waitThen(run, [&run] { return viewRendered(run); }, [&run](qint64 waited, bool late) { stage4(run, waited, late); });
}

void stage2(Runner& run, qint64 ms, bool timedOut) {
  const Target target = targetOrEnd(run, QStringLiteral("no document: the document has no view"));
  if (!target.view)
    return;
  run.log(QStringLiteral("first page fully rendered: %1 ms after open").arg(ms) + timedOutMark(timedOut));
  target.view->goToPage(kFarPage, -1.0, false);
  waitThen(run, [&run] { return viewRendered(run); }, [&run](qint64 waited, bool late) { stage3(run, waited, late); });
}

// Frames counted and the process's CPU time over one second of smooth
// scrolling; the count may come from the render thread.
QString smoothScroll(Runner& run, PdfView* view) {
  // Shared with the handler, which may run on the render thread, so the counter stays valid for as
  // long as the connection's copy of the lambda exists.
  auto frames = std::make_shared<std::atomic<int>>(0);
  QQuickWindow* window = run.window();
  QMetaObject::Connection counting;
  if (window)
    counting = QObject::connect(window, &QQuickWindow::frameSwapped, window, [frames] { ++*frames; },
                                Qt::DirectConnection);
  // Read just before the first scroll, so the difference covers the scrolling and whatever else
  // the process does in that second, on all its threads.
  const qint64 cpuBefore = cpuTimeMs();
  // One long scroll starts the movement, then about ten ticks (1000 ms / 100 ms) each add 2000,
  // roughly 20000 on top of the 60000.
  view->scrollBy(0, kFirstSmoothScroll, true);
  QTimer ticks;
  // The pause below runs the event loop, so the view can be destroyed between two ticks; the
  // guarded pointer turns the remaining ticks into nothing.
  QPointer<PdfView> target = view;
  QObject::connect(&ticks, &QTimer::timeout, &ticks, [target] {
    if (target)
      target->scrollBy(0, kSmoothScrollTick, true);
  });
  ticks.start(kSmoothTickMs);
  pauseMs(kSmoothScrollMs);
  ticks.stop();
  const qint64 cpu = cpuTimeMs() - cpuBefore;
  // Without a window the connection is a default one, and disconnecting it does nothing.
  QObject::disconnect(counting);
  return QStringLiteral("smooth scroll for 1 s: %1 frames, CPU %2 ms").arg(frames->load()).arg(cpu);
}

void stage7(Runner& run, qint64 ms, bool timedOut) {
  run.log(QStringLiteral("after fast scroll, visible area complete: %1 ms").arg(ms) + timedOutMark(timedOut));
  run.log(QStringLiteral("live resize, document (fit width): ") + run.measureResize());
  const Target target = targetOrEnd(run, QStringLiteral("no document: the document closed while scrolling"));
  if (!target.view)
    return;
  run.log(smoothScroll(run, target.view));
  // Width one pixel narrower and wider in turn, so it ends where it began.
  QElapsedTimer clock;
  clock.start();
  // Even i narrows and odd i widens: from 800 the widths go 799, 800, 799 and so on. The count
  // must stay even for the view to end at its old width.
  for (int i = 0; i < kRelayouts; ++i)
    target.view->setSize(QSizeF(target.view->width() + (i % 2 == 0 ? -1 : 1), target.view->height()));
  run.log(QStringLiteral("200 view relayouts (no drawing): %1 ms").arg(clock.elapsed()));
  run.log(QStringLiteral("memory after test: %1 MB").arg(workingSetMB()));
  statsLine(run);
  // The delay lets the event loop run before the memory is read again; thumbsAndClose logs that
  // figure first.
  QTimer::singleShot(kSettleMs, &run, [&run] { thumbsAndClose(run); });
}

// Watches for the first swapped frame; the first stage waits (bounded) for
// its line so that it stays the report's first.
void watchFirstFrame(Runner& run, const std::shared_ptr<FirstFrame>& first) {
  QQuickWindow* window = run.window();
  // With no window nothing is watched, so startStages waits out its bound and writes the startup
  // line itself, marked as timed out.
  if (!window)
    return;
  // The receiver of the connection: deleting it ends the frame handler without touching the run,
  // and being the run's child it goes with the run at the latest.
  auto* watcher = new QObject(&run);
  first->watcher = watcher;
  Runner* target = &run;
  QObject::connect(window, &QQuickWindow::frameSwapped, watcher, [first, target] {
    bool expected = false;
    // Frames keep arriving until the watcher is deleted on the GUI thread; those after the first
    // stop here.
    if (!first->taken.compare_exchange_strong(expected, true))
      return;
    // Taken before the call is posted, so a busy GUI thread delays the line but not the figure.
    const qint64 age = processAgeMs();
    // Queued to the runner's thread, because the report and the plain fields of FirstFrame belong
    // to the GUI thread.
    QMetaObject::invokeMethod(target, [first, target, age] {
      target->log(kStartupLine.arg(age));
      first->written = true;
      if (first->watcher)
        first->watcher->deleteLater();
    }, Qt::QueuedConnection);
  }, Qt::DirectConnection);
}

// Usually the line is already written and stage1 follows directly. After a timeout there are two
// cases: no frame was seen, or one was seen and its line is still queued.
void startStages(Runner& run, const std::shared_ptr<FirstFrame>& first, const QString& docPath) {
  waitThen(run, [first] { return first->written; }, [&run, first, docPath](qint64, bool timedOut) {
    if (timedOut) {
      bool expected = false;
      // Winning the exchange means no frame came, and it keeps a later frame from writing a second
      // line. Losing it means a frame was taken, so the runner's queued calls are delivered now,
      // ahead of stage1's lines.
      if (first->taken.compare_exchange_strong(expected, true))
        run.log(kStartupLine.arg(processAgeMs()) + timedOutMark(true));
      else
        QCoreApplication::sendPostedEvents(&run, QEvent::MetaCall);
      if (first->watcher)
        first->watcher->deleteLater();
    }
    stage1(run, docPath);
  });
}

}  // namespace

QString timedOutMark(bool timedOut) { return timedOut ? QStringLiteral(" (timed out)") : QString(); }

// Whether the wait timed out is decided by testing the condition once more when it ends: a
// condition that holds by then counts as met, however long it took. The condition must therefore
// be cheap to repeat and free of side effects.
void waitThen(Runner& run, std::function<bool()> condition, std::function<void(qint64, bool)> then) {
  waitFor(&run, condition, [condition, then = std::move(then)](qint64 ms) { then(ms, !condition()); }, kBoundMs);
}

// Returns the current document with its view, or logs line and DONE and asks the event loop to
// end. Stages call it again after each wait instead of keeping pointers, as the document may have
// closed meanwhile.
Target targetOrEnd(Runner& run, const QString& line) {
  EditorDocument* document = run.app ? run.app->current() : nullptr;
  PdfView* view = document ? run.view() : nullptr;
  if (document && view)
    return {document, view};
  run.log(line);
  run.log(QStringLiteral("DONE"));
  // This only requests the end and returns, so a caller that gets an empty Target must return
  // without scheduling another stage.
  QCoreApplication::exit(kFailedExitCode);
  return {};
}

QString openDocument(Runner& run, const QString& path) {
  QString reason;
  // Local, so the connection and its reference to reason end with this function. Only messages
  // emitted during openPath are caught, and the last one wins.
  QObject listener;
  QObject::connect(run.app, &AppController::errorMessage, &listener, [&reason](const QString& message) {
    reason = message;
  });
  // The return value decides: a message emitted during a successful open is dropped, and a failure
  // without a message gets a general reason, so an empty result means success.
  if (run.app->openPath(path, QString()))
    return QString();
  return reason.isEmpty() ? QStringLiteral("%1 was not opened").arg(QDir::toNativeSeparators(path)) : reason;
}

// False while there is no document or view, so a wait whose document closes runs to its bound, and
// the next stage's targetOrEnd then deals with the missing document.
bool viewRendered(Runner& run) {
  PdfView* view = run.app && run.app->current() ? run.view() : nullptr;
  return view && view->renderComplete();
}

void statsLine(Runner& run) {
  run.log(QStringLiteral("  %1; engine: %2").arg(RenderQueue::instance()->stats(), engineCacheStats()));
}

}  // namespace Perf

Runner* perf(QQmlApplicationEngine* engine, AppController* app, const QString& docPath, const QString& outDir) {
  Runner* run = makeRunner();
  run->engine = engine;
  run->app = app;
  // Made absolute before use, so later changes of the working directory cannot move the output. An
  // empty path is passed on empty for claimRunFolder to judge.
  run->outDir = outDir.isEmpty() ? outDir : QDir::cleanPath(QFileInfo(outDir).absoluteFilePath());
  const QString document = docPath.isEmpty() ? docPath : QDir::cleanPath(QFileInfo(docPath).absoluteFilePath());
  if (const QString refused = claimRunFolder(run->outDir, document); !refused.isEmpty()) {
    // The report is not open yet, so stderr is the only place for the reason.
    std::fprintf(stderr, "Kestrel: %s\n", qUtf8Printable(refused));
    return nullptr;
  }
  if (!run->openReport(QStringLiteral("perf.txt")))
    return nullptr;
  auto first = std::make_shared<Perf::FirstFrame>();
  // Watching starts before the delay: a frame swapped during those 600 ms is already noted when
  // startStages begins, and its wait then has nothing left to wait for.
  Perf::watchFirstFrame(*run, first);
  QTimer::singleShot(Perf::kFirstStageDelayMs, run, [run, first, document] {
    Perf::startStages(*run, first, document);
  });
  return run;
}

}  // namespace SelfTest
