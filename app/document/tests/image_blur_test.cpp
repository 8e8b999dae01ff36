// The blur of blurred edit words: flat areas stay as they are, edges are
// clamped rather than darkened, a point spreads evenly, and the smallest
// blur still blurs.

#include <QImage>
#include <algorithm>
#include <cmath>
#include <QtTest>

#include "document/image_blur.h"

namespace {

QImage filled(int w, int h, QRgb colour, QImage::Format format = QImage::Format_ARGB32_Premultiplied) {
  QImage image(w, h, format);
  image.fill(colour);
  return image;
}

// The blur as written, one pixel at a time: three passes, each a clamped
// box of 2r + 1 along the rows and then along the columns, sums divided
// with integer division.
QImage plainBlur(QImage image, int r) {
  const int w = image.width();
  const int h = image.height();
  for (int pass = 0; pass < 3; ++pass) {
    for (bool columns : {false, true}) {
      const QImage from = image;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          for (int c = 0; c < 4; ++c) {
            int sum = 0;
            for (int i = -r; i <= r; ++i) {
              const int sx = columns ? x : std::clamp(x + i, 0, w - 1);
              const int sy = columns ? std::clamp(y + i, 0, h - 1) : y;
              sum += from.constScanLine(sy)[sx * 4 + c];
            }
            image.scanLine(y)[x * 4 + c] = uchar(sum / (2 * r + 1));
          }
    }
  }
  return image;
}

}  // namespace

class ImageBlurTest : public QObject {
  Q_OBJECT

private slots:
  // Noise, so that every byte of every channel counts; images narrower and
  // lower than the window too.
  void sameAsWritten_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("sigma");
    QTest::newRow("40 x 30, radius 1") << QSize(40, 30) << 1.7;
    QTest::newRow("33 x 17, radius 3") << QSize(33, 17) << 5.1;
    QTest::newRow("3 x 2, radius 6") << QSize(3, 2) << 10.2;
    QTest::newRow("1 x 9, radius 2") << QSize(1, 9) << 3.4;
    QTest::newRow("1100 x 960, radius 2, in strips") << QSize(1100, 960) << 3.4;
  }

  void sameAsWritten() {
    QFETCH(QSize, size);
    QFETCH(double, sigma);
    QImage image(size, QImage::Format_ARGB32);
    quint32 seed = 12345;
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width() * 4; ++x) {
        seed = seed * 1664525u + 1013904223u;
        image.scanLine(y)[x] = uchar(seed >> 24);
      }
    const QImage expected = plainBlur(image, int(std::lround(sigma / 1.7)));
    blurImage(image, sigma);
    QCOMPARE(image, expected);
  }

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
    blurImage(image, sigma);
    QCOMPARE(image, before);
  }

  // A black half: the far columns keep their colours, the edge between
  // becomes a ramp.
  void edgesStayClamped() {
    QImage image = filled(40, 10, qRgb(255, 255, 255), QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x)
        image.setPixel(x, y, qRgb(0, 0, 0));
    blurImage(image, 3.4);  // radius 2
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
    blurImage(image, sigma);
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
