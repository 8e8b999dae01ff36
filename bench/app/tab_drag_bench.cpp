// Tab drag harness (not a test): the real main window at 1380 x 900 under X
// with 50 documents open, the current tab dragged to and fro along the strip
// by mouse moves every 8 ms for a while, then dropped three places on. Each
// frame's interval (between swaps), the GUI thread's part of it (frame start
// to the end of the scene graph's sync) and the drop's frame are recorded;
// the goal is no frame over 16.7 ms.
//
// Before the release the pointer holds still for 50 ms, so the move's last
// frame is shown; nothing is due then and no frame is drawn. The drop's frame
// is therefore timed from the release, not from the last frame of the drag:
// an interval spanning the hold would be the hold, not work.
//
// Prints one TSV row per run to standard output and a summary to standard
// error.
//
// Usage: tab_drag_bench [--seconds S] [--runs N] [--tabs N] [--doc F.pdf]
//   e.g. xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/tab_drag_bench

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QMutex>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "event_timing.h"
#include "frame_window.h"
#include "harness_figures.h"
#include "shell/program_shell.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

constexpr double kFrameBudgetMs = 16.7;

harness::TimedEventsApplication<QApplication>* timedApp = nullptr;

struct Run {
  QList<double> intervals;
  QList<double> swapAt;  // ms from the press, for each interval
  QList<double> swapAtSteadyMs;
  QList<double> guiWork;
  int moves = 0;
  double releaseAt = -1;
  double releaseMs = -1;    // the release's handling, the move included
  double dropFrameMs = -1;  // from the release to the first swap after it
  int framesAfterDrop = 0;  // the glide home
  bool moved = false;  // the drop reordered the tabs
};

// Deletes what closing the tabs and the window left for later: 50 document
// pages at 1.4 ms each went inside the next run's drag otherwise (the
// harness turns the event loop without entering it, so they waited for a
// nested loop there).
void flushDeletes() {
  harness::spin([] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return false;
  }, 500);
}

QQuickItem* findItem(QQuickItem* item, const QString& name) {
  if (item->objectName() == name)
    return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = findItem(child, name))
      return found;
  }
  return nullptr;
}

