// Compressed-copy harness (not a test): the save dialog's strongest preset
// (Save As with garbage collection, compression, font subsetting, images at
// 150 dpi and JPEG quality 75) of a 40-page 300-ppi scan, beside Ghostscript
// writing the same file with its /ebook settings. The scan is made here in
// a temporary folder: each page one A4 photograph-like JPEG of 2480 x 3508
// pixels (smooth shading, shapes and grain, a different picture per page).
// Each run opens the scan afresh; the time includes the reload of the copy.
//
// TSV rows: case, run, seconds, bytes. Standard error gets the medians, the
// ratios against the goals (size at most 1.25 times Ghostscript's, time at
// most its time) and the highest x-ppi pdfimages finds in the copy.
//
// Usage: compress_save_bench [--runs N] [--quality Q] [--source F.pdf] [--keep DIR]
//   --quality: the JPEG quality asked for (75, the preset's, by default);
//   --source: pages of this file drawn by pdftoppm at 300 ppi (in turn when
//   it has fewer than 40) instead of the drawn photographs; --keep: a folder
//   the scan and both copies are copied to.
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/compress_save_bench

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

#include "base/engine_setup.h"
#include "editor/editor_document.h"
#include "harness_figures.h"
#include "pdf_checks.h"
#include "scan_book.h"

namespace {

constexpr int kPages = 40;
constexpr int kWidth = 2480;
constexpr int kHeight = 3508;

// A page as a scanner at 300 ppi gives a photograph: shading, a few soft
// shapes, and grain in every pixel.
QByteArray scannedPage(int page) {
  QImage picture(kWidth, kHeight, QImage::Format_RGB32);
  QPainter painter(&picture);
  QLinearGradient shade(0, 0, kWidth, kHeight);
  shade.setColorAt(0, QColor::fromHsv((page * 37) % 360, 90, 230));
  shade.setColorAt(1, QColor::fromHsv((page * 37 + 140) % 360, 160, 90));
  painter.fillRect(picture.rect(), shade);
  QRandomGenerator random(quint32(page + 1));
  painter.setPen(Qt::NoPen);
  for (int i = 0; i < 40; ++i) {
    painter.setBrush(QColor::fromHsv(int(random.bounded(360)), 120, 200, 90));
    painter.drawEllipse(QPointF(random.bounded(kWidth), random.bounded(kHeight)), 100 + random.bounded(500),
                        100 + random.bounded(500));
  }
  painter.end();
  for (int y = 0; y < kHeight; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < kWidth; ++x) {
      const int g = int(random.bounded(17)) - 8;
      const QRgb c = line[x];
      line[x] = qRgb(qBound(0, qRed(c) + g, 255), qBound(0, qGreen(c) + g, 255), qBound(0, qBlue(c) + g, 255));
    }
  }
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPEG", 85);
  return jpeg;
}

// The scan's pictures: the drawn photographs, or pages of `source` (its
// pages in turn) drawn by pdftoppm at 300 ppi as JPEGs of quality 85, as a
// scanner would store a paper. The photographs are drawn here because a
// paper drawn by pdftoppm is mostly blank paper and text, which compresses
// nothing like a photograph's grain.
QList<QByteArray> scanPictures(const QString& source, const QString& folder) {
  QList<QByteArray> pictures;
  if (source.isEmpty()) {
    for (int i = 0; i < kPages; ++i)
      pictures << scannedPage(i);
    return pictures;
  }
  const QList<QByteArray> drawn = drawScans(source, 1, kPages, folder, 85);
  for (int i = 0; i < kPages && !drawn.isEmpty(); ++i)
    pictures << drawn.at(i % drawn.size());
  return pictures;
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("3")).toInt());
  const int quality = harness::option("--quality", QStringLiteral("75")).toInt();
  const QString source = harness::option("--source", QString());
  const QString keep = harness::option("--keep", QString());
  initEngineOnce();
  QTemporaryDir folder;
  const QString scan = folder.filePath(QStringLiteral("scan.pdf"));
  const QList<QByteArray> pictures = scanPictures(source, folder.path());
  if (pictures.size() != kPages || !writeScanPdf(scan, pictures)) {
    std::fprintf(stderr, "compress_save_bench: cannot write the scan\n");
    return 1;
  }
  const harness::ImageResolution before = harness::imageResolution(scan);
  std::fprintf(stderr, "scan: %d pages, %lld bytes, %d images up to %d x %d ppi; %d runs at JPEG quality %d\n",
               kPages, QFileInfo(scan).size(), before.images, before.highestX, before.highestY, runs, quality);

  PdfDocument::SaveSettings preset;
  preset.garbage = preset.compress = preset.subsetFonts = true;
  preset.imageDpi = 150;
  preset.jpegQuality = quality;
  const QString ours = folder.filePath(QStringLiteral("kestrel.pdf"));
  const QString theirs = folder.filePath(QStringLiteral("gs.pdf"));
  std::printf("case\trun\ts\tbytes\n");
  QList<double> kestrelS, gsS;
  for (int run = 0; run < runs; ++run) {
    EditorDocument doc;
    if (doc.open(scan, {}) != PdfDocument::Opened)
      return 1;
    QString message;
    kestrelS.append(harness::timedMs([&] { return doc.saveAs(ours, preset, &message); }) / 1000);
    if (kestrelS.back() < 0)
      std::fprintf(stderr, "save failed: %s\n", qPrintable(message));
    std::printf("preset 1\t%d\t%.3f\t%lld\n", run, kestrelS.back(), QFileInfo(ours).size());
    gsS.append(harness::toolMs(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-sDEVICE=pdfwrite"),
                                                      QStringLiteral("-dPDFSETTINGS=/ebook"), QStringLiteral("-o"),
                                                      theirs, scan}) /
               1000);
    std::printf("gs /ebook\t%d\t%.3f\t%lld\n", run, gsS.back(), QFileInfo(theirs).size());
    std::fflush(stdout);
  }
  const double ourSize = double(QFileInfo(ours).size());
  const double gsSize = double(QFileInfo(theirs).size());
  const double ourTime = harness::percentile(kestrelS, 0.5);
  const double gsTime = harness::percentile(gsS, 0.5);
  const harness::ImageResolution after = harness::imageResolution(ours);
  const harness::ImageResolution gsAfter = harness::imageResolution(theirs);
  std::fprintf(stderr, "preset 1: %.0f bytes, median %.2f s; gs /ebook: %.0f bytes, median %.2f s\n", ourSize, ourTime,
               gsSize, gsTime);
  std::fprintf(stderr, "size %.3f x gs (goal <= 1.25: %s), time %.3f x gs (goal <= 1: %s)\n", ourSize / gsSize,
               ourSize <= 1.25 * gsSize ? "met" : "MISSED", ourTime / gsTime, ourTime <= gsTime ? "met" : "MISSED");
  std::fprintf(stderr, "copy: %d images up to %d x %d ppi (goal x-ppi <= 150: %s); gs: %d images up to %d x %d ppi\n",
               after.images, after.highestX, after.highestY, after.images > 0 && after.highestX <= 150 ? "met" : "MISSED",
               gsAfter.images, gsAfter.highestX, gsAfter.highestY);
  if (!keep.isEmpty())
    for (const QString& name : {QStringLiteral("scan.pdf"), QStringLiteral("kestrel.pdf"), QStringLiteral("gs.pdf")})
      QFile::copy(folder.filePath(name), QDir(keep).filePath(name));
  return 0;
}
