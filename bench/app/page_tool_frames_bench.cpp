// Page tool frames harness (not a test): the real main window at 1280 x 800
// under X with freeculture.pdf (352 pages) current, freshly opened for each
// tool, running the window's own openers: the 4-up copy (nupDialog.start(4),
// its chooser shut before the recording, then answered), grayscale (makeGrayscale) and the outline made
// from the headings (makeBookmarks). Each runs on its worker with the
// progress toast up; the window asks for a frame after every frame
// meanwhile. Recorded from the start to the answer's toast:
// - the time, beside the peer of the back end's goal: qpdf copying the
//   pages (`qpdf --empty --pages`, goal at most 10 times), Ghostscript
//   writing the file gray (goal at most 1 time) and pdftotext (goal at most
//   twice);
// - every frame's interval between swaps and the GUI thread's share of it
//   (frame start to the end of the scene graph's sync); the goal is no frame
//   over 16 ms.
// The 4-up copy is checked with qpdf --check; the answer's toast is printed.
// Each run first records a second of the window left alone, for what the
// machine gives without any tool.
//
// Prints "measure, value, goal" TSV rows to standard output; with
// HARNESS_EVENTS=1 the intervals over 16 ms and their events on standard
// error.
//
// Usage: page_tool_frames_bench [--runs N] [--doc F.pdf]
//   e.g. xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/page_tool_frames_bench

#include <QFile>
#include <QGuiApplication>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>

#include "document_window.h"
#include "event_timing.h"
#include "frame_recording.h"
#include "frame_window.h"
#include "harness_figures.h"
#include "pdf_checks.h"
#include "shell/program_shell.h"
#include "swap_frames.h"
#include "swap_timer.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

harness::TimedEventsApplication<QGuiApplication>* timedApp = nullptr;

constexpr double kFrameBudgetMs = 16.0;

using harness::row;

QString toastText(QQuickWindow* window) { return evaluate(window, QStringLiteral("toastItem.message")).toString(); }

// The frame rows of one recording; with HARNESS_EVENTS=1 its intervals over
// budget and their events, under `label`.
void printFrames(const QByteArray& prefix, const SwapTimings& timings, const QString& label) {
  harness::printSwapFrames(*timedApp, prefix, timings, label, kFrameBudgetMs);
}

struct Tool {
  const char* name;
  // What the window runs before the recording (a chooser opened and shut).
  QString prepare;
  // What the window runs to start it.
  QString script;
  // The text of its progress toast, while it runs.
  QString working;
  const char* peerName;
  double peerMs;
  double goalRatio;
};

void runTool(QQuickWindow* window, ProgramShell& shell, const QString& doc, const Tool& tool, const QString& out,
             int run) {
  // Opened afresh for each tool; the page boxes come while it settles too.
  if (!reopenDocument(shell, doc)) {
    std::fprintf(stderr, "page_tool_frames_bench: cannot open %s\n", qPrintable(doc));
    return;
  }
  if (!out.isEmpty())
    QFile::remove(out);

  if (!tool.prepare.isEmpty()) {
    evaluate(window, tool.prepare);
    harness::spin([] { return false; }, 500);
  }
  SwapTimer timer(window);
  SwapTimings timings;
  timer.record(&timings);
  keepFraming(window, 200);
  const double begin = timer.nowMs();
  evaluate(window, tool.script);
  const QString started = toastText(window);
  bool answered = false;
  harness::spin([&] {
    window->update();
    answered = !toastText(window).startsWith(tool.working);
    return answered;
  }, 600000);
  const double elapsed = timer.nowMs() - begin;
  // A few frames after the answer's toast.
  keepFraming(window, 200);
  timer.record(nullptr);

  const QByteArray prefix(tool.name);
  auto rowOf = [&](const char* measure, double value, const QByteArray& goal) {
    row((prefix + ": " + measure).constData(), value, goal.constData());
  };
  std::printf("# run %d, %s: started \"%s\", answered \"%s\"%s\n", run, tool.name, qPrintable(started),
              qPrintable(toastText(window)), answered ? "" : " (timed out)");
  if (QFile::exists(out))
    std::printf("# %s: %s\n", tool.name, harness::qpdfClean(out) ? "qpdf --check clean" : "qpdf --check FAILED");
  rowOf("start to answer ms", elapsed, "");
  rowOf((QByteArray(tool.peerName) + " ms").constData(), tool.peerMs, "");
  rowOf((QByteArray("ratio to ") + tool.peerName).constData(), tool.peerMs > 0 ? elapsed / tool.peerMs : -1,
        "<= " + QByteArray::number(tool.goalRatio));
  printFrames(prefix, timings, QStringLiteral("run %1, %2").arg(run).arg(QLatin1String(tool.name)));
  while (shell.controller.count() > 0)
    shell.controller.closeDocument(0, true);
  harness::spin([] { return false; }, 300);
}

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  harness::TimedEventsApplication<QGuiApplication> app(argc, argv);
  timedApp = &app;
  sceneGraphLikeTheProgram();
  const int runs = harness::option("--runs", QStringLiteral("3")).toInt();
  const QString doc = harness::option("--doc", QStringLiteral(KESTREL_SHARED_DIR "/corpus/pdfjs/freeculture.pdf"));
  QTemporaryDir folder;
  const QString out = folder.filePath(QStringLiteral("four_up.pdf"));
  const QString peerOut = folder.filePath(QStringLiteral("peer.pdf"));

  ProgramShell shell(QStringLiteral("ko"), nullptr);
  if (!showDocumentWindow(shell, QSize(1280, 800), doc)) {
    std::fprintf(stderr, "page_tool_frames_bench: no window or no document\n");
    return 1;
  }
  QQuickWindow* window = shell.window();
  // The chooser proposes its name and is shut before the recording: its
  // folder listing is the chooser's, not the copy's. The answer is the file
  // chosen, as the chooser gives it.
  const QString openChooser = QStringLiteral("win.nupDialog.start(4); win.nupDialog.close()");
  const QString fourUp =
      QStringLiteral("win.nupDialog.selectedFile = App.fileUrl(\"%1\"); win.nupDialog.accepted()").arg(out);
  std::printf("measure\tvalue\tgoal\n");
  for (int run = 1; run <= runs; ++run) {
    harness::printIdleFrames(*timedApp, window, run, kFrameBudgetMs);
    const Tool tools[] = {
        {"4-up", openChooser, fourUp, QStringLiteral("모아찍기 문서를 만드는 중입니다…"), "qpdf --empty --pages",
         harness::toolMs(QStringLiteral("qpdf"), {"--empty", "--pages", doc, "--", peerOut}), 10},
        {"grayscale", QString(), QStringLiteral("win.makeGrayscale()"), QStringLiteral("흑백으로 바꾸는 중입니다…"),
         "gs pdfwrite gray",
         harness::toolMs(QStringLiteral("gs"), {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                                                "-sColorConversionStrategy=Gray", "-dProcessColorModel=/DeviceGray",
                                                "-o", peerOut, doc}),
         1},
        {"bookmarks", QString(), QStringLiteral("win.makeBookmarks()"), QStringLiteral("제목을 찾는 중입니다…"), "pdftotext",
         harness::toolMs(QStringLiteral("pdftotext"), {doc, folder.filePath(QStringLiteral("book.txt"))}), 2},
    };
    for (const Tool& tool : tools)
      runTool(window, shell, doc, tool, QString::fromLatin1(tool.name) == QLatin1String("4-up") ? out : QString(),
              run);
  }
  return 0;
}
