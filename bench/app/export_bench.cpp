// Export harness (not a test): the real main window at 1280 x 800 under X
// with freeculture.pdf (352 pages) current, freshly opened for each export,
// running the exports of App.tools as the window's export chooser starts
// them once a file is chosen (the job, then the progress dialog). The window
// asks for a frame after every frame meanwhile. Recorded from the start to
// `finished`:
// - the time, beside the peer doing the same work measured in the same run:
//   text and Word beside `pdftotext` (goals at most 1.5 and 3 times), HTML
//   beside `mutool convert -F html` (at most 3 times), PNG pages at 150 dpi
//   beside `pdftoppm -r 150 -png` (at most as long) with `mutool convert` to
//   PNG beside it, the slide deck beside `pdftoppm -jpeg -scale-to 1600` (at
//   most 1.5 times); the other exports (ODT, JPG, Excel, print and archive
//   copies) without a peer;
// - each export's peak resident growth; the slide deck's beside the PNG
//   pages' (the same pages rendered, the engine's caches filled alike) and
//   the finished deck's size: the slides go into the archive as they are
//   made, so the job holds one slide's picture at a time, not the deck;
// - every frame's interval between swaps and the GUI thread's share of it;
//   the goal is no frame over 16 ms while an export runs.
// Each run first records a second of the window left alone, for what the
// machine gives without any job.
//
// Prints "measure, value, goal" TSV rows to standard output; with
// HARNESS_EVENTS=1 the intervals over 16 ms and their events on standard
// error.
//
// Usage: export_bench [--runs N] [--formats txt,docx,...] [--doc file.pdf]
// (--doc another document, e.g. one twice as long, to see the deck's memory
// stay put)
//   e.g. xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/export_bench

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <cstdio>

#include "document_window.h"
#include "event_timing.h"
#include "finished_watch.h"
#include "frame_recording.h"
#include "frame_window.h"
#include "../peak_memory.h"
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

// A program doing the same work, timed once per run.
struct Peer {
  const char* name;
  QString program;
  QStringList arguments;
};

struct Export {
  const char* format;
  // The file chosen in the export chooser.
  const char* file;
  // The ratio goal beside the first peer ("" for none).
  const char* goal;
  QList<Peer> peers;
};

// A folder emptied for the next output.
QString freshFolder(const QTemporaryDir& root, const QString& name) {
  QDir dir(root.filePath(name));
  dir.removeRecursively();
  QDir(root.path()).mkpath(name);
  return dir.path();
}


// The peak resident size starts again from the present one (Linux's
// clear_refs "5").
bool resetPeakResident() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

qint64 folderBytes(const QString& folder) {
  qint64 bytes = 0;
  QDirIterator files(folder, QDir::Files);
  while (files.hasNext())
    bytes += QFileInfo(files.next()).size();
  return bytes;
}

void printFrames(const QByteArray& prefix, const SwapTimings& timings, const QString& label) {
  harness::printSwapFrames(*timedApp, prefix, timings, label, kFrameBudgetMs);
}

