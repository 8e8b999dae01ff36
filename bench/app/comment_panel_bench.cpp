// Comment panel harness (not a test): the real comment panel beside the page
// view in a 1280 x 800 window under X, on a document of --threads comments
// (default 2,000) with a reply each. Each run makes one edit (a review state
// on the first comment, in turns with its undo) and records every frame
// from the edit until 300 ms after the rebuilt list reached the panel: the
// interval between swaps and the render thread's frame up to the end of the
// scene graph's sync; and the GUI thread's longest stall meanwhile (the
// largest gap between the ticks of a 1 ms timer: the rows' update and any
// new cards are made there, and no frame can start while it is busy). The
// goal is no frame over 33 ms. Last, a change without a collection: an
// author filter set and cleared, timed on the GUI thread.
//
// With STALLS set, each stall of the GUI thread over 16 ms, the edit, the
// rows' arrival and the time the GUI thread took to take them in are
// printed as they happen.
//
// Usage: comment_panel_bench [--threads 2000] [--pages 20] [--runs 10]
//   e.g. xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/comment_panel_bench

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <cstdio>

#include "annotations/document_annotations.h"
#include "commented_document.h"
#include "editor/editor_document.h"
#include "frame_window.h"
#include "harness_figures.h"
#include "swap_timer.h"
#include "models/annotation_model.h"
#include "shell/program_shell.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

constexpr double kFrameBudgetMs = 33.3;

// The panel and the page view, with the members of the main window that
// the panel reads.
const char* const kWindowQml = R"qml(
import QtQuick
import Kestrel
Window {
  width: 1280; height: 800; visible: true
  Item {
    id: win
    anchors.fill: parent
    readonly property EditorDocument doc: App.current
    readonly property PdfView view: pdfView
    property string mode: "comment"
    property string tool: "select"
    function setMode(m) { mode = m }
    function toast(message) { console.log(message) }
    AnnotationPanel { objectName: "panel"; width: 316; height: parent.height }
    PdfView { id: pdfView; x: 316; width: parent.width - 316; height: parent.height; document: win.doc }
  }
}
)qml";

