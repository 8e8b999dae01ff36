// Document page harness (not a test): the real main window at 1380 x 900
// under X showing the largest corpus book, beside a bare page view of the
// same document in a window of the same size.
//
// - "drag": the vertical scroll bar's handle dragged by the mouse from the
//   top of its bar to the bottom over S seconds; the bare view is moved
//   along the same path by setting its contentY every 8 ms.
// - "paging": a jump to the next page every 50 ms for S seconds (the page
//   bubble shown and its timer restarted at each).
//
// For each: the intervals between swaps and the GUI thread's part of each
// frame (frame start to the end of the sync), against 16.7 ms; on the page,
// the reading-position writes (the page's save timer firing) in all and the
// most within any 800 ms.
//
// Prints one TSV row per run to standard output and a summary to standard
// error.
//
// Usage: page_frames_bench [--seconds S] [--doc F.pdf]
//   e.g. xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/page_frames_bench

#include <QApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "frame_window.h"
#include "harness_figures.h"
#include "shell/program_shell.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

constexpr double kFrameBudgetMs = 16.7;

struct Run {
  QList<double> intervals;
  QList<double> guiWork;
  QList<double> writesAt;  // ms, each reading-position write
  int pages = 0;  // passed by the drag, or jumped to
};

int mostWithin(const QList<double>& times, double windowMs) {
  int most = 0;
  for (qsizetype i = 0; i < times.size(); ++i)
    most = std::max(most, int(std::count_if(times.begin() + i, times.end(),
                                            [&](double t) { return t < times[i] + windowMs; })));
  return most;
}

// Swaps and the GUI thread's share of each frame while recording is on.
class FrameRecorder {
public:
  FrameRecorder(QQuickWindow* window, Run& run) : m_run(run) {
    m_clock.start();
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
      QMutexLocker locked(&m_lock);
      const double now = nowMs();
      if (m_recording && m_lastSwap >= 0)
        m_run.intervals.append(now - m_lastSwap);
      m_lastSwap = now;
    }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::beforeFrameBegin, window, [this] { m_requestAt = nowMs(); },
                     Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::afterSynchronizing, window, [this] {
      QMutexLocker locked(&m_lock);
      if (m_recording && m_requestAt >= 0)
        m_run.guiWork.append(nowMs() - m_requestAt);
    }, Qt::DirectConnection);
  }

  double nowMs() const { return double(m_clock.nsecsElapsed()) / 1e6; }
  qint64 elapsed() const { return m_clock.elapsed(); }
  void record(bool on) {
    QMutexLocker locked(&m_lock);
    m_recording = on;
  }

private:
  Run& m_run;
  QElapsedTimer m_clock;
  QMutex m_lock;
  bool m_recording = false;
  double m_lastSwap = -1;
  double m_requestAt = -1;
};

QQuickItem* findItem(QQuickItem* item, const QString& name) {
  if (item->objectName() == name)
    return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = findItem(child, name))
      return found;
  }
  return nullptr;
}

// Moves the content every 8 ms for the run's time: step(share of the time).
void drive(FrameRecorder& frames, double seconds, const std::function<void(double)>& step) {
  QTimer mover;
  const qint64 start = frames.elapsed();
  QObject::connect(&mover, &QTimer::timeout, [&] { step(std::min(1.0, (frames.elapsed() - start) / (seconds * 1000))); });
  mover.start(8);
  harness::spin([&] { return frames.elapsed() - start > seconds * 1000; }, int(seconds * 1000) + 1000);
  mover.stop();
}

