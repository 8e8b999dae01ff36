// The pixel meters at their thresholds, and their counts over regions that
// reach past the image.

#include <QtTest>

#include "selftest/pixel_meters.h"

class PixelMetersTest : public QObject {
  Q_OBJECT

private slots:
  void pixels_data() {
    QTest::addColumn<QRgb>("pixel");
    QTest::addColumn<bool>("sealRed");
    QTest::addColumn<int>("gray");
    QTest::addColumn<int>("lightness");
    // The expected greys are (11 * red + 16 * green + 5 * blue) / 32 rounded down, here 2880 / 32
    // = 90. Lightness is the mean of the largest and smallest channel, (200 + 30) / 2 = 115, with
    // halves rounded up: 127.5 gives 128 in the rows below.
    QTest::newRow("seal red") << qRgb(200, 30, 40) << true << 90 << 115;
    QTest::newRow("red at 150 is not") << qRgb(150, 0, 0) << false << 51 << 75;
    // The tightest colour that still counts: red has to be above 150 and both green and blue below
    // 110. The rows around it each break one of these limits by a single step.
    QTest::newRow("red at 151 is") << qRgb(151, 109, 109) << true << 123 << 130;
    QTest::newRow("green at 110 is not") << qRgb(255, 110, 0) << false << 142 << 128;
    QTest::newRow("blue at 110 is not") << qRgb(255, 0, 110) << false << 104 << 128;
    QTest::newRow("white") << qRgb(255, 255, 255) << false << 255 << 255;
    QTest::newRow("black") << qRgb(0, 0, 0) << false << 0 << 0;
    // Green weighs most in grey, blue least; lightness ignores the hue.
    QTest::newRow("green") << qRgb(0, 255, 0) << false << 127 << 128;
    QTest::newRow("blue") << qRgb(0, 0, 255) << false << 39 << 128;
    QTest::newRow("paper yellow") << qRgb(250, 228, 150) << false << 223 << 200;
  }
  void pixels() {
    QFETCH(QRgb, pixel);
    QFETCH(bool, sealRed);
    QFETCH(int, gray);
    QFETCH(int, lightness);
    QCOMPARE(isSealRed(pixel), sealRed);
    QCOMPARE(grayLevel(pixel), gray);
    QCOMPARE(hslLightness(QColor::fromRgb(pixel)), lightness);
  }

  // A 4x3 image: white but for two seal-red pixels at (1, 1) and (3, 2)
  // and a black one at (0, 0).
  void regions_data() {
    QTest::addColumn<QRect>("region");
    QTest::addColumn<int>("red");
    QTest::addColumn<double>("meanGray");
    // Twelve pixels: nine white at 255, two red at grey 90 and the black one, which adds 0 but
    // still counts in the divisor.
    QTest::newRow("whole image") << QRect(0, 0, 4, 3) << 2 << (9 * 255 + 2 * 90) / 12.0;
    QTest::newRow("one red pixel") << QRect(1, 1, 1, 1) << 1 << 90.0;
    // Covers x 0 to 2 and y 0 to 1, six pixels, and so misses the red one at (3, 2). The mean is
    // 1110 / 6 = 185.
    QTest::newRow("last row and column left out") << QRect(0, 0, 3, 2) << 1 << (4 * 255 + 90) / 6.0;
    // The divisor is the 12 pixels inside the image, not the 400 of the region.
    QTest::newRow("past the edges counts what is inside") << QRect(-5, -5, 20, 20) << 2 << (9 * 255 + 2 * 90) / 12.0;
    // With no pixel to average the mean is 0, not the result of a division by zero.
    QTest::newRow("outside the image") << QRect(10, 10, 5, 5) << 0 << 0.0;
    QTest::newRow("empty") << QRect() << 0 << 0.0;
  }
  void regions() {
    QFETCH(QRect, region);
    QFETCH(int, red);
    QFETCH(double, meanGray);
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    image.setPixel(1, 1, qRgb(200, 30, 40));
    image.setPixel(3, 2, qRgb(200, 30, 40));
    QCOMPARE(countSealRed(image, region), red);
    QCOMPARE(meanGrayLevel(image, region), meanGray);
  }

  void nullImageCountsNothing() {
    // The region is not empty here, so the zero has to come from the image having no pixels.
    QCOMPARE(countSealRed(QImage(), QRect(0, 0, 10, 10)), 0);
    QCOMPARE(meanGrayLevel(QImage(), QRect(0, 0, 10, 10)), 0.0);
  }
};

QTEST_GUILESS_MAIN(PixelMetersTest)
#include "pixel_meters_test.moc"
