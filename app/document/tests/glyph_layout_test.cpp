// Glyph layout and wrapping with real installed fonts: the per-character
// fallback, and lines that never exceed their width (a word wider than a
// line is broken between code points wherever it falls).

#include <QtTest>

#include "document/glyph_font.h"
#include "fonts/fallback_chain.h"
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

  void wrapParagraphBreaks_data() {
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<QString>("fits");  // the text one line holds
    QTest::addColumn<bool>("cjk");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("hangul breaks after the last syllable that fits")
        << QStringLiteral("가 나다라마") << QStringLiteral("가 나다") << true
        << QStringList{QStringLiteral("가 나다"), QStringLiteral("라마")};
    QTest::newRow("punctuation never starts a line")
        << QStringLiteral("가 나다.") << QStringLiteral("가 나다") << true
        << QStringList{QStringLiteral("가 나"), QStringLiteral("다.")};
    QTest::newRow("without cjk breaks the word moves whole")
        << QStringLiteral("가 나다라마") << QStringLiteral("가 나다") << false
        << QStringList{QStringLiteral("가"), QStringLiteral("나다라"), QStringLiteral("마")};
    QTest::newRow("surrogate pairs stay whole")
        << QString::fromUcs4(U"\U00020000\U00020001\U00020002") << QString::fromUcs4(U"\U00020000") << false
        << QStringList{QString::fromUcs4(U"\U00020000"), QString::fromUcs4(U"\U00020001"),
                       QString::fromUcs4(U"\U00020002")};
  }
  void wrapParagraphBreaks() {
    QFETCH(QString, paragraph);
    QFETCH(QString, fits);
    QFETCH(bool, cjk);
    QFETCH(QStringList, lines);
    PdfDocument::GlyphFont glyphFont;
    glyphFont.primary = glyphFont.fallback = hangul.get();
    const float size = 12;
    const float width = glyphFont.width(fits, size) + 0.01f;
    QCOMPARE(wrapParagraph(glyphFont, paragraph, size, width, width, cjk), lines);
  }

  // Median spacing of the old lines, counted as none when tiny and clamped
  // when wild; an unmapped space takes the measured width, at least 0.12 em.
  void calibrateMeasuresTheOldLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("extra");  // em added to every gap or space
    QTest::addColumn<bool>("usesMap");
    QTest::addColumn<float>("charSpacing");
    QTest::addColumn<float>("fallbackAdvance");
    QTest::addColumn<float>("wordSpacing");
    QTest::newRow("tiny char spacing") << QStringLiteral("abc") << 0.02f << false << 0.f << 0.25f << 0.f;
    QTest::newRow("wide char spacing") << QStringLiteral("abc") << 2.f << false << 1.5f << 0.25f << 0.f;
    QTest::newRow("one gap") << QStringLiteral("ab") << 0.5f << false << 0.f << 0.25f << 0.f;
    QTest::newRow("narrow space") << QStringLiteral("a b") << 0.1f << true << 0.f << 0.12f << 0.f;
    QTest::newRow("tight words") << QStringLiteral("a b") << -0.5f << false << 0.f << 0.25f << -0.2f;
  }
  void calibrateMeasuresTheOldLines() {
    QFETCH(QString, text);
    QFETCH(float, extra);
    QFETCH(bool, usesMap);
    QFETCH(float, charSpacing);
    QFETCH(float, fallbackAdvance);
    QFETCH(float, wordSpacing);
    PdfDocument::GlyphFont glyphFont;
    glyphFont.primary = glyphFont.fallback = latin.get();
    glyphFont.usesMap = usesMap;
    const float size = 10;
    if (usesMap)
      for (const QChar c : text)
        if (c != QLatin1Char(' '))
          glyphFont.map.insert(c.unicode(), {latin.get(), kx_font_glyph(latin.get(), c.unicode())});
    // Character boxes as the page drew them: each glyph's advance, plus extra
    // after every character (or, for a space, instead of its width with the
    // map, or on top of its width without).
    PageTextLine line;
    line.text = text;
    line.fontSize = size;
    double x = 0;
    for (const QChar c : text) {
      const double advance = kx_font_advance(latin.get(), kx_font_glyph(latin.get(), c.unicode()));
      const double width = c == QLatin1Char(' ') ? (usesMap ? extra : advance + extra) : advance;
      line.charBoxes.append(QRectF(x * size, 0, width * size, size));
      x += width + (c != QLatin1Char(' ') && !text.contains(QLatin1Char(' ')) ? extra : 0);
    }
    glyphFont.calibrate({line});
    QCOMPARE(glyphFont.charSpacing, charSpacing);
    QVERIFY2(qAbs(glyphFont.fallbackAdvance - fallbackAdvance) < 1e-4, qPrintable(QString::number(glyphFont.fallbackAdvance)));
    QVERIFY2(qAbs(glyphFont.wordSpacing - wordSpacing) < 1e-4, qPrintable(QString::number(glyphFont.wordSpacing)));
  }

  // The space takes the step the old lines give it, the tightest line's
  // median (a justified line only widens its spaces), so a font whose
  // program advances its space otherwise than the page declares measures
  // the lines as drawn; without a space shown the program's advance stays.
  void calibrateTakesTheLinesSpace_data() {
    QTest::addColumn<QList<float>>("spaceSteps");  // em, one line each; 0: a line without spaces
    QTest::addColumn<float>("spaceAdvance");
    // The median of the lines' extra per space beyond it.
    QTest::addColumn<float>("wordSpacing");
    QTest::newRow("narrower than the program's") << QList<float>{0.15f} << 0.15f << 0.f;
    QTest::newRow("wider than the program's") << QList<float>{0.45f} << 0.45f << 0.f;
    QTest::newRow("a justified line and its last") << QList<float>{0.6f, 0.15f} << 0.15f << 0.45f;
    QTest::newRow("no space shown") << QList<float>{0.f} << 0.f << 0.f;
  }
  void calibrateTakesTheLinesSpace() {
    QFETCH(QList<float>, spaceSteps);
    QFETCH(float, spaceAdvance);
    QFETCH(float, wordSpacing);
    PdfDocument::GlyphFont glyphFont;
    glyphFont.primary = glyphFont.fallback = latin.get();
    const float size = 10;
    QList<PageTextLine> lines;
    for (const float step : spaceSteps) {
      PageTextLine line;
      line.text = step > 0 ? QStringLiteral("ab cd ef") : QStringLiteral("abcdef");
      line.fontSize = size;
      double x = 0;
      for (const QChar c : std::as_const(line.text)) {
        const double advance =
            c == u' ' ? step : kx_font_advance(latin.get(), kx_font_glyph(latin.get(), c.unicode()));
        line.charBoxes.append(QRectF(x * size, 0, advance * size, size));
        x += advance;
      }
      lines.append(line);
    }
    glyphFont.calibrate(lines);
    QVERIFY2(qAbs(glyphFont.spaceAdvance - spaceAdvance) < 1e-4, qPrintable(QString::number(glyphFont.spaceAdvance)));
    QVERIFY2(qAbs(glyphFont.wordSpacing - wordSpacing) < 1e-4, qPrintable(QString::number(glyphFont.wordSpacing)));
    // Without the word spacing (a paragraph drops it) the tightest line
    // measures as it was drawn.
    glyphFont.wordSpacing = 0;
    const PageTextLine& tightest = lines.last();
    QVERIFY2(qAbs(glyphFont.width(tightest.text, size) - tightest.charBoxes.last().right()) < 1e-3,
             qPrintable(QString::number(glyphFont.width(tightest.text, size))));
  }

  // Past a Korean-only font every script typed finds an installed font
  // that has it: kana in a Japanese design, Chinese in a Chinese or Korean
  // one, and nothing falls to a missing glyph.
  void fallbackCoversEveryCjkScript_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("design");  // in the font's name, or empty for any
    QTest::newRow("hiragana") << QStringLiteral("こんにちは") << QStringLiteral("JP");
    QTest::newRow("katakana") << QStringLiteral("カタカナ") << QStringLiteral("JP");
    QTest::newRow("kanji") << QStringLiteral("日本語") << QString();
    QTest::newRow("simplified Chinese") << QStringLiteral("简体中文") << QString();
    QTest::newRow("traditional Chinese") << QStringLiteral("繁體中文") << QString();
  }

  void fallbackCoversEveryCjkScript() {
    QFETCH(QString, text);
    QFETCH(QString, design);
    FontCache cache;
    {
      FallbackChain chain(hangul.get(), [&] { return hangul.get(); }, &cache);
      for (const uint c : codePoints(text)) {
        KxFont* font = chain.fontForCodepoint(c);
        QVERIFY2(font && kx_font_glyph(font, int(c)) > 0, qPrintable(QString::number(c, 16)));
        char* name = kx_font_name(font);
        const QString fontName = QString::fromUtf8(name);
        kx_free_text(name);
        QVERIFY2(design.isEmpty() || fontName.contains(design, Qt::CaseInsensitive), qPrintable(fontName));
      }
    }
    releaseFontCache(cache);
  }
};

QTEST_GUILESS_MAIN(GlyphLayoutTest)
#include "glyph_layout_test.moc"
