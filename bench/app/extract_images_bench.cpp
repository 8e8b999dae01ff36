// Image extraction harness (not a test): every unencrypted corpus file that
// opens, its images saved through App.tools' extractImages (from the call to
// `finished`; the open is timed apart), beside `pdfimages -all` over the
// same files. pdfimages also writes soft masks, inline and small images,
// which the job leaves out, so the file counts differ.
//
// TSV rows: file, our open seconds, our job seconds, our files, pdfimages
// seconds, its files. Standard error gets the sums and the ratio against
// the goal (the job at most 1.5 times pdfimages' time).
//
// Usage: extract_images_bench [--limit N] [--peer-timeout S]
//   --peer-timeout: seconds pdfimages may take on one file (60); a file it
//   fails on or takes longer with is left out of both sums.
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/extract_images_bench

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>

#include "base/engine_setup.h"
#include "corpus_files.h"
#include "editor/editor_document.h"
#include "harness_figures.h"
#include "tools/pdf_tools.h"

namespace {

qsizetype fileCount(const QString& dir) { return QDir(dir).entryList(QDir::Files).size(); }

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  const int limit = harness::option("--limit", QStringLiteral("100000")).toInt();
  const int peerTimeoutMs = harness::option("--peer-timeout", QStringLiteral("60")).toInt() * 1000;
  initEngineOnce();
  QTemporaryDir folder;
  std::printf("file\topen s\tjob s\tfiles\tpdfimages s\tfiles\n");
  double openSum = 0, jobSum = 0, peerSum = 0;
  qsizetype ourFiles = 0, peerFiles = 0;
  int measured = 0, skipped = 0;
  PdfTools tools;
  bool done = false;
  QObject::connect(&tools, &PdfTools::finished, [&](bool, const QString&, const QString&) { done = true; });
  const QStringList files = harness::unencryptedDocuments();
  for (qsizetype i = 0; i < files.size() && measured < limit; ++i) {
    const QString ours = folder.filePath(QStringLiteral("ours-%1").arg(i));
    const QString theirs = folder.filePath(QStringLiteral("peer-%1").arg(i));
    QDir().mkpath(ours);
    QDir().mkpath(theirs);
    EditorDocument doc;
    int opened = -1;
    const double openMs = harness::timedMs([&] { opened = doc.open(files[i], {}); });
    if (opened != PdfDocument::Opened) {
      ++skipped;
      continue;
    }
    // Some corpus files keep pdfimages working for many minutes.
    const double theirMs = harness::toolMs(QStringLiteral("pdfimages"),
                                           {QStringLiteral("-all"), files[i], theirs + QStringLiteral("/i")},
                                           peerTimeoutMs);
    if (theirMs < 0) {
      std::fprintf(stderr, "skipped (pdfimages failed or ran past the time-out): %s\n", qPrintable(files[i]));
      ++skipped;
      continue;
    }
    done = false;
    const double jobMs = harness::timedMs([&] {
      tools.extractImages(&doc, QUrl::fromLocalFile(ours));
      return harness::spin([&] { return done; }, 600000);
    });
    if (jobMs < 0) {
      std::fprintf(stderr, "extract_images_bench: no answer for %s\n", qPrintable(files[i]));
      return 1;
    }
    ++measured;
    openSum += openMs;
    jobSum += jobMs;
    peerSum += theirMs;
    ourFiles += fileCount(ours);
    peerFiles += fileCount(theirs);
    const QString name = QDir(harness::corpusFile({})).relativeFilePath(files[i]);
    std::printf("%s\t%.3f\t%.3f\t%lld\t%.3f\t%lld\n", qPrintable(name),
                openMs / 1000, jobMs / 1000, qlonglong(fileCount(ours)), theirMs / 1000, qlonglong(fileCount(theirs)));
    std::fflush(stdout);
    QDir(ours).removeRecursively();
    QDir(theirs).removeRecursively();
  }
  std::fprintf(stderr, "%d files (%d skipped: not opened or refused by pdfimages)\n", measured, skipped);
  std::fprintf(stderr,
               "extractImages: %.2f s for %lld files (opens %.2f s more); pdfimages -all: %.2f s for %lld files\n",
               jobSum / 1000, qlonglong(ourFiles), openSum / 1000, peerSum / 1000, qlonglong(peerFiles));
  std::fprintf(stderr, "job %.2f x pdfimages (goal <= 1.5: %s); with the opens %.2f x\n", jobSum / peerSum,
               jobSum <= 1.5 * peerSum ? "met" : "MISSED", (jobSum + openSum) / peerSum);
  return 0;
}
