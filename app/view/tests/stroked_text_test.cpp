// The outlined-text item offscreen: where each line's outline goes, which
// pen widths draw at all, and the meta-object contract QML relies on.

#include <QFontMetricsF>
#include <QImage>
#include <QMetaProperty>
#include <QPainter>
#include <QtTest>
#include <cmath>
#include <limits>

#include "view/stroked_text.h"
#include "view/stroked_text_outline.h"

namespace {

// Checks an outlined-text item without a window, by two routes: the path from strokedTextOutline
// is compared with one built through QPainterPath::addText, and the item is painted into an image
// whose pixels are counted or compared. Qt Test feeds a test the rows of the function with the
// same name plus _data, and QFETCH reads them by column name. Items are configured by property
// name through the meta-object, the way QML reaches them. The last test reads only the static
// meta-object and creates no item.
QFont monospace() {
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(20);
  return font;
}

// The item painted into a clear image of its size.
QImage painted(StrokedText& item) {
  // Fractions of the item's size are cut off, and an item without a size would leave a null image
  // to paint on, so the size has to be set before this call.
  QImage image(int(item.width()), int(item.height()), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels; without this fill, counting and comparing would read
  // leftovers.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  item.paint(&painter);
  return image;
}

// Any nonzero alpha counts as ink, so a faint hairline is found as surely as a solid line, and the
// colour plays no part.
int inkedPixels(const QImage& image) {
  int inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      inked += qAlpha(image.pixel(x, y)) != 0;
  return inked;
}

// A QVariantMap iterates in key order, so alignment is written first and width last, whatever
// order the caller listed. Names must match declared properties: setProperty with an unknown name
// merely attaches a dynamic property to the object.
void setUp(StrokedText& item, const QVariantMap& properties) {
  for (auto it = properties.begin(); it != properties.end(); ++it)
    item.setProperty(it.key().toUtf8().constData(), it.value());
}

}  // namespace

class StrokedTextTest : public QObject {
  Q_OBJECT

private slots:
  // Each line lies at its own baseline origin: item width 200, first
  // baseline 15, line step 20; c is the advance of one monospace character.
  void linesSitAtTheirOrigins_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("inset");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<QPointF>>("origins");
    // The advance is measured rather than written as a number, so the expected origins hold for
    // whatever font the platform supplies.
    const double c = QFontMetricsF(monospace()).horizontalAdvance(QLatin1Char('M'));
    const QString wide(20, QLatin1Char('M'));  // 20 c is wider than 200 - 2 * 5
    QTest::newRow("baselines at inset + 15 and inset + 35")
        << "MM\nM" << 5.0 << 0 << QStringList{"MM", "M"} << QList<QPointF>{{5, 20}, {5, 40}};
    QTest::newRow("centred in the room between the margins")
        << "MM\nM" << 5.0 << 1 << QStringList{"MM", "M"}
        << QList<QPointF>{{5 + (190 - 2 * c) / 2, 20}, {5 + (190 - c) / 2, 40}};
    QTest::newRow("right: each line ends inset from the right edge")
        << "MM\nM" << 5.0 << 2 << QStringList{"MM", "M"} << QList<QPointF>{{195 - 2 * c, 20}, {195 - c, 40}};
    // The start is not clamped to the margin. With c = 12, for example, the line is 240 wide and
    // starts at 195 - 240 = -45.
    QTest::newRow("right: a line wider than the room starts left of inset")
        << wide << 5.0 << 2 << QStringList{wide} << QList<QPointF>{{195 - 20 * c, 20}};
    QTest::newRow("centre: a line wider than the room overhangs both margins")
        << wide << 5.0 << 1 << QStringList{wide} << QList<QPointF>{{5 + (190 - 20 * c) / 2, 20}};
    // Only 1 and 2 move a line; values on either side of the known range behave like 0.
    QTest::newRow("alignment 3 is left") << "M" << 5.0 << 3 << QStringList{"M"} << QList<QPointF>{{5, 20}};
    QTest::newRow("alignment -1 is left") << "M" << 5.0 << -1 << QStringList{"M"} << QList<QPointF>{{5, 20}};
    QTest::newRow("no inset") << "M\nM" << 0.0 << 2 << QStringList{"M", "M"} << QList<QPointF>{{200 - c, 15}, {200 - c, 35}};
    QTest::newRow("a trailing newline adds an empty line and nothing else")
        << "MM\n" << 5.0 << 0 << QStringList{"MM"} << QList<QPointF>{{5, 20}};
    // The empty line still takes a step: the third line's baseline is 5 + 15 + 2 * 20 = 60, not
    // 40.
    QTest::newRow("an empty middle line keeps its place")
        << "M\n\nM" << 5.0 << 0 << QStringList{"M", "M"} << QList<QPointF>{{5, 20}, {5, 60}};
  }

  void linesSitAtTheirOrigins() {
    QFETCH(QString, text);
    QFETCH(double, inset);
    QFETCH(int, alignment);
    QFETCH(QStringList, lines);
    QFETCH(QList<QPointF>, origins);
    const QFont font = monospace();
    QPainterPath expected;
    for (qsizetype i = 0; i < lines.size(); ++i)
      expected.addText(origins.at(i), font, lines.at(i));
    // The braces hold item width, first baseline, line step, alignment and inset, in that order.
    const QPainterPath outline = strokedTextOutline(text, font, {200, 15, 20, alignment, inset});
    QVERIFY(!outline.isEmpty());
    // Comparing the bounds first makes a misplaced line fail with both rectangles printed; the
    // path comparison below can only report false.
    QCOMPARE(outline.boundingRect(), expected.boundingRect());
    QVERIFY(outline == expected);
  }

