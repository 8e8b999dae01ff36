// Page-stamp harness (not a test): page numbers, then a watermark, on every
// page of the page view's 500-page document, each one undo step timed from
// the call to its return (the new layout and the change signals included);
// beside qpdf laying a one-page stamp over every page of the same file.
// Each run opens the document afresh.
//
// TSV rows per run: what, milliseconds, pages. Standard error gets the
// medians.
//
// Usage: page_stamps_bench [--runs N]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/page_stamps_bench

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "../median.h"
#include "../pdf_writer.h"
#include "book_of_500_pages.h"
#include "harness_figures.h"
#include "editor/editor_document.h"
#include "stamps/document_stamps.h"
#include "base/engine_setup.h"

namespace {

// One page with a line of Helvetica where the page numbers go.
QByteArray stampFile() {
  const std::string content = "BT /F1 10 Tf 280 28 Td (Page 1 of 500) Tj ET";
  kx::bench::PdfWriter writer;
  writer.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  writer.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  writer.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << "
                   "/F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>");
  writer.object(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  return QByteArray::fromStdString(writer.finish());
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("5")).toInt());
  initEngineOnce();
  QTemporaryDir folder;
  const QString book = makeBookOf500Pages(folder.path());
  const QString stamp = folder.filePath(QStringLiteral("stamp.pdf"));
  QFile stampOut(stamp);
  if (book.isEmpty() || !stampOut.open(QIODevice::WriteOnly) || stampOut.write(stampFile()) < 0) {
    std::fprintf(stderr, "page_stamps_bench: cannot make the documents (is qpdf installed?)\n");
    return 1;
  }
  stampOut.close();
  const QString overlaid = folder.filePath(QStringLiteral("overlaid.pdf"));
  const QStringList overlay{book, QStringLiteral("--overlay"), stamp, QStringLiteral("--repeat=1"),
                            QStringLiteral("--"), overlaid};
  std::fprintf(stderr, "document of %d pages, %d runs\n", kPages, runs);
  std::printf("what\tms\tpages\n");
  std::vector<double> numbers, watermark, qpdf;
  for (int i = 0; i < runs; ++i) {
    EditorDocument doc;
    if (doc.open(book, {}) != PdfDocument::Opened)
      return 1;
    numbers.push_back(
        harness::timedMs([&doc] { return doc.stamps()->addPageNumbers(QStringLiteral("Page {n} of {total}"), 0, 10, 1); }));
    std::printf("page numbers\t%.1f\t%d\n", numbers.back(), doc.pageCount());
    watermark.push_back(harness::timedMs([&doc] {
      return doc.stamps()->addWatermark(QStringLiteral("대외비"), 72, QColor(0xDC, 0x26, 0x26), 0.18, 45, {});
    }));
    std::printf("watermark\t%.1f\t%d\n", watermark.back(), doc.pageCount());
    if (i == 0) {
      // Once: how many pages pdftotext finds their number on, and the
      // watermark on the last (pdftotext gives its turned letters one by one).
      const QString saved = folder.filePath(QStringLiteral("stamped.pdf"));
      QProcess reader;
      if (kx_doc_save(doc.handle(), saved.toUtf8().constData(), "garbage=yes") == KX_OK) {
        reader.start(QStringLiteral("pdftotext"), {saved, QStringLiteral("-")});
        reader.waitForFinished(120000);
      }
      const QStringList pages = QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\f'));
      int numbered = 0;
      for (qsizetype page = 0; page < pages.size(); ++page)
        numbered += pages[page].contains(QStringLiteral("Page %1 of %2").arg(page + 1).arg(kPages));
      const QString& last = pages.value(kPages - 1);
      std::fprintf(stderr, "pages read with their number: %d of %d; watermark on the last: %s\n", numbered, kPages,
                   last.contains(QStringLiteral("대")) && last.contains(QStringLiteral("비")) ? "yes" : "NO");
    }
    qpdf.push_back(harness::timedMs([&overlay] { return QProcess::execute(QStringLiteral("qpdf"), overlay) % 3 == 0; }));
    std::printf("qpdf --overlay\t%.1f\t%d\n", qpdf.back(), kPages);
    std::fflush(stdout);
  }
  std::fprintf(stderr, "median ms for %d pages: page numbers %.1f, watermark %.1f, qpdf --overlay %.1f\n", kPages,
               median(numbers), median(watermark), median(qpdf));
  return 0;
}
