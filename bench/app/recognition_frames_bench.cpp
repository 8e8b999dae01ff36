// Text recognition and scan clean-up harness (not a test): the real main
// window at 1280 x 800 under X on a 20-page scan made at run time (15 pages
// of freeculture.pdf and five Korean corpus pages drawn by pdftoppm at 300
// ppi in gray and put back one picture a page), running what the window's
// buttons start:
// - every page read in turn through App.tools.recognizeArea (the whole
//   page), beside `tesseract PNG - -l kor+eng --psm 4` on the same renders
//   one after the other (goal at most 1.2 times its time);
// - the scan clean-up of the 20 pages (straightened and cleaned) through
//   App.tools.enhanceScans, beside `pdftoppm -r 200 -gray -jpeg` of the scan
//   (goal at most twice its time);
// - a cancel of each, asked once the job is under way: the time from the
//   cancel to the job's answer beside the time of one page (goal within one
//   page);
// - the picture-page check of the page banner on every page of
//   freeculture.pdf (goal at most 5 ms a page).
// Every frame's interval between swaps, the GUI thread's share of it and
// the GUI thread's processor time from one frame's start to the next are
// recorded from the start to the answer of each; the goal is no frame over
// 16 ms throughout.
//
// Prints "measure, value, goal" TSV rows to standard output; with
// HARNESS_EVENTS=1 the intervals over 16 ms and their events on standard
// error.
//
// Usage: recognition_frames_bench [--runs N]
//   e.g. xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/recognition_frames_bench

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJSValue>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>

#include "base/engine_setup.h"
#include "editor/editor_document.h"
#include "recognition/document_recognition.h"
#include "recognition/tests/scan_fixture.h"
#include "document_window.h"
#include "event_timing.h"
#include "frame_recording.h"
#include "frame_starts.h"
#include "frame_window.h"
#include "harness_figures.h"
#include "shell/openmp_limit.h"
#include "shell/program_shell.h"
#include "swap_frames.h"
#include "swap_timer.h"
#include "tools/pdf_tools.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

harness::TimedEventsApplication<QGuiApplication>* timedApp = nullptr;

constexpr double kFrameBudgetMs = 16.0;
constexpr int kTimeoutMs = 900000;

using harness::row;

void printFrames(const QByteArray& prefix, const SwapTimings& timings, const QString& label) {
  harness::printSwapFrames(*timedApp, prefix, timings, label, kFrameBudgetMs);
}

// Frames recorded while `work` runs; its time in milliseconds.
template <typename Work>
double framed(QQuickWindow* window, const QByteArray& prefix, int run, Work work) {
  SwapTimer timer(window);
  SwapTimings timings;
  FrameStarts starts(window);
  timer.record(&timings);
  starts.recording = true;
  keepFraming(window, 200);
  const double begin = timer.nowMs();
  work();
  const double elapsed = timer.nowMs() - begin;
  keepFraming(window, 200);
  starts.recording = false;
  timer.record(nullptr);
  printFrames(prefix, timings, QStringLiteral("run %1, %2").arg(run).arg(QString::fromUtf8(prefix)));
  // The GUI thread's own time per frame: an interval also holds the wait
  // for the next frame's request (5 to 8 ms here, as every frame asks for
  // the next), which no work of the program's fills.
  const QList<double> perFrame = starts.perFrame();
  const QByteArray budget = "<= " + QByteArray::number(kFrameBudgetMs);
  row((prefix + ": GUI thread per frame p99 ms").constData(), harness::percentile(perFrame, 0.99), budget.constData());
  row((prefix + ": GUI thread per frame max ms").constData(), harness::maximum(perFrame), budget.constData());
  row((prefix + ": GUI thread per frame over 16 ms").constData(), harness::countOver(perFrame, kFrameBudgetMs), "0", 0);
  return elapsed;
}

EditorDocument* currentDocument(ProgramShell& shell) { return shell.controller.current(); }

// Every page recognised in turn, each started when the one before answered.
double recognisePages(QQuickWindow* window, PdfTools* tools, int pages, int run, int* empty) {
  *empty = 0;
  // Compiled once, as a button's handler is: an expression compiled for
  // every page filled the script heap with the harness's own strings
  // (about 340 KB a run), which set the collector off inside the frames.
  const QJSValue recognise =
      evaluate(window, QStringLiteral("(function (page) { App.tools.recognizeArea(win.doc, page, Qt.rect(0, 0, 0, 0)) })"))
          .value<QJSValue>();
  return framed(window, "recognise", run, [&] {
    for (int page = 0; page < pages; ++page) {
      bool answered = false;
      const QMetaObject::Connection done =
          QObject::connect(tools, &PdfTools::areaRecognized, [&](const QString& text, const QString&) {
            answered = true;
            *empty += text.trimmed().isEmpty() ? 1 : 0;
          });
      recognise.call({page});
      harness::spin([&] {
        window->update();
        return answered;
      }, kTimeoutMs);
      QObject::disconnect(done);
    }
  });
}