  // Only pens wider than 0.01 draw, and only finite ones.
  void thinPensDrawNothing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("strokeWidth");
    QTest::addColumn<double>("inset");
    QTest::addColumn<bool>("draws");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("0.01") << "Hg" << 0.01 << 4.0 << false;
    QTest::newRow("0.02") << "Hg" << 0.02 << 4.0 << true;
    QTest::newRow("3") << "Hg" << 3.0 << 4.0 << true;
    QTest::newRow("0 (the default)") << "Hg" << 0.0 << 4.0 << false;
    QTest::newRow("negative") << "Hg" << -2.0 << 4.0 << false;
    // NaN fails every ordered comparison, while infinity does exceed 0.01, so the two rows
    // exercise different conditions.
    QTest::newRow("NaN width") << "Hg" << nan << 4.0 << false;
    QTest::newRow("infinite width") << "Hg" << infinity << 4.0 << false;
    QTest::newRow("NaN inset") << "Hg" << 3.0 << nan << false;
    QTest::newRow("empty text") << "" << 3.0 << 4.0 << false;
    QTest::newRow("only line breaks") << "\n\n" << 3.0 << 4.0 << false;
  }

  void thinPensDrawNothing() {
    QFETCH(QString, text);
    QFETCH(double, strokeWidth);
    QFETCH(double, inset);
    QFETCH(bool, draws);
    // Colour and line step keep their defaults, so the rows that draw also rely on a default
    // colour that is not fully transparent.
    StrokedText item;
    item.setSize(QSizeF(120, 60));
    item.setProperty("text", text);
    item.setProperty("font", monospace());
    item.setProperty("strokeWidth", strokeWidth);
    item.setProperty("firstBaseline", 30.0);
    item.setProperty("inset", inset);
    const int inked = inkedPixels(painted(item));
    QVERIFY2((inked > 0) == draws, qPrintable(QString::number(inked)));
  }

  // A second paint after a write shows what a fresh item with the final
  // values shows, whichever property the write changed.
  void repaintFollowsEveryWrite_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QFont bigger = monospace();
    bigger.setPixelSize(26);
    QTest::newRow("text") << "text" << QVariant(QStringLiteral("MgM\nM"));
    QTest::newRow("font") << "font" << QVariant(bigger);
    QTest::newRow("color") << "color" << QVariant(QColor(Qt::red));
    QTest::newRow("strokeWidth") << "strokeWidth" << QVariant(2.5);
    QTest::newRow("firstBaseline") << "firstBaseline" << QVariant(24.0);
    QTest::newRow("lineStep") << "lineStep" << QVariant(30.0);
    QTest::newRow("alignment") << "alignment" << QVariant(1);
    QTest::newRow("inset") << "inset" << QVariant(9.0);
    QTest::newRow("item width") << "width" << QVariant(90.0);
  }

  void repaintFollowsEveryWrite() {
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    // Two lines make a change of lineStep visible, and right alignment makes the text depend on
    // the width: lines end at 120 - 3 = 117, or at 87 once the width is 90.
    const QVariantMap start{{"text", "Mg\nM"}, {"font", monospace()}, {"strokeWidth", 1.5}, {"firstBaseline", 18.0},
                            {"lineStep", 22.0}, {"alignment", 2}, {"inset", 3.0}, {"width", 120.0}, {"height", 80.0}};
    StrokedText item;
    setUp(item, start);
    // This first paint must come before the write: anything the item keeps from painting is then
    // in place and would show up as a stale result in the second paint.
    const QImage before = painted(item);
    item.setProperty(property.toUtf8().constData(), value);
    const QImage after = painted(item);
    QVariantMap final = start;
    // The key is already in the map, width included, so insert replaces its value and the fresh
    // item gets the final set.
    final.insert(property, value);
    StrokedText fresh;
    setUp(fresh, final);
    // Guards the comparison below, which would also pass if the write had no visible effect on
    // either item.
    QVERIFY(after != before);
    QCOMPARE(after, painted(fresh));
  }

  // All eight properties are plain members announced by the one signal
  // changed; the class declares nothing else.
  void propertiesShareTheOneSignal() {
    const QMetaObject& meta = StrokedText::staticMetaObject;
    const std::pair<const char*, const char*> declared[] = {
        {"text", "QString"},          {"font", "QFont"},    {"color", "QColor"},     {"strokeWidth", "double"},
        {"firstBaseline", "double"},  {"lineStep", "double"}, {"alignment", "int"}, {"inset", "double"}};
    // Subtracting the offset leaves out the properties inherited from the base classes.
    QCOMPARE(meta.propertyCount() - meta.propertyOffset(), int(std::size(declared)));
    for (int i = 0; i < int(std::size(declared)); ++i) {
      // Properties are indexed in declaration order, so reordering them in the class fails here
      // even if names and types stay the same.
      const QMetaProperty property = meta.property(meta.propertyOffset() + i);
      const QByteArray name = declared[i].first;
      QCOMPARE(QByteArray(property.name()), name);
      QCOMPARE(QByteArray(property.typeName()), QByteArray(declared[i].second));
      QVERIFY2(property.isWritable() && property.hasNotifySignal(), name);
      QCOMPARE(property.notifySignal().methodSignature(), QByteArray("changed()"));
      QVERIFY2(!property.isFinal() && !property.isResettable() && !property.isRequired() && !property.isBindable() &&
                   !property.isConstant(),
               name);
    }
    // The count covers signals, slots and invokable methods of the class itself; with one entry
    // that is a signal, no slot or invokable can be added unnoticed.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), 1);
    QCOMPARE(meta.method(meta.methodOffset()).methodType(), QMetaMethod::Signal);
  }
};

// Fonts and text paths need a GUI application object, which this macro creates.
QTEST_MAIN(StrokedTextTest)
#include "stroked_text_test.moc"
