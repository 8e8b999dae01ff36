// Toolbar resize harness (not a test): the real main window under X in a
// chosen language and task mode on a corpus file, resized back and forth
// across the width at which the mode's toolbar row starts to squeeze its
// labels (from 160 pixels wider to 160 narrower and back, one step a frame,
// for a few seconds). Each frame's interval (between swaps) and the GUI
// thread's part of it (frame start to the end of the scene graph's sync) are
// recorded against 16.7 ms; the row's measures are counted per pass of the
// event loop (the goal: at most one), and against the width changes.
//
// Prints one TSV row per run to standard output, the threshold and the
// measure counts to standard error.
//
// Usage: toolbar_resize_bench [--runs N] [--seconds S] [--mode view] [--language ko] [--doc F.pdf]
//   e.g. xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/toolbar_resize_bench

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "document_window.h"
#include "frame_window.h"
#include "event_timing.h"
#include "harness_figures.h"
#include "swap_timer.h"
#include "shell/program_shell.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

harness::TimedEventsApplication<QGuiApplication>* timedApp = nullptr;

constexpr double kFrameBudgetMs = 16.7;
constexpr int kSwing = 160;

QObject* currentRow(QQuickWindow* window) {
  QObject* loader = window->findChild<QObject*>(QStringLiteral("toolbarRow"));
  return loader ? loader->property("item").value<QObject*>() : nullptr;
}

int measures(QObject* row) { return row ? row->property("measureCount").toInt() : 0; }

void runOnce(int index, const QString& doc, const QString& mode, const QString& language, double seconds) {
  ProgramShell shell(language, nullptr);
  if (!showDocumentWindow(shell, QSize(1600, 900), doc))
    return;
  QQuickWindow* window = shell.window();
  QMetaObject::invokeMethod(window, "setMode", Q_ARG(QVariant, mode));
  harness::spin([] { return false; }, 1500);
  QObject* row = currentRow(window);
  auto* rowItem = qobject_cast<QQuickItem*>(row);
  if (!rowItem || row->property("squeeze").toBool()) {
    std::fprintf(stderr, "run %d: no row, or it squeezes already at 1600 pixels\n", index);
    return;
  }
  // What the row asks for with every label shown, and the window width that
  // gives exactly that (the toolbar is 20 pixels wider than its row's room).
  const int threshold = int(std::ceil(rowItem->implicitWidth() + row->property("spacing").toDouble())) + 20;
  std::fprintf(stderr, "run %d: %s row squeezes below a %d-pixel window\n", index, qPrintable(mode), threshold);

  QElapsedTimer clock;
  clock.start();
  SwapTimer timer(window);
  SwapTimings timings;
  int steps = 0;
  int lastWidth = window->width();
  const int before = measures(row);
  timer.record(&timings);
  // One width a frame, swinging across the threshold twice a second.
  const double start = double(clock.elapsed());
  // The step runs between two processEvents calls of the spin, that is
  // once per pass of the event loop.
  int seen = before;
  int passes = 0;
  int passesMeasuring = 0;
  int mostInOnePass = 0;
  harness::spin([&] {
    const int now = measures(row);
    ++passes;
    passesMeasuring += now > seen ? 1 : 0;
    mostInOnePass = std::max(mostInOnePass, now - seen);
    seen = now;
    const double t = (double(clock.elapsed()) - start) / 1000.0;
    const int width = threshold + int(std::lround(kSwing * std::sin(t * 2 * M_PI)));
    if (width != lastWidth) {
      window->setWidth(width);
      lastWidth = width;
      ++steps;
    }
    window->update();
    return t > seconds;
  }, int(seconds * 1000) + 3000);
  timer.record(nullptr);
  harness::spin([] { return false; }, 300);
  const int total = measures(row) - before;

  const int over = harness::countOver(timings.intervals, kFrameBudgetMs);
  std::printf("%d\t%s\t%s\t%lld\t%.2f\t%.2f\t%.2f\t%lld\t%.2f\t%.2f\t%d\t%d\t%d\t%d\n", index, qPrintable(mode),
              qPrintable(language), static_cast<long long>(timings.intervals.size()),
              harness::percentile(timings.intervals, 0.5), harness::percentile(timings.intervals, 0.99),
              harness::maximum(timings.intervals), static_cast<long long>(over),
              harness::percentile(timings.guiWork, 0.5), harness::maximum(timings.guiWork), steps, total,
              passesMeasuring, mostInOnePass);
  std::fflush(stdout);
  std::fprintf(stderr, "run %d: %d width steps, %d measures in %d passes of the event loop (%d measuring, at most %d "
               "in one)\n", index, steps, total, passes, passesMeasuring, mostInOnePass);
  timedApp->printLongIntervals(timings.intervals, timings.swapAtSteadyMs, kFrameBudgetMs,
                               QStringLiteral("run %1").arg(index));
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
  const double seconds = harness::option("--seconds", QStringLiteral("3")).toDouble();
  const QString mode = harness::option("--mode", QStringLiteral("view"));
  const QString language = harness::option("--language", QStringLiteral("ko"));
  const QString doc = harness::option("--doc", QStringLiteral(KESTREL_SHARED_DIR "/corpus/pdfjs/tracemonkey.pdf"));
  std::printf("run\tmode\tlanguage\tframes\tinterval_p50_ms\tinterval_p99_ms\tinterval_max_ms\tover_16.7ms\tgui_p50_ms"
              "\tgui_max_ms\twidth_steps\tmeasures\tpasses_measuring\tmost_measures_in_a_pass\n");
  for (int i = 0; i < runs; ++i)
    runOnce(i + 1, doc, mode, language, seconds);
  return 0;
}
