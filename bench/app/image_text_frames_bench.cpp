// Image-text frames harness (not a test): the real main window at 1280 x 800
// under X on a 300-ppi scan made at run time (page 2 of tracemonkey.pdf
// drawn by pdftoppm and put back as one JPEG a page), at zoom 2 with a line
// of words in view. The words are dragged over with the "imgtext" tool as
// a user drags; the window reads them (Tesseract on the pool) and opens the
// image-text dialog with its live preview on the page. Then, each with its
// own frames:
// - "typing": the field cleared and 200 characters typed into it, a key
//   every --key-ms (50), the preview following each one;
// - "drag": the preview's frame pressed and dragged to and fro at 60 Hz for
//   --drag-ms (2000), then released;
// - "typing, softened" and "drag, softened": the same with the softness at
//   0.5 pt, so the preview is the blurred picture the overlay draws itself.
// - "eyedropper": the ink's eyedropper over the page, the pointer resting
//   at 20 places for 100 ms each (the overlay samples the page's colour
//   after 30 ms at rest), then a click.
// The window asks for a frame after every frame meanwhile. Recorded: every
// interval between swaps and the GUI thread's share of it (goal: none over
// 16 ms), and the page render queue's counters before the typing and after
// the last drag (goal: unchanged, nothing rendered again while the edit is
// previewed). Which scene graph drew is printed first: run it as the
// program runs (the software one under Xvfb) and with
// QSG_RHI_BACKEND=opengl.
//
// Prints "measure, value, goal" TSV rows to standard output; with
// HARNESS_EVENTS=1 the intervals over 16 ms and their events on standard
// error.
//
// Usage: image_text_frames_bench [--runs N] [--keys N] [--key-ms N] [--drag-ms N]
//   e.g. xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/image_text_frames_bench

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

#include "corpus_files.h"
#include "document_window.h"
#include "event_timing.h"
#include "frame_recording.h"
#include "frame_window.h"
#include "harness_figures.h"
#include "scan_book.h"
#include "shell/program_shell.h"
#include "swap_frames.h"
#include "swap_timer.h"
#include "view/render_queue.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

harness::TimedEventsApplication<QGuiApplication>* timedApp = nullptr;

constexpr double kFrameBudgetMs = 16.0;
constexpr double kMoveMs = 1000.0 / 60;
// A line of the scan's left column, in points (its words from x 54 to 293).
const QRectF kLine(52, 112.5, 243, 11);

using harness::row;

void mouse(QQuickWindow* window, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, at, window->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QGuiApplication::sendEvent(window, &event);
}

void key(QQuickWindow* window, int code, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
  QGuiApplication::sendEvent(window, &press);
  QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
  QGuiApplication::sendEvent(window, &release);
}

// Frames while the window turns for `ms`.
void frameFor(QQuickWindow* window, QElapsedTimer& clock, double ms) {
  const double until = double(clock.nsecsElapsed()) / 1e6 + ms;
  harness::spin([&] {
    window->update();
    return double(clock.nsecsElapsed()) / 1e6 >= until;
  }, int(ms) + 1000);
}

const char* sceneGraphName(QQuickWindow* window) {
  switch (window->rendererInterface()->graphicsApi()) {
    case QSGRendererInterface::Software: return "software";
    case QSGRendererInterface::OpenGL: return "opengl";
    default: return "other";
  }
}

