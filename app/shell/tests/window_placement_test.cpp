// Placement strings: which are used, and what they place, against a given
// set of screens.

#include <QtTest>

#include "shell/window_placement.h"

// Runs parse and fit once per row of the matching _data slot; the type and name in each QFETCH
// must agree with an addColumn there. Expected rectangles are written as position and size, while
// placement strings hold left, top, right, bottom and the maximised mark.
class WindowPlacementTest : public QObject {
  Q_OBJECT

private slots:
  void parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("normal");  // null: not used
    QTest::addColumn<bool>("maximized");
    const QList<QRect> one{QRect(0, 0, 1280, 800)};
    const QList<QRect> two{QRect(0, 0, 1280, 800), QRect(1280, 0, 1920, 1080)};
    QTest::newRow("normal window") << "100,100,1300,900,0" << one << QRect(100, 100, 1200, 800) << false;
    QTest::newRow("maximised window") << "100,100,1300,900,1" << one << QRect(100, 100, 1200, 800) << true;
    // Width is right minus left, 200 - 10 = 190, under the 300 needed. The next two rows put the
    // limits at 300 x 200: a height of 209 - 10 = 199 is refused, 310 - 10 by 210 - 10 is kept.
    QTest::newRow("too narrow") << "10,10,200,300,0" << one << QRect() << false;
    QTest::newRow("too low") << "10,10,400,209,0" << one << QRect() << false;
    QTest::newRow("smallest usable") << "10,10,310,210,0" << one << QRect(10, 10, 300, 200) << false;
    QTest::newRow("strip off every screen") << "2000,100,2600,700,0" << one << QRect() << false;
    QTest::newRow("strip on a second screen") << "2000,100,2600,700,0" << two << QRect(2000, 100, 600, 600) << false;
    // Columns 1250 to 1279 are on the screen, 30 pixels of a 650-pixel width, and that is too
    // little to count.
    QTest::newRow("strip's end only on screen") << "1250,10,1900,600,0" << one << QRect() << false;
    QTest::newRow("title strip above the screen") << "100,-40,900,600,0" << one << QRect() << false;
    // One pixel decides: with the top at -40 the string is refused, at -39 it is used and the
    // negative y is kept as it stands.
    QTest::newRow("title strip partly on screen") << "100,-39,900,600,0" << one << QRect(100, -39, 800, 639) << false;
    // An empty list turns the position test off. WindowChrome::restorePlacement passes one on
    // Wayland, where only size and state matter.
    QTest::newRow("no screen positions: size only")
        << "5000,5000,5800,5600,1" << QList<QRect>() << QRect(5000, 5000, 800, 600) << true;
    QTest::newRow("four fields") << "100,100,1300,900" << one << QRect() << false;
    QTest::newRow("six fields") << "100,100,1300,900,0,0" << one << QRect() << false;
    QTest::newRow("empty") << "" << one << QRect() << false;
    QTest::newRow("words read as 0") << "x,y,1200,800,1" << one << QRect(0, 0, 1200, 800) << true;
    QTest::newRow("maximised only with 1") << "100,100,1300,900,yes" << one << QRect(100, 100, 1200, 800) << false;
  }

  void parse() {
    QFETCH(QString, text);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, normal);
    QFETCH(bool, maximized);
    const std::optional<WindowPlacement> placement = parsePlacement(text, screens);
    // A null rectangle in the row stands for a refused string. The return below keeps the empty
    // optional from being read, so the maximized column has no effect in such rows.
    QCOMPARE(placement.has_value(), !normal.isNull());
    if (!placement)
      return;
    QCOMPARE(placement->normal, normal);
    QCOMPARE(placement->maximized, maximized);
  }

  void fit_data() {
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QList<QRect>>("available");
    QTest::addColumn<QRect>("fitted");
    // A 1280 x 800 screen with a 30-pixel panel at the bottom, and a larger
    // one to its right.
    const QList<QRect> one{QRect(0, 0, 1280, 770)};
    const QList<QRect> two{QRect(0, 0, 1280, 770), QRect(1280, 0, 1920, 1080)};
    QTest::newRow("default size on a small screen")
        << centredOn(QSize(1380, 900), one) << one << QRect(0, 0, 1280, 770);
    // Centring leaves (1920 - 1380) / 2 = 270 and (1050 - 900) / 2 = 75.
    QTest::newRow("default size centred where it fits")
        << centredOn(QSize(1380, 900), {QRect(0, 0, 1920, 1050)}) << QList<QRect>{QRect(0, 0, 1920, 1050)}
        << QRect(270, 75, 1380, 900);
    QTest::newRow("fits: kept") << QRect(100, 100, 800, 600) << one << QRect(100, 100, 800, 600);
    // The bottom would be at 300 + 600 = 900, past the area's 770, so the top becomes 770 - 600 =
    // 170 and the size stays.
    QTest::newRow("bottom under the panel: moved up") << QRect(100, 300, 800, 600) << one << QRect(100, 170, 800, 600);
    QTest::newRow("left of the screen: moved in") << QRect(-200, 10, 800, 600) << one << QRect(0, 10, 800, 600);
    QTest::newRow("saved on a larger screen now gone")
        << QRect(1400, 50, 1700, 1000) << one << QRect(0, 0, 1280, 770);
    // Of the 1700 columns 80 lie on the first screen and 1620 on the second, so the second is
    // chosen and x moves to its left edge, 1280.
    QTest::newRow("mostly on the second screen") << QRect(1200, 50, 1700, 1000) << two << QRect(1280, 50, 1700, 1000);
    QTest::newRow("no areas known: as wanted") << QRect(-50, -50, 2000, 1500) << QList<QRect>() << QRect(-50, -50, 2000, 1500);
  }

  void fit() {
    QFETCH(QRect, wanted);
    QFETCH(QList<QRect>, available);
    QFETCH(QRect, fitted);
    QCOMPARE(fitToScreens(wanted, available), fitted);
  }

  void format() {
    // The third field is left plus width, 100 + 1200 = 1300. QRect::right() would give 1299, one
    // less.
    QCOMPARE(formatPlacement({QRect(100, 100, 1200, 800), true}), QStringLiteral("100,100,1300,900,1"));
    QCOMPARE(formatPlacement({QRect(-8, 0, 300, 200), false}), QStringLiteral("-8,0,292,200,0"));
  }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
