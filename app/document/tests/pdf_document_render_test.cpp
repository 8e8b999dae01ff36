// Page pixels on the real engine: against pdftoppm, tiles against the whole
// page, the page box origin, sizes, cancellation and dark pages.

#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>

#include "document/pdf_document.h"
#include "pdf_fixture.h"
#include "tests/reference_pixels.h"

class PdfDocumentRenderTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  QString fixture(const QString& name, const QByteArray& bytes) {
    const QString path = writeFile(QDir(m_dir.path()), name, bytes);
    return path;
  }

private slots:
  void scaleOneMatchesPdftoppm_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("truetype") << "openpreserve/pdfCabinetOfHorrors/corruptionOneByteMissing.pdf";
    QTest::newRow("type1") << "pdfminer/zen_of_python_corrupted.pdf";
    QTest::newRow("cid font") << "pyhanko/layout-tests/arabic-box.pdf";
  }

  void scaleOneMatchesPdftoppm() {
    QFETCH(QString, file);
    const QString path = corpusFile(file);
    PdfDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    const QImage ours = doc.renderPage(0, 1.0, false).convertToFormat(QImage::Format_RGB32);
    const QImage reference = readPpm(runTool(QStringLiteral("pdftoppm"),
                                             {"-r", "72", "-f", "1", "-l", "1", "-singlefile", path}));
    QVERIFY(!ours.isNull());
    QVERIFY(!reference.isNull());
    QVERIFY2(std::abs(ours.width() - reference.width()) <= 1 && std::abs(ours.height() - reference.height()) <= 1,
             qPrintable(QStringLiteral("%1x%2 against %3x%4")
                            .arg(ours.width()).arg(ours.height()).arg(reference.width()).arg(reference.height())));
    const Difference difference = compareToReference(ours, reference);
    QVERIFY2(difference.shareOver16 <= 0.05, qPrintable(QString::number(difference.shareOver16)));
    QVERIFY2(difference.flatMax <= 8, qPrintable(QString::number(difference.flatMax)));
  }

  // A tile is exactly its rectangle of the whole page at the same scale.
  void tileEqualsCropOfWholePage() {
    PdfDocument doc;
    QCOMPARE(doc.open(corpusFile("openpreserve/pdfCabinetOfHorrors/corruptionOneByteMissing.pdf"), {}),
             PdfDocument::Opened);
    const QImage whole = doc.renderPage(0, 2.0, false);
    QVERIFY(whole.width() >= 1024);
    const QRect tile(512, 0, 512, 512);
    const QImage part = doc.render(0, 2.0, tile, false);
    QCOMPARE(part.size(), tile.size());
    QCOMPARE(part.format(), whole.format());
    const QImage crop = whole.copy(tile);
    for (int y = 0; y < tile.height(); ++y)
      QVERIFY2(std::memcmp(part.constScanLine(y), crop.constScanLine(y), size_t(tile.width()) * 4) == 0,
               qPrintable(QStringLiteral("row %1 differs").arg(y)));
  }

  // A page box that does not start at (0, 0) still starts the image.
  void pageBoxOriginIsFirstPixel() {
    // A 50-point black square in the page's top-left corner.
    PdfDocument doc;
    QCOMPARE(doc.open(fixture("offset.pdf", pdfWithContent("10 20 210 220", "0 0 0 rg 10 170 50 50 re f")), {}),
             PdfDocument::Opened);
    const QImage image = doc.renderPage(0, 1.0, false);
    QCOMPARE(image.size(), QSize(200, 200));
    QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(45, 45), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(55, 55), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(199, 199), qRgb(255, 255, 255));
  }

  void wholePageSize_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("size");
    QTest::newRow("1:1000") << 0.001 << QSize(1, 1);
    QTest::newRow("1") << 1.0 << QSize(595, 842);
    QTest::newRow("1.5") << 1.5 << QSize(893, 1263);
  }

  void wholePageSize() {
    QFETCH(double, scale);
    QFETCH(QSize, size);
    PdfDocument doc;
    QCOMPARE(doc.open(fixture("a4.pdf", pdfWithPages({"0 0 595 842"})), {}), PdfDocument::Opened);
    QCOMPARE(doc.renderPage(0, scale, false).size(), size);
  }

  void nothingToRender_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("page -1") << -1 << QRect(0, 0, 10, 10);
    QTest::newRow("page past the end") << 1 << QRect(0, 0, 10, 10);
    QTest::newRow("empty rectangle") << 0 << QRect(0, 0, 0, 10);
  }

  void nothingToRender() {
    QFETCH(int, page);
    QFETCH(QRect, rect);
    PdfDocument doc;
    QCOMPARE(doc.open(fixture("one.pdf", pdfWithPages({"0 0 595 842"})), {}), PdfDocument::Opened);
    QVERIFY(doc.render(page, 1.0, rect, false).isNull());
    PdfDocument closed;
    QVERIFY(closed.render(0, 1.0, QRect(0, 0, 10, 10), false).isNull());
  }

  // A cancel set before the call never reaches the engine: [4], which the
  // engine sets when it stops, stays 0.
  void cancelBeforeRenderReachesNoEngine() {
    PdfDocument doc;
    QCOMPARE(doc.open(fixture("one.pdf", pdfWithPages({"0 0 595 842"})), {}), PdfDocument::Opened);
    int32_t cancel[5] = {1, 0, 0, 0, 0};
    qint64 revision = -1;
    QVERIFY(doc.render(0, 1.0, QRect(0, 0, 100, 100), false, cancel, &revision).isNull());
    QCOMPARE(cancel[4], 0);
    QCOMPARE(revision, -1);
  }

  // Stopped from another thread while the engine draws: a null image, and
  // the engine wrote its stop mark into the record's fifth place (inside
  // the record: AddressSanitizer sees any write past it).
  void cancelWhileRendering() {
    PdfDocument doc;
    QCOMPARE(doc.open(corpusFile("openpreserve/pdfCabinetOfHorrors/corruptionOneByteMissing.pdf"), {}),
             PdfDocument::Opened);
    int32_t cancel[5] = {0, 0, 0, 0, 0};
    QImage image;
    std::atomic<bool> finished{false};
    std::thread renderer([&] {
      image = doc.render(0, 6.0, QRect(QPoint(0, 0), (doc.pageSize(0) * 6.0).toSize()), false, cancel);
      finished = true;
    });
    // Stop once the engine has announced its bands.
    while (!finished && std::atomic_ref<int32_t>(cancel[2]).load() == 0)
      std::this_thread::yield();
    std::atomic_ref<int32_t>(cancel[0]).store(1);
    renderer.join();
    // The engine may have drawn every band before the stop came (the
    // document then drops the finished picture, since its caller stopped).
    if (std::atomic_ref<int32_t>(cancel[1]).load() >= std::atomic_ref<int32_t>(cancel[2]).load() &&
        std::atomic_ref<int32_t>(cancel[4]).load() == 0)
      QSKIP("the render finished before it could be stopped");
    QVERIFY(image.isNull());
    QCOMPARE(cancel[4], 1);
  }

  // Dark pages mirror lightness and keep hue: white becomes black and pure
  // blue a light blue, so blue links stay readable.
  void darkPageInvertsLuminance_data() {
    QTest::addColumn<QByteArray>("fill");
    QTest::addColumn<QRgb>("normal");
    QTest::addColumn<QRgb>("dark");
    QTest::newRow("white") << QByteArray("1 1 1 rg") << qRgb(255, 255, 255) << qRgb(0, 0, 0);
    QTest::newRow("blue") << QByteArray("0 0 1 rg") << qRgb(0, 0, 255) << qRgb(197, 197, 255);
  }

  void darkPageInvertsLuminance() {
    QFETCH(QByteArray, fill);
    QFETCH(QRgb, normal);
    QFETCH(QRgb, dark);
    PdfDocument doc;
    QCOMPARE(doc.open(fixture("fill.pdf", pdfWithContent("0 0 100 100", fill + " 0 0 100 100 re f")), {}),
             PdfDocument::Opened);
    QCOMPARE(doc.renderPage(0, 1.0, false).pixel(50, 50), normal);
    QCOMPARE(doc.renderPage(0, 1.0, true).pixel(50, 50), dark);
  }

  // The image owns the engine's pixels: it outlives its document.
  void imageOutlivesDocument() {
    QImage image;
    {
      PdfDocument doc;
      QCOMPARE(doc.open(fixture("one.pdf", pdfWithPages({"0 0 595 842"})), {}), PdfDocument::Opened);
      image = doc.renderPage(0, 0.5, false);
      doc.close();
    }
    QCOMPARE(image.pixel(1, 1), qRgb(255, 255, 255));
  }
};

QTEST_GUILESS_MAIN(PdfDocumentRenderTest)
#include "pdf_document_render_test.moc"
