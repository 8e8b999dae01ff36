// The widths of the title bar's tabs: titles whole while they fit, the
// widest cut first when they do not, the least width and whole tabs in view
// beyond that; the model's rows and names followed; where a dragged tab of
// its width lands.

#include <QFontMetricsF>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>
#include <cmath>

#include "window/tab_widths.h"

namespace {

constexpr int kNameRole = Qt::UserRole + 1;

QStandardItem* tab(const QString& name) {
  auto* item = new QStandardItem;
  item->setData(name, kNameRole);
  return item;
}

}  // namespace

class TabWidthsTest : public QObject {
  Q_OBJECT

private slots:
  // 2 pixels apart, at least 110 wide.
  void share_data() {
    QTest::addColumn<QList<qreal>>("natural");
    QTest::addColumn<qreal>("room");
    QTest::addColumn<QList<qreal>>("widths");
    QTest::newRow("no tabs") << QList<qreal>{} << qreal(600) << QList<qreal>{};
    QTest::newRow("all fit at their own widths") << QList<qreal>{150, 90, 200} << qreal(600)
                                                 << QList<qreal>{150, 90, 200};
    QTest::newRow("all fit to the pixel") << QList<qreal>{299, 299} << qreal(600) << QList<qreal>{299, 299};
    QTest::newRow("the widest give way first") << QList<qreal>{100, 300, 400} << qreal(600)
                                               << QList<qreal>{100, 248, 248};
    QTest::newRow("an even share, in whole pixels") << QList<qreal>{300, 300, 300} << qreal(600)
                                                    << QList<qreal>{198, 198, 198};
    QTest::newRow("a short title among long ones") << QList<qreal>{80, 500, 500} << qreal(400)
                                                   << QList<qreal>{80, 158, 158};
    QTest::newRow("never below the least width") << QList<qreal>(6, 300) << qreal(600) << QList<qreal>(6, 110);
    QTest::newRow("a short title beyond that") << QList<qreal>{80, 300, 300, 300, 300, 300} << qreal(600)
                                               << QList<qreal>(6, 110);
  }

  void share() {
    QFETCH(QList<qreal>, natural);
    QFETCH(qreal, room);
    QFETCH(QList<qreal>, widths);
    QCOMPARE(TabWidths::share(natural, room, 2, 110), widths);
  }

  // Tabs 300, 100, 100 and 300 wide, 2 apart: the leading edge of the
  // dragged tab, with half the space, passes the middles of those it moves
  // past; a tab of one width with its neighbour moves at half of its step.
  void dropIndex_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<qreal>("dx");
    QTest::addColumn<int>("to");
    QTest::newRow("wide, not yet at the middle") << 0 << qreal(50) << 0;
    QTest::newRow("wide, at the middle") << 0 << qreal(51) << 1;
    QTest::newRow("wide, past two narrow ones") << 0 << qreal(153) << 2;
    QTest::newRow("wide, past the end") << 0 << qreal(5000) << 3;
    QTest::newRow("narrow left, half its step") << 2 << qreal(-51) << 2;
    QTest::newRow("narrow left, past the middle") << 2 << qreal(-51.5) << 1;
    QTest::newRow("narrow left, past the wide one's middle") << 1 << qreal(-151.5) << 0;
    QTest::newRow("narrow right, at the wide one's middle") << 2 << qreal(151) << 3;
    QTest::newRow("not moved") << 3 << qreal(0) << 3;
    QTest::newRow("no such tab") << 7 << qreal(100) << 7;
  }

  void dropIndex() {
    QFETCH(int, from);
    QFETCH(qreal, dx);
    QFETCH(int, to);
    QCOMPARE(TabWidths::dropIndex({300, 100, 100, 300}, 2, from, dx), to);
  }

  // The model's names are measured in the font: widths follow rows that
  // come, go and are renamed; past the room every tab takes the least
  // width and the strip shows the whole tabs that fit, a step apart.
  void followsTheTabs() {
    QStandardItemModel model;
    model.setItemRoleNames({{kNameRole, "name"}});
    TabWidths widths;
    QFont font;
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    widths.setFont(font);
    widths.setChrome(69);
    widths.setMinimum(110);
    widths.setSpacing(2);
    widths.setRoom(800);
    widths.setModel(&model);
    QSignalSpy changed(&widths, &TabWidths::widthsChanged);
    const QFontMetricsF metrics(font);
    const auto natural = [&](const QString& name) { return 69 + std::ceil(metrics.horizontalAdvance(name)) + 1; };

    model.appendRow(tab(QStringLiteral("Quarterly financial report 2024")));
    model.appendRow(tab(QStringLiteral("계약서_최종본_2024년_수정")));
    QCOMPARE(changed.count(), 2);
    const QList<qreal> whole{natural(QStringLiteral("Quarterly financial report 2024")),
                             natural(QStringLiteral("계약서_최종본_2024년_수정"))};
    QVERIFY(whole[0] + whole[1] + 2 <= 800);
    QCOMPARE(widths.widths(), whole);
    QCOMPARE(widths.viewWidth(), whole[0] + whole[1] + 2);
    QCOMPARE(widths.step(), qreal(0));

    model.item(1)->setData(QStringLiteral("b"), kNameRole);
    QCOMPARE(widths.widths().at(1), natural(QStringLiteral("b")));

    for (int i = 0; i < 6; ++i)
      model.appendRow(tab(QStringLiteral("A long name of a document %1").arg(i)));
    QCOMPARE(widths.widths(), QList<qreal>(8, 110));
    QCOMPARE(widths.step(), qreal(112));
    QCOMPARE(widths.viewWidth(), qreal(7 * 112 - 2));

    model.removeRows(1, 7);
    QCOMPARE(widths.widths(), QList<qreal>{whole[0]});
    QCOMPARE(widths.step(), qreal(0));
    widths.setRoom(200);
    QCOMPARE(widths.widths(), QList<qreal>{200});
    QCOMPARE(widths.viewWidth(), qreal(200));
  }
};

QTEST_MAIN(TabWidthsTest)
#include "tab_widths_test.moc"
