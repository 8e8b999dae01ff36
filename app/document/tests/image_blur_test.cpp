// The blur of blurred edit words: flat areas stay as they are, edges are
// clamped rather than darkened, a point spreads evenly, and the smallest
// blur still blurs.

#include <QImage>
#include <QtTest>

#include "document/pdf_document.h"

namespace {

QImage filled(int w, int h, QRgb colour, QImage::Format format = QImage::Format_ARGB32_Premultiplied) {
  QImage image(w, h, format);
  image.fill(colour);
  return image;
}

}  // namespace

class ImageBlurTest : public QObject {
  Q_OBJECT

private slots:
  void flatStaysFlat_data() {
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<double>("sigma");
    QTest::newRow("white, 0") << qRgba(255, 255, 255, 255) << 0.0;
    QTest::newRow("white, 12") << qRgba(255, 255, 255, 255) << 12.0;
    QTest::newRow("translucent grey, 5") << qRgba(60, 60, 60, 128) << 5.0;
    QTest::newRow("transparent, 40 (wider than the image)") << qRgba(0, 0, 0, 0) << 40.0;
  }
  // Clamped edges: no darker rim where the image ends.
  void flatStaysFlat() {
    QFETCH(QRgb, colour);
    QFETCH(double, sigma);
    QImage image = filled(23, 17, colour);
    const QImage before = image;
    PdfDocument::blurImage(image, sigma);
    QCOMPARE(image, before);
  }

  // A black half: the far columns keep their colours, the edge between
  // becomes a ramp.
  void edgesStayClamped() {
    QImage image = filled(40, 10, qRgb(255, 255, 255), QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x)
        image.setPixel(x, y, qRgb(0, 0, 0));
    PdfDocument::blurImage(image, 3.4);  // radius 2
    for (int y = 0; y < 10; ++y) {
      QCOMPARE(qRed(image.pixel(0, y)), 0);
      QCOMPARE(qRed(image.pixel(39, y)), 255);
      QVERIFY(qRed(image.pixel(18, y)) > 0 && qRed(image.pixel(21, y)) < 255);
      for (int x = 1; x < 40; ++x)
        QVERIFY(qRed(image.pixel(x, y)) >= qRed(image.pixel(x - 1, y)));
    }
  }

  // One dark pixel spreads the same way in every direction; a sigma of 0
  // still spreads it by one pixel.
  void pointSpreadsEvenly_data() {
    QTest::addColumn<double>("sigma");
    QTest::addColumn<int>("reach");  // three passes of radius r reach 3r
    QTest::newRow("0") << 0.0 << 3;
    QTest::newRow("3.4") << 3.4 << 6;
  }
  void pointSpreadsEvenly() {
    QFETCH(double, sigma);
    QFETCH(int, reach);
    QImage image = filled(41, 41, qRgb(255, 255, 255), QImage::Format_RGB32);
    image.setPixel(20, 20, qRgb(0, 0, 0));
    PdfDocument::blurImage(image, sigma);
    QVERIFY(qRed(image.pixel(20, 20)) > 0);
    for (int dy = -20; dy <= 20; ++dy) {
      for (int dx = -20; dx <= 20; ++dx) {
        const int v = qRed(image.pixel(20 + dx, 20 + dy));
        QCOMPARE(v, qRed(image.pixel(20 - dx, 20 + dy)));
        QCOMPARE(v, qRed(image.pixel(20 + dx, 20 - dy)));
        if (std::max(std::abs(dx), std::abs(dy)) > reach)
          QCOMPARE(v, 255);
      }
    }
    QVERIFY(qRed(image.pixel(20 + reach - 1, 20)) < 255);
  }
};

QTEST_MAIN(ImageBlurTest)
#include "image_blur_test.moc"
