// Escaping for the markup the exports write: the entities, and every
// character XML 1.0 forbids dropped while valid ones, astral ones
// included, are kept.

#include <QtTest>

#include "writers/xml_text.h"

namespace {

// Text from UTF-16 units, unpaired surrogates included.
QString units(std::initializer_list<char16_t> list) {
  QString text;
  for (const char16_t unit : list)
    text.append(QChar(unit));
  return text;
}

}  // namespace

class XmlTextTest : public QObject {
  Q_OBJECT

private slots:
  // Each row carries two expected results because the two escapers differ: xmlEscape keeps a line
  // feed and htmlEscape drops it.
  void escapes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("html");
    // Replacing "&" after "<" would turn "&lt;" into "&amp;lt;". Input that already reads "&amp;"
    // is escaped again to "&amp;amp;", and the apostrophe stays as it is.
    QTest::newRow("entities, ampersand first")
        << "a&b<c>d\"e'f&amp;" << "a&amp;b&lt;c&gt;d&quot;e'f&amp;amp;" << "a&amp;b&lt;c&gt;d&quot;e'f&amp;amp;";
    QTest::newRow("U+FFFE and U+FFFF") << QStringLiteral("a\uFFFEb\uFFFFc") << "abc" << "abc";
    QTest::newRow("lone high surrogate") << units({u'a', 0xD83D, u'b'}) << "ab" << "ab";
    QTest::newRow("lone low surrogate at the end") << units({u'a', u'b', 0xDE00}) << "ab" << "ab";
    // The low half comes first, so neither half forms a pair with the other: both go and only "a"
    // remains.
    QTest::newRow("pair reversed") << units({u'a', 0xDE00, 0xD83D}) << "a" << "a";
    const QString astral = QString::fromUcs4(U"x\U0001F600y");
    QTest::newRow("astral character kept") << astral << astral << astral;
    // Built from units because a plain string literal would end at the NUL and never test the "e"
    // behind it.
    QTest::newRow("controls: form feed, CR and NUL dropped, tab kept")
        << units({u'a', u'\f', u'b', u'\r', u'c', u'\t', u'd', 0, u'e'}) << "abc\tde" << "abc\tde";
    QTest::newRow("line feed only in XML") << "a\nb" << "a\nb" << "ab";
    QTest::newRow("Hangul and private use kept") << QStringLiteral("표\uE000") << QStringLiteral("표\uE000")
                                                 << QStringLiteral("표\uE000");
  }
  void escapes() {
    QFETCH(QString, text);
    QTEST(xmlEscape(text), "xml");
    QTEST(htmlEscape(text), "html");
  }
};

QTEST_GUILESS_MAIN(XmlTextTest)
#include "xml_text_test.moc"
