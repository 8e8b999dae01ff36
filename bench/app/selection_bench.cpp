// Selection harness (not a test): a text selection dragged over 41 pages of
// the page view's 500-page document in a real window (run it under Xvfb).
//
// The press lands on the first line of a page, the pointer jumps to the page
// 40 pages on (the first move computes all 41 pages) and then walks down
// that page's lines, one move per frame. Each move is timed on the GUI
// thread from the mouse event to the end of its handling, with the selected
// text read after it as the interface's selection bar reads it; beside it
// the text-page cache's misses per move and the frames' GUI-thread work.
//
// Usage: selection_bench [--doc F.pdf] [--page 100] [--moves 400] [--runs 3]
//   e.g. xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/selection_bench > selection.tsv

#include <QGuiApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "harness_figures.h"
#include "book_of_500_pages.h"
#include "editor/editor_document.h"
#include "frame_window.h"
#include "base/engine_setup.h"
#include "view/pdf_view.h"
#include "view/render_queue.h"

namespace {

constexpr QSize kWindow(1280, 800);

using harness::option;
using harness::percentile;

using harness::spin;

void row(const QByteArray& name, double value, const char* goal) {
  std::printf("%s\t%.2f\t%s\n", name.constData(), value, goal);
  std::fflush(stdout);
}

void send(QWindow& window, QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, window.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &event);
}

// A whole page's selection rectangles: one a line, in reading order.
QList<QRectF> linesOf(const EditorDocument& document, int page) {
  const QRectF box = document.pageBox(page);
  return document.textPages().selectionRects(page, box.topLeft(), box.bottomRight(), 0);
}

struct Run {
  double firstMoveMs = 0;
  int firstMoveMisses = 0;
  QList<double> moveMs;
  QList<double> frameMs;
  int misses = 0;
  int textLength = 0;
  int pages = 0;
};

bool dragOnce(const QString& path, int startPage, int moves, Run& run) {
  EditorDocument document;
  if (document.open(path, {}) != PdfDocument::Opened || !spin([&] { return document.layoutComplete(); }, 60000))
    return false;
  const int endPage = startPage + 40;
  if (endPage >= document.pageCount())
    return false;
  FrameWindow window;
  window.resize(kWindow);
  auto* view = new PdfView(window.contentItem());
  view->setSize(QSizeF(kWindow));
  view->setDocument(&document);
  window.show();
  if (!spin([&] { return window.isExposed(); }, 10000))
    return false;

  const QList<QRectF> startLines = linesOf(document, startPage);
  const QList<QRectF> endLines = linesOf(document, endPage);
  if (startLines.isEmpty() || endLines.size() < 2)
    return false;
  view->goToPage(startPage, -1, false);
  spin([&] { return view->renderComplete(); }, 30000);
  const QPointF press =
      view->pageToView(startPage, QPointF(startLines.first().left() + 0.3, startLines.first().center().y()));
  send(window, QEvent::MouseButtonPress, press, Qt::LeftButton);
  send(window, QEvent::MouseMove, press + QPointF(8, 0), Qt::LeftButton);

  // The jump to the last page: every page of the selection is computed.
  view->goToPage(endPage, -1, false);
  QElapsedTimer clock;
  int misses = document.textPages().extractions();
  clock.start();
  send(window, QEvent::MouseMove, view->pageToView(endPage, endLines.first().center()), Qt::LeftButton);
  run.textLength = int(view->selectedText().size());
  run.firstMoveMs = double(clock.nsecsElapsed()) / 1e6;
  run.firstMoveMisses = document.textPages().extractions() - misses;
  run.pages = int(view->selectionRects().size());

  // Down the last page's lines, right and left along each, one move a frame.
  misses = document.textPages().extractions();
  window.recording = true;
  for (int step = 0; step < moves; ++step) {
    const QRectF& line = endLines[step % endLines.size()];
    const double share = (step / endLines.size()) % 2 ? 0.2 : 0.8;
    QPointF at = view->pageToView(endPage, QPointF(line.left() + share * line.width(), line.center().y()));
    // Clear of the edges, where the drag would scroll the view.
    at.setY(std::clamp(at.y(), 30.0, double(kWindow.height()) - 30));
    const qsizetype frames = window.frames.size();
    clock.restart();
    send(window, QEvent::MouseMove, at, Qt::LeftButton);
    run.textLength = int(view->selectedText().size());
    run.moveMs << double(clock.nsecsElapsed()) / 1e6;
    spin([&] { return window.frames.size() > frames; }, 100);
  }
  window.recording = false;
  run.misses = document.textPages().extractions() - misses;
  for (const FrameWindow::Frame& frame : std::as_const(window.frames))
    run.frameMs << frame.workMs;
  send(window, QEvent::MouseButtonRelease, view->pageToView(endPage, endLines.last().center()), Qt::NoButton);
  delete view;
  RenderQueue::instance()->forgetDocument(document.docId());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  initEngineOnce();
  QTemporaryDir dir;
  QString path = option("--doc", QString());
  if (path.isEmpty())
    path = makeBookOf500Pages(dir.path());
  if (path.isEmpty()) {
    std::fprintf(stderr, "no document\n");
    return 1;
  }
  const int startPage = option("--page", QStringLiteral("100")).toInt();
  const int moves = option("--moves", QStringLiteral("400")).toInt();
  const int runs = option("--runs", QStringLiteral("3")).toInt();
  std::printf("measure\tvalue\tgoal\n");
  QList<double> allMoves;
  for (int r = 0; r < runs; ++r) {
    Run run;
    if (!dragOnce(path, startPage, moves, run)) {
      std::fprintf(stderr, "run %d failed\n", r + 1);
      return 1;
    }
    const QByteArray p = "run" + QByteArray::number(r + 1);
    row(p + "_pages_with_rects", run.pages, "");
    row(p + "_first_move_ms", run.firstMoveMs, "");
    row(p + "_first_move_text_page_misses", run.firstMoveMisses, "");
    row(p + "_move_p50_ms", percentile(run.moveMs, 0.5), "");
    row(p + "_move_p99_ms", percentile(run.moveMs, 0.99), "<= 8");
    row(p + "_move_max_ms", percentile(run.moveMs, 1.0), "");
    row(p + "_text_page_misses_per_move", double(run.misses) / std::max(1, moves), "");
    row(p + "_frame_work_p99_ms", percentile(run.frameMs, 0.99), "");
    row(p + "_selected_text_chars", run.textLength, "");
    allMoves << run.moveMs;
    std::fprintf(stderr, "run %d: 41-page jump %.1f ms (%d misses); move p50 %.2f p99 %.2f ms, %d misses in %d moves\n",
                 r + 1, run.firstMoveMs, run.firstMoveMisses, percentile(run.moveMs, 0.5),
                 percentile(run.moveMs, 0.99), run.misses, moves);
  }
  row("all_move_p99_ms", percentile(allMoves, 0.99), "<= 8");
  return 0;
}
