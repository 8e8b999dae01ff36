// The tour's shot check on small drawn pictures: a new scene passes; a
// repeat, a shot too alike to the one before, one of one colour and one of
// the wrong size fail, each saying why.

#include "selftest/showcase_shots.h"

#include <QPainter>
#include <QtTest>

using namespace SelfTest::Showcase;

namespace {

const QSize kWindow(200, 120);

// A light window with a dark block of w x h pixels at its top left.
QImage scene(int w, int h, QSize size = kWindow) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor(240, 240, 240));
  QPainter painter(&image);
  painter.fillRect(QRect(0, 0, w, h), QColor(30, 30, 30));
  // A line of text-like marks, so that no picture is of one colour.
  painter.fillRect(QRect(size.width() - 20, size.height() - 6, 12, 2), QColor(90, 90, 90));
  return image;
}

QImage plain(QColor colour) {
  QImage image(kWindow, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

}  // namespace

class ShowcaseShotsTest : public QObject {
  Q_OBJECT

 private slots:
  void fault_data() {
    QTest::addColumn<QImage>("shot");
    QTest::addColumn<QImage>("previous");
    QTest::addColumn<QString>("fault");
    // 40 x 40 dark pixels are 100 samples of the 4-pixel grid: one too few.
    QTest::newRow("the first shot") << scene(60, 60) << QImage() << QString();
    QTest::newRow("a new scene") << scene(60, 60) << scene(0, 0) << QString();
    QTest::newRow("110 samples changed") << scene(44, 40) << scene(0, 0) << QString();
    QTest::newRow("the same shot again") << scene(60, 60) << scene(60, 60)
                                         << QStringLiteral("only 0 samples differ from the shot before");
    QTest::newRow("100 samples changed") << scene(40, 40) << scene(0, 0)
                                         << QStringLiteral("only 100 samples differ from the shot before");
    QTest::newRow("one colour") << plain(Qt::white) << scene(60, 60) << QStringLiteral("one colour only");
    QTest::newRow("one colour first") << plain(Qt::black) << QImage() << QStringLiteral("one colour only");
    QTest::newRow("wrong size") << scene(60, 60, QSize(199, 120)) << QImage()
                                << QStringLiteral("199x120, not the window's 200x120");
    QTest::newRow("unreadable") << QImage() << scene(60, 60) << QStringLiteral("not readable");
  }
  void fault() {
    QFETCH(QImage, shot);
    QFETCH(QImage, previous);
    QFETCH(QString, fault);
    QCOMPARE(shotFault(shot, previous, kWindow), fault);
  }

  // A change of grey by exactly 40 levels is no change; 41 is.
  void greyThreshold() {
    QCOMPARE(changedSamples(plain(QColor(100, 100, 100)), plain(QColor(140, 140, 140))), 0);
    QCOMPARE(changedSamples(plain(QColor(100, 100, 100)), plain(QColor(141, 141, 141))), 50 * 30);
    QCOMPARE(changedSamples(plain(Qt::white), QImage()), 50 * 30);
  }

  void meanGreyOfThemes() {
    QVERIFY(meanGrey(plain(QColor(20, 20, 20))) < meanGrey(plain(QColor(240, 240, 240))));
    QCOMPARE(meanGrey(QImage()), 0.0);
  }
};

QTEST_GUILESS_MAIN(ShowcaseShotsTest)
#include "showcase_shots_test.moc"
