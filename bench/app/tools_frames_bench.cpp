// Tool job frames harness (not a test): the real main window at 1280 x 800
// under X with freeculture.pdf (352 pages) current, freshly opened for each
// job, running the jobs of App.tools as the window's choosers start them
// (the job, then the progress dialog): merging three corpus files, splitting
// the current document page by page, extracting its images and a batch of
// three files made smaller with page numbers. The window asks for a frame
// after every frame meanwhile. Recorded from the start to `finished`:
// - the time, beside the peer doing the same work (`qpdf --empty --pages`,
//   `qpdf --split-pages`, `pdfimages -all`; the batch has none);
// - every frame's interval between swaps and the GUI thread's share of it
//   (frame start to the end of the scene graph's sync); the goal is no frame
//   over 16 ms while a job runs.
// Each run first records a second of the window left alone, for what the
// machine gives without any job.
//
// Prints "measure, value, goal" TSV rows to standard output; with
// HARNESS_EVENTS=1 the intervals over 16 ms and their events on standard
// error.
//
// Usage: tools_frames_bench [--runs N]
//   e.g. xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/tools_frames_bench

#include <QDir>
#include <QGuiApplication>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>

#include "document_window.h"
#include "event_timing.h"
#include "finished_watch.h"
#include "frame_recording.h"
#include "frame_window.h"
#include "harness_figures.h"
#include "shell/program_shell.h"
#include "swap_frames.h"
#include "swap_timer.h"
#include "tools/pdf_tools.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

harness::TimedEventsApplication<QGuiApplication>* timedApp = nullptr;

constexpr double kFrameBudgetMs = 16.0;

using harness::row;

void printFrames(const QByteArray& prefix, const SwapTimings& timings, const QString& label) {
  harness::printSwapFrames(*timedApp, prefix, timings, label, kFrameBudgetMs);
}

struct Job {
  const char* name;
  // What the window runs to start it.
  QString script;
  const char* peerName;
  double peerMs;
};

// A folder emptied for the next job's output.
QString freshFolder(const QTemporaryDir& root, const char* name) {
  QDir dir(root.filePath(QLatin1String(name)));
  dir.removeRecursively();
  QDir(root.path()).mkpath(QLatin1String(name));
  return dir.path();
}

void runJob(QQuickWindow* window, ProgramShell& shell, const QString& doc, const Job& job, int run) {
  if (!reopenDocument(shell, doc)) {
    std::fprintf(stderr, "tools_frames_bench: cannot open %s\n", qPrintable(doc));
    return;
  }
  FinishedWatch finished(static_cast<PdfTools*>(shell.controller.tools()));
  SwapTimer timer(window);
  SwapTimings timings;
  timer.record(&timings);
  keepFraming(window, 200);
  const double begin = timer.nowMs();
  evaluate(window, job.script + QStringLiteral("; progressDialog.open()"));
  harness::spin([&] {
    window->update();
    return finished.answered;
  }, 600000);
  const double elapsed = timer.nowMs() - begin;
  // The toast and the dialog closing.
  keepFraming(window, 200);
  timer.record(nullptr);

  const QByteArray prefix(job.name);
  std::printf("# run %d, %s: %s \"%s\"\n", run, job.name, finished.outcome(),
              qPrintable(finished.message));
  row((prefix + ": start to finished ms").constData(), elapsed, "");
  if (job.peerName) {
    row((prefix + ": " + job.peerName + " ms").constData(), job.peerMs, "");
    row((prefix + ": ratio to " + job.peerName).constData(), job.peerMs > 0 ? elapsed / job.peerMs : -1, "");
  }
  printFrames(prefix, timings, QStringLiteral("run %1, %2").arg(run).arg(QLatin1String(job.name)));
}

QString urlList(const QStringList& paths) {
  QStringList urls;
  for (const QString& path : paths)
    urls << QStringLiteral("App.fileUrl(\"%1\")").arg(path);
  return QLatin1Char('[') + urls.join(QLatin1Char(',')) + QLatin1Char(']');
}

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  harness::TimedEventsApplication<QGuiApplication> app(argc, argv);
  timedApp = &app;
  sceneGraphLikeTheProgram();
  const int runs = harness::option("--runs", QStringLiteral("3")).toInt();
  const QString corpus = QStringLiteral(KESTREL_SHARED_DIR "/corpus/");
  const QString doc = corpus + QStringLiteral("pdfjs/freeculture.pdf");
  const QStringList inputs{doc, corpus + QStringLiteral("pdfjs/tracemonkey.pdf"),
                           corpus + QStringLiteral("py-pdf-samples/023-cmyk-image/cmyk-image.pdf")};
  QTemporaryDir folder;

  ProgramShell shell(QStringLiteral("ko"), nullptr);
  if (!showDocumentWindow(shell, QSize(1280, 800), doc)) {
    std::fprintf(stderr, "tools_frames_bench: no window or no document\n");
    return 1;
  }
  QQuickWindow* window = shell.window();
  std::printf("measure\tvalue\tgoal\n");
  for (int run = 1; run <= runs; ++run) {
    harness::printIdleFrames(*timedApp, window, run, kFrameBudgetMs);
    const QString merged = folder.filePath(QStringLiteral("merged.pdf"));
    const QString peerMerged = folder.filePath(QStringLiteral("peer-merged.pdf"));
    const QString parts = freshFolder(folder, "parts");
    const QString peerParts = freshFolder(folder, "peer-parts");
    const QString images = freshFolder(folder, "images");
    const QString peerImages = freshFolder(folder, "peer-images");
    const QString batch = freshFolder(folder, "batch");
    QStringList mergeArgs{QStringLiteral("--empty"), QStringLiteral("--pages")};
    mergeArgs << inputs << QStringLiteral("--") << peerMerged;
    const Job jobs[] = {
        {"merge",
         QStringLiteral("App.tools.mergeFiles(%1, App.fileUrl(\"%2\"))").arg(urlList(inputs), merged),
         "qpdf --empty --pages", harness::toolMs(QStringLiteral("qpdf"), mergeArgs)},
        {"split per page",
         QStringLiteral("App.tools.splitDocument(win.doc, 1, App.fileUrl(\"%1\"))").arg(parts),
         "qpdf --split-pages",
         harness::toolMs(QStringLiteral("qpdf"),
                         {QStringLiteral("--split-pages"), doc, peerParts + QStringLiteral("/part.pdf")})},
        {"extract images",
         QStringLiteral("App.tools.extractImages(win.doc, App.fileUrl(\"%1\"))").arg(images), "pdfimages -all",
         harness::toolMs(QStringLiteral("pdfimages"), {QStringLiteral("-all"), doc, peerImages + QStringLiteral("/i")})},
        {"batch",
         QStringLiteral("App.tools.batchProcess(%1, {compress: true, pageNumbers: true}, App.fileUrl(\"%2\"))")
             .arg(urlList(inputs), batch),
         nullptr, -1},
    };
    for (const Job& job : jobs)
      runJob(window, shell, doc, job, run);
  }
  return 0;
}
