// Properties panel harness (not a test): the real main window at 1380 x 900
// under X in English on a one-page document with a rectangle comment, the
// rectangle selected. The panel's thickness slider is pressed, dragged
// across its track and back for a second, a move at every turn of the
// event loop, and released. Each frame's interval (between swaps) and the
// GUI thread's part of it are recorded against 16.7 ms, and the document's
// undo position is read at every move: the drag is to write nothing, the
// release one edit (the exit status is 2 otherwise).
//
// Prints one TSV row per run to standard output.
//
// Usage: panel_slider_bench [--runs N]
//   e.g. xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/panel_slider_bench

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <cstdio>

#include "document/tests/pdf_fixture.h"
#include "document_window.h"
#include "frame_window.h"
#include "harness_figures.h"
#include "swap_timer.h"
#include "shell/program_shell.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

constexpr double kFrameBudgetMs = 16.7;
constexpr int kSquareId = 4;

// A page of 300 x 400 points holding one rectangle comment (object 4).
QByteArray commentedPdf() {
  return pdfFromObjects({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Annots [4 0 R] >>",
      "<< /Type /Annot /Subtype /Square /Rect [40 40 140 120] /C [1 0 0] /BS << /W 2 >> >>",
  });
}

void mouse(QQuickWindow* window, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, at, window->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QGuiApplication::sendEvent(window, &event);
}

int undoPosition(QObject* doc) {
  int position = -1;
  QMetaObject::invokeMethod(doc, "undoPosition", Q_RETURN_ARG(int, position));
  return position;
}

bool runOnce(int index, const QString& path) {
  ProgramShell shell(QStringLiteral("en"), nullptr);
  QQuickItem* view = showDocumentWindow(shell, QSize(1380, 900), path);
  if (!view)
    return false;
  QQuickWindow* window = shell.window();
  QMetaObject::invokeMethod(view, "selectAnnot", Q_ARG(int, 0), Q_ARG(int, kSquareId), Q_ARG(bool, false));
  auto* slider = window->findChild<QQuickItem*>(QStringLiteral("thicknessSlider"));
  if (!harness::spin([&] { return slider && slider->isVisible() && slider->width() > 0; }, 5000)) {
    std::fprintf(stderr, "run %d: no thickness slider\n", index);
    return false;
  }
  harness::spin([] { return false; }, 800);
  auto* doc = window->property("doc").value<QObject*>();

  QElapsedTimer clock;
  clock.start();
  SwapTimer timer(window);
  SwapTimings drag;
  const double y = slider->height() / 2;
  const QPointF left = slider->mapToScene(QPointF(10, y));
  const double width = slider->width() - 20;
  const int before = undoPosition(doc);
  int editsDuringDrag = 0;
  int moves = 0;
  mouse(window, QEvent::MouseButtonPress, left, Qt::LeftButton);
  timer.record(&drag);
  const double start = double(clock.elapsed());
  // There and back once, faster than the frames come.
  harness::spin([&] {
    const double share = std::min(1.0, (double(clock.elapsed()) - start) / 1000.0);
    const double along = share < 0.5 ? share * 2 : 2 - share * 2;
    mouse(window, QEvent::MouseMove, left + QPointF(along * width, 0), Qt::LeftButton);
    ++moves;
    editsDuringDrag = std::max(editsDuringDrag, undoPosition(doc) - before);
    window->update();
    return double(clock.elapsed()) - start > 1000;
  }, 3000);
  timer.record(nullptr);
  mouse(window, QEvent::MouseButtonRelease, left + QPointF(width * 0.25, 0), Qt::NoButton);
  harness::spin([] { return false; }, 300);
  const int editsAfterRelease = undoPosition(doc) - before;

  const int over = harness::countOver(drag.intervals, kFrameBudgetMs);
  std::printf("%d\t%d\t%lld\t%.2f\t%.2f\t%.2f\t%lld\t%.2f\t%.2f\t%d\t%d\n", index, moves,
              static_cast<long long>(drag.intervals.size()), harness::percentile(drag.intervals, 0.5),
              harness::percentile(drag.intervals, 0.99), harness::maximum(drag.intervals), static_cast<long long>(over),
              harness::percentile(drag.guiWork, 0.5), harness::maximum(drag.guiWork), editsDuringDrag,
              editsAfterRelease);
  std::fflush(stdout);
  for (int i = shell.controller.count() - 1; i >= 0; --i)
    shell.controller.closeDocument(i, true);
  return editsDuringDrag == 0 && editsAfterRelease == 1;
}

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  QGuiApplication app(argc, argv);
  sceneGraphLikeTheProgram();
  const int runs = harness::option("--runs", QStringLiteral("3")).toInt();
  QTemporaryDir dir;
  const QString path = dir.isValid() ? writeFile(QDir(dir.path()), QStringLiteral("commented.pdf"), commentedPdf())
                                     : QString();
  if (path.isEmpty())
    return 1;
  std::printf("run\tmoves\tframes\tinterval_p50_ms\tinterval_p99_ms\tinterval_max_ms\tover_16.7ms\tgui_p50_ms\t"
              "gui_max_ms\tedits_during_drag\tedits_after_release\n");
  bool asExpected = true;
  for (int i = 0; i < runs; ++i)
    asExpected = runOnce(i + 1, path) && asExpected;
  return asExpected ? 0 : 2;
}
