// Glyph layout and wrapping with real installed fonts: the per-character
// fallback, and lines that never exceed their width (a word wider than a
// line is broken between code points wherever it falls).

#include <QtTest>

#include "fonts/font_handles.h"
#include "fonts/glyph_layout.h"

namespace {

const QString kLatin = QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
const QString kHangul = QStringLiteral("/usr/share/fonts/truetype/nanum/NanumGothic.ttf");

KxFontPtr load(const QString& path) {
  KxFontPtr font;
  loadFontFile(font, path, 0);
  return font;
}

float measure(KxFont* font, const QString& text, float size) {
  float sum = 0;
  for (const uint c : codePoints(text))
    sum += kx_font_advance(font, std::max(kx_font_glyph(font, int(c)), 0)) * size;
  return sum;
}

}  // namespace

class GlyphLayoutTest : public QObject {
  Q_OBJECT

  KxFontPtr latin;
  KxFontPtr hangul;

private slots:
  void initTestCase() {
    latin = load(kLatin);
    hangul = load(kHangul);
    QVERIFY(latin && hangul);
  }

  // Only a missing glyph from U+0021 up asks the chooser; the next glyph
  // starts at the previous one's advance.
  void placeGlyphsTakesMissingCharactersFromTheChooser() {
    QList<uint> asked;
    const FallbackChooser chooser = [&](uint c) {
      asked.append(c);
      return hangul.get();
    };
    const QList<PlacedGlyph> glyphs = placeGlyphs(latin.get(), chooser, QStringLiteral("A한\u3000"), 10, 5);
    QCOMPARE(glyphs.size(), 3);
    QCOMPARE(glyphs[0].font, latin.get());
    QCOMPARE(glyphs[0].x, 5.f);
    QCOMPARE(glyphs[1].font, hangul.get());
    QVERIFY(glyphs[1].glyph > 0);
    QCOMPARE(glyphs[1].x, 5 + kx_font_advance(latin.get(), glyphs[0].glyph) * 10);
    // An ideographic space Liberation lacks is above U+0020: asked too.
    QCOMPARE(asked, (QList<uint>{0xD55C, 0x3000}));
    const QList<PlacedGlyph> space = placeGlyphs(latin.get(), chooser, QStringLiteral("\t"), 10, 0);
    QCOMPARE(space[0].font, latin.get());
    QCOMPARE(space[0].glyph, 0);
    QCOMPARE(asked.size(), 2);
  }

  void wrapTextKeepsLinesWithinTheWidth_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("widthInMs");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("fits") << QStringLiteral("MM MM") << 5.f << QStringList{QStringLiteral("MM MM")};
    QTest::newRow("second word moves") << QStringLiteral("MM MM") << 3.f
                                       << QStringList{QStringLiteral("MM"), QStringLiteral("MM")};
    QTest::newRow("long first word") << QStringLiteral("MMMMM") << 2.f
                                     << QStringList{QStringLiteral("MM"), QStringLiteral("MM"), QStringLiteral("M")};
    // Not at the paragraph's start either: kept whole, a text box clips it.
    QTest::newRow("long later word") << QStringLiteral("M MMMMM") << 2.f
                                     << QStringList{QStringLiteral("M"), QStringLiteral("MM"), QStringLiteral("MM"),
                                                    QStringLiteral("M")};
    QTest::newRow("double space kept") << QStringLiteral("M  M") << 9.f << QStringList{QStringLiteral("M  M")};
    QTest::newRow("empty") << QString() << 5.f << QStringList{QString()};
    QTest::newRow("trailing break") << QStringLiteral("M\n") << 5.f << QStringList{QStringLiteral("M"), QString()};
    QTest::newRow("empty paragraph") << QStringLiteral("M\n\nM") << 5.f
                                     << QStringList{QStringLiteral("M"), QString(), QStringLiteral("M")};
  }
  void wrapTextKeepsLinesWithinTheWidth() {
    QFETCH(QString, text);
    QFETCH(float, widthInMs);
    QFETCH(QStringList, lines);
    const float size = 10;
    // A little more than the Ms, so that rounding never decides.
    const float width = measure(latin.get(), QStringLiteral("M"), size) * widthInMs + 0.01f;
    QCOMPARE(wrapText(latin.get(), text, size, width), lines);
  }

  // Emoji are surrogate pairs: a break never falls between the halves.
  void wrapTextBreaksBetweenCodePoints() {
    const QString smile = QString::fromUcs4(U"\U0001F600");
    const QStringList lines = wrapText(latin.get(), smile.repeated(3), 10, 0.1f);
    QCOMPARE(lines, QStringList(3, smile));
  }

};

QTEST_GUILESS_MAIN(GlyphLayoutTest)
#include "glyph_layout_test.moc"
