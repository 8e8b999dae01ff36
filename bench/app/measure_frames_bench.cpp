// Perimeter harness (not a test): a 200-vertex perimeter clicked on the page
// view in a real window (run it under Xvfb) with the "perimeter" tool. At
// each frame's start the pointer hovers one step towards the next vertex,
// and every fourth frame it presses and releases there, so the overlay
// redraws the growing polyline, its points and its label frame by frame.
// Every frame's interval is recorded (goal: none over 16 ms); then the
// finish (finishPoly, which measures the outline and writes it through
// createMeasurePoly, one undo step) is timed on the GUI thread from the
// call to its return, beside createMeasurePoly of the same points alone.
//
// Prints "measure, value, goal" TSV rows to standard output.
//
// Usage: measure_frames_bench [--vertices 200] [--runs 5]
//   e.g. xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/measure_frames_bench

#include <QGuiApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cstdio>

#include "annotations/document_annotations.h"
#include "base/engine_setup.h"
#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "frame_recording.h"
#include "frame_window.h"
#include "harness_figures.h"
#include "view/pdf_view.h"
#include "view/render_queue.h"

namespace {

constexpr QSize kWindow(1280, 800);
constexpr int kStepsPerVertex = 4;  // hovers between two clicks, the last one the click's place
constexpr double kFrameBudgetMs = 16.0;

using harness::option;
using harness::percentile;
using harness::row;
using harness::spin;

void send(QWindow& window, QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, window.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &event);
}

// A serpentine over the page's middle: rows of 20 vertices 24 pixels apart,
// far enough that no two clicks make a double click.
QPointF vertex(int i) {
  const int row = i / 20;
  const int column = row % 2 == 0 ? i % 20 : 19 - i % 20;
  return {300 + 24.0 * column + (i % 3) * 3, 120 + 30.0 * row + (i % 2) * 5};
}

struct Run {
  harness::FrameFigures frames;
  double finishMs = 0;
  double documentMs = 0;
  bool written = false;
};

bool clickOnce(const QString& path, int vertices, Run& run) {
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
  view->setTool(QStringLiteral("perimeter"));
  send(window, QEvent::MouseMove, vertex(0), Qt::NoButton);

  int step = 0;
  const int steps = vertices * kStepsPerVertex;
  {
    harness::FrameRecording recording(window, [&] {
      if (step >= steps)
        return;
      const int target = step / kStepsPerVertex;
      const int within = step % kStepsPerVertex + 1;
      const QPointF from = target > 0 ? vertex(target - 1) : vertex(0);
      const QPointF at = from + (vertex(target) - from) * within / kStepsPerVertex;
      send(window, QEvent::MouseMove, at, Qt::NoButton);
      if (within == kStepsPerVertex) {
        send(window, QEvent::MouseButtonPress, at, Qt::LeftButton);
        send(window, QEvent::MouseButtonRelease, at, Qt::NoButton);
      }
      ++step;
    });
    if (!spin([&] { return step >= steps; }, 120000))
      return false;
    run.frames = recording.figures(2);
  }
  if (view->polyPointCount() != vertices) {
    std::fprintf(stderr, "measure_frames_bench: %d of %d vertices held\n", view->polyPointCount(), vertices);
    return false;
  }
  QList<QPointF> points;
  for (int i = 0; i < vertices; ++i)
    points.append(view->viewToPage(0, vertex(i)));
  const int before = document.undoPosition();
  QElapsedTimer clock;
  clock.start();
  view->finishPoly();
  run.finishMs = double(clock.nsecsElapsed()) / 1e6;
  run.written = document.undoPosition() == before + 1;

  clock.restart();
  document.annots()->createMeasurePoly(0, points, false, QStringLiteral("1.00 m"), QColor(255, 214, 10), QString(),
                                       QStringLiteral("m"), view->unitsPerPoint(QStringLiteral("m")));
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
  const int vertices = std::clamp(option("--vertices", QStringLiteral("200")).toInt(), 2, 400);
  const int runs = std::max(1, option("--runs", QStringLiteral("5")).toInt());
  std::printf("measure\tvalue\tgoal\n");
  harness::FrameFigures all;
  QList<double> finishes, direct;
  bool written = true;
  for (int i = 0; i < runs; ++i) {
    Run run;
    if (!clickOnce(path, vertices, run)) {
      std::fprintf(stderr, "measure_frames_bench: run %d failed\n", i);
      return 1;
    }
    all.intervals << run.frames.intervals;
    all.busy << run.frames.busy;
    finishes << run.finishMs;
    direct << run.documentMs;
    written = written && run.written;
  }
  const QByteArray prefix = QByteArray::number(vertices) + "-vertex perimeter clicked";
  harness::printFrameRows(prefix, all, {.budgetMs = kFrameBudgetMs, .p99 = true});
  row("finishPoly median ms", percentile(finishes, 0.5), "");
  row("finishPoly max ms", harness::maximum(finishes), "<= 10");
  row("createMeasurePoly alone median ms", percentile(direct, 0.5), "<= 10");
  row("finishPoly wrote one undo step (1 yes, 0 no)", written ? 1 : 0, "1", 0);
  return 0;
}
