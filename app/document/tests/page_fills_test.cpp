// Filling page rectangles on pages drawn here: the background rebuilt from
// the surroundings, its grain drawn in strips, and images placed over page
// rectangles.

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include "document/edit_scope.h"
#include "document/grain_noise.h"
#include "document/page_fills.h"
#include "document/pdf_document.h"
#include "document/tests/page_fill_fixture.h"

class PageFillsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  bool openPage(PdfDocument& doc, const QString& name, const QByteArray& bytes) {
    return doc.open(writeFile(QDir(m_dir.path()), name, bytes), {}) == PdfDocument::Opened;
  }

private slots:
  // The colours just outside the rectangle fill it; a side beyond the page
  // edge gives none, and with no side at all the fill is white.
  void blendFillTakesTheSurroundings_data() {
    QTest::addColumn<QByteArray>("mediaBox");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("level");
    QTest::newRow("flat ring around a mark") << QByteArray("0 0 200 200") << QRectF(70, 70, 60, 60) << 200;
    QTest::newRow("mark at the left page edge") << QByteArray("0 0 200 200") << QRectF(0, 70, 40, 60) << 200;
    QTest::newRow("whole page") << QByteArray("0 0 200 200") << QRectF(0, 0, 200, 200) << 255;
    // Its last pixels are partly on the page.
    QTest::newRow("whole page, not whole pixels") << QByteArray("0 0 300.2 400.2") << QRectF(0, 0, 300.2, 400.2)
                                                  << 255;
  }

  void blendFillTakesTheSurroundings() {
    QFETCH(QByteArray, mediaBox);
    QFETCH(QRectF, rect);
    QFETCH(int, level);
    PdfDocument doc;
    QVERIFY(openPage(doc, "marked.pdf", pageWith(mediaBox, kMarkedGrayPaper)));
    const QImage fill = blendFill(doc, 0, rect, 2.0);
    QCOMPARE(fill.size(), QSize(int(std::ceil(rect.width() * 2)), int(std::ceil(rect.height() * 2))));
    QCOMPARE(fill.format(), QImage::Format_RGB32);
    QCOMPARE(pixelsOff(fill, qRgb(level, level, level), 0), 0);
    QCOMPARE(blendFill(doc, 0, rect, 2.0), fill);
  }

  // A strip of a large fill, made on a thread of its own, starts its grain
  // where the rows above it leave the sequence.
  void grainSkipsAsItDraws_data() {
    QTest::addColumn<int>("draws");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("a row") << 1283;
    QTest::newRow("a strip of a 12 Mpx picture") << 3'000'017;
  }

  void grainSkipsAsItDraws() {
    QFETCH(int, draws);
    GrainNoise drawn;
    for (int i = 0; i < draws; ++i)
      drawn.next(1.0);
    GrainNoise skipped;
    skipped.skip(uint64_t(draws));
    for (int i = 0; i < 3; ++i)
      QCOMPARE(skipped.next(3.5), drawn.next(3.5));
  }

  // Over a megapixel the fill is made in strips on several threads: the
  // same picture each time, with the surroundings' colour and grain.
  void largeFillIsTheSameEachTime() {
    PdfDocument doc;
    QVERIFY(openPage(doc, "grain.pdf", pageWith("0 0 200 200", stripes())));
    const QRectF spot(20, 20, 160, 160);
    const QImage fill = blendFill(doc, 0, spot, 8.0);
    QCOMPARE(fill.size(), QSize(1280, 1280));
    QCOMPARE(blendFill(doc, 0, spot, 8.0), fill);
    double sum = 0;
    int lowest = 255, highest = 0;
    for (int y = 0; y < fill.height(); y += 7)
      for (int x = 0; x < fill.width(); x += 7) {
        const int level = qGreen(fill.pixel(x, y));
        sum += level;
        lowest = std::min(lowest, level);
        highest = std::max(highest, level);
      }
    const double mean = sum / (((fill.height() + 6) / 7) * ((fill.width() + 6) / 7));
    QVERIFY2(std::abs(mean - 205) < 3, qPrintable(QString::number(mean)));
    QVERIFY(highest - lowest >= 4);
  }

  void blendFillRefusesSpotsOffThePage_data() {
    QTest::addColumn<QRectF>("rect");
    QTest::newRow("outside the page") << QRectF(250, 50, 30, 30);
    QTest::newRow("thinner than half a point") << QRectF(50, 50, 0.4, 30);
    QTest::newRow("lower than half a point") << QRectF(50, 50, 30, 0.4);
  }

  void blendFillRefusesSpotsOffThePage() {
    QFETCH(QRectF, rect);
    PdfDocument doc;
    QVERIFY(openPage(doc, "marked.pdf", pageWith("0 0 200 200", kMarkedGrayPaper)));
    QVERIFY(blendFill(doc, 0, rect, 2.0).isNull());
  }

  // The image stands upright on the rectangle as the page is displayed,
  // transparent where it has no alpha.
  void placeImageDrawsOverTheRectangle_data() {
    QTest::addColumn<int>("rotate");
    QTest::addColumn<bool>("alpha");
    QTest::newRow("upright") << 0 << false;
    QTest::newRow("page turned") << 90 << false;
    QTest::newRow("with a transparent corner") << 0 << true;
  }

  void placeImageDrawsOverTheRectangle() {
    QFETCH(int, rotate);
    QFETCH(bool, alpha);
    PdfDocument doc;
    QVERIFY(openPage(doc, "place.pdf", pageWith("0 0 200 100", "", rotate)));
    // Red, green above; blue, black below; the green corner see-through
    // when the image has alpha.
    QImage image(20, 20, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const QRgb green = alpha ? qRgba(0, 0, 0, 0) : qRgb(0, 255, 0);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        image.setPixel(x, y, y < 10 ? (x < 10 ? qRgb(255, 0, 0) : green) : (x < 10 ? qRgb(0, 0, 255) : qRgb(0, 0, 0)));
    const QRectF rect(10, 10, 60, 40);
    {
      EditScope scope(&doc, "Place");
      QVERIFY(scope.active);
      QVERIFY(!placeImage(doc, 3, rect, image));
      QVERIFY(placeImage(doc, 0, rect, image));
      scope.touch(0);
    }
    const QImage page = doc.renderPage(0, 1.0, false);
    const QList<std::pair<QPoint, QRgb>> probes{{{25, 20}, qRgb(255, 0, 0)},
                                                {{55, 20}, alpha ? qRgb(255, 255, 255) : qRgb(0, 255, 0)},
                                                {{25, 40}, qRgb(0, 0, 255)},
                                                {{55, 40}, qRgb(0, 0, 0)},
                                                {{5, 5}, qRgb(255, 255, 255)},
                                                {{80, 55}, qRgb(255, 255, 255)}};
    for (const auto& [at, colour] : probes)
      QVERIFY2(distance(page.pixel(at), colour) <= 8,
               qPrintable(QStringLiteral("(%1, %2) is %3").arg(at.x()).arg(at.y()).arg(page.pixel(at), 8, 16)));
  }
};

QTEST_GUILESS_MAIN(PageFillsTest)
#include "page_fills_test.moc"
