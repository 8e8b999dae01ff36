// The typed signature picture: the typing families shown by faces this
// system has, the text in the ink only, centred, and a long name scaled
// down whole rather than cut at the picture's ends.

#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

#include "images/tests/png_address_image.h"
#include "images/typed_signature.h"
#include "shell/app_controller.h"

namespace {

constexpr int kWidth = 900, kHeight = 240;
constexpr int kWidest = 860;
const QColor kBlueInk(QStringLiteral("#1E3A8A"));

QImage fromAddress(const QString& address) {
  return imageOfPngAddress(address).convertToFormat(QImage::Format_ARGB32);
}

// The box of every pixel with any ink.
QRect inkBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0)
        box |= QRect(x, y, 1, 1);
  return box;
}

// Pixels drawn mostly opaque whose colour is not the ink's (the PNG keeps
// colours unpremultiplied, so faint edge pixels may round a little).
int foreignPixels(const QImage& image, const QColor& ink) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (qAlpha(pixel) < 128)
        continue;
      count += std::abs(qRed(pixel) - ink.red()) > 2 || std::abs(qGreen(pixel) - ink.green()) > 2 ||
               std::abs(qBlue(pixel) - ink.blue()) > 2;
    }
  return count;
}

// The middle of the mostly opaque pixels of one row.
double rowMiddle(const QImage& image, int y) {
  double sum = 0;
  int count = 0;
  for (int x = 0; x < image.width(); ++x)
    if (qAlpha(image.pixel(x, y)) > 128) {
      sum += x;
      ++count;
    }
  return count ? sum / count : -1;
}

QImage alphaOf(const QImage& image) {
  return image.convertToFormat(QImage::Format_Alpha8);
}

}  // namespace

class TypedSignatureTest : public QObject {
  Q_OBJECT

private slots:
  void standInFaces_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("face");
    QTest::newRow("script") << "Segoe Script" << "Nanum Pen Script";
    QTest::newRow("brush") << "Gungsuh" << "UnGungseo";
    QTest::newRow("serif") << "Batang" << "NanumMyeongjo";
    QTest::newRow("sans-serif") << "Malgun Gothic" << "NanumGothic";
  }
  // Each stand-in is installed and is the face a font of its name gets,
  // not a fallback; the picture in it stands upright.
  void standInFaces() {
    QFETCH(QString, family);
    QFETCH(QString, face);
    QCOMPARE(typedSignatureFamily(family), face);
    QCOMPARE(m_app.signatureFamily(family), face);
    QVERIFY2(QFontDatabase::families().contains(face), qPrintable(face + QStringLiteral(" is not installed")));
    QCOMPARE(QFontInfo(QFont(face)).family(), face);

    // Upright in every family, the script one too: a vertical bar's ink
    // has its middle at the same place near its top and near its bottom
    // (a leaning face moves it by about ten pixels).
    const QImage bar = fromAddress(m_app.typedSignature(QStringLiteral("|"), family, kBlueInk));
    const QRect box = inkBox(bar);
    QVERIFY(box.height() > 40);
    const double upper = rowMiddle(bar, box.top() + box.height() / 5);
    const double lower = rowMiddle(bar, box.top() + box.height() * 4 / 5);
    QVERIFY2(std::abs(upper - lower) <= 2, qPrintable(QStringLiteral("%1 against %2").arg(upper).arg(lower)));
  }

  void otherFamiliesUnchanged() {
    QCOMPARE(m_app.signatureFamily(QStringLiteral("NanumGothic")), QStringLiteral("NanumGothic"));
    QCOMPARE(m_app.signatureFamily(QString()), QString());
  }

  void pictures_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("scaled");
    QTest::newRow("Korean name, script") << "Segoe Script" << "홍길동" << false;
    QTest::newRow("Latin name, brush") << "Gungsuh" << "Jane Doe" << false;
    QTest::newRow("Korean name, serif") << "Batang" << "김철수" << false;
    QTest::newRow("Latin name, sans-serif") << "Malgun Gothic" << "Kim" << false;
    QTest::newRow("long Korean name, serif") << "Batang" << "김수한무거북이와두루미삼천갑자동방삭" << true;
    QTest::newRow("long Latin name, script") << "Segoe Script" << "Maximiliane Konstantinopoulou-Vasquez" << true;
    QTest::newRow("long Latin name, sans-serif") << "Malgun Gothic" << "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW" << true;
  }
  // 900 x 240, transparent but for the ink, the text centred; a name too
  // long for the picture fills the allowed width and keeps clear of every
  // edge, so none of it is cut.
  void pictures() {
    QFETCH(QString, family);
    QFETCH(QString, text);
    QFETCH(bool, scaled);
    const QString address = m_app.typedSignature(text, family, kBlueInk);
    QVERIFY(address.startsWith(QLatin1String("data:image/png;base64,")));
    const QImage picture = fromAddress(address);
    QCOMPARE(picture.size(), QSize(kWidth, kHeight));
    QCOMPARE(foreignPixels(picture, kBlueInk), 0);

    const QRect box = inkBox(picture);
    QVERIFY2(box.width() <= kWidest, qPrintable(QString::number(box.width())));
    QVERIFY2(box.left() >= 15 && box.right() <= kWidth - 16 && box.top() >= 5 && box.bottom() <= kHeight - 6,
             qPrintable(QStringLiteral("ink at %1,%2 %3x%4")
                            .arg(box.x())
                            .arg(box.y())
                            .arg(box.width())
                            .arg(box.height())));
    QVERIFY2(std::abs(box.center().x() - kWidth / 2) <= 20, qPrintable(QString::number(box.center().x())));
    QVERIFY2(std::abs(box.center().y() - kHeight / 2) <= 30, qPrintable(QString::number(box.center().y())));
    if (scaled) {
      QVERIFY2(box.width() >= kWidest - 40, qPrintable(QString::number(box.width())));
    } else {
      // Unscaled: letters of 110 pixels stand well over half the height.
      QVERIFY2(box.height() >= 60, qPrintable(QString::number(box.height())));
    }
  }

  // The same name in another ink: the same shapes, only the colour differs.
  void inkOnlyChangesTheColour() {
    const QColor red(QStringLiteral("#B91C1C"));
    const QString name = QStringLiteral("홍길동"), family = QStringLiteral("Batang");
    const QImage blue = fromAddress(m_app.typedSignature(name, family, kBlueInk));
    const QImage redPicture = fromAddress(m_app.typedSignature(name, family, red));
    QCOMPARE(foreignPixels(redPicture, red), 0);
    QCOMPARE(alphaOf(redPicture), alphaOf(blue));
  }

  void blankTextGivesNothing_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("spaces") << "   ";
  }
  void blankTextGivesNothing() {
    QFETCH(QString, text);
    QCOMPARE(m_app.typedSignature(text, QStringLiteral("Segoe Script"), kBlueInk), QString());
  }

private:
  AppController m_app;
};

QTEST_MAIN(TypedSignatureTest)
#include "typed_signature_test.moc"
