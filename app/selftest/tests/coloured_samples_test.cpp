// The grey check's sample counter: the spread at which a sample counts as
// coloured, and which pixels are sampled at all.

#include <QtTest>

#include "selftest/utility_step_tools.h"

class ColouredSamplesTest : public QObject {
  Q_OBJECT

private slots:
  // A 7x7 grey image with one pixel of the given colour at (x, y); the
  // samples lie at 0, 3 and 6 in both directions.
  void counted_data() {
    QTest::addColumn<QRgb>("pixel");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("expected");
    QTest::newRow("spread 24 is grey") << qRgb(124, 100, 110) << QPoint(3, 3) << 0;
    QTest::newRow("spread 25 is coloured") << qRgb(125, 100, 110) << QPoint(3, 3) << 1;
    QTest::newRow("blue over red") << qRgb(0, 10, 200) << QPoint(6, 0) << 1;
    QTest::newRow("between samples across") << qRgb(255, 0, 0) << QPoint(4, 3) << 0;
    QTest::newRow("between samples down") << qRgb(255, 0, 0) << QPoint(3, 5) << 0;
    QTest::newRow("last sample of both") << qRgb(255, 0, 0) << QPoint(6, 6) << 1;
  }
  void counted() {
    QFETCH(QRgb, pixel);
    QFETCH(QPoint, at);
    QFETCH(int, expected);
    QImage image(7, 7, QImage::Format_RGB32);
    image.fill(qRgb(128, 128, 128));
    image.setPixel(at, pixel);
    QCOMPARE(SelfTest::colouredSamples(image), expected);
  }

  // Every sample of a red image counts, whatever its format; none of a
  // null one.
  void wholeImages() {
    QImage red(10, 4, QImage::Format_ARGB32);
    red.fill(qRgb(220, 30, 30));
    QCOMPARE(SelfTest::colouredSamples(red), 4 * 2);
    QCOMPARE(SelfTest::colouredSamples(QImage()), 0);
  }
};

QTEST_GUILESS_MAIN(ColouredSamplesTest)
#include "coloured_samples_test.moc"
