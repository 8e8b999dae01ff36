// Seal harness (not a test): stampAllPages on every page of the page view's
// 500-page document, timed from the call to its return (the change signals
// included), and what the appended update of a plain save adds to the file.
// Each run stamps a fresh copy.
//
// - "same seal": a 600 x 600 seal with a soft edge, the same on every page.
//   Goals: at most 1 s; the file grows by the seal plus at most 400 bytes a
//   page. The seal's share is what the same stamp adds to the document's
//   first page alone; the bytes a page are the rest over the other 499.
//   The same for a Save As rewrite (object streams) beside the plain
//   rewrite of the unstamped file.
// - "tally seal": the same picture cut into 500 strips, for the record.
// - qpdf --overlay of a one-page PDF drawing the seal, over the 500 pages
//   and over the first page alone, each beside qpdf's plain rewrite of the
//   same file: the growth and the bytes a page the same way.
//
// TSV rows per run to standard output; the medians beside their goals to
// standard error.
//
// Usage: stamp_all_bench [--runs N] [--keep stamped.pdf]
//   (--keep: the first run's stamped 500 pages kept for a look)
//   e.g. QT_QPA_PLATFORM=offscreen build/h93b-rel/bench/stamp_all_bench

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <vector>

#include "../median.h"
#include "../pdf_writer.h"
#include "base/engine_setup.h"
#include "book_of_500_pages.h"
#include "editor/editor_document.h"
#include "stamps/document_stamps.h"
#include "harness_figures.h"

namespace {

constexpr int kSealSide = 600;

// A red ring and a grained centre on transparent ground, as a scanned seal
// with its paper removed looks.
QImage sealPicture() {
  QImage image(kSealSide, kSealSide, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(200, 30, 30), 40));
  painter.drawEllipse(40, 40, kSealSide - 80, kSealSide - 80);
  painter.end();
  QRandomGenerator grain(7);
  for (int y = 120; y < kSealSide - 120; ++y)
    for (int x = 120; x < kSealSide - 120; ++x)
      if (grain.bounded(4) == 0)
        image.setPixel(x, y, qRgba(190 + grain.bounded(40), 20, 20, 128 + grain.bounded(128)));
  return image;
}

// One letter page drawing the seal 62 points wide 40 points in from the
// bottom right corner, its pixels Flate-compressed with a soft mask.
QByteArray overlayPage(const QImage& seal) {
  const QImage rgba = seal.convertToFormat(QImage::Format_RGBA8888);
  QByteArray rgb, alpha;
  for (int y = 0; y < rgba.height(); ++y) {
    const uchar* line = rgba.constScanLine(y);
    for (int x = 0; x < rgba.width(); ++x) {
      rgb.append(reinterpret_cast<const char*>(line + 4 * x), 3);
      alpha.append(char(line[4 * x + 3]));
    }
  }
  // qCompress puts the length before the zlib stream.
  const auto flate = [](const QByteArray& bytes) { return qCompress(bytes, 9).mid(4).toStdString(); };
  const std::string pixels = flate(rgb), mask = flate(alpha);
  const std::string side = std::to_string(kSealSide);
  const std::string content = "q 62 0 0 62 510 40 cm /Seal Do Q";
  kx::bench::PdfWriter writer;
  writer.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  writer.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  writer.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                   "/Resources << /XObject << /Seal 5 0 R >> >> >>");
  writer.object(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  writer.object(5, "<< /Type /XObject /Subtype /Image /Width " + side + " /Height " + side +
                       " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /SMask 6 0 R /Length " +
                       std::to_string(pixels.size()) + " >>\nstream\n" + pixels + "\nendstream");
  writer.object(6, "<< /Type /XObject /Subtype /Image /Width " + side + " /Height " + side +
                       " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode /Length " +
                       std::to_string(mask.size()) + " >>\nstream\n" + mask + "\nendstream");
  return QByteArray::fromStdString(writer.finish());
}

bool qpdf(const QStringList& arguments) { return QProcess::execute(QStringLiteral("qpdf"), arguments) % 3 == 0; }

struct Stamped {
  double ms = -1;
  int pages = 0;
  qint64 growth = -1;
  qint64 rewritten = -1;  // the size of a Save As rewrite afterwards
};

// Save As as the dialog's defaults write it, fonts left whole so that the
// stamped and the plain rewrite differ by the stamps alone.
PdfDocument::SaveSettings rewrite() {
  PdfDocument::SaveSettings settings;
  settings.subsetFonts = false;
  return settings;
}

// The size of a Save As rewrite of the file as it is.
qint64 rewrittenSize(const QString& source, const QString& target) {
  EditorDocument doc;
  if (doc.open(source, {}) != PdfDocument::Opened || !doc.saveAs(target, rewrite()))
    return -1;
  return QFileInfo(target).size();
}

