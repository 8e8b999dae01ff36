// Grayscale harness (not a test): convertToGrayscale over every page of
// freeculture.pdf (352 pages), one undo step timed from the call to its
// return (the change signals included), then through the page tool job on
// Qt's pool, timed to its answer, with the GUI thread's longest stall
// meanwhile; beside Ghostscript writing the same file gray (pdfwrite,
// ColorConversionStrategy=Gray) on this machine. Each run opens the
// document afresh. Goal: the call no slower than Ghostscript.
//
// TSV rows per run: what, milliseconds, pages. Standard error gets the
// medians beside the goal, and the largest channel difference pdftoppm
// draws on the first pages of the converted file (0 or 1 is gray) and of
// the source.
//
// Usage: grayscale_bench [--runs N] [--pages-checked N]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/grayscale_bench

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "../median.h"
#include "base/engine_setup.h"
#include "corpus_files.h"
#include "document/page_tool_job.h"
#include "editor/editor_document.h"
#include "stamps/document_stamps.h"
#include "harness_figures.h"

namespace {

// The largest difference between two channels of any pixel pdftoppm draws
// at 36 dpi on the first pages of a file; -1 when it cannot.
int largestChannelSpread(const QString& path, int pages) {
  int spread = -1;
  for (int page = 1; page <= pages; ++page) {
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("36"), QStringLiteral("-f"),
                                               QString::number(page), QStringLiteral("-l"), QString::number(page),
                                               path});
    if (!process.waitForFinished(120000))
      return -1;
    QImage image;
    if (!image.loadFromData(process.readAllStandardOutput(), "PPM"))
      return -1;
    image = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        spread = std::max({spread, std::abs(qRed(p) - qGreen(p)), std::abs(qGreen(p) - qBlue(p)),
                           std::abs(qRed(p) - qBlue(p))});
      }
  }
  return spread;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("3")).toInt());
  const int checked = std::max(0, harness::option("--pages-checked", QStringLiteral("20")).toInt());
  initEngineOnce();
  const QString source = harness::corpusFile(QStringLiteral("pdfjs/freeculture.pdf"));
  QTemporaryDir folder;
  const QString gsOut = folder.filePath(QStringLiteral("gs-gray.pdf"));
  const QStringList gs{QStringLiteral("-q"),
                       QStringLiteral("-dNOPAUSE"),
                       QStringLiteral("-dBATCH"),
                       QStringLiteral("-sDEVICE=pdfwrite"),
                       QStringLiteral("-sColorConversionStrategy=Gray"),
                       QStringLiteral("-dProcessColorModel=/DeviceGray"),
                       QStringLiteral("-o"),
                       gsOut,
                       source};
  std::printf("what\tms\tpages\n");
  std::vector<double> ours, ghostscript, job, stalls;
  int pages = 0;
  for (int i = 0; i < runs; ++i) {
    EditorDocument doc;
    if (doc.open(source, {}) != PdfDocument::Opened) {
      std::fprintf(stderr, "grayscale_bench: cannot open %s\n", qPrintable(source));
      return 1;
    }
    pages = doc.pageCount();
    ours.push_back(harness::timedMs([&doc] { return doc.stamps()->convertToGrayscale(); }));
    std::printf("convertToGrayscale\t%.1f\t%d\n", ours.back(), pages);
    if (ours.back() < 0)
      std::fprintf(stderr, "convertToGrayscale failed: %s\n", qPrintable(doc.lastError()));
    if (i == 0 && checked > 0) {
      const QString saved = folder.filePath(QStringLiteral("gray.pdf"));
      const int spread = kx_doc_save(doc.handle(), saved.toUtf8().constData(), "garbage=yes") == KX_OK
                             ? largestChannelSpread(saved, std::min(checked, pages))
                             : -1;
      std::fprintf(stderr, "largest channel difference on the first %d pages drawn by pdftoppm: %d (before: %d)\n",
                   std::min(checked, pages), spread, largestChannelSpread(source, std::min(checked, pages)));
    }
    {
      EditorDocument other;
      if (other.open(source, {}) != PdfDocument::Opened)
        return 1;
      PageToolJob tool;
      tool.setDocument(&other);
      const auto run = harness::timedJob(tool, &PageToolJob::finished, QStringLiteral("grayscale"), {}, 120000);
      job.push_back(run.answer.value("ok").toBool() ? run.ms : -1);
      stalls.push_back(run.stallMs);
      std::printf("page tool job\t%.1f\t%d\n", job.back(), pages);
      std::printf("longest GUI stall\t%.1f\t%d\n", stalls.back(), pages);
    }
    ghostscript.push_back(harness::toolMs(QStringLiteral("gs"), gs));
    std::printf("gs pdfwrite gray\t%.1f\t%d\n", ghostscript.back(), pages);
    std::fflush(stdout);
  }
  const double mine = median(ours);
  const double theirs = median(ghostscript);
  std::fprintf(stderr,
               "median ms for %d pages: convertToGrayscale %.1f, gs %.1f (goal <= gs: %s), page tool job %.1f, "
               "longest GUI stall %.1f\n",
               pages, mine, theirs, mine >= 0 && theirs > 0 && mine <= theirs ? "met" : "NOT met", median(job),
               median(stalls));
  return 0;
}
