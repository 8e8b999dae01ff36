// Auto-scroll harness (not a test): the real main window at 1380 x 900 under
// X with the largest corpus book current and a second document side by side
// following it, auto-scrolling at speed 5 for a while. Each frame's interval
// (between the window's swaps, the pace the user sees), the GUI thread's
// part of it (frame start to the end of the scene graph's sync) and the
// render (end of the sync to the swap) are recorded; the goal is no frame
// over 16.7 ms. The pages move at the start of every frame, by the time
// since the previous one, and each frame asks for the next, so the frames
// come as fast as the platform gives them. Of each interval, `wait_*` is the
// time from the previous swap to the update request that began the frame
// (the platform's pacing) and `frame_*` the rest, the frame's whole work:
// the step and the polish (`step_polish_max_ms`, before the frame's begin),
// the GUI thread's part and the render. `work_over_16.7ms` counts the frames
// whose GUI part and render together exceeded the budget. `pixels_per_s` is
// the distance the view moved over the wall time, against the speed's
// nominal 312.5, and `gui_cpu_pct` the GUI thread's processor time over the
// wall time. The scene graph is the one the program picks (its software
// renderer under Xvfb); QSG_RHI_BACKEND=opengl measures OpenGL.
//
// Prints one TSV row per run to standard output and a summary to standard
// error. AUTO_SCROLL_BENCH_FRAMES=1 lists every frame over budget with its
// wait, step and polish, sync and render.
//
// Usage: auto_scroll_bench [--seconds S] [--runs N] [--doc F.pdf] [--side F.pdf]
//   e.g. xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/auto_scroll_bench

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMutex>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

#include "frame_window.h"
#include "event_timing.h"
#include "harness_figures.h"
#include "shell/program_shell.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

constexpr double kFrameBudgetMs = 16.7;
harness::TimedEventsApplication<QGuiApplication>* timedApp = nullptr;

struct Run {
  QList<double> intervals;
  QList<double> guiWork;
  QList<double> render;
  QList<double> waits;
  QList<double> frames;
  QList<double> stepAndPolish;
  QStringList longFrames;
  QList<QPair<double, double>> longFrameSpans;  // steady-clock start and end
  int pagesPassed = 0;
  double pixelsPerSecond = 0;
  double guiCpuShare = 0;
};

// Sees the window's update requests before any filter of the window's own,
// so the time is the frame's start, before the scroll's step.
class FrameStarts : public QObject {
public:
  FrameStarts(QWindow* window, std::function<void()> started) : m_window(window), m_started(std::move(started)) {
    qApp->installEventFilter(this);
  }
  ~FrameStarts() override { qApp->removeEventFilter(this); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_window && event->type() == QEvent::UpdateRequest)
      m_started();
    return false;
  }

private:
  QWindow* m_window;
  std::function<void()> m_started;
};

