// The eraser's backgrounds and measures: the scan's noise and specks as a
// separate reference computes them for the seed 7, every picture its size
// and format, and the verdict's measures at their boundaries.

#include <QtTest>

#include "selftest/erase_backgrounds.h"
#include "selftest/pixel_meters.h"

using namespace SelfTest;

class EraseBackgroundsTest : public QObject {
  Q_OBJECT

private slots:
  void noiseOfTheSeed() {
    NoiseLcg lcg(7);
    QList<int> noise;
    for (int k = 0; k < 6; ++k)
      noise.append(lcg.noise());
    QCOMPARE(noise, (QList<int>{-5, 9, 2, 9, -9, 7}));
  }

  void scanPixels_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("first pixel, noise -5") << QPoint(0, 0) << QColor(233, 227, 209);
    QTest::newRow("second pixel, noise 9") << QPoint(1, 0) << QColor(247, 241, 223);
    QTest::newRow("first speck") << QPoint(361, 148) << QColor(150, 145, 130);
    QTest::newRow("second speck") << QPoint(523, 167) << QColor(150, 145, 130);
    QTest::newRow("third speck") << QPoint(300, 56) << QColor(150, 145, 130);
  }

  void scanPixels() {
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    static const QImage scan = scanBackground();
    QCOMPARE(QColor(scan.pixel(at)), colour);
  }

  void everyPictureItsSize() {
    const QList<QImage> bands = bandBackgrounds();
    QCOMPARE(bands.size(), 5);
    for (const QImage& band : bands) {
      QCOMPARE(band.size(), QSize(kBackgroundWidth, kBackgroundHeight));
      QCOMPARE(band.format(), QImage::Format_RGB32);
    }
    // The ends of the gradient and the hatch's paper with its lines.
    QCOMPARE(QColor(bands[0].pixel(0, 120)).red(), 214);
    QVERIFY(qAbs(QColor(bands[0].pixel(kBackgroundWidth - 1, 120)).red() - 252) <= 1);
    QCOMPARE(bands[3].pixelColor(0, 0), QColor(250, 250, 246).toRgb());
    // (520, 120) lies on the hatch line from (400, 240), the dot (4, 4) is
    // a dot's centre.
    QVERIFY(grayLevel(bands[3].pixel(520, 120)) < 230);
    QVERIFY(grayLevel(bands[4].pixel(4, 4)) < 225);
    QVERIFY(grayLevel(bands[4].pixel(10, 4)) > 240);
  }

  void redCount_data() {
    QTest::addColumn<QList<QPoint>>("red");
    QTest::addColumn<int>("counted");
    QTest::addColumn<bool>("erased");
    QList<QPoint> nine;
    for (int k = 0; k < 9; ++k)
      nine.append(QPoint(2 + k, 2));
    QTest::newRow("9 red pixels") << nine << 9 << true;
    QTest::newRow("10 red pixels") << (nine + QList<QPoint>{QPoint(2, 3)}) << 10 << false;
    QTest::newRow("red in the last column") << QList<QPoint>{QPoint(11, 5)} << 0 << true;
    QTest::newRow("red in the last row") << QList<QPoint>{QPoint(5, 11)} << 0 << true;
  }

  void redCount() {
    QFETCH(QList<QPoint>, red);
    QFETCH(int, counted);
    QFETCH(bool, erased);
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (const QPoint& at : red)
      image.setPixel(at, qRgb(200, 40, 40));
    const int got = redPixels(image, QRect(2, 2, 10, 10));
    QCOMPARE(got, counted);
    QCOMPARE(spotErased(got, 100, 100), erased);
  }

  void levels_data() {
    QTest::addColumn<double>("around");
    QTest::addColumn<bool>("erased");
    QTest::newRow("13.9 apart") << 113.9 << true;
    QTest::newRow("14 apart") << 114.0 << false;
    QTest::newRow("14 apart below") << 86.0 << false;
  }

  void levels() {
    QFETCH(double, around);
    QFETCH(bool, erased);
    QCOMPARE(spotErased(0, 100, around), erased);
  }

  void stripOutsideTheImage() {
    // Black left of x 50, white from it: the spot at the left edge has no
    // left strip (mean 0), the right strip is white (255).
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 50; ++x)
        image.setPixel(x, y, qRgb(0, 0, 0));
    QCOMPARE(aroundLevel(image, QRect(0, 0, 60, 40)), 255.0 / 2);
    QCOMPARE(insideLevel(image, QRect(50, 0, 60, 40)), 255.0);
  }
};

QTEST_MAIN(EraseBackgroundsTest)
#include "erase_backgrounds_test.moc"
