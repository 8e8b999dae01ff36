// Page-copy harness (not a test): the page commands that copy pages, on the
// corpus's freeculture.pdf (352 pages), beside qpdf --pages writing the same
// pages. Extract writes the chosen pages (every other one) to a new file;
// insert puts the whole file into itself after page 176; duplicate copies
// every page right after itself. Insert and duplicate are edits of the open
// document, so each is timed alone and with the save to a new file that
// makes it comparable with qpdf, which always reads and writes whole files.
// Each run opens the document afresh.
//
// TSV rows per run: what, milliseconds, pages of the result. Standard error
// gets the medians and the ratios to qpdf.
//
// Usage: page_copy_bench [--runs N]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/page_copy_bench

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "../median.h"
#include "base/engine_setup.h"
#include "editor/editor_document.h"
#include "pages/document_pages.h"
#include "harness_figures.h"

namespace {

double qpdfMs(const QStringList& arguments) {
  return harness::timedMs([&arguments] { return QProcess::execute(QStringLiteral("qpdf"), arguments) % 3 == 0; });
}

int pagesOf(const QString& path) {
  EditorDocument doc;
  return doc.open(path, {}) == PdfDocument::Opened ? doc.pageCount() : -1;
}

bool saveTo(EditorDocument& doc, const QString& path) {
  return kx_doc_save(doc.handle(), QDir::toNativeSeparators(path).toUtf8().constData(), "garbage=yes") == KX_OK;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("5")).toInt());
  initEngineOnce();
  const QString book = QStringLiteral(KESTREL_SHARED_DIR "/corpus/pdfjs/freeculture.pdf");
  QTemporaryDir folder;
  EditorDocument probe;
  if (probe.open(book, {}) != PdfDocument::Opened) {
    std::fprintf(stderr, "page_copy_bench: cannot open %s\n", qPrintable(book));
    return 1;
  }
  const int pages = probe.pageCount();
  const int half = pages / 2;
  QList<int> everyOther, all;
  QStringList odd, twice;
  for (int i = 0; i < pages; ++i) {
    all.append(i);
    twice << QString::number(i + 1) << QString::number(i + 1);
    if (i % 2 == 0) {
      everyOther.append(i);
      odd << QString::number(i + 1);
    }
  }
  const QString out = folder.filePath(QStringLiteral("out.pdf"));
  const QString peerOut = folder.filePath(QStringLiteral("qpdf.pdf"));
  std::fprintf(stderr, "%s: %d pages, %d runs\n", qPrintable(book), pages, runs);
  std::printf("what\tms\tpages\n");
  std::vector<double> extract, extractPeer, insert, insertSaved, insertPeer, duplicate, duplicateSaved, duplicatePeer;
  for (int i = 0; i < runs; ++i) {
    {
      EditorDocument doc;
      if (doc.open(book, {}) != PdfDocument::Opened)
        return 1;
      extract.push_back(harness::timedMs([&] { return doc.pages()->extractPages(everyOther, out); }));
      std::printf("extract every other page\t%.1f\t%d\n", extract.back(), pagesOf(out));
    }
    extractPeer.push_back(qpdfMs({QStringLiteral("--empty"), QStringLiteral("--pages"), book, odd.join(QLatin1Char(',')),
                                  QStringLiteral("--"), peerOut}));
    std::printf("qpdf --pages (extract)\t%.1f\t%d\n", extractPeer.back(), pagesOf(peerOut));
    {
      EditorDocument doc;
      if (doc.open(book, {}) != PdfDocument::Opened)
        return 1;
      insert.push_back(harness::timedMs([&] { return doc.pages()->insertFile(book, half) == pages; }));
      insertSaved.push_back(harness::timedMs([&] { return saveTo(doc, out); }) + insert.back());
      std::printf("insert the file into itself\t%.1f\t%d\n", insert.back(), doc.pageCount());
      std::printf("insert, then save\t%.1f\t%d\n", insertSaved.back(), pagesOf(out));
    }
    insertPeer.push_back(qpdfMs({QStringLiteral("--empty"), QStringLiteral("--pages"), book,
                                 QStringLiteral("1-%1").arg(half), book, book, QStringLiteral("%1-z").arg(half + 1),
                                 QStringLiteral("--"), peerOut}));
    std::printf("qpdf --pages (insert)\t%.1f\t%d\n", insertPeer.back(), pagesOf(peerOut));
    {
      EditorDocument doc;
      if (doc.open(book, {}) != PdfDocument::Opened)
        return 1;
      duplicate.push_back(harness::timedMs([&] { return doc.pages()->duplicatePages(all); }));
      duplicateSaved.push_back(harness::timedMs([&] { return saveTo(doc, out); }) + duplicate.back());
      std::printf("duplicate every page\t%.1f\t%d\n", duplicate.back(), doc.pageCount());
      std::printf("duplicate, then save\t%.1f\t%d\n", duplicateSaved.back(), pagesOf(out));
    }
    duplicatePeer.push_back(qpdfMs({QStringLiteral("--empty"), QStringLiteral("--pages"), book,
                                    twice.join(QLatin1Char(',')), QStringLiteral("--"), peerOut}));
    std::printf("qpdf --pages (duplicate)\t%.1f\t%d\n", duplicatePeer.back(), pagesOf(peerOut));
    std::fflush(stdout);
  }
  const auto ratio = [](const std::vector<double>& ours, const std::vector<double>& peer) {
    return median(ours) / median(peer);
  };
  std::fprintf(stderr, "median ms: extract %.1f (qpdf %.1f, %.2fx); insert %.1f, with save %.1f (qpdf %.1f, %.2fx); "
                       "duplicate %.1f, with save %.1f (qpdf %.1f, %.2fx)\n",
               median(extract), median(extractPeer), ratio(extract, extractPeer), median(insert), median(insertSaved),
               median(insertPeer), ratio(insertSaved, insertPeer), median(duplicate), median(duplicateSaved),
               median(duplicatePeer), ratio(duplicateSaved, duplicatePeer));
  return 0;
}
