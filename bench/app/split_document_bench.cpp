// Split harness (not a test): freeculture.pdf (352 pages) split page by
// page through App.tools' splitDocument, from the call to `finished`,
// beside `qpdf --split-pages` writing the same parts. Each run opens the
// document afresh and writes into an empty folder.
//
// TSV rows: case, run, seconds, files. Standard error gets the medians and
// the ratio against the goal (at most twice qpdf's time).
//
// Usage: split_document_bench [--runs N] [--every N]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/split_document_bench

#include <QDir>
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

qsizetype pdfCount(const QString& dir) {
  return QDir(dir).entryList({QStringLiteral("*.pdf")}, QDir::Files).size();
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("1")).toInt());
  const int every = std::max(1, harness::option("--every", QStringLiteral("1")).toInt());
  initEngineOnce();
  const QString input = harness::corpusFile(QStringLiteral("pdfjs/freeculture.pdf"));
  QTemporaryDir folder;
  std::printf("case\trun\ts\tfiles\n");
  QList<double> oursS, qpdfS;
  for (int run = 0; run < runs; ++run) {
    const QString ours = folder.filePath(QStringLiteral("ours-%1").arg(run));
    const QString theirs = folder.filePath(QStringLiteral("qpdf-%1").arg(run));
    QDir().mkpath(ours);
    QDir().mkpath(theirs);
    EditorDocument doc;
    if (doc.open(input, {}) != PdfDocument::Opened) {
      std::fprintf(stderr, "split_document_bench: cannot open %s\n", qPrintable(input));
      return 1;
    }
    PdfTools tools;
    bool done = false, ok = false;
    QString message;
    QObject::connect(&tools, &PdfTools::finished, [&](bool success, const QString& text, const QString&) {
      done = true;
      ok = success;
      message = text;
    });
    oursS.append(harness::timedMs([&] {
                   tools.splitDocument(&doc, every, QUrl::fromLocalFile(ours));
                   return harness::spin([&] { return done; }, 600000) && ok;
                 }) /
                 1000);
    if (oursS.back() < 0)
      std::fprintf(stderr, "split failed: %s\n", qPrintable(message));
    std::printf("splitDocument\t%d\t%.3f\t%lld\n", run, oursS.back(), qlonglong(pdfCount(ours)));
    qpdfS.append(harness::toolMs(QStringLiteral("qpdf"), {QStringLiteral("--split-pages=%1").arg(every), input,
                                                          theirs + QStringLiteral("/part.pdf")}) /
                 1000);
    std::printf("qpdf --split-pages\t%d\t%.3f\t%lld\n", run, qpdfS.back(), qlonglong(pdfCount(theirs)));
    std::fflush(stdout);
  }
  const double ourTime = harness::percentile(oursS, 0.5);
  const double qpdfTime = harness::percentile(qpdfS, 0.5);
  std::fprintf(stderr, "splitDocument every %d: median %.3f s; qpdf --split-pages: median %.3f s\n", every, ourTime,
               qpdfTime);
  std::fprintf(stderr, "time %.2f x qpdf (goal <= 2: %s)\n", ourTime / qpdfTime,
               ourTime > 0 && ourTime <= 2 * qpdfTime ? "met" : "MISSED");
  return 0;
}