// The dialog opened as a user opens it: the words dragged over with the
// tool, read in the background, then shown. The time from the release to
// the dialog, -1 when it did not come.
double openByDrag(QQuickWindow* window, QQuickItem* view) {
  evaluate(window, QStringLiteral("useTool(\"imgtext\")"));
  const QRectF inView = evaluate(window, QStringLiteral("view.pageRectToView(0, Qt.rect(%1, %2, %3, %4))")
                                             .arg(kLine.x())
                                             .arg(kLine.y())
                                             .arg(kLine.width())
                                             .arg(kLine.height()))
                            .toRectF();
  const QPointF from = view->mapToScene(inView.topLeft());
  const QPointF to = view->mapToScene(inView.bottomRight());
  mouse(window, QEvent::MouseButtonPress, from, Qt::LeftButton);
  for (int step = 1; step <= 10; ++step) {
    mouse(window, QEvent::MouseMove, from + (to - from) * (step / 10.0), Qt::LeftButton);
    harness::spin([] { return false; }, 16);
  }
  QElapsedTimer clock;
  clock.start();
  mouse(window, QEvent::MouseButtonRelease, to, Qt::NoButton);
  const bool shown = harness::spin([&] {
    window->update();
    return evaluate(window, QStringLiteral("imageTextDialog !== null && imageTextDialog.visible")).toBool();
  }, 120000);
  return shown ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

// The frames, with the render thread's longest render beside them (the
// end of the sync to the swap), which the GUI thread's share leaves out.
void printFrames(const SwapTimings& timings, const QByteArray& prefix, int run) {
  harness::printSwapFrames(*timedApp, prefix, timings, QStringLiteral("run %1, %2").arg(run).arg(QLatin1String(prefix)),
                           kFrameBudgetMs);
  row((prefix + ": render to swap max ms").constData(), harness::maximum(timings.render), "");
}

// The eyedropper over the page: the pointer resting at `points` places in
// turn, 100 ms each (the overlay samples after 30 ms at rest), then a
// click that takes the colour.
void pickColour(QQuickWindow* window, QQuickItem* view, int points, const QByteArray& prefix, int run) {
  evaluate(window, QStringLiteral("imageTextDialog.x = imageTextDialog.parent.width - imageTextDialog.width - 16; "
                                   "imageTextDialog.picking = \"ink\""));
  QElapsedTimer clock;
  clock.start();
  frameFor(window, clock, 300);
  SwapTimer timer(window);
  SwapTimings timings;
  timer.record(&timings);
  // Left of the dialog, on the page's words and paper alike.
  const double left = view->mapToScene(QPointF(40, 0)).x();
  const double right =
      std::max(left + 100, evaluate(window, QStringLiteral("imageTextDialog.contentItem.mapToItem(null, 0, 0).x"))
                                   .toDouble() - 60);
  QPointF at;
  for (int i = 0; i < points; ++i) {
    const double share = (i + 0.5) / points;
    at = QPointF(left + (right - left) * share, view->mapToScene(QPointF(0, 150 + 500 * std::fmod(share * 7, 1.0))).y());
    mouse(window, QEvent::MouseMove, at, Qt::NoButton);
    frameFor(window, clock, 100);
  }
  const bool onPage = evaluate(window, QStringLiteral("imageTextDialog.overlay.dropper.containsMouse")).toBool();
  row((prefix + ": pointer on the page at the end").constData(), onPage, "1", 0);
  if (!onPage)
    std::fprintf(stderr, "image_text_frames_bench: the eyedropper has no pointer at (%.0f, %.0f), points from x %.0f to %.0f\n",
                 at.x(), at.y(), left, right);
  mouse(window, QEvent::MouseButtonPress, at, Qt::LeftButton);
  mouse(window, QEvent::MouseButtonRelease, at, Qt::NoButton);
  frameFor(window, clock, 200);
  timer.record(nullptr);
  row((prefix + ": picking ended").constData(),
      evaluate(window, QStringLiteral("imageTextDialog.picking === \"\"")).toBool(), "1", 0);
  std::printf("# %s: ink %s\n", prefix.constData(),
              qPrintable(evaluate(window, QStringLiteral("String(imageTextDialog.ink)")).toString()));
  printFrames(timings, prefix, run);
}

// `keys` characters typed into the cleared field, one every keyMs.
void typeWords(QQuickWindow* window, int keys, double keyMs, const QByteArray& prefix, int run) {
  evaluate(window, QStringLiteral("imageTextDialog.field.clear(); imageTextDialog.field.forceActiveFocus()"));
  QElapsedTimer clock;
  clock.start();
  frameFor(window, clock, 300);
  const QString words = QStringLiteral("Kestrel retypes the words of a scan in place ");
  SwapTimer timer(window);
  SwapTimings timings;
  timer.record(&timings);
  for (int i = 0; i < keys; ++i) {
    const QChar c = words.at(i % words.size());
    const int code = c == QLatin1Char(' ') ? int(Qt::Key_Space)
                     : c.isLetter()        ? int(Qt::Key_A) + (c.toLower().unicode() - 'a')
                                           : int(Qt::Key_unknown);
    key(window, code, QString(c));
    frameFor(window, clock, keyMs);
  }
  frameFor(window, clock, 200);
  timer.record(nullptr);
  const int typed = evaluate(window, QStringLiteral("imageTextDialog.field.text.length")).toInt();
  row((prefix + ": characters in the field").constData(), typed, QByteArray::number(keys).constData(), 0);
  printFrames(timings, prefix, run);
}

// The preview's frame pressed near its left end and moved to and fro at
// 60 Hz, then released; the offset it ended with.
void dragFrame(QQuickWindow* window, double dragMs, const QByteArray& prefix, int run) {
  auto* frame = qvariant_cast<QQuickItem*>(evaluate(window, QStringLiteral("imageTextDialog.overlay.moveFrame")));
  if (!frame) {
    std::fprintf(stderr, "image_text_frames_bench: no frame to drag\n");
    return;
  }
  const QPointF start = frame->mapToScene(QPointF(std::min(40.0, frame->width() / 2), frame->height() / 2));
  // How far the frame went: the drag reaches the preview.
  const double frameX = frame->x();
  double farthest = 0;
  QElapsedTimer clock;
  clock.start();
  SwapTimer timer(window);
  SwapTimings timings;
  timer.record(&timings);
  frameFor(window, clock, 100);
  mouse(window, QEvent::MouseButtonPress, start, Qt::LeftButton);
  const double begin = double(clock.nsecsElapsed()) / 1e6;
  double lastMove = -kMoveMs;
  int moves = 0;
  harness::spin([&] {
    const double now = double(clock.nsecsElapsed()) / 1e6 - begin;
    if (now - lastMove >= kMoveMs) {
      lastMove = now;
      // 80 pixels each way and 20 up and down, one cycle a second.
      const double phase = 2 * M_PI * now / 1000;
      mouse(window, QEvent::MouseMove, start + QPointF(80 * std::sin(phase), 20 * std::sin(2 * phase)),
            Qt::LeftButton);
      ++moves;
    }
    farthest = std::max(farthest, std::abs(frame->x() - frameX));
    window->update();
    return now >= dragMs;
  }, int(dragMs) + 5000);
  mouse(window, QEvent::MouseButtonRelease, start, Qt::NoButton);
  frameFor(window, clock, 200);
  timer.record(nullptr);
  row((prefix + ": moves").constData(), moves, "", 0);
  row((prefix + ": farthest the frame went px").constData(), farthest, "");
  printFrames(timings, prefix, run);
}

void renderRows(const char* measure, const RenderQueue::Counts& counts) {
  const QByteArray name(measure);
  row((name + " requested").constData(), double(counts.requested), "", 0);
  row((name + " finished").constData(), double(counts.finished), "", 0);
  row((name + " dropped").constData(), double(counts.dropped), "", 0);
}

void runOnce(QQuickWindow* window, ProgramShell& shell, const QString& scan, int run, int keys, double keyMs,
             double dragMs) {
  std::printf("# run %d\n", run);
  if (!reopenDocument(shell, scan)) {
    std::fprintf(stderr, "image_text_frames_bench: cannot open the scan\n");
    return;
  }
  auto* view = window->property("view").value<QQuickItem*>();
  evaluate(window, QStringLiteral("view.zoomTo(2, false)"));
  harness::spin([] { return false; }, 500);
  // The line in view, 120 pixels from the view's top-left corner.
  const QRectF line = evaluate(window, QStringLiteral("view.pageRectToView(0, Qt.rect(%1, %2, %3, %4))")
                                           .arg(kLine.x())
                                           .arg(kLine.y())
                                           .arg(kLine.width())
                                           .arg(kLine.height()))
                          .toRectF();
  view->setProperty("contentX", view->property("contentX").toDouble() + line.x() - 120);
  view->setProperty("contentY", view->property("contentY").toDouble() + line.y() - 120);
  // The page drawn sharp at zoom 2 before anything is counted.
  harness::spin([] { return false; }, 2500);
  row("zoom", view->property("zoom").toDouble(), "2");

  const double openMs = openByDrag(window, view);
  row("open: release to the dialog ms", openMs, "");
  if (openMs < 0) {
    std::fprintf(stderr, "image_text_frames_bench: the dialog did not open\n");
    return;
  }
  std::printf("# read: \"%s\", %.1f pt\n",
              qPrintable(evaluate(window, QStringLiteral("imageTextDialog.field.text")).toString()),
              evaluate(window, QStringLiteral("imageTextDialog.fontSize")).toDouble());
  evaluate(window, QStringLiteral("imageTextDialog.x = imageTextDialog.parent.width - imageTextDialog.width - 16"));
  QElapsedTimer settle;
  settle.start();
  frameFor(window, settle, 1500);

  RenderQueue* queue = RenderQueue::instance();
  const RenderQueue::Counts before = queue->counts();
  typeWords(window, keys, keyMs, "typing", run);
  dragFrame(window, dragMs, "drag", run);
  evaluate(window, QStringLiteral("imageTextDialog.blur = 0.5"));
  frameFor(window, settle, 300);
  row("softened preview shown",
      evaluate(window, QStringLiteral("imageTextDialog.overlay.blurred && imageTextDialog.previewVisible")).toBool(), "1",
      0);
  typeWords(window, keys, keyMs, "typing, softened", run);
  dragFrame(window, dragMs, "drag, softened", run);
  const RenderQueue::Counts after = queue->counts();
  renderRows("render queue before:", before);
  renderRows("render queue after:", after);
  row("render queue: renders asked meanwhile", double(after.requested - before.requested), "0", 0);
  pickColour(window, view, 20, "eyedropper", run);
  evaluate(window, QStringLiteral("imageTextDialog.close(); useTool(\"select\")"));
  frameFor(window, settle, 300);
}

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  harness::TimedEventsApplication<QGuiApplication> app(argc, argv);
  timedApp = &app;
  sceneGraphLikeTheProgram();
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("1")).toInt());
  const int keys = std::max(1, harness::option("--keys", QStringLiteral("200")).toInt());
  const double keyMs = std::max(1.0, harness::option("--key-ms", QStringLiteral("50")).toDouble());
  const double dragMs = std::max(100.0, harness::option("--drag-ms", QStringLiteral("2000")).toDouble());
  QTemporaryDir folder;
  const QString scan = folder.filePath(QStringLiteral("scan.pdf"));
  if (!writeScanBook(scan, harness::corpusFile(QStringLiteral("pdfjs/tracemonkey.pdf")), 2, 1, folder.path())) {
    std::fprintf(stderr, "image_text_frames_bench: cannot make the scan\n");
    return 1;
  }
  ProgramShell shell(QStringLiteral("ko"), nullptr);
  if (!showDocumentWindow(shell, QSize(1280, 800), scan)) {
    std::fprintf(stderr, "image_text_frames_bench: no window or no document\n");
    return 1;
  }
  QQuickWindow* window = shell.window();
  std::printf("measure\tvalue\tgoal\n");
  std::printf("# scene graph: %s\n", sceneGraphName(window));
  for (int run = 1; run <= runs; ++run)
    runOnce(window, shell, scan, run, keys, keyMs, dragMs);
  return 0;
}
