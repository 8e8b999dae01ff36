// Window chrome harness (not a test): the real main window at 1380 x 900
// under X in English with a long corpus book current. Phase "palette": the
// command palette opened and a ten-key query typed, one key every 120 ms.
// Phase "slider": the status bar's zoom slider dragged across its track, one
// step a frame, for a second. Each frame's interval (between swaps) and the
// GUI thread's part of it (frame start to the end of the scene graph's sync)
// are recorded; the goal is no frame over 16.7 ms. The slider's renders are
// counted too: those requested and finished during the drag, and once the
// zoom has settled, for renders coalesced rather than one per step.
//
// Prints one TSV row per phase and run to standard output, the render
// counts to standard error.
//
// Usage: chrome_frames_bench [--runs N] [--doc F.pdf]
//   e.g. xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/chrome_frames_bench

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>

#include "document_window.h"
#include "frame_window.h"
#include "event_timing.h"
#include "harness_figures.h"
#include "swap_timer.h"
#include "shell/program_shell.h"
#include "view/render_queue.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

harness::TimedEventsApplication<QGuiApplication>* timedApp = nullptr;

constexpr double kFrameBudgetMs = 16.7;

void printRow(int run, const char* phase, const SwapTimings& t) {
  const int over = harness::countOver(t.intervals, kFrameBudgetMs);
  std::printf("%d\t%s\t%lld\t%.2f\t%.2f\t%.2f\t%lld\t%.2f\t%.2f\n", run, phase,
              static_cast<long long>(t.intervals.size()), harness::percentile(t.intervals, 0.5),
              harness::percentile(t.intervals, 0.99), harness::maximum(t.intervals), static_cast<long long>(over),
              harness::percentile(t.guiWork, 0.5), harness::maximum(t.guiWork));
  std::fflush(stdout);
  timedApp->printLongIntervals(t.intervals, t.swapAtSteadyMs, kFrameBudgetMs,
                               QStringLiteral("run %1, %2").arg(run).arg(QLatin1String(phase)));
}

void mouse(QQuickWindow* window, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, at, window->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QGuiApplication::sendEvent(window, &event);
}

void runOnce(int index, const QString& doc) {
  ProgramShell shell(QStringLiteral("en"), nullptr);
  QQuickItem* view = showDocumentWindow(shell, QSize(1380, 900), doc);
  if (!view)
    return;
  QQuickWindow* window = shell.window();

  QElapsedTimer clock;
  clock.start();
  SwapTimer timer(window);
  auto record = [&](SwapTimings* into) { timer.record(into); };

  // Typing into the palette: each key rebuilds and lays out the list.
  SwapTimings palette;
  QObject* paletteObject = window->findChild<QObject*>(QStringLiteral("palette"));
  QMetaObject::invokeMethod(paletteObject, "openPalette", Q_ARG(QVariant, QVariant(QString())));
  harness::spin([] { return false; }, 400);
  record(&palette);
  for (QChar c : QStringLiteral("rotate pag")) {
    const int key = c.isSpace() ? int(Qt::Key_Space) : int(Qt::Key_A) + (c.toLower().unicode() - 'a');
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QGuiApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QGuiApplication::sendEvent(window, &release);
    // The window keeps drawing meanwhile, as a blinking cursor makes it.
    const double until = double(clock.elapsed()) + 120;
    harness::spin([&] { window->update(); return double(clock.elapsed()) > until; }, 1000);
  }
  record(nullptr);
  std::fprintf(stderr, "run %d: %lld rows listed for the query\n", index,
               static_cast<long long>(paletteObject->property("items").toList().size()));
  QMetaObject::invokeMethod(paletteObject, "close");
  harness::spin([] { return false; }, 300);
  printRow(index, "palette", palette);

  // Dragging the zoom slider: each step zooms the page view at once.
  SwapTimings slider;
  // The window's own items are its QObject children, not its content item's.
  auto* track = window->findChild<QQuickItem*>(QStringLiteral("zoomSlider"));
  if (track) {
    const QPointF left = track->mapToScene(QPointF(8, track->height() / 2));
    const double width = track->width() - 16;
    RenderQueue* queue = RenderQueue::instance();
    const RenderQueue::Counts before = queue->counts();
    mouse(window, QEvent::MouseButtonPress, left, Qt::LeftButton);
    record(&slider);
    const double start = double(clock.elapsed());
    // A move every 5 ms, faster than the frames come (the wait turns the
    // event loop without sleeping, so it held a move every pass before, a
    // zoom step about every millisecond).
    double lastMove = -5;
    harness::spin([&] {
      const double now = double(clock.elapsed()) - start;
      if (now - lastMove >= 5) {
        lastMove = now;
        const double share = std::min(1.0, now / 1000.0);
        mouse(window, QEvent::MouseMove, left + QPointF(share * width, 0), Qt::LeftButton);
      }
      window->update();
      return now > 1100;
    }, 3000);
    record(nullptr);
    const RenderQueue::Counts dragged = queue->counts();
    mouse(window, QEvent::MouseButtonRelease, left + QPointF(width, 0), Qt::NoButton);
    std::fprintf(stderr, "run %d: zoom %.2f after the drag\n", index, view->property("zoom").toDouble());
    // The view settles 80 ms after the last step; its sharp tiles follow.
    harness::spin([] { return false; }, 1500);
    const RenderQueue::Counts settled = queue->counts();
    std::fprintf(stderr,
                 "run %d: slider renders during the drag: %lld requested, %lld finished, %lld dropped; "
                 "by the settled view: %lld requested, %lld finished, %lld dropped\n",
                 index, static_cast<long long>(dragged.requested - before.requested),
                 static_cast<long long>(dragged.finished - before.finished),
                 static_cast<long long>(dragged.dropped - before.dropped),
                 static_cast<long long>(settled.requested - before.requested),
                 static_cast<long long>(settled.finished - before.finished),
                 static_cast<long long>(settled.dropped - before.dropped));
  }
  printRow(index, "slider", slider);
  for (int i = shell.controller.count() - 1; i >= 0; --i)
    shell.controller.closeDocument(i, true);
}

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  harness::TimedEventsApplication<QGuiApplication> app(argc, argv);
  timedApp = &app;
  sceneGraphLikeTheProgram();
  const int runs = harness::option("--runs", QStringLiteral("3")).toInt();
  const QString doc = harness::option("--doc", QStringLiteral(KESTREL_SHARED_DIR "/corpus/pdfjs/freeculture.pdf"));
  std::printf("run\tphase\tframes\tinterval_p50_ms\tinterval_p99_ms\tinterval_max_ms\tover_16.7ms\tgui_p50_ms\tgui_max_ms\n");
  for (int i = 0; i < runs; ++i)
    runOnce(i + 1, doc);
  return 0;
}
