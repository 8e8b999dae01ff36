// Text-page harness (not a test): every page of the page view's 500-page
// document read through PdfDocument::textPage in order, by a worker thread
// (which gets the following pages extracted with its own on the text-page
// pool) and by the GUI thread (one page per request), beside pdftotext
// writing the same document's text to /dev/null. Each run opens the document
// afresh, so no run profits from an earlier one's caches.
//
// TSV rows per run: reader, seconds, pages/s, pages extracted, and for the
// GUI thread the time per request (p50, p99, max in ms). Standard error gets
// the medians and the worker's speed as a multiple of pdftotext's.
//
// Usage: text_cache_bench [--runs N] [--doc F.pdf]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/text_cache_bench

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "harness_figures.h"
#include "book_of_500_pages.h"
#include "editor/editor_document.h"
#include "base/engine_setup.h"

namespace {

struct Run {
  double seconds = -1;
  int extracted = -1;
  QList<double> requestMs;
};

using harness::percentile;

double median(QList<double> values) { return percentile(std::move(values), 0.5); }

// A TSV cell: "-" where the reader has no such figure (pdftotext).
QString cell(double value) { return value < 0 ? QStringLiteral("-") : QString::number(value, 'f', 2); }
QString cell(int value) { return value < 0 ? QStringLiteral("-") : QString::number(value); }

Run pdftotext(const QString& path) {
  Run run;
  QElapsedTimer timer;
  timer.start();
  const int exit = QProcess::execute(QStringLiteral("pdftotext"), {path, QStringLiteral("/dev/null")});
  if (exit != 0)
    return run;
  run.seconds = double(timer.nsecsElapsed()) / 1e9;
  return run;
}

// Reads every page in order on the calling thread; the time of each request.
void readAll(const EditorDocument& doc, Run& run) {
  QElapsedTimer timer;
  timer.start();
  for (int page = 0; page < doc.pageCount(); ++page) {
    const qint64 before = timer.nsecsElapsed();
    if (!doc.textPages().textPage(page))
      std::fprintf(stderr, "page %d has no text page\n", page + 1);
    run.requestMs.append(double(timer.nsecsElapsed() - before) / 1e6);
  }
  run.seconds = double(timer.nsecsElapsed()) / 1e9;
}

Run throughDocument(const QString& path, bool onWorker) {
  Run run;
  EditorDocument doc;
  if (doc.open(path, {}) != PdfDocument::Opened)
    return run;
  if (onWorker) {
    std::unique_ptr<QThread> worker(QThread::create([&] { readAll(doc, run); }));
    worker->start();
    worker->wait();
  } else {
    readAll(doc, run);
  }
  run.extracted = doc.textPages().extractions();
  return run;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const auto option = [&](const char* name, const QString& fallback) {
    const qsizetype at = args.indexOf(QString::fromLatin1(name));
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
  };
  initEngineOnce();
  QTemporaryDir folder;
  QString path = option("--doc", QString());
  if (path.isEmpty())
    path = makeBookOf500Pages(folder.path());
  if (path.isEmpty()) {
    std::fprintf(stderr, "text_cache_bench: cannot make the 500-page document (is qpdf installed?)\n");
    return 1;
  }
  const int runs = std::max(1, option("--runs", QStringLiteral("3")).toInt());

  EditorDocument counter;
  if (counter.open(path, {}) != PdfDocument::Opened) {
    std::fprintf(stderr, "text_cache_bench: cannot open %s\n", qPrintable(path));
    return 1;
  }
  const int pages = counter.pageCount();
  counter.close();
  std::fprintf(stderr, "document %s, %d pages, %d runs, text-page pool of %d threads\n", qPrintable(path), pages,
               runs, DocumentTextPages::pool()->maxThreadCount());
  pdftotext(path);  // the file in the page cache for every reader alike

  std::printf("reader\tseconds\tpages_per_s\textracted\trequest_p50_ms\trequest_p99_ms\trequest_max_ms\n");
  QList<double> referenceRates, workerRates, guiRates;
  for (int i = 0; i < runs; ++i) {
    const auto report = [&](const char* reader, Run run, QList<double>& rates) {
      if (run.seconds <= 0) {
        std::fprintf(stderr, "text_cache_bench: %s failed\n", reader);
        return;
      }
      const double rate = double(pages) / run.seconds;
      rates.append(rate);
      std::printf("%s\t%.3f\t%.1f\t%s\t%s\t%s\t%s\n", reader, run.seconds, rate, qPrintable(cell(run.extracted)),
                  qPrintable(cell(percentile(run.requestMs, 0.5))), qPrintable(cell(percentile(run.requestMs, 0.99))),
                  qPrintable(cell(percentile(run.requestMs, 1))));
      std::fflush(stdout);
    };
    report("pdftotext", pdftotext(path), referenceRates);
    report("worker", throughDocument(path, true), workerRates);
    report("gui", throughDocument(path, false), guiRates);
  }
  const double reference = median(referenceRates);
  std::fprintf(stderr, "median pages/s: pdftotext %.1f, worker %.1f (%.2fx), GUI thread %.1f (%.2fx)\n", reference,
               median(workerRates), median(workerRates) / reference, median(guiRates), median(guiRates) / reference);
  return 0;
}
