// The softened-words item offscreen: where its lines go once stretched and
// aligned, that its blur spreads the ink evenly around the words, and that
// input it cannot draw gives no image.

#include <QFont>
#include <QImage>
#include <QtTest>
#include <limits>

#include "view/blurred_text.h"

namespace {

QFont monospace() {
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(24);
  return font;
}

struct Ink {
  int left = -1;
  int right = -1;  // inclusive
  int pixels = 0;
  double centreX = 0;
};

// Columns holding any pixel at least a quarter opaque, and the alpha-weighted centre.
Ink inkOf(const QImage& image) {
  Ink ink;
  double mass = 0;
  double moment = 0;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      const int a = qAlpha(image.pixel(x, y));
      mass += a;
      moment += double(a) * x;
      if (a >= 64) {
        ++ink.pixels;
        if (ink.left < 0)
          ink.left = x;
        ink.right = x;
      }
    }
  }
  ink.centreX = mass > 0 ? moment / mass : -1;
  return ink;
}

void setUp(BlurredText& item, const QString& text, int alignment, double hScale, double sigma) {
  item.setProperty("text", text);
  item.setProperty("font", monospace());
  item.setProperty("color", QColor(Qt::black));
  item.setProperty("firstBaseline", 24.0);
  item.setProperty("lineStep", 30.0);
  item.setProperty("alignment", alignment);
  item.setProperty("layoutWidth", 200.0);
  item.setProperty("hScale", hScale);
  item.setProperty("sigma", sigma);
  item.setProperty("inset", 20.0);
  item.setSize(QSizeF(200 * hScale + 40, 80));
}

}  // namespace

class BlurredTextTest : public QObject {
  Q_OBJECT

private slots:
  // Laid out in the unstretched width, then stretched about the left edge:
  // left words start at the inset, right ones end at the stretched width,
  // centred ones sit in its middle.
  void stretchedLinesAreAligned_data() {
    QTest::addColumn<int>("alignment");
    QTest::addColumn<double>("hScale");
    QTest::newRow("left, unstretched") << 0 << 1.0;
    QTest::newRow("left, doubled") << 0 << 2.0;
    QTest::newRow("right, doubled") << 2 << 2.0;
    QTest::newRow("centred, halved") << 1 << 0.5;
  }

  void stretchedLinesAreAligned() {
    QFETCH(int, alignment);
    QFETCH(double, hScale);
    BlurredText item;
    setUp(item, QStringLiteral("MMMM"), alignment, hScale, 0.5);
    const QImage image = item.render();
    QVERIFY(!image.isNull());
    const Ink ink = inkOf(image);
    const double advance = QFontMetricsF(monospace()).horizontalAdvance(QStringLiteral("MMMM"));
    const double start = 20 + (200 - advance) * (alignment * 0.5) * hScale;
    // Glyph side bearings and the small blur: within 4 pixels.
    QVERIFY2(std::abs(ink.left - start) <= 4, qPrintable(QStringLiteral("left %1, wanted %2").arg(ink.left).arg(start)));
    const double end = start + advance * hScale;
    QVERIFY2(std::abs(ink.right + 1 - end) <= 4, qPrintable(QStringLiteral("right %1, wanted %2").arg(ink.right).arg(end)));
  }

  // A stronger blur spreads the same ink wider, evenly on both sides.
  void blurSpreadsEvenly() {
    // Two full blocks: solid ink that stays dense once blurred.
    const QString blocks = QStringLiteral(u"\u2588\u2588");
    BlurredText sharp;
    setUp(sharp, blocks, 1, 1.0, 0.5);
    BlurredText soft;
    setUp(soft, blocks, 1, 1.0, 8.0);
    const Ink a = inkOf(sharp.render());
    const Ink b = inkOf(soft.render());
    QVERIFY(a.pixels > 0 && b.pixels > 0);
    QVERIFY2(b.right - b.left > a.right - a.left, qPrintable(QStringLiteral("%1 vs %2").arg(b.right - b.left).arg(a.right - a.left)));
    QVERIFY2(std::abs(a.centreX - b.centreX) < 1.0, qPrintable(QStringLiteral("%1 vs %2").arg(a.centreX).arg(b.centreX)));
  }

  void nothingToDraw_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("empty text") << "text" << QVariant(QString());
    QTest::newRow("no width left") << "hScale" << QVariant(0.0);
    QTest::newRow("NaN sigma") << "sigma" << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("infinite baseline") << "firstBaseline" << QVariant(std::numeric_limits<double>::infinity());
  }

  void nothingToDraw() {
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    BlurredText item;
    setUp(item, QStringLiteral("Words"), 0, 1.0, 2.0);
    QVERIFY(!item.render().isNull());
    item.setProperty(property.toUtf8().constData(), value);
    QVERIFY(item.render().isNull());
  }
};

QTEST_MAIN(BlurredTextTest)
#include "blurred_text_test.moc"
