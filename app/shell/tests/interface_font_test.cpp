// The interface font: "Kestrel Sans" answers with the compiled-in typeface
// in its four weights, at the window's default size, unhinted.

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QtTest>

#include "shell/interface_font.h"

class InterfaceFontTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { m_font = registerInterfaceFont(); }

  void defaultFont() {
    QCOMPARE(m_font.family(), QStringLiteral("Kestrel Sans"));
    QCOMPARE(m_font.pixelSize(), 13);
    QCOMPARE(m_font.hintingPreference(), QFont::PreferNoHinting);
  }

  void weightsResolveToTheTypeface_data() {
    QTest::addColumn<int>("weight");
    QTest::addColumn<QString>("style");
    QTest::newRow("regular") << int(QFont::Normal) << "Regular";
    QTest::newRow("medium") << int(QFont::Medium) << "Medium";
    QTest::newRow("semibold") << int(QFont::DemiBold) << "SemiBold";
    QTest::newRow("bold") << int(QFont::Bold) << "Bold";
  }

  void weightsResolveToTheTypeface() {
    QFETCH(int, weight);
    QFETCH(QString, style);
    QFont font = m_font;
    font.setWeight(QFont::Weight(weight));
    const QFontInfo info(font);
    QCOMPARE(info.family(), QStringLiteral("Pretendard"));
    QCOMPARE(info.styleName(), style);
  }

  // Characters the shared controls draw in the interface font: the spin box's
  // minus sign (not the hyphen-minus), the tool tip's em dash, Korean labels.
  void coversTheControlsCharacters_data() {
    QTest::addColumn<int>("codePoint");
    QTest::newRow("minus sign") << 0x2212;
    QTest::newRow("em dash") << 0x2014;
    QTest::newRow("plus sign") << int('+');
    QTest::newRow("hangul syllable") << 0xD55C;
  }

  void coversTheControlsCharacters() {
    QFETCH(int, codePoint);
    const QRawFont raw = QRawFont::fromFont(m_font);
    QVERIFY(raw.isValid());
    QCOMPARE(raw.familyName().toLower(), QStringLiteral("pretendard"));
    QVERIFY(raw.supportsCharacter(char32_t(codePoint)));
  }

private:
  QFont m_font;
};

QTEST_MAIN(InterfaceFontTest)
#include "interface_font_test.moc"