// The seal stamped on a fresh copy of the file and saved as an update.
Stamped stampCopy(const QString& source, const QString& copy, const QString& seal, int mode) {
  Stamped result;
  QFile::remove(copy);
  if (!QFile::copy(source, copy))
    return result;
  QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const qint64 before = QFileInfo(copy).size();
  EditorDocument doc;
  if (doc.open(copy, {}) != PdfDocument::Opened)
    return result;
  // The page boxes of a long document are read after the open.
  harness::spin([&doc] { return doc.layoutComplete(); }, 10000);
  result.ms = harness::timedMs([&] {
    result.pages = doc.stamps()->stampAllPages(seal, mode);
    return result.pages > 0;
  });
  if (result.ms >= 0 && doc.save())
    result.growth = QFileInfo(copy).size() - before;
  const QString rewritten = copy + QStringLiteral(".rewritten.pdf");
  if (result.growth >= 0 && doc.saveAs(rewritten, rewrite()))
    result.rewritten = QFileInfo(rewritten).size();
  return result;
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("5")).toInt());
  initEngineOnce();
  QTemporaryDir folder;
  const QString book = makeBookOf500Pages(folder.path());
  const QString first = folder.filePath(QStringLiteral("first-page.pdf"));
  const QString seal = folder.filePath(QStringLiteral("seal.png"));
  const QString overlay = folder.filePath(QStringLiteral("overlay.pdf"));
  QFile overlayOut(overlay);
  if (book.isEmpty() ||
      !qpdf({book, QStringLiteral("--pages"), book, QStringLiteral("1"), QStringLiteral("--"), first}) ||
      !sealPicture().save(seal, "PNG") || !overlayOut.open(QIODevice::WriteOnly) ||
      overlayOut.write(overlayPage(sealPicture())) < 0) {
    std::fprintf(stderr, "stamp_all_bench: cannot make the documents (is qpdf installed?)\n");
    return 1;
  }
  overlayOut.close();
  const QString copy = folder.filePath(QStringLiteral("copy.pdf"));

  // What the seal on one page adds: the seal itself and one page's share.
  const Stamped one = stampCopy(first, copy, seal, 0);
  const auto qpdfGrowth = [&](const QString& file) -> qint64 {
    const QString plain = folder.filePath(QStringLiteral("plain.pdf"));
    const QString laid = folder.filePath(QStringLiteral("laid.pdf"));
    if (!qpdf({file, plain}) || !qpdf({file, QStringLiteral("--overlay"), overlay, QStringLiteral("--repeat=1"),
                                       QStringLiteral("--"), laid}))
      return -1;
    return QFileInfo(laid).size() - QFileInfo(plain).size();
  };
  const qint64 qpdfOne = qpdfGrowth(first);
  const qint64 qpdfAll = qpdfGrowth(book);
  const qint64 plainOne = rewrittenSize(first, folder.filePath(QStringLiteral("plain-first.pdf")));
  const qint64 plainAll = rewrittenSize(book, folder.filePath(QStringLiteral("plain-book.pdf")));

  std::fprintf(stderr, "document of %d pages, seal %d x %d (%lld bytes as PNG), %d runs\n", kPages, kSealSide,
               kSealSide, qlonglong(QFileInfo(seal).size()), runs);
  std::printf("what\tms\tpages\tgrowth bytes\n");
  std::printf("same seal, first page only\t%.1f\t%d\t%lld\n", one.ms, one.pages, qlonglong(one.growth));
  std::vector<double> same, tally, growth, rewrittenGrowth;
  for (int i = 0; i < runs; ++i) {
    const Stamped whole = stampCopy(book, copy, seal, 0);
    same.push_back(whole.ms);
    growth.push_back(double(whole.growth));
    rewrittenGrowth.push_back(double(whole.rewritten - plainAll));
    std::printf("same seal\t%.1f\t%d\t%lld\n", whole.ms, whole.pages, qlonglong(whole.growth));
    if (const QString keep = harness::option("--keep", {}); i == 0 && !keep.isEmpty()) {
      QFile::remove(keep);
      QFile::copy(copy, keep);
    }
    const Stamped strips = stampCopy(book, copy, seal, 1);
    tally.push_back(strips.ms);
    std::printf("tally seal\t%.1f\t%d\t%lld\n", strips.ms, strips.pages, qlonglong(strips.growth));
    std::fflush(stdout);
  }
  const double perPage = (median(growth) - double(one.growth)) / (kPages - 1);
  const double qpdfPerPage = double(qpdfAll - qpdfOne) / (kPages - 1);
  std::fprintf(stderr, "same seal on %d pages: %.0f ms (goal <= 1000: %s)\n", kPages, median(same),
               median(same) <= 1000 ? "met" : "NOT met");
  std::fprintf(stderr,
               "file growth: %.0f bytes; seal with one page %lld bytes; %.1f bytes a further page (goal <= 400: %s)\n",
               median(growth), qlonglong(one.growth), perPage, perPage <= 400 ? "met" : "NOT met");
  const double rewrittenPerPage = (median(rewrittenGrowth) - double(one.rewritten - plainOne)) / (kPages - 1);
  std::fprintf(stderr,
               "Save As rewrite: %.0f bytes more than the plain rewrite; seal with one page %lld; %.1f bytes a "
               "further page (goal <= 400: %s)\n",
               median(rewrittenGrowth), qlonglong(one.rewritten - plainOne), rewrittenPerPage,
               rewrittenPerPage <= 400 ? "met" : "NOT met");
  std::fprintf(stderr, "qpdf --overlay: growth %lld bytes over %d pages, %lld over the first page; %.1f bytes a "
               "further page\n",
               qlonglong(qpdfAll), kPages, qlonglong(qpdfOne), qpdfPerPage);
  std::fprintf(stderr, "tally seal on %d pages: %.0f ms (no goal)\n", kPages, median(tally));
  return 0;
}