void row(const char* name, double value, const char* goal) {
  std::printf("%s\t%.2f\t%s\n", name, value, goal);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  QGuiApplication app(argc, argv);
  sceneGraphLikeTheProgram();
  const int threads = harness::option("--threads", QStringLiteral("2000")).toInt();
  const int pages = std::max(1, harness::option("--pages", QStringLiteral("20")).toInt());
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("10")).toInt());
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("comments.pdf"));
  const QString qml = dir.filePath(QStringLiteral("CommentWindow.qml"));
  {
    QFile file(path);
    const std::string bytes = commentedDocument(threads, 1, pages);
    QFile window(qml);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
        !window.open(QIODevice::WriteOnly) || window.write(kWindowQml) <= 0) {
      std::fprintf(stderr, "comment_panel_bench: cannot write into %s\n", qPrintable(dir.path()));
      return 1;
    }
  }

  ProgramShell shell(QStringLiteral("ko"), nullptr);
  if (!shell.controller.openPath(path) || !shell.loadInterface(QUrl::fromLocalFile(qml))) {
    std::fprintf(stderr, "comment_panel_bench: the document or the window did not load\n");
    return 1;
  }
  QQuickWindow* window = shell.window();
  EditorDocument* doc = shell.controller.current();
  AnnotationModel* model = doc->annotationModel();
  if (!harness::spin([&] { return window->isExposed() && !model->loading() && model->count() == threads; }, 60000)) {
    std::fprintf(stderr, "comment_panel_bench: %d of %d rows listed\n", model->count(), threads);
    return 1;
  }
  harness::spin([] { return false; }, 1000);

  SwapTimer timer(window);
  QTimer beat;
  beat.setTimerType(Qt::PreciseTimer);
  beat.setInterval(1);
  double lastBeat = -1;
  double longestStall = 0;
  QObject::connect(&beat, &QTimer::timeout, &beat, [&] {
    const double now = timer.nowMs();
    if (lastBeat >= 0)
      longestStall = std::max(longestStall, now - lastBeat);
    if (lastBeat >= 0 && now - lastBeat > 16 && qEnvironmentVariableIsSet("STALLS"))
      std::fprintf(stderr, "  stall %.1f ms ending at %.1f\n", now - lastBeat, now);
    lastBeat = now;
  });

  std::printf("measure\tvalue\tgoal\n");
  QList<double> intervals, guiWork, rowsAfter, stalls, takenAll;
  const int firstComment = model->entries().value(0).annotId;
  for (int r = 0; r < runs; ++r) {
    SwapTimings run;
    timer.record(&run);
    lastBeat = -1;
    longestStall = 0;
    beat.start();
    const double start = timer.nowMs();
    const bool edited = r % 2 == 0 ? doc->annots()->setReviewState(0, firstComment, 1) : (doc->undo(), true);
    if (qEnvironmentVariableIsSet("STALLS"))
      std::fprintf(stderr, "  edit %.1f..%.1f\n", start, timer.nowMs());
    bool loaded = false;
    double changeAt = -1, takenMs = -1;
    const QMetaObject::Connection changing = QObject::connect(model, &AnnotationModel::rowsAboutToChange, window,
                                                               [&] { changeAt = timer.nowMs(); });
    const QMetaObject::Connection taken = QObject::connect(model, &AnnotationModel::loadingChanged, window, [&] {
      loaded = !model->loading();
      if (loaded && changeAt >= 0)
        takenMs = timer.nowMs() - changeAt;
    });
    // The window keeps drawing meanwhile, as a blinking cursor makes it.
    const bool done = edited && harness::spin([&] { window->update(); return loaded; }, 30000);
    if (qEnvironmentVariableIsSet("STALLS"))
      std::fprintf(stderr, "  rows at %.1f\n", timer.nowMs());
    const double rowsAfterMs = timer.nowMs() - start;
    const double until = timer.nowMs() + 300;
    harness::spin([&] { window->update(); return timer.nowMs() > until; }, 1000);
    QObject::disconnect(taken);
    QObject::disconnect(changing);
    if (qEnvironmentVariableIsSet("STALLS"))
      std::fprintf(stderr, "  rows taken in %.1f ms\n", takenMs);
    takenAll << takenMs;
    timer.record(nullptr);
    beat.stop();
    if (!done) {
      std::fprintf(stderr, "comment_panel_bench: run %d did not rebuild the list\n", r + 1);
      return 1;
    }
    std::fprintf(stderr,
                 "run %d: rows after %.1f ms, %lld frames, longest interval %.2f ms (to the sync %.2f ms), GUI "
                 "thread stalled at most %.2f ms\n",
                 r + 1, rowsAfterMs, qlonglong(run.intervals.size()), harness::maximum(run.intervals),
                 harness::maximum(run.guiWork), longestStall);
    stalls << longestStall;
    intervals << run.intervals;
    guiWork << run.guiWork;
    rowsAfter << rowsAfterMs;
  }
  // A change without a collection: a filter set and cleared, each removing
  // or inserting four rows in five.
  QList<double> filterMs;
  for (int r = 0; r < runs; ++r) {
    const double before = timer.nowMs();
    model->setFilterAuthor(r % 2 == 0 ? QStringLiteral("Kim") : QString());
    filterMs << timer.nowMs() - before;
    harness::spin([] { return false; }, 100);
  }
  const int over = harness::countOver(intervals, kFrameBudgetMs);
  row("rows_rebuilt_ms_median", harness::percentile(rowsAfter, 0.5), "");
  row("rows_taken_on_gui_thread_ms_median", harness::percentile(takenAll, 0.5), "");
  row("rows_taken_on_gui_thread_ms_max", harness::maximum(takenAll), "<= 33.3");
  row("filter_change_ms_median", harness::percentile(filterMs, 0.5), "");
  row("filter_change_ms_max", harness::maximum(filterMs), "<= 33.3");
  row("frames", double(intervals.size()), "");
  row("frame_interval_ms_p99", harness::percentile(intervals, 0.99), "");
  row("frame_interval_ms_max", harness::maximum(intervals), "<= 33.3");
  row("frames_over_33ms", double(over), "0");
  row("frame_to_sync_ms_max", harness::maximum(guiWork), "");
  row("gui_stall_ms_median", harness::percentile(stalls, 0.5), "");
  row("gui_stall_ms_max", harness::maximum(stalls), "<= 33.3");
  std::fprintf(stderr,
               "%d comments on %d pages, %d rebuilds: GUI thread stalled at most %.2f ms, longest frame %.2f ms\n",
               threads, pages, runs, harness::maximum(stalls), harness::maximum(intervals));
  return 0;
}
