// Compressed save frames harness (not a test): the real main window at
// 1280 x 800 under X with a 40-page book of 300-ppi colour scans current
// (GeoTopo-komprimiert.pdf's pages 11 to 50 drawn by pdftoppm, written at
// run time), saved with the "recommended" preset of the save options'
// compress form (150 ppi, JPEG quality 75) as the user does it: the dialog
// opened through win.need(saveOptionsDialogLoader).openCompress(), level 1,
// its main button (the dialog's defaultButton) asking win.saveAs for a
// file; the chooser is shut before the recording and answered with a file
// in a temporary folder, so App.saveCurrentAs saves on its worker. When the
// dialog does not hand the preset on (pendingOptions without imageDpi 150),
// win.saveAs is called with the preset's record instead; the route taken
// is printed. The window asks for a frame after every frame meanwhile.
// Recorded from the chooser's answer to the save's answer:
// - every frame's interval between swaps and the GUI thread's share of it
//   (frame start to the end of the scene graph's sync); the goal is no
//   frame over 16 ms while it saves; the frames of the 300 ms after the
//   answer (the tab reading its new file, the toast) are given apart;
// - the time and the size of the copy beside Ghostscript's
//   `-dPDFSETTINGS=/ebook` copy of the same book (goals: time at most 1
//   times, size at most 1.25 times), the copy's largest x-ppi by
//   `pdfimages -list` (at most 150) and `qpdf --check`.
// Each run first records a second of the window left alone.
//
// Prints "measure, value, goal" TSV rows to standard output; with
// HARNESS_EVENTS=1 the intervals over 16 ms and their events on standard
// error.
//
// Usage: compress_save_frames_bench [--runs N] [--pages 40] [--source F.pdf] [--first 11]
//   e.g. xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/compress_save_frames_bench

#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>

#include "document_window.h"
#include "event_timing.h"
#include "frame_recording.h"
#include "frame_window.h"
#include "harness_figures.h"
#include "pdf_checks.h"
#include "scan_book.h"
#include "shell/program_shell.h"
#include "swap_timer.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

harness::TimedEventsApplication<QGuiApplication>* timedApp = nullptr;

constexpr double kFrameBudgetMs = 16.0;

using harness::row;

void printFrames(const QByteArray& prefix, const SwapTimings& timings, const QString& label) {
  harness::printFrameRows(prefix, {timings.intervals, timings.guiWork},
                          {.budgetMs = kFrameBudgetMs, .p99 = true, .busyWithinBudget = true});
  // The sync's end to the swap: the render, on the render thread with the
  // threaded loop, which the save's worker competes with for the processor.
  row((prefix + ": render per frame max ms").constData(), harness::maximum(timings.render), "");
  timedApp->printLongIntervals(timings.intervals, timings.swapAtSteadyMs, kFrameBudgetMs, label);
}

// The intervals of `all` that began before steady time `untilMs` (those
// while the save ran), or those after it.
SwapTimings part(const SwapTimings& all, double untilMs, bool before) {
  SwapTimings part;
  // The first swap recorded has a render but no interval before it.
  const qsizetype renderShift = std::clamp<qsizetype>(all.render.size() - all.intervals.size(), 0, 1);
  for (qsizetype i = 0; i < all.intervals.size(); ++i) {
    const bool began = all.swapAtSteadyMs.value(i) - all.intervals.at(i) < untilMs;
    if (began != before)
      continue;
    part.intervals << all.intervals.at(i);
    part.guiWork << all.guiWork.value(i);
    part.render << all.render.value(i + renderShift);
    part.swapAtSteadyMs << all.swapAtSteadyMs.value(i);
  }
  return part;
}