Run runOnce(const QStringList& files, double seconds) {
  Run run;
  ProgramShell shell(QStringLiteral("ko"), nullptr);
  if (!shell.loadInterface(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/qml/Main.qml"))))
    return run;
  QQuickWindow* window = shell.window();
  shell.chrome.attach(window);
  window->resize(1380, 900);
  window->show();
  for (const QString& file : files) {
    if (!shell.controller.openPath(file))
      return run;
  }
  const int from = int(files.size()) / 2;
  shell.controller.setCurrentIndex(from);
  auto* strip = qobject_cast<QQuickItem*>(findItem(window->contentItem(), QStringLiteral("tabStrip")));
  if (!strip)
    return run;
  // Let the current tab come into view and the first page arrive.
  harness::spin([] { return false; }, 1500);
  auto* tab = strip->property("currentItem").value<QQuickItem*>();
  if (!tab)
    return run;
  const QPoint start = tab->mapToScene(QPointF(tab->width() / 2, tab->height() / 2)).toPoint();
  const double slot = tab->width() + 2;
  EditorDocument* dragged = shell.controller.documentAt(from);

  QElapsedTimer clock;
  clock.start();
  QMutex lock;
  double lastSwap = -1;
  double requestAt = -1;
  bool recording = false;
  bool dropSynced = false;  // a frame synchronised after the release, so showing the drop
  QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
    QMutexLocker locked(&lock);
    const double now = double(clock.nsecsElapsed()) / 1e6;
    if (recording && lastSwap >= 0) {
      run.intervals.append(now - lastSwap);
      run.swapAt.append(now);
      run.swapAtSteadyMs.append(harness::steadyMs());
      // A frame synchronised before the release may still swap after it.
      if (dropSynced && run.framesAfterDrop++ == 0)
        run.dropFrameMs = now - run.releaseAt;
    }
    lastSwap = now;
  }, Qt::DirectConnection);
  QObject::connect(window, &QQuickWindow::beforeFrameBegin, window, [&] {
    requestAt = double(clock.nsecsElapsed()) / 1e6;
  }, Qt::DirectConnection);
  QObject::connect(window, &QQuickWindow::afterSynchronizing, window, [&] {
    QMutexLocker locked(&lock);
    const double now = double(clock.nsecsElapsed()) / 1e6;
    if (recording && requestAt >= 0)
      run.guiWork.append(now - requestAt);
    if (run.releaseAt >= 0 && now > run.releaseAt)
      dropSynced = true;
  }, Qt::DirectConnection);

  {
    QMutexLocker locked(&lock);
    recording = true;
  }
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
  // To and fro over four slots either side, 4 px a step.
  int offset = 0;
  int step = 4;
  QTimer mover;
  QObject::connect(&mover, &QTimer::timeout, [&] {
    offset += step;
    if (std::abs(offset) >= int(4 * slot))
      step = -step;
    QTest::mouseMove(window, start + QPoint(offset, 0));
    ++run.moves;
  });
  mover.start(8);
  harness::spin([&] { return clock.elapsed() > seconds * 1000; }, int(seconds * 1000) + 1000);
  mover.stop();
  const QPoint drop = start + QPoint(int(3 * slot), 0);
  QTest::mouseMove(window, drop);
  harness::spin([] { return false; }, 50);
  {
    QMutexLocker locked(&lock);
    run.releaseAt = double(clock.nsecsElapsed()) / 1e6;
    lastSwap = run.releaseAt;
  }
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, drop);
  run.releaseMs = double(clock.nsecsElapsed()) / 1e6 - run.releaseAt;
  // The drop's layout and the tab's glide back.
  harness::spin([] { return false; }, 400);
  {
    QMutexLocker locked(&lock);
    recording = false;
  }
  run.moved = shell.controller.indexOfDocument(dragged) == from + 3;
  for (int i = shell.controller.count() - 1; i >= 0; --i)
    shell.controller.closeDocument(i, true);
  flushDeletes();
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  // QTest's mouse events expect the widgets application the program links.
  harness::TimedEventsApplication<QApplication> app(argc, argv);
  timedApp = &app;
  sceneGraphLikeTheProgram();
  const double seconds = harness::option("--seconds", QStringLiteral("5")).toDouble();
  const int runs = harness::option("--runs", QStringLiteral("3")).toInt();
  const int tabs = harness::option("--tabs", QStringLiteral("50")).toInt();
  const QString doc =
      harness::option("--doc", QStringLiteral(KESTREL_SHARED_DIR "/corpus/pdf20examples/Simple_PDF_2.0_file.pdf"));

  // The documents are copies under names of their own: a path is open once.
  QTemporaryDir dir;
  QStringList files;
  for (int i = 0; i < tabs; ++i) {
    const QString name = dir.filePath(QStringLiteral("tab%1.pdf").arg(i, 2, 10, QLatin1Char('0')));
    if (!QFile::copy(doc, name)) {
      std::fprintf(stderr, "cannot copy %s\n", qPrintable(doc));
      return 1;
    }
    files.append(name);
  }

  const bool listFrames = qEnvironmentVariableIntValue("TAB_DRAG_BENCH_FRAMES") == 1;
  std::printf("run\tframes\tmoves\tinterval_p50_ms\tinterval_p99_ms\tinterval_max_ms\tover_16.7ms\tgui_p50_ms\tgui_p99_ms\tgui_max_ms\tgui_over_16.7ms\trelease_ms\tdrop_frame_ms\tframes_after_drop\tdropped_in_place\n");
  for (int i = 0; i < runs; ++i) {
    const Run run = runOnce(files, seconds);
    flushDeletes();  // the window's own
    std::printf("%d\t%lld\t%d\t%.2f\t%.2f\t%.2f\t%d\t%.2f\t%.2f\t%.2f\t%d\t%.2f\t%.2f\t%d\t%s\n", i + 1,
                static_cast<long long>(run.intervals.size()), run.moves, harness::percentile(run.intervals, 0.5),
                harness::percentile(run.intervals, 0.99), harness::maximum(run.intervals),
                harness::countOver(run.intervals, kFrameBudgetMs), harness::percentile(run.guiWork, 0.5),
                harness::percentile(run.guiWork, 0.99), harness::maximum(run.guiWork),
                harness::countOver(run.guiWork, kFrameBudgetMs), run.releaseMs, run.dropFrameMs, run.framesAfterDrop,
                run.moved ? "yes" : "no");
    std::fflush(stdout);
    timedApp->printLongIntervals(run.intervals, run.swapAtSteadyMs, kFrameBudgetMs,
                                 QStringLiteral("run %1").arg(i + 1));
    for (qsizetype f = 0; listFrames && f < run.intervals.size(); ++f) {
      if (run.intervals[f] > kFrameBudgetMs)
        std::fprintf(stderr, "run %d: frame of %.2f ms, %.0f ms %s the release\n", i + 1, run.intervals[f],
                     std::abs(run.swapAt[f] - run.releaseAt), run.swapAt[f] < run.releaseAt ? "before" : "after");
    }
    std::fprintf(stderr,
                 "run %d: %lld frames, %d over %.1f ms, longest %.2f ms, GUI longest %.2f ms, release %.2f ms, "
                 "drop shown %.2f ms after it, %d frames after, drop %s\n",
                 i + 1, static_cast<long long>(run.intervals.size()), harness::countOver(run.intervals, kFrameBudgetMs),
                 kFrameBudgetMs, harness::maximum(run.intervals), harness::maximum(run.guiWork), run.releaseMs,
                 run.dropFrameMs, run.framesAfterDrop, run.moved ? "right" : "WRONG");
  }
  return 0;
}
