// Print memory harness (not a test): the resident memory that printing one
// A0 page onto A4 paper at 600 dpi adds at its peak (a print job into a PDF
// file, the printer's PDF format), beside rendering the page's picture at
// its printed size alone, and beside rendering the page at 300 dpi of its
// own size (what drawing it scaled down to the paper would need).
// Each figure comes from a fresh child process of this program, so no run
// finds caches an earlier one filled. Goal: the job adds at most 100 MiB.
//
// Usage: QT_QPA_PLATFORM=offscreen print_memory [--runs 3]   (release build)

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "../bench/pdf_writer.h"
#include "../bench/peak_memory.h"
#include "base/engine_setup.h"
#include "editor/editor_document.h"
#include "print/print_job.h"
#include "print/print_layout.h"

namespace {

constexpr int kA0Width = 2384;
constexpr int kA0Height = 3370;
constexpr int kDpi = 600;

// An A0 page of text lines over a tinted background.
std::string a0Document() {
  std::string ops = "0.9 0.95 1 rg 0 0 " + std::to_string(kA0Width) + " " + std::to_string(kA0Height) + " re f\n";
  ops += "0 0 0 rg BT /F1 36 Tf 40 TL 60 3300 Td\n";
  for (int line = 0; line < 80; ++line)
    ops += "(Line " + std::to_string(line) + ": the quick brown fox jumps over the lazy dog, again and again.) '\n";
  ops += "ET\n1 0 0 RG 8 w 100 100 m 2284 3270 l S\n";
  kx::bench::PdfWriter writer;
  writer.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  writer.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  writer.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(kA0Width) + " " +
                       std::to_string(kA0Height) +
                       "] /Contents 4 0 R /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
                       "/BaseFont /Helvetica >> >> >> >>");
  writer.object(4, "<< /Length " + std::to_string(ops.size()) + " >>\nstream\n" + ops + "endstream");
  return writer.finish();
}

struct Figure {
  double peakMiB = 0;
  double ms = 0;
};

Figure measure(const std::function<void()>& work) {
  Figure figure;
  QElapsedTimer timer;
  figure.peakMiB = kx_bench::peak_mib([&] {
    timer.start();
    work();
    figure.ms = double(timer.nsecsElapsed()) / 1e6;
  });
  return figure;
}

// One case in this process: its peak and time as "peak\tms".
int runCase(const std::string& name) {
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("a0.pdf"));
  {
    const std::string bytes = a0Document();
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
      return 1;
  }
  EditorDocument doc;
  if (doc.open(source, {}) != PdfDocument::Opened)
    return 1;
  std::function<void()> work;
  if (name == "job") {
    work = [&] {
      auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
      printer->setPageSize(QPageSize(QPageSize::A4));
      printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
      printer->setResolution(kDpi);
      PrintJob printJob(std::move(printer), &doc, 0, 0);
      QEventLoop loop;
      QObject::connect(&printJob, &PrintJob::finished, &loop, &QEventLoop::quit);
      printJob.start({});
      loop.exec();
    };
  } else if (name == "picture") {
    work = [&] {
      const QRect target = printedRect(doc.pageSize(0), kDpi, QPageSize(QPageSize::A4).sizePixels(kDpi));
      const QSize pixels = printedPictureSize(target.size(), kDpi);
      if (doc.render(0, pixels.width() / doc.pageSize(0).width(), QRect(QPoint(), pixels), false).isNull())
        std::fprintf(stderr, "the picture did not render\n");
    };
  } else {
    work = [&] {
      if (doc.renderPage(0, kMaxPrintDpi / 72.0, false).isNull())
        std::fprintf(stderr, "the page at its own size did not render\n");
    };
  }
  const Figure figure = measure(work);
  std::printf("%.1f\t%.0f\n", figure.peakMiB, figure.ms);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  initEngineOnce();
  int runs = 3;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--case")
      return runCase(argv[i + 1]);
    if (std::string(argv[i]) == "--runs")
      runs = std::max(1, std::atoi(argv[i + 1]));
  }
  const std::pair<const char*, const char*> cases[] = {
      {"job", "job A0 on A4 at 600 dpi"},
      {"picture", "picture at the printed size alone"},
      {"page", "page at 300 dpi of its own size"},
  };
  std::printf("run\tcase\tpeak_mib\tms\n");
  for (int run = 0; run < runs; ++run)
    for (const auto& [name, label] : cases) {
      QProcess child;
      child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--case"), QString::fromLatin1(name)});
      child.waitForFinished(-1);
      std::printf("%d\t%s\t%s", run, label, child.readAllStandardOutput().constData());
      std::fflush(stdout);
    }
  return 0;
}