// A recognition of the first page cancelled after `afterMs`: the time from
// the cancel to the answer.
double cancelRecognition(QQuickWindow* window, PdfTools* tools, int afterMs) {
  bool answered = false;
  const QMetaObject::Connection done =
      QObject::connect(tools, &PdfTools::areaRecognized, [&](const QString&, const QString&) { answered = true; });
  evaluate(window, QStringLiteral("App.tools.recognizeArea(win.doc, 0, Qt.rect(0, 0, 0, 0))"));
  keepFraming(window, afterMs);
  QElapsedTimer clock;
  clock.start();
  tools->cancelRecognition();
  harness::spin([&] {
    window->update();
    return answered;
  }, kTimeoutMs);
  QObject::disconnect(done);
  return double(clock.nsecsElapsed()) / 1e6;
}

// The busy job the script starts, to its finished signal; *cancelMs, when
// given, is the time from a cancel asked once `cancelAtProgress` is passed
// to the answer.
bool runBusyJob(QQuickWindow* window, PdfTools* tools, const QString& script, QString* message,
                double cancelAtProgress = -1, double* cancelMs = nullptr) {
  bool answered = false;
  bool ok = false;
  const QMetaObject::Connection done =
      QObject::connect(tools, &PdfTools::finished, [&](bool result, const QString& text, const QString&) {
        answered = true;
        ok = result;
        *message = text;
      });
  evaluate(window, script + QStringLiteral("; progressDialog.open()"));
  QElapsedTimer sinceCancel;
  harness::spin([&] {
    window->update();
    if (cancelMs && !sinceCancel.isValid() && tools->progress() > cancelAtProgress) {
      sinceCancel.start();
      tools->cancel();
    }
    return answered;
  }, kTimeoutMs);
  if (cancelMs)
    *cancelMs = sinceCancel.isValid() ? double(sinceCancel.nsecsElapsed()) / 1e6 : -1;
  QObject::disconnect(done);
  return ok;
}

// The banner's check of every page in turn: the time from the call to its
// answer, median and longest.
void bannerChecks(QQuickWindow* window, ProgramShell& shell, int run) {
  EditorDocument* doc = currentDocument(shell);
  QList<double> times;
  framed(window, "banner check", run, [&] {
    for (int page = 0; page < doc->pageCount(); ++page) {
      bool answered = false;
      const QMetaObject::Connection done =
          QObject::connect(doc->recognition(), &DocumentRecognition::imagePageChecked, [&](int checked, bool, bool) {
            answered = checked == page;
          });
      QElapsedTimer clock;
      clock.start();
      doc->recognition()->checkImagePage(page);
      // Frames asked for throughout, as while reading: a check changes
      // nothing on screen, and an interval without a frame asked for would
      // time nothing.
      harness::spin([&] {
        window->update();
        return answered;
      }, 60000);
      times << double(clock.nsecsElapsed()) / 1e6;
      QObject::disconnect(done);
    }
  });
  std::sort(times.begin(), times.end());
  row("banner check: pages", double(times.size()), "");
  row("banner check: median ms a page", times.isEmpty() ? -1 : times[times.size() / 2], "<= 5");
  row("banner check: longest ms", times.isEmpty() ? -1 : times.last(), "");
}

}  // namespace

