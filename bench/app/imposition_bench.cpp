// Copies-on-new-sheets harness (not a test): the N-up (4 a sheet), booklet
// and resized (A4, 10 mm) copies of the corpus's freeculture.pdf (352
// pages), each written to a new file, beside `qpdf --empty --pages` copying
// the whole file (goal: each at most ten times qpdf). Each copy runs on a
// thread of its own, as the page-tool job runs it, while this thread takes
// and releases the document's engine lock every 2 ms: the longest wait for
// it is what the window would have waited (goal: under 16 ms). Each run
// opens the document afresh.
//
// TSV rows per run: what, milliseconds, pages of the result, longest lock
// wait in milliseconds; and the snapshot alone, which is all a copy does
// under the lock. Standard error gets the medians, the ratios to qpdf
// and whether qpdf --check reads every copy cleanly.
//
// Usage: imposition_bench [--runs N]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/imposition_bench

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

#include "../median.h"
#include "base/engine_setup.h"
#include "corpus_files.h"
#include "editor/editor_document.h"
#include "pages/document_pages.h"
#include "harness_figures.h"

namespace {

constexpr double kRatioGoal = 10;
constexpr double kLockGoalMs = 16;

struct Timed {
  double ms = -1;
  double longestWaitMs = 0;
};

// The copy on another thread; this one meanwhile waits for the lock again
// and again.
Timed copyBeside(EditorDocument& doc, const std::function<bool()>& copy) {
  std::atomic<bool> finished{false};
  Timed timed;
  QElapsedTimer clock;
  clock.start();
  bool ok = false;
  std::thread worker([&] {
    ok = copy();
    finished = true;
  });
  while (!finished) {
    QElapsedTimer wait;
    wait.start();
    doc.engineMutex().lock();
    doc.engineMutex().unlock();
    timed.longestWaitMs = std::max(timed.longestWaitMs, double(wait.nsecsElapsed()) / 1e6);
    QThread::msleep(2);
  }
  worker.join();
  timed.ms = ok ? double(clock.nsecsElapsed()) / 1e6 : -1;
  return timed;
}

int qpdfCheck(const QString& path) {
  QProcess check;
  check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
  return check.waitForFinished(120000) && check.exitStatus() == QProcess::NormalExit ? check.exitCode() : -1;
}

int pagesOf(const QString& path) {
  EditorDocument doc;
  return doc.open(path, {}) == PdfDocument::Opened ? doc.pageCount() : -1;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("5")).toInt());
  initEngineOnce();
  const QString book = harness::corpusFile(QStringLiteral("pdfjs/freeculture.pdf"));
  QTemporaryDir folder;
  const QString nup = folder.filePath(QStringLiteral("nup.pdf"));
  const QString booklet = folder.filePath(QStringLiteral("booklet.pdf"));
  const QString resized = folder.filePath(QStringLiteral("resized.pdf"));
  const QString peer = folder.filePath(QStringLiteral("qpdf.pdf"));
  std::fprintf(stderr, "%s, %d runs\n", qPrintable(book), runs);
  std::printf("what\tms\tpages\tlongest lock wait ms\n");
  std::vector<double> nupMs, bookletMs, resizedMs, qpdfMs, waits, snapshotMs;
  int pages = 0;
  QString error;
  for (int i = 0; i < runs; ++i) {
    EditorDocument doc;
    if (doc.open(book, {}) != PdfDocument::Opened) {
      std::fprintf(stderr, "imposition_bench: cannot open %s\n", qPrintable(book));
      return 1;
    }
    pages = doc.pageCount();
    const struct {
      const char* what;
      QString path;
      std::function<bool()> copy;
      std::vector<double>* times;
    } copies[] = {
        {"N-up, 4 a sheet", nup, [&] { return doc.pages()->saveNUp(4, nup); }, &nupMs},
        {"booklet", booklet, [&] { return doc.pages()->saveBooklet(booklet); }, &bookletMs},
        {"resized to A4, 10 mm", resized, [&] { return doc.pages()->saveResized(QStringLiteral("A4"), 10, resized); },
         &resizedMs},
    };
    for (const auto& copy : copies) {
      const Timed timed = copyBeside(doc, copy.copy);
      if (timed.ms < 0)
        error = doc.lastError();
      copy.times->push_back(timed.ms);
      waits.push_back(timed.longestWaitMs);
      std::printf("%s\t%.1f\t%d\t%.2f\n", copy.what, timed.ms, i == 0 ? pagesOf(copy.path) : -1,
                  timed.longestWaitMs);
    }
    // What a copy holds the lock for: the snapshot.
    snapshotMs.push_back(harness::timedMs([&doc] {
      KxDocument* snapshot = doc.snapshot();
      kx_close(snapshot);
      return snapshot != nullptr;
    }));
    std::printf("snapshot (under the lock)\t%.2f\t%d\t\n", snapshotMs.back(), pages);
    qpdfMs.push_back(harness::toolMs(QStringLiteral("qpdf"),
                                     {QStringLiteral("--empty"), QStringLiteral("--pages"), book,
                                      QStringLiteral("--"), peer}));
    std::printf("qpdf --empty --pages\t%.1f\t%d\t\n", qpdfMs.back(), i == 0 ? pagesOf(peer) : -1);
    std::fflush(stdout);
  }
  if (!error.isEmpty())
    std::fprintf(stderr, "a copy failed: %s\n", qPrintable(error));
  const double peerMs = median(qpdfMs);
  std::fprintf(stderr,
               "%d pages; median ms: N-up 4 %.1f (%.2fx qpdf), booklet %.1f (%.2fx), resized %.1f (%.2fx); qpdf %.1f; "
               "goal each <= %.0fx\n",
               pages, median(nupMs), median(nupMs) / peerMs, median(bookletMs), median(bookletMs) / peerMs,
               median(resizedMs), median(resizedMs) / peerMs, peerMs, kRatioGoal);
  std::fprintf(stderr, "longest engine-lock wait while copying: %.2f ms (goal < %.0f ms); the snapshot %.2f ms\n",
               *std::max_element(waits.begin(), waits.end()), kLockGoalMs, median(snapshotMs));
  std::fprintf(stderr, "qpdf --check exit codes: N-up %d, booklet %d, resized %d\n", qpdfCheck(nup),
               qpdfCheck(booklet), qpdfCheck(resized));
  return 0;
}
