// Pen harness (not a test): a 5,000-point stroke drawn on the page view in
// a real window (run it under Xvfb), then committed. The press, the 5,000
// moves and the release are sent as mouse events; the commit is timed on
// the GUI thread from the call to its return (simplification, the ink
// annotation, its appearance and the undo step). Beside it the moves' own
// time, the strokes the view held before the commit, and a commit of the
// same points straight through DocumentAnnotations::createInk.
//
// Usage: view_ink_bench [--points 5000] [--runs 10]
//   e.g. xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/view_ink_bench > ink.tsv

#include <QGuiApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

#include "annotations/document_annotations.h"
#include "harness_figures.h"
#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "frame_window.h"
#include "base/engine_setup.h"
#include "view/pdf_view.h"
#include "view/render_queue.h"

namespace {

constexpr QSize kWindow(1280, 800);

using harness::option;
using harness::percentile;
using harness::spin;

void send(QWindow& window, QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, window.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &event);
}

// A wandering line over the page's middle: every point off its neighbours'
// chord, so simplification keeps many of them.
QPointF strokePoint(int i, int points) {
  const double t = double(i) / points;
  return {300 + 400 * t + 30 * std::sin(i * 0.37), 200 + 300 * t + 25 * std::cos(i * 0.23)};
}

struct Run {
  double movesMs = 0;
  double commitMs = 0;
  double documentMs = 0;
};

bool drawOnce(const QString& path, int points, Run& run) {
  EditorDocument document;
  if (document.open(path, {}) != PdfDocument::Opened)
    return false;
  FrameWindow window;
  window.resize(kWindow);
  auto* view = new PdfView(window.contentItem());
  view->setSize(QSizeF(kWindow));
  view->setDocument(&document);
  window.show();
  if (!spin([&] { return window.isExposed() && view->renderComplete(); }, 30000))
    return false;
  view->setTool(QStringLiteral("ink"));
  QElapsedTimer clock;
  clock.start();
  send(window, QEvent::MouseButtonPress, strokePoint(0, points), Qt::LeftButton);
  for (int i = 1; i < points; ++i)
    send(window, QEvent::MouseMove, strokePoint(i, points), Qt::LeftButton);
  send(window, QEvent::MouseButtonRelease, strokePoint(points - 1, points), Qt::NoButton);
  run.movesMs = double(clock.nsecsElapsed()) / 1e6;
  const int before = document.undoPosition();
  clock.restart();
  view->commitInk();
  run.commitMs = double(clock.nsecsElapsed()) / 1e6;
  if (document.undoPosition() != before + 1)
    return false;

  // The same points straight to the document, in page points.
  QList<QPointF> stroke;
  for (int i = 0; i < points; ++i)
    stroke.append(view->viewToPage(0, strokePoint(i, points)));
  clock.restart();
  document.annots()->createInk(0, {stroke}, QColor(255, 214, 10), 2, 1);
  run.documentMs = double(clock.nsecsElapsed()) / 1e6;
  delete view;
  RenderQueue::instance()->forgetDocument(document.docId());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  QGuiApplication app(argc, argv);
  sceneGraphLikeTheProgram();
  initEngineOnce();
  QTemporaryDir dir;
  const QString path = writeFile(QDir(dir.path()), QStringLiteral("page.pdf"), pdfWithPages({"0 0 612 792"}));
  const int points = option("--points", QStringLiteral("5000")).toInt();
  const int runs = option("--runs", QStringLiteral("10")).toInt();
  QList<double> moves, commits, direct;
  std::printf("run\tmoves_ms\tcommit_ms\tcreate_ink_ms\n");
  for (int i = 0; i < runs; ++i) {
    Run run;
    if (!drawOnce(path, points, run)) {
      std::fprintf(stderr, "run %d failed\n", i);
      return 1;
    }
    std::printf("%d\t%.2f\t%.2f\t%.2f\n", i, run.movesMs, run.commitMs, run.documentMs);
    std::fflush(stdout);
    moves << run.movesMs;
    commits << run.commitMs;
    direct << run.documentMs;
  }
  std::fprintf(stderr,
               "%d points: commit from the view median %.2f ms, p95 %.2f ms (goal <= 20); createInk alone median "
               "%.2f ms; press + moves + release median %.2f ms\n",
               points, percentile(commits, 0.5), percentile(commits, 0.95), percentile(direct, 0.5),
               percentile(moves, 0.5));
  return 0;
}
