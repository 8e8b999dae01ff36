// The seal, text stamp and cleared-photo pictures, and the data addresses
// QML receives them in.

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include "images/stamp_images.h"
#include "images/tests/png_address_image.h"
#include "shell/app_controller.h"

namespace {

// A red disc on paper of the given colour.
QImage discOn(const QColor& paper, const QSize& size = QSize(400, 300)) {
  // The fixture has opaque paper at its rim and ink in its middle, so one picture serves both as
  // something to clear and, on dark paper, as something to leave alone.
  QImage image(size, QImage::Format_ARGB32);
  image.fill(paper);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(200, 0, 0));
  // A third of the shorter side keeps the disc off the border: at 400 by 300 the radius is 100, so
  // the ink spans x 100 to 300 and y 50 to 250. Pixel (5, 5) is then plainly paper and (200, 150)
  // plainly ink, as the tests below rely on.
  const int radius = std::min(size.width(), size.height()) / 3;
  painter.drawEllipse(QPoint(size.width() / 2, size.height() / 2), radius, radius);
  return image;
}

// Compares channel by channel, with the tolerance included. Alpha is not looked at, so callers
// that care about opacity test it separately.
bool near(const QColor& colour, int r, int g, int b, int tolerance) {
  return std::abs(colour.red() - r) <= tolerance && std::abs(colour.green() - g) <= tolerance &&
         std::abs(colour.blue() - b) <= tolerance;
}

}  // namespace