Run runOnce(const QString& doc, const QString& side, double seconds) {
  Run run;
  ProgramShell shell(QStringLiteral("ko"), nullptr);
  if (!shell.loadInterface(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/qml/Main.qml"))))
    return run;
  QQuickWindow* window = shell.window();
  shell.chrome.attach(window);
  window->show();
  if (!shell.controller.openPath(side) || !shell.controller.openPath(doc))
    return run;
  shell.controller.setCurrentIndex(1);
  QMetaObject::invokeMethod(window, "openSideBySide");
  auto* view = window->property("view").value<QObject*>();
  harness::spin([&] { return view && view->property("contentHeight").toDouble() > 0; }, 10000);
  // From the top, whatever reading position an earlier run left (restored
  // once the document has opened): a run that began near the end would stop
  // there. Then let the first tiles of both views arrive before timing.
  harness::spin([] { return false; }, 1500);
  view->setProperty("contentY", 0);
  harness::spin([] { return false; }, 1500);

  QElapsedTimer clock;
  clock.start();
  QMutex lock;
  double lastSwap = -1;
  double requestAt = -1;
  double syncedAt = -1;
  double startedAt = -1;
  bool recording = false;
  const FrameStarts starts(window, [&] {
    QMutexLocker locked(&lock);
    startedAt = double(clock.nsecsElapsed()) / 1e6;
  });
  QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
    QMutexLocker locked(&lock);
    const double now = double(clock.nsecsElapsed()) / 1e6;
    if (recording && lastSwap >= 0)
      run.intervals.append(now - lastSwap);
    if (recording && syncedAt >= 0)
      run.render.append(now - syncedAt);
    // The frame that swapped began at the latest update request; the wait
    // before it is the rest of the interval.
    const bool started = startedAt >= lastSwap && requestAt >= startedAt && syncedAt >= requestAt;
    if (recording && lastSwap >= 0 && started) {
      run.waits.append(startedAt - lastSwap);
      run.frames.append(now - startedAt);
      run.stepAndPolish.append(requestAt - startedAt);
      if (now - lastSwap > kFrameBudgetMs)
        run.longFrames.append(QStringLiteral("frame of %1 ms: wait %2, step and polish %3, sync %4, render %5")
                                  .arg(now - lastSwap, 0, 'f', 2)
                                  .arg(startedAt - lastSwap, 0, 'f', 2)
                                  .arg(requestAt - startedAt, 0, 'f', 2)
                                  .arg(syncedAt - requestAt, 0, 'f', 2)
                                  .arg(now - syncedAt, 0, 'f', 2));
      if (now - lastSwap > kFrameBudgetMs) {
        const double end = harness::steadyMs();
        run.longFrameSpans.append({end - (now - lastSwap), end});
      }
    }
    lastSwap = now;
  }, Qt::DirectConnection);
  QObject::connect(window, &QQuickWindow::beforeFrameBegin, window, [&] {
    requestAt = double(clock.nsecsElapsed()) / 1e6;
  }, Qt::DirectConnection);
  QObject::connect(window, &QQuickWindow::afterSynchronizing, window, [&] {
    QMutexLocker locked(&lock);
    syncedAt = double(clock.nsecsElapsed()) / 1e6;
    if (recording && requestAt >= 0)
      run.guiWork.append(syncedAt - requestAt);
  }, Qt::DirectConnection);

  const int firstPage = view->property("currentPage").toInt();
  const double firstY = view->property("contentY").toDouble();
  {
    QMutexLocker locked(&lock);
    recording = true;
  }
  QElapsedTimer wall;
  wall.start();
  const double cpuBefore = harness::threadCpuMs();
  window->setProperty("autoScrollSpeed", 5);
  // The window keeps drawing while the pages move: each frame moves the view.
  // The event loop sleeps between events, as the program's does, so the GUI
  // thread's processor time is the program's own.
  {
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    QObject::connect(window, SIGNAL(autoScrollSpeedChanged()), &loop, SLOT(quit()));
    loop.exec();
  }
  {
    QMutexLocker locked(&lock);
    recording = false;
  }
  window->setProperty("autoScrollSpeed", 0);
  const double wallMs = double(wall.nsecsElapsed()) / 1e6;
  run.guiCpuShare = 100 * (harness::threadCpuMs() - cpuBefore) / wallMs;
  run.pixelsPerSecond = (view->property("contentY").toDouble() - firstY) * 1000 / wallMs;
  run.pagesPassed = view->property("currentPage").toInt() - firstPage;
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
  const double seconds = harness::option("--seconds", QStringLiteral("20")).toDouble();
  const int runs = harness::option("--runs", QStringLiteral("3")).toInt();
  const QString doc = harness::option("--doc", QStringLiteral(KESTREL_SHARED_DIR "/corpus/pdfjs/freeculture.pdf"));
  const QString side = harness::option("--side", QStringLiteral(KESTREL_SHARED_DIR "/corpus/pdfjs/tracemonkey.pdf"));
  const bool listFrames = qEnvironmentVariableIntValue("AUTO_SCROLL_BENCH_FRAMES") == 1;

  std::printf("run\tframes\tinterval_p50_ms\tinterval_p99_ms\tinterval_max_ms\tover_16.7ms\tgui_p50_ms\tgui_max_ms\trender_p50_ms\trender_max_ms\twork_max_ms\twork_over_16.7ms\tpages\twait_p50_ms\twait_max_ms\tframe_p50_ms\tframe_max_ms\tstep_polish_max_ms\tpixels_per_s\tgui_cpu_pct\n");
  for (int i = 0; i < runs; ++i) {
    const Run run = runOnce(doc, side, seconds);
    int workOver = 0;
    double workMax = 0;
    for (qsizetype f = 0; f < std::min(run.guiWork.size(), run.render.size()); ++f) {
      const double work = run.guiWork[f] + run.render[f];
      workMax = std::max(workMax, work);
      workOver += work > kFrameBudgetMs ? 1 : 0;
    }
    const int over = harness::countOver(run.intervals, kFrameBudgetMs);
    if (listFrames) {
      for (qsizetype f = 0; f < run.longFrames.size(); ++f) {
        std::fprintf(stderr, "run %d: %s\n", i + 1, qPrintable(run.longFrames[f]));
        if (timedApp->recording && f < run.longFrameSpans.size())
          timedApp->printBetween(run.longFrameSpans[f].first, run.longFrameSpans[f].second);
      }
    }
    std::printf("%d\t%lld\t%.2f\t%.2f\t%.2f\t%d\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%d\t%d\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.1f\t%.0f\n",
                i + 1, static_cast<long long>(run.intervals.size()), harness::percentile(run.intervals, 0.5),
                harness::percentile(run.intervals, 0.99), harness::maximum(run.intervals), over,
                harness::percentile(run.guiWork, 0.5), harness::maximum(run.guiWork),
                harness::percentile(run.render, 0.5), harness::maximum(run.render), workMax, workOver, run.pagesPassed,
                harness::percentile(run.waits, 0.5), harness::maximum(run.waits),
                harness::percentile(run.frames, 0.5), harness::maximum(run.frames), harness::maximum(run.stepAndPolish),
                run.pixelsPerSecond,
                run.guiCpuShare);
    std::fflush(stdout);
    std::fprintf(stderr,
                 "run %d: %lld frames, %d over %.1f ms, longest %.2f ms, GUI longest %.2f ms, render longest %.2f ms, "
                 "%d with work over the budget, %d pages, longest wait for a frame %.2f ms, %.1f px/s, GUI thread %.0f%% busy\n",
                 i + 1, static_cast<long long>(run.intervals.size()), over, kFrameBudgetMs,
                 harness::maximum(run.intervals), harness::maximum(run.guiWork), harness::maximum(run.render), workOver,
                 run.pagesPassed, harness::maximum(run.waits), run.pixelsPerSecond, run.guiCpuShare);
  }
  return 0;
}