void runExport(QQuickWindow* window, ProgramShell& shell, const QString& doc, const Export& job,
               const QString& folder, int run) {
  const QByteArray prefix(job.format);
  QList<double> peerMs;
  for (const Peer& peer : job.peers) {
    const double ms = harness::toolMs(peer.program, peer.arguments);
    peerMs << ms;
    row((prefix + ": " + peer.name + " ms").constData(), ms, "");
  }
  if (!reopenDocument(shell, doc)) {
    std::fprintf(stderr, "export_bench: cannot open %s\n", qPrintable(doc));
    return;
  }
  FinishedWatch finished(static_cast<PdfTools*>(shell.controller.tools()));
  const QString output = folder + QLatin1Char('/') + QLatin1String(job.file);
  const qint64 residentBefore = kx_bench::status_kib("VmRSS:");
  const bool peakReset = resetPeakResident();
  SwapTimer timer(window);
  SwapTimings timings;
  timer.record(&timings);
  keepFraming(window, 200);
  const double begin = timer.nowMs();
  // What the export chooser runs once the chosen file is free.
  evaluate(window, QStringLiteral("fileChoosers.startJob(() => fileChoosers.startExport(win.doc, \"%1\", "
                                  "App.fileUrl(\"%2\")))")
                       .arg(QLatin1String(job.format), output));
  harness::spin([&] {
    window->update();
    return finished.answered;
  }, 1800000);
  const double elapsed = timer.nowMs() - begin;
  const qint64 peak = kx_bench::status_kib("VmHWM:");
  // The toast and the dialog closing.
  keepFraming(window, 200);
  timer.record(nullptr);

  std::printf("# run %d, %s: %s \"%s\"\n", run, job.format, finished.outcome(),
              qPrintable(finished.message));
  row((prefix + ": start to finished ms").constData(), elapsed, "");
  for (qsizetype i = 0; i < job.peers.size(); ++i) {
    const QByteArray goal = i == 0 ? QByteArray(job.goal) : QByteArray();
    row((prefix + ": ratio to " + job.peers[i].name).constData(), peerMs[i] > 0 ? elapsed / peerMs[i] : -1,
        goal.constData());
  }
  row((prefix + ": output MiB").constData(), double(folderBytes(folder)) / 1048576.0, "");
  // Rendering pages fills the engine's caches whatever the export; the
  // page pictures' growth (JPG: the same pages at about the same size) is
  // the yardstick for the deck's.
  if (peakReset && residentBefore > 0 && peak > 0)
    row((prefix + ": peak resident growth MiB").constData(), double(peak - residentBefore) / 1024.0,
        QByteArray(job.format) == "pptx" ? "jpg's + a few slide pictures" : "");
  printFrames(prefix, timings, QStringLiteral("run %1, %2").arg(run).arg(QLatin1String(job.format)));
}

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  harness::TimedEventsApplication<QGuiApplication> app(argc, argv);
  timedApp = &app;
  sceneGraphLikeTheProgram();
  const int runs = harness::option("--runs", QStringLiteral("1")).toInt();
  const QStringList formats =
      harness::option("--formats", QStringLiteral("txt,docx,html,png,pptx,odt,jpg,xlsx,outline,pdfa"))
          .split(QLatin1Char(','));
  const QString doc =
      harness::option("--doc", QStringLiteral(KESTREL_SHARED_DIR "/corpus/pdfjs/freeculture.pdf"));
  QTemporaryDir root;

  ProgramShell shell(QStringLiteral("ko"), nullptr);
  if (!showDocumentWindow(shell, QSize(1280, 800), doc)) {
    std::fprintf(stderr, "export_bench: no window or no document\n");
    return 1;
  }
  QQuickWindow* window = shell.window();
  std::printf("measure\tvalue\tgoal\n");
  for (int run = 1; run <= runs; ++run) {
    harness::printIdleFrames(*timedApp, window, run, kFrameBudgetMs);
    const QString peers = freshFolder(root, QStringLiteral("peers"));
    const QString pdftotext = QStringLiteral("pdftotext");
    const QString pdftoppm = QStringLiteral("pdftoppm");
    const QString mutool = QStringLiteral("mutool");
    const Export exports[] = {
        {"txt", "book.txt", "<= 1.5", {{"pdftotext", pdftotext, {doc, peers + QStringLiteral("/book.txt")}}}},
        {"docx", "book.docx", "<= 3", {{"pdftotext", pdftotext, {doc, peers + QStringLiteral("/book.txt")}}}},
        {"html", "book.html", "<= 3",
         {{"mutool convert -F html", mutool,
           {QStringLiteral("convert"), QStringLiteral("-F"), QStringLiteral("html"), QStringLiteral("-o"),
            peers + QStringLiteral("/book.html"), doc}}}},
        {"png", "page.png", "<= 1.0",
         {{"pdftoppm -r 150 -png", pdftoppm,
           {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"), doc, peers + QStringLiteral("/p")}},
          {"mutool convert png 150", mutool,
           {QStringLiteral("convert"), QStringLiteral("-O"), QStringLiteral("resolution=150"), QStringLiteral("-o"),
            peers + QStringLiteral("/m%d.png"), doc}}}},
        {"pptx", "book.pptx", "<= 1.5",
         {{"pdftoppm -jpeg -scale-to 1600", pdftoppm,
           {QStringLiteral("-jpeg"), QStringLiteral("-scale-to"), QStringLiteral("1600"), doc,
            peers + QStringLiteral("/s")}}}},
        {"odt", "book.odt", "", {}},
        {"jpg", "page.jpg", "", {}},
        {"xlsx", "book.xlsx", "", {}},
        {"outline", "book_print.pdf", "", {}},
        {"pdfa", "book_PDFA.pdf", "", {}},
    };
    for (const Export& job : exports) {
      if (!formats.contains(QLatin1String(job.format)))
        continue;
      runExport(window, shell, doc, job, freshFolder(root, QLatin1String(job.format)), run);
      freshFolder(root, QStringLiteral("peers"));
    }
  }
  return 0;
}
