// The shared icon images: what the provider refuses, the size it draws at,
// the tint, and the sources QML asks for.

#include <QImageReader>
#include <QQmlEngineExtensionPlugin>
#include <QtTest>

#include "components/tinted_icons.h"

// The tests read icons from the :/qt/qml/Kestrel resource path, so the static QML plugin has to be
// imported for the linker to keep it in this binary.
Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class TintedIconsTest : public QObject {
  Q_OBJECT

private slots:
  // Nothing outside the icon folder, and no image without a whole colour.
  void refusesWhatIsNoIcon_data() {
    QTest::addColumn<QString>("id");
    // The last slash splits the id, so the name here is "../icons/x". Joined to the folder it
    // would lead back to the real x.svg; the name pattern refuses it for its dots.
    QTest::newRow("a path out of the folder") << "../icons/x/ffdc2626";
    QTest::newRow("a file name") << "x.svg/ffdc2626";
    QTest::newRow("capitals") << "X/ffdc2626";
    QTest::newRow("no such icon") << "no-such-icon/ffdc2626";
    // "#dc2626" would be a valid colour to QColor, so it is the length check of eight that refuses
    // this one.
    QTest::newRow("six digits") << "x/dc2626";
    QTest::newRow("no colour") << "x";
    // Eight characters pass the length check; the colour parser then refuses them.
    QTest::newRow("not hex") << "x/zzzzzzzz";
    QTest::newRow("nothing") << "";
  }

  void refusesWhatIsNoIcon() {
    QFETCH(QString, id);
    TintedIconProvider provider;
    // Starts at a size no refusal yields, so the comparison below proves that the provider wrote
    // the null image's 0 x 0.
    QSize size(1, 1);
    QVERIFY(provider.requestImage(id, &size, QSize(18, 18)).isNull());
    QCOMPARE(size, QSize(0, 0));
  }

  // At the size asked for, else at the icon's own.
  void drawnAtTheSizeAsked_data() {
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("drawn");
    QTest::newRow("asked") << QSize(13, 13) << QSize(13, 13);
    // A default QSize is -1 x -1, which is not valid, so the reader gets no scaled size.
    QTest::newRow("none asked") << QSize() << QSize(24, 24);
  }

  void drawnAtTheSizeAsked() {
    QFETCH(QSize, requested);
    QFETCH(QSize, drawn);
    TintedIconProvider provider;
    QSize size;
    QCOMPARE(provider.requestImage(QStringLiteral("pen/ff3d5afe"), &size, requested).size(), drawn);
    QCOMPARE(size, drawn);
  }

  // Every pixel the tint: the icon's coverage times the colour's alpha; a
  // transparent colour leaves the icon as drawn.
  void tintKeepsTheCoverage_data() {
    QTest::addColumn<QColor>("colour");
    QTest::newRow("opaque") << QColor(QStringLiteral("#DC2626"));
    QTest::newRow("translucent") << QColor(QStringLiteral("#803D5AFE"));
    QTest::newRow("transparent") << QColor(Qt::transparent);
  }

  void tintKeepsTheCoverage() {
    QFETCH(QColor, colour);
    QImageReader reader(QStringLiteral(":/qt/qml/Kestrel/resources/icons/x.svg"));
    reader.setScaledSize(QSize(32, 32));
    // Both images go to unpremultiplied ARGB32, so that the channels can be compared with the tint
    // directly.
    const QImage plain = reader.read().convertToFormat(QImage::Format_ARGB32);
    const QImage tinted = makeTintedIcon(QStringLiteral("x"), colour, QSize(32, 32)).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!plain.isNull());
    QCOMPARE(tinted.size(), plain.size());
    if (colour.alpha() == 0) {
      // Painting a transparent colour with SourceIn would erase the icon; the early return before
      // the painter prevents that.
      QCOMPARE(tinted, plain);
      return;
    }
    int covered = 0;
    for (int y = 0; y < plain.height(); ++y)
      for (int x = 0; x < plain.width(); ++x) {
        const QRgb pixel = tinted.pixel(x, y);
        const int alpha = qAlpha(plain.pixel(x, y));
        const QString where = QStringLiteral("(%1,%2)").arg(x).arg(y);
        // With colour alpha 128, a fully covered pixel should have 255 * 128 / 255 = 128; one step
        // is left for rounding.
        QVERIFY2(std::abs(qAlpha(pixel) - alpha * colour.alpha() / 255) <= 1, qPrintable(where));
        // Premultiplied storage loses colour precision as alpha falls: at 32, rounding by half a
        // step shifts a channel by about 255 / 32 / 2 = 4, the tolerance below.
        if (qAlpha(pixel) < 32)
          continue;
        ++covered;
        QVERIFY2(std::abs(qRed(pixel) - colour.red()) <= 4 && std::abs(qGreen(pixel) - colour.green()) <= 4 &&
                     std::abs(qBlue(pixel) - colour.blue()) <= 4,
                 qPrintable(where + QColor::fromRgba(pixel).name(QColor::HexArgb)));
      }
    // Without this a blank image could pass, as the colour check skips faint pixels.
    QVERIFY2(covered > 32, qPrintable(QString::number(covered)));
  }

  void sources() {
    TintedIcons icons(nullptr);
    QCOMPARE(icons.source(QStringLiteral("pen"), QColor(QStringLiteral("#3D5AFE"))),
             QUrl(QStringLiteral("image://tintedicon/pen/ff3d5afe")));
    QCOMPARE(icons.source(QStringLiteral("pen"), QColor(QStringLiteral("#803D5AFE"))),
             QUrl(QStringLiteral("image://tintedicon/pen/803d5afe")));
    // No name, no image to load.
    QVERIFY(icons.source(QString(), QColor(Qt::red)).isEmpty());
  }
};

QTEST_MAIN(TintedIconsTest)
#include "tinted_icons_test.moc"