class StampImagesTest : public QObject {
  Q_OBJECT

private slots:
  // The parts are the pieces of text that the seal draws, one to a box. Style 0 is the personal
  // seal and style 1 the company seal.
  void sealTextLayout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("style");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("vertical");
    QTest::newRow("empty: the seal mark twice") << "" << 0 << QStringList{"인", "인"} << 1 << true;
    QTest::newRow("blank: the seal mark twice") << "  \t " << 0 << QStringList{"인", "인"} << 1 << true;
    QTest::newRow("one syllable, personal") << "김" << 0 << QStringList{"김", "인"} << 1 << true;
    // The outer blanks go first, then the personal seal adds its mark. Three syllables become four
    // parts, which fill two columns of two.
    QTest::newRow("three syllables, personal") << " 홍길동 " << 0 << QStringList{"홍", "길", "동", "인"} << 2 << true;
    // The company style adds no mark, yet three parts still take two columns.
    QTest::newRow("three syllables, company") << "홍길동" << 1 << QStringList{"홍", "길", "동"} << 2 << true;
    // At seven characters even the personal style adds no mark; the name alone fills the three
    // columns.
    QTest::newRow("seven characters: three columns") << "가나다라마바사" << 0
                                                     << QStringList{"가", "나", "다", "라", "마", "바", "사"} << 3
                                                     << true;
    QTest::newRow("eight Latin letters: two halves") << "ABCDEFGH" << 0 << QStringList{"ABCD", "EFGH"} << 1 << false;
    // The double blank after the first word separates words only once, and the words that share a
    // line are joined again with a single blank.
    QTest::newRow("three words: one, then two") << "Kim  Lee Park" << 0 << QStringList{"Kim", "Lee Park"} << 1
                                                << false;
  }
  void sealTextLayout() {
    QFETCH(QString, name);
    QFETCH(int, style);
    QFETCH(QStringList, parts);
    QFETCH(int, columns);
    QFETCH(bool, vertical);
    const SealLayout layout = sealLayout(name, style, QFont());
    QCOMPARE(layout.parts, parts);
    QCOMPARE(layout.vertical, vertical);
    QCOMPARE(layout.columns, columns);
    // Boxes and parts are matched by index, so their counts must agree.
    QCOMPARE(layout.boxes.size(), parts.size());
  }

  // Columns run from right to left: the first two syllables of a
  // four-character seal stand in the right column, top to bottom.
  void sealColumnsRunRightToLeft() {
    // With the mark added there are four parts in a two by two grid of 195 pixel cells. The grid
    // runs from 105 to 495, which leaves 105 pixels on either side of a 600 pixel picture. The
    // third syllable opens the left column at x 105.
    const SealLayout layout = sealLayout(QStringLiteral("홍길동"), 0, QFont());
    QCOMPARE(layout.boxes[0], QRectF(300, 105, 195, 195));
    QCOMPARE(layout.boxes[1], QRectF(300, 300, 195, 195));
    QCOMPARE(layout.boxes[2], QRectF(105, 105, 195, 195));
    QCOMPARE(layout.pixelSize, 179);
  }

  // A long line shrinks in steps of 4 pixels until it fits.
  void sealLineShrinksToFit() {
    // The family is named here because the widths below are measured again with the same font; a
    // different face would give other advances than the layout used.
    QFont font(QStringLiteral("DejaVu Sans"));
    const SealLayout layout = sealLayout(QStringLiteral("ABCDEFGHIJKLMN"), 0, font);
    QCOMPARE(layout.parts, (QStringList{"ABCDEFG", "HIJKLMN"}));
    QVERIFY(layout.pixelSize < 110);
    font.setPixelSize(layout.pixelSize);
    QVERIFY(QFontMetricsF(font).horizontalAdvance(layout.parts[0]) <= 354);
    // One step larger must no longer fit. Together with the check above, this proves that the
    // shrinking stopped at the first size that fits and did not overshoot.
    font.setPixelSize(layout.pixelSize + 4);
    QVERIFY(QFontMetricsF(font).horizontalAdvance(layout.parts[0]) > 354);
  }

  // The caller's family when installed, else the first installed seal
  // font: here the free serif stand-ins.
  void sealFontChoice_data() {
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("installed family") << "NanumMyeongjo" << "NanumMyeongjo";
    // A name that differs only in case counts as not installed and falls through to the automatic
    // choice, the same as an empty name.
    QTest::newRow("names match exactly") << "nanummyeongjo" << "Noto Serif CJK KR";
    QTest::newRow("automatic") << "" << "Noto Serif CJK KR";
  }
  void sealFontChoice() {
    QFETCH(QString, asked);
    QFETCH(QString, chosen);
    QCOMPARE(sealFontFamily(asked), chosen);
  }

  void sealPicture_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<bool>("cornerInked");
    // The point (40, 40) lies 260 pixels from the centre on both axes, about 368 in a straight
    // line. That is outside any circle that fits the 600 pixel picture, but within a square frame
    // near its edge.
    QTest::newRow("round") << 0 << QPoint(40, 40) << false;
    QTest::newRow("square") << 1 << QPoint(40, 40) << true;
  }
  void sealPicture() {
    QFETCH(int, style);
    QFETCH(QPoint, corner);
    QFETCH(bool, cornerInked);
    // The null name gives the seal mark twice and the null family the automatic font, so only the
    // style varies between rows.
    const QImage seal = sealImage(QString(), style, QString());
    QCOMPARE(seal.size(), QSize(600, 600));
    QCOMPARE(seal.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(seal.pixelColor(5, 5).alpha(), 0);
    // The frame's top: the ink colour where a speck left enough of it.
    const QColor top = seal.pixelColor(300, 27);
    QVERIFY(top.alpha() <= 235);
    // In a premultiplied picture a faint pixel keeps few colour levels: at alpha 32 one step is
    // 255 / 32, about 8 levels of the real colour. Below that the colour says too little to be
    // compared.
    if (top.alpha() >= 32)
      QVERIFY2(near(top, 208, 32, 38, 8), qPrintable(top.name(QColor::HexArgb)));
    QCOMPARE(seal.pixelColor(corner).alpha() > 0, cornerInked);
    // Worn by random specks: no two seals are the same picture.
    QVERIFY(sealImage(QString(), style, QString()) != seal);
  }

  void textStampSize_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("boxed");
    QTest::addColumn<QSize>("size");
    // An empty text has no advance, so these rows fix the stamp's size before any text widens it.
    // The boxed width of 300 is what the long text in the next test must exceed.
    QTest::newRow("empty, plain") << "" << false << QSize(120, 110);
    QTest::newRow("empty, boxed") << "" << true << QSize(300, 200);
  }
  void textStampSize() {
    QFETCH(QString, text);
    QFETCH(bool, boxed);
    QFETCH(QSize, size);
    QCOMPARE(textStampImage(text, Qt::red, boxed).size(), size);
  }

  // A long text widens the stamp by its advance; the box is drawn in the
  // stamp's colour.
  void textStampDrawsTextAndBox() {
    const QColor blue(20, 60, 200);
    const QImage stamp = textStampImage(QStringLiteral("APPROVED APPROVED"), blue, true);
    QVERIFY(stamp.width() > 300);
    QCOMPARE(stamp.height(), 200);
    // The column is taken from the picture's own width, since that depends on the font. Row 30
    // must hit the box's upper line, and row 5 the clear margin outside it.
    QVERIFY(near(stamp.pixelColor(stamp.width() / 2, 30), blue.red(), blue.green(), blue.blue(), 2));
    QCOMPARE(stamp.pixelColor(stamp.width() / 2, 5).alpha(), 0);
  }

  void clearedPaper() {
    const QImage cleared = removeImageBackground(discOn(Qt::white));
    QCOMPARE(cleared.format(), QImage::Format_ARGB32);
    QCOMPARE(cleared.size(), QSize(400, 300));
    QCOMPARE(qAlpha(cleared.pixel(5, 5)), 0);
    // The ink must come through exactly, fully opaque and with its colour unchanged; clearing may
    // touch the paper only.
    QCOMPARE(cleared.pixel(200, 150), qRgba(200, 0, 0, 255));
  }

  // Left alone, as the very same image: dark paper, a border that is mostly
  // transparent, and a null image.
  void imagesLeftAlone_data() {
    QTest::addColumn<QImage>("image");
    QTest::newRow("dark photo") << discOn(QColor(60, 60, 70));
    QImage transparent(300, 300, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    QTest::newRow("transparent PNG") << transparent;
    QTest::newRow("null") << QImage();
  }
  void imagesLeftAlone() {
    QFETCH(QImage, image);
    const QImage result = removeImageBackground(image);
    // Copies of a QImage share one cache key until one of them is modified or converted. Equal
    // keys therefore prove that the image was handed back untouched, which equal pixels would not.
    QCOMPARE(result.cacheKey(), image.cacheKey());
    QCOMPARE(result.isNull(), image.isNull());
  }

  void largePhotoIsScaledDown() {
    const QImage cleared = removeImageBackground(discOn(QColor(250, 248, 240), QSize(4000, 3000)));
    // The longer side comes down to 1000 and the ratio is kept: 4000 by 3000 becomes 1000 by 750,
    // with the disc's centre now at (500, 375). The paper here is off-white, so clearing can't
    // depend on pure white.
    QCOMPARE(cleared.size(), QSize(1000, 750));
    QCOMPARE(qAlpha(cleared.pixel(2, 2)), 0);
    QCOMPARE(qAlpha(cleared.pixel(500, 375)), 255);
  }

  // What QML receives: PNG data addresses, and the source itself when
  // nothing was cleared or nothing loads.
  void addresses() {
    QTemporaryDir dir;
    AppController app;
    QCOMPARE(imageOfPngAddress(app.makeSeal(QStringLiteral("홍길동"), 0)).size(), QSize(600, 600));
    QCOMPARE(imageOfPngAddress(app.makeTextStamp(QString(), Qt::red, false)).size(), QSize(120, 110));

    // The blank in the file name must survive both forms tried below, the file URL and the plain
    // path.
    const QString photo = dir.filePath(QStringLiteral("seal photo.png"));
    QVERIFY(discOn(Qt::white).save(photo));
    const QImage cleared = imageOfPngAddress(app.clearBackground(QUrl::fromLocalFile(photo).toString()));
    QCOMPARE(cleared.size(), QSize(400, 300));
    QCOMPARE(qAlpha(cleared.pixel(5, 5)), 0);
    QCOMPARE(qAlpha(imageOfPngAddress(app.clearBackground(photo)).pixel(5, 5)), 0);

    const QString dark = dir.filePath(QStringLiteral("dark.png"));
    QVERIFY(discOn(QColor(60, 60, 70)).save(dark));
    QFile file(dark);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString darkAddress = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(file.readAll().toBase64());
    // The dark picture is not cleared, so the address must return character for character;
    // encoding the picture again could give other bytes for the same pixels.
    QCOMPARE(app.clearBackground(darkAddress), darkAddress);
    const QString missing = QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.png"))).toString();
    // A file that can't be loaded gives back its own address, not an empty string.
    QCOMPARE(app.clearBackground(missing), missing);
  }
};

// Fonts and text drawing need a GUI application object, which this main creates and a guiless one
// would not.
QTEST_MAIN(StampImagesTest)
#include "stamp_images_test.moc"