int main(int argc, char** argv) {
  // As the program starts: OpenMP limited before Tesseract can load. The
  // peer runs in the environment the harness was started with, so a limit
  // only the restart set is left out of the peer's.
  if (!qEnvironmentVariableIsSet("OMP_THREAD_LIMIT"))
    qputenv("KESTREL_BENCH_LIMIT_IS_OURS", "1");
  limitOpenMpThreads(argv);
  const bool peerUnlimited = qEnvironmentVariableIsSet("KESTREL_BENCH_LIMIT_IS_OURS");
  likeTheProgramOnX();
  harness::TimedEventsApplication<QGuiApplication> app(argc, argv);
  timedApp = &app;
  sceneGraphLikeTheProgram();
  // The engine set up before its first use, as the program's start does:
  // its pool, its caches and its recognition data.
  initEngineOnce();
  const int runs = harness::option("--runs", QStringLiteral("1")).toInt();
  const QString corpus = QStringLiteral(KESTREL_SHARED_DIR "/corpus/");
  const QString freeculture = corpus + QStringLiteral("pdfjs/freeculture.pdf");
  QTemporaryDir folder;

  // The scan: freeculture.pdf pages 20 to 34, then the Korean pages.
  QStringList renders;
  QList<QSizeF> sizes;
  const auto render = [&](const QString& source, const QList<int>& pages, const char* name) {
    ScanRequest request;
    request.source = source;
    request.pages = pages;
    request.outPath = folder.filePath(QLatin1String(name));
    const ScanResult result = makeScannedPdf(request);
    renders << result.renders;
    return result.ok;
  };
  QList<int> latin;
  for (int page = 20; page < 35; ++page)
    latin << page;
  if (!render(freeculture, latin, "latin.pdf") ||
      !render(corpus + QStringLiteral("pdfcpu/samples/form/demo/korean.pdf"), {1, 2}, "korean.pdf") ||
      !render(corpus + QStringLiteral("pdfminer/font-size-test.pdf"), {1, 2, 3}, "sizes.pdf")) {
    std::fprintf(stderr, "recognition_frames_bench: cannot draw the scan\n");
    return 1;
  }
  const QString scan = folder.filePath(QStringLiteral("scan.pdf"));
  QString error;
  if (!writePicturePdf(renders, 300, scan, &sizes, &error)) {
    std::fprintf(stderr, "recognition_frames_bench: %s\n", qPrintable(error));
    return 1;
  }
  const int pages = int(renders.size());
  // The peer reads the same renders one after the other.
  if (peerUnlimited)
    qunsetenv("OMP_THREAD_LIMIT");
  double cliMs = 0;
  for (const QString& picture : std::as_const(renders))
    cliMs += harness::toolMs(QStringLiteral("tesseract"), {picture, QStringLiteral("-"), QStringLiteral("-l"),
                                                           QStringLiteral("kor+eng"), QStringLiteral("--psm"),
                                                           QStringLiteral("4")});
  if (peerUnlimited)
    qputenv("OMP_THREAD_LIMIT", "1");

  ProgramShell shell(QStringLiteral("ko"), nullptr);
  if (!showDocumentWindow(shell, QSize(1280, 800), scan)) {
    std::fprintf(stderr, "recognition_frames_bench: no window or no document\n");
    return 1;
  }
  QQuickWindow* window = shell.window();
  auto* tools = static_cast<PdfTools*>(shell.controller.tools());
  std::printf("measure\tvalue\tgoal\n");
  row("scan pages", pages, "");
  for (int run = 1; run <= runs; ++run) {
    std::printf("# run %d\n", run);
    reopenDocument(shell, scan);
    int empty = 0;
    const double recogniseMs = recognisePages(window, tools, pages, run, &empty);
    row("recognise: pages without text", empty, "0");
    row("recognise: ms", recogniseMs, "");
    row("recognise: tesseract ms", cliMs, "");
    row("recognise: ratio to tesseract", cliMs > 0 ? recogniseMs / cliMs : -1, "<= 1.2");
    const double onePageMs = recogniseMs / pages;
    const double cancelMs = cancelRecognition(window, tools, 300);
    row("recognise cancel: cancel to answer ms", cancelMs, "");
    row("recognise cancel: in pages", cancelMs / onePageMs, "<= 1");

    const double pdftoppmMs =
        harness::toolMs(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"),
                                                     QStringLiteral("-gray"), QStringLiteral("-jpeg"), scan,
                                                     folder.filePath(QStringLiteral("peer"))});
    QString message;
    bool enhanced = false;
    const double enhanceMs = framed(window, "enhance", run, [&] {
      enhanced = runBusyJob(window, tools, QStringLiteral("App.tools.enhanceScans(win.doc, [], true, true, false)"),
                            &message);
    });
    std::printf("# enhance: %s \"%s\"\n", enhanced ? "ok" : "failed", qPrintable(message));
    row("enhance: ms", enhanceMs, "");
    row("enhance: pdftoppm -r 200 -gray -jpeg ms", pdftoppmMs, "");
    row("enhance: ratio to pdftoppm", pdftoppmMs > 0 ? enhanceMs / pdftoppmMs : -1, "<= 2");
    reopenDocument(shell, scan);
    double enhanceCancelMs = -1;
    const double enhanceOnePageMs = enhanceMs / pages;
    runBusyJob(window, tools, QStringLiteral("App.tools.enhanceScans(win.doc, [], true, true, false)"), &message,
               0.2, &enhanceCancelMs);
    std::printf("# enhance cancel: \"%s\"\n", qPrintable(message));
    row("enhance cancel: cancel to answer ms", enhanceCancelMs, "");
    row("enhance cancel: in pages", enhanceCancelMs / enhanceOnePageMs, "<= 1");

    reopenDocument(shell, freeculture);
    bannerChecks(window, shell, run);
  }
  return 0;
}
