// Comment list harness (not a test): a document of 10,000 comments, each
// with a reply, listed by the document's annotation model while the page
// view and a list of the rows are shown in a real window (run it under
// Xvfb).
//
// For each run, in a fresh document: the time from showing the list to its
// rows being ready (the collection on the pool and the rows handed to the
// GUI thread), the GUI thread's frames meanwhile (the view asks for a frame
// after each one) and its longest wait for the document's engine lock (taken
// once a frame). The comments lie on --pages pages (default 50); --pages 1
// puts all of them on one page, where every annotation's questions also look
// through the page's whole list.
//
// Usage: annotation_list_bench [--threads 10000] [--replies 1] [--pages 50] [--runs 3]
//   e.g. xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/annotation_list_bench > list.tsv

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <string>

#include "base/engine_setup.h"
#include "commented_document.h"
#include "editor/editor_document.h"
#include "frame_window.h"
#include "harness_figures.h"
#include "models/annotation_model.h"
#include "view/pdf_view.h"
#include "view/render_queue.h"

namespace {

constexpr QSize kWindow(1280, 800);
constexpr double kListWidth = 320;

using harness::option;
using harness::percentile;
using harness::spin;

const char* const kListQml = R"qml(
import QtQuick
ListView {
  width: 320; height: 800; clip: true
  delegate: Text { width: ListView.view.width; height: 40; text: model.author + ": " + model.contents +
                   " (" + model.replies.length + ")" }
}
)qml";

struct Run {
  double readyMs = 0;
  double applyMs = 0;  // the GUI thread taking the rows: reset to the end of loading
  double appliedAtMs = 0;  // when, on the window's clock
  int rows = 0;
  QList<double> frameMs;
  QList<double> lockWaitMs;
};

bool listOnce(FrameWindow& window, QQmlEngine& engine, const QString& path, Run& run) {
  EditorDocument doc;
  if (doc.open(path, {}) != PdfDocument::Opened || !spin([&] { return doc.layoutComplete(); }, 60000))
    return false;
  auto* view = new PdfView(window.contentItem());
  view->setPosition(QPointF(kListWidth, 0));
  view->setSize(QSizeF(kWindow.width() - kListWidth, kWindow.height()));
  view->setDocument(&doc);
  QQmlComponent component(&engine);
  component.setData(kListQml, QUrl());
  std::unique_ptr<QQuickItem> list(qobject_cast<QQuickItem*>(component.create()));
  if (!list) {
    std::fprintf(stderr, "annotation_list_bench: %s\n", qPrintable(component.errorString()));
    return false;
  }
  list->setProperty("model", QVariant::fromValue(doc.annotationModel()));
  list->setParentItem(window.contentItem());
  window.show();
  if (!spin([&] { return window.isExposed() && view->renderComplete(); }, 60000))
    return false;
  spin([] { return false; }, 500);

  window.afterFrame = [&](double) {
    if (!window.recording)
      return;
    QElapsedTimer clock;
    clock.start();
    doc.engineMutex().lock();
    run.lockWaitMs << double(clock.nsecsElapsed()) / 1e6;
    doc.engineMutex().unlock();
    view->update();
  };
  AnnotationModel* model = doc.annotationModel();
  QElapsedTimer apply;
  QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, model, [&] { apply.start(); });
  QObject::connect(model, &AnnotationModel::loadingChanged, model, [&] {
    if (!model->loading() && apply.isValid()) {
      run.applyMs = double(apply.nsecsElapsed()) / 1e6;
      run.appliedAtMs = window.nowMs();
    }
  });
  const qsizetype firstFrame = window.frames.size();
  window.recording = true;
  view->update();
  QElapsedTimer clock;
  clock.start();
  model->setActive(true);
  const bool ready = spin([&] { return !model->loading() && model->totalCount() > 0; }, 120000);
  run.readyMs = double(clock.nsecsElapsed()) / 1e6;
  // The frames that show the new rows.
  spin([] { return false; }, 200);
  window.recording = false;
  window.afterFrame = nullptr;
  run.rows = model->count();
  for (qsizetype i = firstFrame; i < window.frames.size(); ++i) {
    const FrameWindow::Frame& frame = window.frames[i];
    run.frameMs << frame.workMs;
    // The frame's start against the rows' arrival tells the list's own
    // frames from those that only shared the processors.
    if (frame.workMs > 16)
      std::fprintf(stderr, "  frame of %.1f ms at %+.1f ms from the rows\n", frame.workMs,
                   frame.startMs - run.appliedAtMs);
  }
  list.reset();
  delete view;
  RenderQueue::instance()->forgetDocument(doc.docId());
  return ready;
}

void row(const char* name, double value, const char* goal) {
  std::printf("%s\t%.2f\t%s\n", name, value, goal);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  QGuiApplication app(argc, argv);
  sceneGraphLikeTheProgram();
  initEngineOnce();
  const int threads = option("--threads", QStringLiteral("10000")).toInt();
  const int replies = option("--replies", QStringLiteral("1")).toInt();
  const int pages = std::max(1, option("--pages", QStringLiteral("50")).toInt());
  const int runs = std::max(1, option("--runs", QStringLiteral("3")).toInt());
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("comments.pdf"));
  {
    QFile file(path);
    const std::string bytes = commentedDocument(threads, replies, pages);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
      std::fprintf(stderr, "annotation_list_bench: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  FrameWindow window;
  window.resize(kWindow);
  QQmlEngine engine;
  std::printf("measure\tvalue\tgoal\n");
  QList<double> ready, frames, locks, applies;
  int over16 = 0;
  for (int r = 0; r < runs; ++r) {
    Run run;
    if (!listOnce(window, engine, path, run)) {
      std::fprintf(stderr, "annotation_list_bench: run %d did not finish\n", r + 1);
      return 1;
    }
    if (run.rows != threads) {
      std::fprintf(stderr, "annotation_list_bench: %d rows for %d comments\n", run.rows, threads);
      return 1;
    }
    ready << run.readyMs;
    applies << run.applyMs;
    frames << run.frameMs;
    locks << run.lockWaitMs;
    for (double ms : std::as_const(run.frameMs))
      over16 += ms > 16 ? 1 : 0;
    std::fprintf(stderr,
                 "run %d: rows ready after %.1f ms (taken in %.2f ms), %lld frames, longest %.2f ms, lock wait up to "
                 "%.2f ms\n",
                 r + 1, run.readyMs, run.applyMs, qlonglong(run.frameMs.size()), harness::maximum(run.frameMs),
                 harness::maximum(run.lockWaitMs));
  }
  row("rows_ready_ms_median", percentile(ready, 0.5), "<= 1000");
  row("rows_ready_ms_max", harness::maximum(ready), "<= 1000");
  row("rows_taken_on_gui_thread_ms_max", harness::maximum(applies), "<= 16");
  row("frames", double(frames.size()), "");
  row("frame_work_ms_p99", percentile(frames, 0.99), "");
  row("frame_work_ms_max", harness::maximum(frames), "<= 16");
  row("frames_over_16ms", over16, "0");
  row("engine_lock_wait_ms_max", harness::maximum(locks), "");
  std::fprintf(stderr, "%d comments with %d replies each on %d pages: rows ready in %.1f ms (median of %d)\n",
               threads, replies, pages, percentile(ready, 0.5), runs);
  return 0;
}
