// Link hover harness (not a test): the real main window at 1380 x 900 under
// X on 027613.pdf (2,199 links), showing its densest link page, while the
// pointer sweeps the part of the view its links cover in rows 5 pixels
// apart, 12 pixels a move, one move every 8 ms, for S seconds; the tip and
// the status line follow every link crossed.
//
// First, every page's links read once through a second document of the
// same file (the densest page's read is what a first hover there cost when
// the hover read them), and that page again from the document's store; the
// window's document reads its links itself, so the sweep's first move is a
// first hover of the page (first_move_ms). Then for the sweep: each move's handling on the GUI
// thread (the move sent until the events it caused are handled), the
// intervals between swaps and the GUI thread's part of each frame (frame
// start to the end of the sync), against 16.7 ms, and how often the tip
// changed.
//
// Prints one TSV row to standard output and a summary to standard error.
//
// Usage: link_hover_bench [--seconds S] [--doc F.pdf]
//   e.g. xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/link_hover_bench

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdio>

#include "editor/editor_document.h"
#include "links/document_links.h"
#include "frame_window.h"
#include "harness_figures.h"
#include "shell/program_shell.h"
#include "swap_timer.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

constexpr double kFrameBudgetMs = 16.7;

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  // QTest's mouse events expect the widgets application the program links.
  QApplication app(argc, argv);
  sceneGraphLikeTheProgram();
  const double seconds = harness::option("--seconds", QStringLiteral("8")).toDouble();
  const QString doc = harness::option(
      "--doc", QStringLiteral(KESTREL_SHARED_DIR "/corpus/openpreserve/govdocs1-error-pdfs/error_set_2/027613.pdf"));

  ProgramShell shell(QStringLiteral("ko"), nullptr);
  if (!shell.loadInterface(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/qml/Main.qml"))))
    return 1;
  QQuickWindow* window = shell.window();
  shell.chrome.attach(window);
  window->resize(1380, 900);
  if (!shell.controller.openPath(doc))
    return 1;
  auto* view = window->property("view").value<QQuickItem*>();
  auto* document = view ? view->property("document").value<EditorDocument*>() : nullptr;
  if (!document)
    return 1;

  // Every page's links once: the densest page, and what its first read cost.
  EditorDocument probe;
  if (probe.open(doc, {}) != PdfDocument::Opened)
    return 1;
  int densest = 0;
  qsizetype most = -1;
  int links = 0;
  double firstReadMs = 0;
  QElapsedTimer clock;
  for (int page = 0; page < probe.pageCount(); ++page) {
    clock.start();
    const qsizetype count = probe.links()->onPage(page).size();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    links += int(count);
    if (count > most) {
      most = count;
      densest = page;
      firstReadMs = ms;
    }
  }
  clock.start();
  probe.links()->onPage(densest);
  const double storedReadMs = double(clock.nsecsElapsed()) / 1e6;

  window->show();
  window->requestActivate();
  harness::spin([&] { return window->isActive(); }, 5000);
  harness::spin([&] { return view->height() > 0 && view->property("contentHeight").toDouble() > 0; }, 10000);
  QMetaObject::invokeMethod(view, "goToPage", Q_ARG(int, densest), Q_ARG(double, -1.0), Q_ARG(bool, false));
  // Let the page's tiles arrive.
  harness::spin([] { return false; }, 2000);

  // Read ahead while the page came into view, or not: then the first move
  // found nothing and the read went to the worker.
  const bool readyBeforeSweep = document->links()->readyOnPage(densest).has_value();
  QList<double> moves;
  SwapTimings frames;
  SwapTimer swaps(window);
  QSignalSpy tips(view, SIGNAL(hoverLinkChanged()));

  // Rows across the part of the view the page's links cover, 5 pixels
  // apart, 12 pixels a step, to and fro.
  QRectF covered;
  for (const DocumentLinks::Link& link : probe.links()->onPage(densest))
    covered |= link.rect;
  QRectF band;
  QMetaObject::invokeMethod(view, "pageRectToView", Q_RETURN_ARG(QRectF, band), Q_ARG(int, densest),
                            Q_ARG(QRectF, covered));
  band &= QRectF(0, 0, view->width(), view->height());
  const QPointF origin = view->mapToScene(band.topLeft());
  const int columns = std::max(1, int(band.width() / 12));
  const int rows = std::max(1, int(band.height() / 5));
  swaps.record(&frames);
  QElapsedTimer run;
  run.start();
  for (int step = 0; run.elapsed() < seconds * 1000; ++step) {
    const int row = (step / columns) % rows;
    const int column = (row % 2 == 0) ? step % columns : columns - 1 - step % columns;
    const QPoint at = (origin + QPointF(6 + 12 * column, 2 + 5 * row)).toPoint();
    clock.start();
    QTest::mouseMove(window, at);
    QCoreApplication::processEvents();
    moves.append(double(clock.nsecsElapsed()) / 1e6);
    harness::spin([&] { return clock.nsecsElapsed() >= 8'000'000; }, 100);
  }
  swaps.record(nullptr);

  std::printf("page\tlinks_on_page\tlinks_in_file\tfirst_read_ms\tstored_read_ms\tfirst_move_ms\tmoves\tmove_p50_ms\t"
              "move_p99_ms\t"
              "move_max_ms\tmoves_over_16.7ms\tframes\tinterval_p50_ms\tinterval_max_ms\tgui_p50_ms\tgui_p99_ms\t"
              "gui_max_ms\tgui_over_16.7ms\ttip_changes\n");
  std::printf("%d\t%lld\t%d\t%.3f\t%.4f\t%.3f\t%lld\t%.3f\t%.3f\t%.3f\t%d\t%lld\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%d\t%lld\n",
              densest + 1, static_cast<long long>(most), links, firstReadMs, storedReadMs, moves.value(0, -1),
              static_cast<long long>(moves.size()), harness::percentile(moves, 0.5), harness::percentile(moves, 0.99),
              harness::maximum(moves), harness::countOver(moves, kFrameBudgetMs),
              static_cast<long long>(frames.intervals.size()), harness::percentile(frames.intervals, 0.5),
              harness::maximum(frames.intervals), harness::percentile(frames.guiWork, 0.5),
              harness::percentile(frames.guiWork, 0.99), harness::maximum(frames.guiWork),
              harness::countOver(frames.guiWork, kFrameBudgetMs), static_cast<long long>(tips.count()));
  std::fprintf(
      stderr,
      "page %d (%lld links): first read %.3f ms, stored %.4f ms; links read ahead before the sweep: %s; first move "
      "%.3f ms; %lld moves, longest %.3f ms; "
      "%lld frames, GUI longest %.2f ms, %d over %.1f ms; %lld tip changes\n",
      densest + 1, static_cast<long long>(most), firstReadMs, storedReadMs, readyBeforeSweep ? "yes" : "no",
      moves.value(0, -1), static_cast<long long>(moves.size()),
      harness::maximum(moves), static_cast<long long>(frames.intervals.size()), harness::maximum(frames.guiWork),
      harness::countOver(frames.guiWork, kFrameBudgetMs), kFrameBudgetMs, static_cast<long long>(tips.count()));
  for (int i = shell.controller.count() - 1; i >= 0; --i)
    shell.controller.closeDocument(i, true);
  return 0;
}