// The dialog's own way to the chooser; else the window's saveAs with the
// preset's record. Returns the route taken, empty when no chooser opened.
QString askForFile(QQuickWindow* window) {
  evaluate(window, QStringLiteral(R"(
      (function () {
          const dialog = win.need(saveOptionsDialogLoader)
          dialog.openCompress()
          if (dialog.level !== undefined)
              dialog.level = 1
          dialog.pressDefault()
      })())"));
  harness::spin([] { return false; }, 300);
  QString route = QStringLiteral("dialog");
  if (evaluate(window, QStringLiteral("win.saveAsDialog.visible && win.saveAsDialog.pendingOptions.imageDpi === 150"))
          .toBool() == false) {
    route = QStringLiteral("win.saveAs");
    evaluate(window, QStringLiteral(
                         "win.saveOptionsDialog.close(); win.saveAsDialog.close(); "
                         "win.saveAs({imageDpi: 150, jpegQuality: 75, garbage: true, compress: true, "
                         "subsetFonts: true, reportSize: true, suffix: \"_압축\"})"));
    harness::spin([] { return false; }, 300);
  }
  if (!evaluate(window, QStringLiteral("win.saveAsDialog.visible")).toBool())
    return {};
  // The chooser's folder listing is the chooser's, not the save's.
  evaluate(window, QStringLiteral("win.saveAsDialog.close()"));
  harness::spin([] { return false; }, 500);
  return route;
}

struct Peer {
  double ms = -1;
  qint64 bytes = -1;
};

Peer ghostscriptEbook(const QString& scan, const QString& out) {
  Peer peer;
  QFile::remove(out);
  peer.ms = harness::toolMs(QStringLiteral("gs"), {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                                                   "-dPDFSETTINGS=/ebook", "-o", out, scan});
  peer.bytes = QFileInfo(out).size();
  return peer;
}

// Each run's figures, for the medians and maxima over the runs.
struct Summary {
  QList<double> idleMax, ms, timeRatio, sizeRatio, ppi, savingMax, savingOver, savingBusy, afterMax, afterOver;
};

void runSave(QQuickWindow* window, ProgramShell& shell, const QString& scan, const QString& out, const Peer& peer,
             int run, Summary* summary) {
  if (!reopenDocument(shell, scan)) {
    std::fprintf(stderr, "compress_save_frames_bench: cannot open %s\n", qPrintable(scan));
    return;
  }
  // The last run's copy, its tab closed.
  QFile::remove(out);
  const QString route = askForFile(window);
  if (route.isEmpty()) {
    std::printf("# run %d: no chooser opened\n", run);
    return;
  }
  std::printf("# run %d: route %s, options %s\n", run, qPrintable(route),
              qPrintable(evaluate(window, QStringLiteral("JSON.stringify(win.saveAsDialog.pendingOptions)")).toString()));

  bool answered = false;
  bool saved = false;
  QString error;
  const QMetaObject::Connection finished =
      QObject::connect(&shell.controller, &AppController::saveFinished, [&](EditorDocument*, bool ok) {
        answered = true;
        saved = ok;
      });
  const QMetaObject::Connection failed = QObject::connect(
      &shell.controller, &AppController::errorMessage, [&](const QString& message) { error = message; });
  SwapTimer timer(window);
  SwapTimings timings;
  timer.record(&timings);
  keepFraming(window, 200);
  const double begin = timer.nowMs();
  evaluate(window,
           QStringLiteral("win.saveAsDialog.selectedFile = App.fileUrl(\"%1\"); win.saveAsDialog.accepted()").arg(out));
  harness::spin([&] {
    window->update();
    return answered;
  }, 600000);
  const double elapsed = timer.nowMs() - begin;
  const double answeredAt = harness::steadyMs();
  keepFraming(window, 300);
  timer.record(nullptr);
  QObject::disconnect(finished);
  QObject::disconnect(failed);

  const QString toast = evaluate(window, QStringLiteral("toastItem.message")).toString();
  std::printf("# run %d: %s, toast \"%s\"%s\n", run, saved ? "saved" : answered ? "not saved" : "timed out",
              qPrintable(toast), error.isEmpty() ? "" : qPrintable(QStringLiteral(", error \"%1\"").arg(error)));
  const qint64 bytes = QFileInfo(out).size();
  if (saved)
    std::printf("# run %d: %s\n", run, harness::qpdfClean(out) ? "qpdf --check clean" : "qpdf --check FAILED");
  const double timeRatio = peer.ms > 0 && saved ? elapsed / peer.ms : -1;
  const double sizeRatio = peer.bytes > 0 && saved ? double(bytes) / double(peer.bytes) : -1;
  const double ppi = saved ? harness::imageResolution(out).highestX : -1;
  row("save: chooser answer to save answer ms", elapsed, "");
  row("save: gs /ebook ms", peer.ms, "");
  row("save: time ratio to gs /ebook", timeRatio, "<= 1");
  row("save: copy MB", double(bytes) / 1e6, "");
  row("save: gs /ebook copy MB", double(peer.bytes) / 1e6, "");
  row("save: size ratio to gs /ebook", sizeRatio, "<= 1.25");
  row("save: largest x-ppi of the copy", ppi, "<= 150", 0);
  const QString label = QStringLiteral("run %1").arg(run);
  const SwapTimings saving = part(timings, answeredAt, true);
  const SwapTimings after = part(timings, answeredAt, false);
  printFrames("while saving", saving, label + QStringLiteral(", while saving"));
  printFrames("300 ms after the answer", after, label + QStringLiteral(", after"));
  summary->ms << elapsed;
  summary->timeRatio << timeRatio;
  summary->sizeRatio << sizeRatio;
  summary->ppi << ppi;
  summary->savingMax << harness::maximum(saving.intervals);
  summary->savingOver << harness::countOver(saving.intervals, kFrameBudgetMs);
  summary->savingBusy << harness::maximum(saving.guiWork);
  summary->afterMax << harness::maximum(after.intervals);
  summary->afterOver << harness::countOver(after.intervals, kFrameBudgetMs);
}

void printSummary(const Summary& s) {
  const auto both = [](const char* measure, const QList<double>& values, const char* goal, int decimals = 2) {
    row((QByteArray("all runs: ") + measure + " median").constData(), harness::percentile(values, 0.5), "",
        decimals);
    row((QByteArray("all runs: ") + measure + " max").constData(), harness::maximum(values), goal, decimals);
  };
  both("idle: frame interval max ms", s.idleMax, "");
  both("save ms", s.ms, "");
  both("time ratio to gs /ebook", s.timeRatio, "<= 1");
  both("size ratio to gs /ebook", s.sizeRatio, "<= 1.25");
  both("largest x-ppi of the copy", s.ppi, "<= 150", 0);
  both("while saving: frame interval max ms", s.savingMax, "<= 16");
  both("while saving: frames over 16 ms", s.savingOver, "0", 0);
  both("while saving: GUI thread busy per interval max ms", s.savingBusy, "<= 16");
  both("300 ms after the answer: frame interval max ms", s.afterMax, "<= 16");
  both("300 ms after the answer: frames over 16 ms", s.afterOver, "0", 0);
}

// The largest interval, for the summary.
double idleFrames(QQuickWindow* window, int run) {
  SwapTimer timer(window);
  SwapTimings timings;
  timer.record(&timings);
  keepFraming(window, 1000);
  timer.record(nullptr);
  std::printf("# run %d, idle\n", run);
  printFrames("idle", timings, QStringLiteral("run %1, idle").arg(run));
  return harness::maximum(timings.intervals);
}

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  harness::TimedEventsApplication<QGuiApplication> app(argc, argv);
  timedApp = &app;
  sceneGraphLikeTheProgram();
  QCoreApplication::setOrganizationName(QStringLiteral("Kestrel"));
  QCoreApplication::setApplicationName(QStringLiteral("Kestrel-bench"));
  const int runs = harness::option("--runs", QStringLiteral("3")).toInt();
  const int pages = harness::option("--pages", QStringLiteral("40")).toInt();
  const int first = harness::option("--first", QStringLiteral("11")).toInt();
  const QString source = harness::option(
      "--source", QStringLiteral(KESTREL_SHARED_DIR "/corpus/py-pdf-samples/009-pdflatex-geotopo/GeoTopo-komprimiert.pdf"));
  QTemporaryDir folder;
  const QString scan = folder.filePath(QStringLiteral("scans.pdf"));
  if (!writeScanBook(scan, source, first, pages, folder.path())) {
    std::fprintf(stderr, "compress_save_frames_bench: cannot make the scanned book\n");
    return 1;
  }
  std::printf("# %d pages of 300-ppi scans, %.1f MB, largest x-ppi %.0f\n", pages,
              double(QFileInfo(scan).size()) / 1e6, double(harness::imageResolution(scan).highestX));
  const QString out = folder.filePath(QStringLiteral("scans_small.pdf"));
  const QString peerOut = folder.filePath(QStringLiteral("peer.pdf"));

  ProgramShell shell(QStringLiteral("ko"), nullptr);
  if (!showDocumentWindow(shell, QSize(1280, 800), scan)) {
    std::fprintf(stderr, "compress_save_frames_bench: no window or no document\n");
    return 1;
  }
  QQuickWindow* window = shell.window();
  std::printf("measure\tvalue\tgoal\n");
  Summary summary;
  for (int run = 1; run <= runs; ++run) {
    summary.idleMax << idleFrames(window, run);
    runSave(window, shell, scan, out, ghostscriptEbook(scan, peerOut), run, &summary);
  }
  printSummary(summary);
  return 0;
}
