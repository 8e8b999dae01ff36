// The interface font: "Kestrel Sans" answers with the compiled-in typeface
// in its four weights, at the window's default size, unhinted.

#include <QFontDatabase>
#include <QFontInfo>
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

private:
  QFont m_font;
};

QTEST_MAIN(InterfaceFontTest)
#include "interface_font_test.moc"