Run runOnce(const QString& what, bool bare, const QString& doc, double seconds) {
  Run run;
  ProgramShell shell(QStringLiteral("ko"), nullptr);
  if (!shell.loadInterface(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/qml/Main.qml"))))
    return run;
  QQuickWindow* window = shell.window();
  shell.chrome.attach(window);
  window->resize(1380, 900);
  if (!shell.controller.openPath(doc))
    return run;
  QObject* view = window->property("view").value<QObject*>();
  std::unique_ptr<QQuickWindow> bareWindow;
  if (bare) {
    // The same document in a page view alone, as large as the page's.
    auto* component = new QQmlComponent(&shell.engine, window);
    component->setData("import QtQuick\nimport Kestrel\nWindow { PdfView { objectName: \"bareView\"; anchors.fill: parent } }",
                       QUrl());
    bareWindow.reset(qobject_cast<QQuickWindow*>(component->create()));
    if (!bareWindow)
      return run;
    window->show();
    harness::spin([&] { return view->property("height").toDouble() > 0; }, 10000);
    bareWindow->resize(int(view->property("width").toDouble()), int(view->property("height").toDouble()));
    QObject* bareView = findItem(bareWindow->contentItem(), QStringLiteral("bareView"));
    bareView->setProperty("document", view->property("document"));
    window->hide();
    bareWindow->show();
    view = bareView;
  } else {
    window->show();
    // Presses reach a window the desktop made active.
    window->requestActivate();
    harness::spin([&] { return window->isActive(); }, 5000);
  }
  QQuickWindow* shown = bare ? bareWindow.get() : window;
  harness::spin([&] { return view->property("contentHeight").toDouble() > 0; }, 10000);
  // Let the first tiles arrive and the bubble of the opening fade.
  harness::spin([] { return false; }, 2000);

  FrameRecorder frames(shown, run);
  QObject* saveTimer = bare ? nullptr : view->parent()->findChild<QObject*>(QStringLiteral("saveTimer"));
  std::unique_ptr<QSignalSpy> writes;
  if (saveTimer)
    writes = std::make_unique<QSignalSpy>(saveTimer, SIGNAL(triggered()));
  QTimer writeWatch;
  QObject::connect(&writeWatch, &QTimer::timeout, [&] {
    while (writes && run.writesAt.size() < writes->count())
      run.writesAt.append(frames.nowMs());
  });
  writeWatch.start(5);

  const int firstPage = view->property("currentPage").toInt();
  const double end = view->property("contentHeight").toDouble() - view->property("height").toDouble();
  frames.record(true);
  if (what == QLatin1String("drag") && !bare) {
    auto* bar = qobject_cast<QQuickItem*>(findItem(window->contentItem(), QStringLiteral("vbar")));
    auto* handle = bar ? bar->property("contentItem").value<QQuickItem*>() : nullptr;
    if (!handle)
      return run;
    // The window's 8-pixel resize border covers the bar's right part.
    const QPointF grab(bar->mapToScene(QPointF(1, 0)).x(),
                       handle->mapToScene(QPointF(0, handle->height() / 2)).y());
    const double travel = bar->height() - handle->height();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, grab.toPoint());
    drive(frames, seconds, [&](double share) {
      QTest::mouseMove(window, (grab + QPointF(0, share * travel)).toPoint());
    });
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, (grab + QPointF(0, travel)).toPoint());
  } else if (what == QLatin1String("drag")) {
    drive(frames, seconds, [&](double share) { view->setProperty("contentY", share * end); });
  } else {
    const int count = view->property("document").value<QObject*>()->property("pageCount").toInt();
    QTimer pager;
    QObject::connect(&pager, &QTimer::timeout, [&] {
      const int next = (view->property("currentPage").toInt() + 1) % count;
      QMetaObject::invokeMethod(view, "goToPage", Q_ARG(int, next), Q_ARG(double, -1.0), Q_ARG(bool, false));
      ++run.pages;
    });
    pager.start(50);
    harness::spin([&] { return false; }, int(seconds * 1000));
  }
  // Frames stop counting with the driving (an idle window draws nothing, so
  // the next interval would be the idle time); the write that follows the
  // last change still counts.
  frames.record(false);
  harness::spin([] { return false; }, 1200);
  if (what == QLatin1String("drag"))
    run.pages = view->property("currentPage").toInt() - firstPage;
  bareWindow.reset();
  for (int i = shell.controller.count() - 1; i >= 0; --i)
    shell.controller.closeDocument(i, true);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  // QTest's mouse events expect the widgets application the program links.
  QApplication app(argc, argv);
  sceneGraphLikeTheProgram();
  const double seconds = harness::option("--seconds", QStringLiteral("8")).toDouble();
  const QString doc = harness::option("--doc", QStringLiteral(KESTREL_SHARED_DIR "/corpus/pdfjs/freeculture.pdf"));

  std::printf("run\tview\tframes\tinterval_p50_ms\tinterval_p99_ms\tinterval_max_ms\tover_16.7ms\tgui_p50_ms\t"
              "gui_p99_ms\tgui_max_ms\tgui_over_16.7ms\tpages\tposition_writes\tmost_writes_in_800ms\n");
  for (const char* what : {"drag", "paging"}) {
    for (const bool bare : {true, false}) {
      const Run run = runOnce(QString::fromLatin1(what), bare, doc, seconds);
      const char* shown = bare ? "bare view" : "page";
      std::printf("%s\t%s\t%lld\t%.2f\t%.2f\t%.2f\t%d\t%.2f\t%.2f\t%.2f\t%d\t%d\t%lld\t%d\n", what, shown,
                  static_cast<long long>(run.intervals.size()), harness::percentile(run.intervals, 0.5),
                  harness::percentile(run.intervals, 0.99), harness::maximum(run.intervals),
                  harness::countOver(run.intervals, kFrameBudgetMs), harness::percentile(run.guiWork, 0.5),
                  harness::percentile(run.guiWork, 0.99), harness::maximum(run.guiWork),
                  harness::countOver(run.guiWork, kFrameBudgetMs), run.pages,
                  static_cast<long long>(run.writesAt.size()), mostWithin(run.writesAt, 800));
      std::fflush(stdout);
      std::fprintf(stderr,
                   "%s, %s: %lld frames, %d over %.1f ms (GUI %d), longest %.2f ms, GUI longest %.2f ms, "
                   "%d pages, %lld position writes\n",
                   what, shown, static_cast<long long>(run.intervals.size()),
                   harness::countOver(run.intervals, kFrameBudgetMs), kFrameBudgetMs,
                   harness::countOver(run.guiWork, kFrameBudgetMs), harness::maximum(run.intervals),
                   harness::maximum(run.guiWork), run.pages, static_cast<long long>(run.writesAt.size()));
    }
  }
  return 0;
}
