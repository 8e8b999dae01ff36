// Glyph fonts of edited text on the real engine: a font whose own map serves
// is trusted, a font without a usable map learns from the pages that show
// its glyphs (at most 299 pages on), and the edit font key overrides both.

#include <QTemporaryDir>
#include <QtTest>

#include "document/edit_scope.h"
#include "document/glyph_font.h"
#include "document/pdf_document.h"
#include "pdf_fixture.h"

namespace {

const QString kLatin = QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");

QByteArray hex4(int value) { return QByteArray::number(value, 16).toUpper().rightJustified(4, '0'); }

// The font program with its character map and glyph names hidden (the tags
// renamed, the table order kept), as subset programs often come: only the
// page's own codes say which glyph is which character.
QByteArray withoutCharacterMap(QByteArray program) {
  const int tables = (uchar(program[4]) << 8) | uchar(program[5]);
  for (int i = 0; i < tables; ++i) {
    const qsizetype at = 12 + 16 * i;
    if (program.mid(at, 4) == "cmap" || program.mid(at, 4) == "post")
      program[at + 3] = char(program[at + 3] - 'a' + 'A');
  }
  return program;
}

struct Fixture {
  QByteArray pdf;
  QHash<QChar, int> glyphs;
};

// pages pages drawing "ab" with a composite TrueType font, except that page
// 250 draws "x" and page 320 draws "y".
Fixture manyPages(int pages) {
  QFile file(kLatin);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  const QByteArray program = file.readAll();
  const KxFontPtr font(kx_font_load_file(kLatin.toUtf8().constData(), 0));
  Fixture fixture;
  QByteArray pairs;
  for (const QChar c : QStringLiteral("abxy")) {
    fixture.glyphs.insert(c, kx_font_glyph(font.get(), c.unicode()));
    pairs += "<" + hex4(fixture.glyphs[c]) + "> <" + hex4(c.unicode()) + ">\n";
  }
  const QByteArray cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << "
                          "/Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def /CMapName /Adobe-Identity-UCS def "
                          "/CMapType 2 def 1 begincodespacerange <0000> <FFFF> endcodespacerange 4 beginbfchar\n" +
                          pairs + "endbfchar endcmap CMapName currentdict /CMap defineresource pop end end";
  const auto stream = [](const QByteArray& data) {
    return "<< /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
  };
  const auto draw = [&](const QString& text) {
    QByteArray codes;
    for (const QChar c : text)
      codes += hex4(fixture.glyphs[c]);
    return stream("BT /F1 12 Tf 72 720 Td <" + codes + "> Tj ET");
  };
  const QByteArray hidden = withoutCharacterMap(program);
  QByteArray kids;
  for (int i = 0; i < pages; ++i)
    kids += QByteArray::number(11 + i) + " 0 R ";
  QList<QByteArray> objects{
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>",
      "<< /Type /Font /Subtype /Type0 /BaseFont /KXABCD+LiberationSans /Encoding /Identity-H "
      "/DescendantFonts [4 0 R] /ToUnicode 5 0 R >>",
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /KXABCD+LiberationSans /CIDSystemInfo << /Registry (Adobe) "
      "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 6 0 R /CIDToGIDMap /Identity /DW 556 >>",
      stream(cmap),
      "<< /Type /FontDescriptor /FontName /KXABCD+LiberationSans /Flags 32 /FontBBox [-203 -303 1050 910] "
      "/ItalicAngle 0 /Ascent 905 /Descent -212 /CapHeight 716 /StemV 80 /FontFile2 7 0 R >>",
      "<< /Length " + QByteArray::number(hidden.size()) + " /Length1 " + QByteArray::number(hidden.size()) +
          " >>\nstream\n" + hidden + "\nendstream",
      draw(QStringLiteral("ab")),
      draw(QStringLiteral("x")),
      draw(QStringLiteral("y")),
  };
  for (int i = 0; i < pages; ++i) {
    const int content = i == 250 ? 9 : i == 320 ? 10 : 8;
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + QByteArray::number(content) +
                   " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
  }
  fixture.pdf = pdfFromObjects(objects);
  return fixture;
}

// The page's font whose name holds the text, as a new handle.
KxFontPtr pageFont(PdfDocument& doc, int page, const QString& name) {
  const TextPageRef textPage = doc.textPages().textPage(page);
  for (int i = 0; textPage && i < kx_textpage_font_count(textPage.get()); ++i)
    if (takeEngineText(kx_textpage_font_name(textPage.get(), i)).contains(name))
      return KxFontPtr(kx_textpage_font(textPage.get(), i));
  return {};
}

}  // namespace

class GlyphFontTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  QString path;
  Fixture fixture;

private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    fixture = manyPages(400);
    path = writeFile(QDir(dir.path()), QStringLiteral("many.pdf"), fixture.pdf);
    QVERIFY(!path.isEmpty());
  }

  void aFontWithoutAMapLearnsFromLaterPages_data() {
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("learnt");
    QTest::addColumn<QString>("fromFallback");
    QTest::newRow("characters of the page") << QStringLiteral("ba ab") << QStringLiteral("ab") << QString();
    QTest::newRow("character 250 pages on") << QStringLiteral("ax") << QStringLiteral("ax") << QString();
    QTest::newRow("character 320 pages on") << QStringLiteral("ay") << QStringLiteral("a") << QStringLiteral("y");
  }
  void aFontWithoutAMapLearnsFromLaterPages() {
    QFETCH(QString, newText);
    QFETCH(QString, learnt);
    QFETCH(QString, fromFallback);
    PdfDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    const KxFontPtr lineFont = pageFont(doc, 0, QStringLiteral("LiberationSans"));
    QVERIFY(lineFont);
    QCOMPARE(kx_font_glyph(lineFont.get(), 'a'), 0);
    PdfDocument::GlyphFont glyphFont = doc.fonts().editGlyphFont(0, lineFont.get(), newText, false, false);
    QVERIFY(glyphFont.usesMap);
    QVERIFY(glyphFont.fallback && glyphFont.fallback != lineFont.get());
    for (const QChar c : learnt) {
      KxFont* font = nullptr;
      QCOMPARE(glyphFont.glyph(c.unicode(), &font), fixture.glyphs[c]);
      QCOMPARE(font, lineFont.get());
    }
    QCOMPARE(glyphFont.substitutedChars(newText), fromFallback);
    // A space the map lacks is skipped and advanced.
    KxFont* font = nullptr;
    QCOMPARE(glyphFont.glyph(' ', &font), -1);
    // Only the pages needed: none past the edited one when it shows all.
    if (fromFallback.isEmpty() && !learnt.contains(QLatin1Char('x')))
      QCOMPARE(doc.textPages().extractions(), 1);
    glyphFont.release();
  }

  // Subset fonts of real files: new text made of the characters a page shows
  // with such a font is drawn with the very glyphs the page draws them with,
  // whether the font's own map is trusted or the page's pairs are learnt.
  void corpusSubsetFontsDrawWhatThePageShows_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("fontName");
    QTest::newRow("Calibri Light") << "pdfminer/font-size-test.pdf" << "Calibri-Light";
    QTest::newRow("Verdana, Mac Roman") << "pdf-lib/with_comments.pdf" << "Verdana";
    // Two subsets of one name on the page.
    QTest::newRow("Arial Bold twice") << "pdfminer/contrib/issue-1082-annotations.pdf" << "Arial-BoldMT";
  }
  void corpusSubsetFontsDrawWhatThePageShows() {
    QFETCH(QString, file);
    QFETCH(QString, fontName);
    PdfDocument doc;
    QCOMPARE(doc.open(corpusFile(file), {}), PdfDocument::Opened);
    const TextPageRef textPage = doc.textPages().textPage(0);
    QVERIFY(textPage);
    int index = -1;
    for (int i = 0; i < kx_textpage_font_count(textPage.get()); ++i)
      if (takeEngineText(kx_textpage_font_name(textPage.get(), i)) == fontName)
        index = i;
    QVERIFY(index >= 0);
    const KxFontPtr lineFont(kx_textpage_font(textPage.get(), index));
    QVERIFY(lineFont);
    // The page's glyph of each character it shows with the font once.
    QHash<uint, int> shown;
    QSet<uint> ambiguous;
    for (int b = 0; b < kx_textpage_block_count(textPage.get()); ++b)
      for (int l = 0; l < kx_textpage_line_count(textPage.get(), b); ++l)
        for (int c = 0; c < kx_textpage_char_count(textPage.get(), b, l); ++c) {
          KxChar ch;
          if (kx_textpage_char(textPage.get(), b, l, c, &ch) != KX_OK || ch.font != index || ch.synthetic ||
              ch.glyph == 0 || ch.codepoint <= 0x20)
            continue;
          if (shown.contains(ch.codepoint) && shown[ch.codepoint] != int(ch.glyph))
            ambiguous.insert(ch.codepoint);
          shown.insert(ch.codepoint, int(ch.glyph));
        }
    for (const uint c : ambiguous)
      shown.remove(c);
    QVERIFY(shown.size() >= 3);
    QString newText;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
      const char32_t unit = char32_t(it.key());
      newText += QString::fromUcs4(&unit, 1);
    }
    PdfDocument::GlyphFont glyphFont = doc.fonts().editGlyphFont(0, lineFont.get(), newText, false, false);
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
      KxFont* font = nullptr;
      QCOMPARE(glyphFont.glyph(it.key(), &font), it.value());
      QCOMPARE(font, lineFont.get());
    }
    QCOMPARE(glyphFont.substitutedChars(newText), QString());
    glyphFont.release();
  }

  // Text the program wrote draws with programs whose maps agree with the
  // page: trusted, and nothing past the edited page is read.
  void aWholeProgramIsTrusted() {
    PdfDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    QVERIFY(doc.insertText(0, QPointF(72, 300), QStringLiteral("Hello"), 12, Qt::black, QStringLiteral("pretendard")));
    const KxFontPtr lineFont = pageFont(doc, 0, QStringLiteral("Pretendard"));
    QVERIFY(lineFont);
    const int before = doc.textPages().extractions();
    PdfDocument::GlyphFont glyphFont =
        doc.fonts().editGlyphFont(0, lineFont.get(), QStringLiteral("Hole"), false, false);
    QVERIFY(!glyphFont.usesMap);
    QCOMPARE(glyphFont.primary, lineFont.get());
    QCOMPARE(doc.textPages().extractions(), before);
    QCOMPARE(glyphFont.substitutedChars(QStringLiteral("Hole")), QString());
    glyphFont.release();
  }

  void theEditFontKeyReplacesTheLineFont() {
    PdfDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    const KxFontPtr lineFont = pageFont(doc, 0, QStringLiteral("LiberationSans"));
    doc.setEditFont(QStringLiteral("times"));
    PdfDocument::GlyphFont glyphFont = doc.fonts().editGlyphFont(0, lineFont.get(), QStringLiteral("ab"), false, false);
    QCOMPARE(glyphFont.primary, doc.fonts().fontFor(QStringLiteral("times"), QStringLiteral("ab"), false));
    QCOMPARE(glyphFont.fallback, glyphFont.primary);
    QVERIFY(!glyphFont.usesMap);
  }

  // Learnt glyphs are drawn by their ids; the pdftotext of the result reads
  // the new text.
  void editedTextIsWrittenWithLearntGlyphs() {
    PdfDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    const KxFontPtr lineFont = pageFont(doc, 0, QStringLiteral("LiberationSans"));
    PdfDocument::GlyphFont glyphFont =
        doc.fonts().editGlyphFont(0, lineFont.get(), QStringLiteral("bax"), false, false);
    {
      EditScope scope(&doc, "edit");
      QVERIFY(doc.fonts().writeText(0, QPointF(72, 400), QStringLiteral("bax"), 12, Qt::black, nullptr, 1, 0, 0,
                                    nullptr, 0, false, &glyphFont));
    }
    glyphFont.release();
    const QString out = QDir(dir.path()).filePath(QStringLiteral("edited.pdf"));
    QCOMPARE(kx_doc_save(doc.handle(), out.toUtf8().constData(), ""), KX_OK);
    QVERIFY(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                  QStringLiteral("1"), out, QStringLiteral("-")})
                .contains("bax"));
  }
};

QTEST_GUILESS_MAIN(GlyphFontTest)
#include "glyph_font_test.moc"
