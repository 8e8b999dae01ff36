// Merge harness (not a test): every unencrypted corpus file that qpdf --check
// reads (warnings allowed) and that has pages, merged in manifest order into
// one file through App.tools' merge job, beside qpdf --empty --pages ... --
// writing the same pages. Both are timed from the call to the finished file; ours also
// compresses and writes object streams, qpdf's copy does neither.
//
// TSV rows: case, run, seconds, pages. Standard error gets the inputs,
// whether qpdf --check reads the merged file, the medians and the ratio
// against the goal (at most 2 times qpdf's time).
//
// Usage: merge_files_bench [--runs N]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/merge_files_bench

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>

#include "base/engine_setup.h"
#include "corpus_files.h"
#include "harness_figures.h"
#include "pdf_checks.h"
#include "tools/pdf_tools.h"

namespace {

// The manifest's unencrypted files that qpdf reads and finds pages in (qpdf's
// page selection refuses a file of none), in manifest order.
QStringList readableCorpusFiles() {
  QStringList files;
  for (const QString& path : harness::unencryptedDocuments()) {
    if (harness::qpdfReads({QStringLiteral("--check"), path}) && harness::qpdfPageCount(path) > 0)
      files << path;
  }
  return files;
}

// Seconds from the call to the finished signal; -1 when the job failed.
double mergeSeconds(PdfTools& tools, const QList<QUrl>& inputs, const QString& output, QString* message) {
  QEventLoop loop;
  bool ok = false;
  const QMetaObject::Connection done =
      QObject::connect(&tools, &PdfTools::finished, &loop, [&](bool success, const QString& text) {
        ok = success;
        *message = text;
        loop.quit();
      });
  QElapsedTimer clock;
  clock.start();
  tools.mergeFiles(inputs, QUrl::fromLocalFile(output));
  loop.exec();
  const double seconds = double(clock.nsecsElapsed()) / 1e9;
  QObject::disconnect(done);
  return ok ? seconds : -1;
}

double qpdfSeconds(const QStringList& inputs, const QString& output) {
  QStringList arguments{QStringLiteral("--empty"), QStringLiteral("--pages")};
  arguments << inputs << QStringLiteral("--") << output;
  QElapsedTimer clock;
  clock.start();
  return harness::qpdfReads(arguments) ? double(clock.nsecsElapsed()) / 1e9 : -1;
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("1")).toInt());
  initEngineOnce();
  const QStringList files = readableCorpusFiles();
  int pages = 0;
  for (const QString& file : files)
    pages += std::max(0, harness::qpdfPageCount(file));
  std::fprintf(stderr, "inputs: %lld files qpdf reads with pages, %d pages; %d runs\n", qlonglong(files.size()),
               pages, runs);
  if (files.isEmpty())
    return 1;
  QList<QUrl> urls;
  for (const QString& file : files)
    urls << QUrl::fromLocalFile(file);

  QTemporaryDir folder;
  const QString ours = folder.filePath(QStringLiteral("kestrel.pdf"));
  const QString theirs = folder.filePath(QStringLiteral("qpdf.pdf"));
  PdfTools tools;
  QList<double> kestrelS, qpdfS;
  std::printf("case\trun\ts\tpages\n");
  for (int run = 0; run < runs; ++run) {
    QString message;
    const double k = mergeSeconds(tools, urls, ours, &message);
    if (k < 0) {
      std::fprintf(stderr, "merge failed: %s\n", qPrintable(message));
      return 1;
    }
    kestrelS << k;
    std::printf("kestrel\t%d\t%.3f\t%d\n", run, k, harness::qpdfPageCount(ours));
    const double q = qpdfSeconds(files, theirs);
    if (q < 0) {
      std::fprintf(stderr, "qpdf failed\n");
      return 1;
    }
    qpdfS << q;
    std::printf("qpdf\t%d\t%.3f\t%d\n", run, q, harness::qpdfPageCount(theirs));
  }
  std::fprintf(stderr, "qpdf --check of the merged file: %s\n",
               harness::qpdfReads({QStringLiteral("--check"), ours}) ? "read" : "failed");
  const double k = harness::percentile(kestrelS, 0.5);
  const double q = harness::percentile(qpdfS, 0.5);
  std::fprintf(stderr, "median: kestrel %.3f s (%lld bytes), qpdf %.3f s (%lld bytes); ratio %.2f (goal <= 2.00): %s\n",
               k, QFileInfo(ours).size(), q, QFileInfo(theirs).size(), k / q, k <= 2 * q ? "met" : "missed");
  return 0;
}
