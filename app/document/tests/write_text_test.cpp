// New text written into page content on the real engine: the content
// operators, the form and fonts one write leaves, and the saved file read
// back by pdffonts and pdftotext.

#include <QTemporaryDir>
#include <QtTest>

#include "base/content_operators.h"
#include "document/edit_scope.h"
#include "document/pdf_document.h"
#include "pdf_fixture.h"
#include "word_boxes.h"

namespace {

// The form the page's resources name, as written.
KxObjPtr pageForm(PdfDocument& doc, const QByteArray& name) {
  const KxObjPtr page(kx_doc_page_obj(doc.handle(), 0));
  // One path leads from the page through its resources to the form. The joined name lives until
  // the end of the statement, so the pointer taken from it holds for the call.
  return KxObjPtr(kx_dict_getp(page.get(), ("Resources/XObject/" + name).constData()));
}

// A null dictionary gives an empty list, so a failed lookup shows up as a list that differs and
// not as a crash. Keys keep the dictionary's own order, which the tests compare as well.
QStringList dictKeys(KxObj* dict) {
  QStringList keys;
  for (int i = 0; dict && i < kx_dict_len(dict); ++i)
    keys.append(takeEngineText(kx_obj_to_name(KxObjPtr(kx_dict_key(dict, i)).get())));
  return keys;
}

}  // namespace

// The tests open one file, written once before the first of them. Edits stay in the open document
// and saves go to other names, so each test starts from the same page of 612 x 792 pt.
class WriteTextTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  QString pdfPath;

  void open(PdfDocument& doc) { QCOMPARE(doc.open(pdfPath, {}), PdfDocument::Opened); }

  // Writes at (72, 100) on page 0 in 10 pt black, as one edit. The scope has to learn of a failure
  // and of the page touched before it ends on return, so the result is kept in ok first.
  bool write(PdfDocument& doc, const QString& text, const QString& key, float opacity = 1, float strokeWidth = 0,
             bool italic = false, const PdfDocument::TextExtras* extras = nullptr) {
    EditScope scope(&doc, "write");
    const bool ok =
        doc.fonts().writeText(0, QPointF(72, 100), text, 10, Qt::black, doc.fonts().fontFor(key, text, false), opacity,
                              0, 0, nullptr, strokeWidth, italic, nullptr, extras);
    scope.failed = !ok;
    scope.touch(0);
    return ok;
  }

private slots:
  void initTestCase() {
    // A failure in initTestCase makes Qt Test skip the test functions, so none of them runs
    // without a file.
    QVERIFY(dir.isValid());
    pdfPath = writeFile(QDir(dir.path()), QStringLiteral("one.pdf"), pdfWithPages({"0 0 612 792"}));
  }

  void pdfNumberWritesShortNumbers_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    // Numbers are rounded to four decimals and lose trailing zeros: 0.12349 becomes 0.1235 and
    // 0.00004 becomes 0, without a sign for the negative one. PDF syntax has no nan, infinity or
    // exponent, so the first two are written as 0 and 1234567 comes out in full.
    QTest::newRow("tiny") << 0.00004 << QByteArray("0");
    QTest::newRow("tiny negative") << -0.00004 << QByteArray("0");
    QTest::newRow("nan") << qQNaN() << QByteArray("0");
    QTest::newRow("infinity") << qInf() << QByteArray("0");
    QTest::newRow("half") << 1.5 << QByteArray("1.5");
    QTest::newRow("whole negative") << -3.0 << QByteArray("-3");
    QTest::newRow("rounded") << 0.12349 << QByteArray("0.1235");
    // 0.00006 is more than half of the last decimal, so it rounds to a whole step and keeps its
    // sign.
    QTest::newRow("rounds to minus zero") << -0.00006 << QByteArray("-0.0001");
    QTest::newRow("large") << 1234567.0 << QByteArray("1234567");
  }
  void pdfNumberWritesShortNumbers() {
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    QCOMPARE(pdfNumber(value), text);
    QCOMPARE(rectOp(1, 2, 3.5, 4, "W n"), QByteArray("1 2 3.5 4 re W n\n"));
  }

  void engineColoursBecomeQtColours() {
    // The first argument is the number of components: 1 is grey, 3 is RGB and 4 is CMYK, where
    // full magenta and yellow make red. Values beyond that number are ignored, and another count,
    // such as 2, gives a transparent colour.
    QCOMPARE(colorFromComponents(1, 0.5f, 0, 0, 0), QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    QCOMPARE(colorFromComponents(3, 0, 0, 1, 0), QColor(Qt::blue));
    // QColor's comparison also looks at the colour model, so the result is brought to RGB before
    // it is held against red.
    QCOMPARE(colorFromComponents(4, 0, 1, 1, 0).toRgb(), QColor(Qt::red));
    QCOMPARE(colorFromComponents(2, 1, 1, 0, 0).alpha(), 0);
    QCOMPARE(colorOp(QColor(Qt::red), "rg"), QByteArray("1 0 0 rg\n"));
  }

  // The saved file: one composite TrueType font with a ToUnicode map, the
  // text where it was put, one undo step.
  void insertTextIsReadBackByOtherTools() {
    PdfDocument doc;
    open(doc);
    QVERIFY(doc.insertText(0, QPointF(72, 100), QStringLiteral("Hello 한글"), 12, Qt::black, QString()));
    QCOMPARE(doc.undoLabel(), QStringLiteral("텍스트 추가"));
    QCOMPARE(doc.undoPosition(), 1);
    const QString out = QDir(dir.path()).filePath(QStringLiteral("inserted.pdf"));
    QCOMPARE(kx_doc_save(doc.handle(), out.toUtf8().constData(), "garbage=yes"), KX_OK);

    const QList<QByteArray> fonts = runTool(QStringLiteral("pdffonts"), {out}).split('\n');
    // pdffonts pads its columns with spaces; simplified() squeezes them so that type, encoding and
    // the three yes columns can be matched as one string. A single row means that the Latin and
    // the Hangul letters share one font.
    QList<QByteArray> written;
    for (const QByteArray& row : fonts)
      if (row.contains("Pretendard"))
        written.append(row.simplified());
    QCOMPARE(written.size(), 1);
    // Embedded as far as drawn (a subset), with a ToUnicode map.
    QVERIFY2(written[0].contains("CID TrueType Identity-H yes yes yes"), written[0]);

    QVERIFY(runTool(QStringLiteral("pdftotext"), {out, QStringLiteral("-")}).contains("Hello 한글"));
    const QList<WordBox> words = pdftotextWords(out);
    const auto hello = std::find_if(words.cbegin(), words.cend(),
                                    [](const WordBox& w) { return w.text == QLatin1String("Hello"); });
    // The iterator is read below, so a missing word has to end the test here; the message lists
    // the words that were found.
    QVERIFY2(hello != words.cend(), qPrintable(wordTexts(words).join(' ')));
    QVERIFY(qAbs(hello->xMin - 72) < 1);
    // The baseline at 100: the word's box ends a little below it.
    QVERIFY(hello->yMax > 100 && hello->yMax < 104);
  }

  void failedWritesLeaveNoStep() {
    PdfDocument doc;
    open(doc);
    // Empty text is refused without a message: the call returns false and the last error stays
    // empty.
    QVERIFY(!doc.insertText(0, QPointF(72, 100), QString(), 12, Qt::black, QString()));
    QCOMPARE(doc.lastError(), QString());
    // Words refused for a page the document lacks are not lost in silence.
    QVERIFY(!doc.insertText(5, QPointF(72, 100), QStringLiteral("x"), 12, Qt::black, QString()));
    // The message counts pages from 1, so index 5 is reported as page 6.
    QCOMPARE(doc.lastError(), QStringLiteral("6쪽은 이 문서에 없습니다."));
    QVERIFY(!doc.canUndo());
  }

  // Every write adds a form of its own, named by the first free number, and
  // names its fonts in order of first use.
  void writesAddNumberedFormsAndFonts() {
    PdfDocument doc;
    open(doc);
    QVERIFY(write(doc, QStringLiteral("Hello"), QStringLiteral("helvetica")));
    // Half opacity and a Hangul letter in one write: the form needs a graphics state, and a second
    // font for the character the first one lacks.
    QVERIFY(write(doc, QStringLiteral("Hi 한"), QStringLiteral("helvetica"), 0.5));
    QVERIFY(write(doc, QStringLiteral("한글"), QStringLiteral("pretendard")));
    const KxObjPtr page(kx_doc_page_obj(doc.handle(), 0));
    const KxObjPtr xobjects(kx_dict_getp(page.get(), "Resources/XObject"));
    QCOMPARE(dictKeys(xobjects.get()),
             (QStringList{QStringLiteral("KestrelText1"), QStringLiteral("KestrelText2"), QStringLiteral("KestrelText3")}));

    const KxObjPtr first(pageForm(doc, "KestrelText1"));
    // At full opacity the form's resources hold fonts and nothing else, and its content sets no
    // graphics state.
    QCOMPARE(dictKeys(KxObjPtr(kx_dict_getp(first.get(), "Resources")).get()), QStringList{QStringLiteral("Font")});
    QVERIFY(!streamData(first.get()).contains("gs"));
    const KxObjPtr mixed(pageForm(doc, "KestrelText2"));
    const KxObjPtr fonts(kx_dict_getp(mixed.get(), "Resources/Font"));
    // The Latin letters come first in the text, so their font is F1 and the fallback for the
    // Hangul is F2.
    QCOMPARE(dictKeys(fonts.get()), (QStringList{QStringLiteral("F1"), QStringLiteral("F2")}));
    QVERIFY(!takeEngineText(kx_dict_get_name(KxObjPtr(kx_dict_get(fonts.get(), "F1")).get(), "BaseFont"))
                 .contains(QLatin1String("Pretendard")));
    QVERIFY(takeEngineText(kx_dict_get_name(KxObjPtr(kx_dict_get(fonts.get(), "F2")).get(), "BaseFont"))
                .contains(QLatin1String("Pretendard")));
    // In a graphics state ca is the opacity of fills and CA that of strokes. Both are set, so
    // stroked text fades as much as filled text.
    const KxObjPtr state(kx_dict_getp(mixed.get(), "Resources/ExtGState/GS1"));
    QCOMPARE(kx_dict_get_real(state.get(), "ca", 0), 0.5);
    QCOMPARE(kx_dict_get_real(state.get(), "CA", 0), 0.5);
    QVERIFY(streamData(mixed.get()).contains("/GS1 gs\n"));
    // The same Pretendard program in the third write: one font record, its
    // glyph sets merged.
    QCOMPARE(doc.fonts().embeddedFonts().size(), 2);
    QCOMPARE(doc.fonts().embeddedTrueTypeFonts().size(), 2);
  }

  // A font the engine cannot embed (a Type 1 program) hands its glyphs to the
  // fallback; characters the preferred fallback lacks come from the Korean
  // system font.
  void fontsTheWriteCannotUseAreReplaced_data() {
    QTest::addColumn<QString>("fontFile");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("baseFonts");  // a part of each F1, F2, ...
    // One base font is expected although the text has Latin letters: A and B also move to the
    // fallback when the primary program cannot be embedded.
    QTest::newRow("type 1 primary") << "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1"
                                    << QStringLiteral("AB 한") << QStringList{QStringLiteral("Pretendard")};
    // Each character comes from a different font: A from the primary, the Hangul from the
    // preferred fallback and the hanja from the system font.
    QTest::newRow("hanja beyond the preferred fallback")
        << "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf" << QStringLiteral("A한漢")
        << QStringList{QStringLiteral("Liberation"), QStringLiteral("Pretendard"), QStringLiteral("CJK")};
  }
  void fontsTheWriteCannotUseAreReplaced() {
    QFETCH(QString, fontFile);
    QFETCH(QString, text);
    QFETCH(QStringList, baseFonts);
    PdfDocument doc;
    open(doc);
    const KxFontPtr font(kx_font_load_file(fontFile.toUtf8().constData(), 0));
    // The font files are read from fixed system paths, so a machine without them stops here.
    QVERIFY(font);
    {
      EditScope scope(&doc, "write");
      QVERIFY(doc.fonts().writeText(0, QPointF(72, 100), text, 10, Qt::black, font.get(), 1, 0, 0, nullptr, 0, false));
    }
    const KxObjPtr fonts(kx_dict_getp(pageForm(doc, "KestrelText1").get(), "Resources/Font"));
    QCOMPARE(dictKeys(fonts.get()).size(), baseFonts.size());
    // Noto's CJK program is CFF: embedded whole, never cut down.
    QCOMPARE(doc.fonts().embeddedTrueTypeFonts().size(), baseFonts.size() - baseFonts.count(QStringLiteral("CJK")));
    for (qsizetype i = 0; i < baseFonts.size(); ++i) {
      // Resource names count from 1 in order of first use, so baseFonts[0] is held against F1. A
      // part of the name is enough, as BaseFont may say more than the family.
      const QString name = takeEngineText(
          kx_dict_get_name(KxObjPtr(kx_dict_get(fonts.get(), "F" + QByteArray::number(i + 1))).get(), "BaseFont"));
      QVERIFY2(name.contains(baseFonts[i]), qPrintable(name));
    }
    const QString out = QDir(dir.path()).filePath(QStringLiteral("replaced.pdf"));
    QCOMPARE(kx_doc_save(doc.handle(), out.toUtf8().constData(), ""), KX_OK);
    // The text has to come back whole, which also shows that characters drawn with different fonts
    // still map to the right Unicode values.
    QVERIFY(QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {out, QStringLiteral("-")})).contains(text));
  }

  // What the text object says for each style.
  void stylesChangeTheTextObject_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("strokeWidth");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<float>("outline");
    QTest::addColumn<QStringList>("lines");
    // The first four numbers scale by the font size, and the -10 turns the glyphs upright in a
    // form whose y runs downwards. The second line sits 13 lower, 1.3 times the size.
    QTest::newRow("two lines") << QStringLiteral("A\nB") << 0.f << false << 0.f
                               << QStringList{QStringLiteral("10 0 0 -10 0 0 Tm"), QStringLiteral("10 0 0 -10 0 13 Tm")};
    // Bold is faked by filling and stroking the glyphs (mode 2) in the text's own colour, with the
    // stroke width passed in and round joins.
    QTest::newRow("faked bold") << QStringLiteral("A") << 0.5f << false << 0.f
                                << QStringList{QStringLiteral("0 0 0 RG"), QStringLiteral("0.5 w 1 j"),
                                               QStringLiteral("2 Tr")};
    // The slant is 0.21 of the size, 2.1 at 10 pt, which leans the glyphs to the right by about 12
    // degrees.
    QTest::newRow("faked italic") << QStringLiteral("A") << 0.f << true << 0.f
                                  << QStringList{QStringLiteral("10 0 2.1 -10 0 0 Tm")};
    // A stroke straddles the glyph's edge, so an outline of 1 pt is written as width 2 to show 1
    // pt outside. Mode 1 strokes without filling.
    QTest::newRow("outline") << QStringLiteral("A") << 0.f << false << 1.f
                             << QStringList{QStringLiteral("1 0 0 RG"), QStringLiteral("2 w 1 j"),
                                            QStringLiteral("1 Tr")};
  }
  void stylesChangeTheTextObject() {
    QFETCH(QString, text);
    QFETCH(float, strokeWidth);
    QFETCH(bool, italic);
    QFETCH(float, outline);
    QFETCH(QStringList, lines);
    PdfDocument doc;
    open(doc);
    PdfDocument::TextExtras extras;
    extras.outlineWidth = outline;
    // The colour is set in every row; with an outline width of 0 it must have no effect.
    extras.outlineColor = Qt::red;
    QVERIFY(write(doc, text, QStringLiteral("helvetica"), 1, strokeWidth, italic, &extras));
    // Splitting into lines makes the check below match whole lines, so "1 Tr" cannot be found
    // inside a longer one.
    const QStringList content = QString::fromLatin1(streamData(pageForm(doc, "KestrelText1").get())).split('\n');
    for (const QString& line : lines)
      QVERIFY2(content.contains(line), qPrintable(content.join('|')));
    // The outline is a text object of its own beside the one for the fill.
    QCOMPARE(content.count(QStringLiteral("BT")), outline > 0 ? 2 : 1);
  }

  // Text embeds a program only as far as it draws it, and a later write
  // grows that same program. Saving may cut it down further; glyphs drawn
  // with it again then put back every glyph written with it.
  void embeddedProgramsHoldTheGlyphsWritten() {
    PdfDocument doc;
    open(doc);
    QVERIFY(write(doc, QStringLiteral("ab"), QStringLiteral("pretendard")));
    QCOMPARE(doc.fonts().embeddedFonts().size(), 1);
    // The key is the font's object number in the document, from which a reference to the font can
    // be made.
    const int number = doc.fonts().embeddedFonts().constBegin().key();
    // A reference and not a copy: the checks at the end have to see what later writes change in
    // the record, and the flag set here has to reach them.
    PdfDocument::EmbeddedFontRecord& record = doc.fonts().embeddedFonts()[number];
    QCOMPARE(record.usedGlyphs.size(), 2);
    const KxObjPtr font(kx_obj_new_ref(doc.handle(), number, 0));
    const KxObjPtr file(kx_dict_getp(font.get(), "DescendantFonts/0/FontDescriptor/FontFile2"));
    KxBuffer whole{};
    QCOMPARE(kx_font_data(record.font, &whole), KX_OK);
    const qint64 wholeLength = qint64(whole.len);
    kx_free_buffer(&whole);
    // The program is loaded from the document anew on each call, because the embedded file changes
    // between the checks. The glyph number comes from the full font, so a cut-down program has to
    // keep the numbering; a glyph that was dropped has no outline left.
    const auto holds = [&](QChar c) {
      const KxFontPtr program(kx_doc_load_font(doc.handle(), font.get()));
      const int glyph = kx_font_glyph(record.font, c.unicode());
      KxPath* const outline = program && glyph > 0 ? kx_font_glyph_path(program.get(), glyph) : nullptr;
      const bool drawn = outline && kx_path_segment_count(outline) > 0;
      kx_path_free(outline);
      return drawn;
    };
    // Length1 is the length of the TrueType program before compression, so it can be held against
    // the full font's length.
    const qint64 written = kx_dict_get_int(file.get(), "Length1", 0);
    QVERIFY2(written > 0 && written < wholeLength / 10, qPrintable(QString::number(written)));
    QVERIFY(holds('a') && holds('b') && !holds('c'));

    QVERIFY(write(doc, QStringLiteral("c"), QStringLiteral("pretendard")));
    QCOMPARE(doc.fonts().embeddedFonts().size(), 1);
    // The second write extends the program already there, so the earlier a stays and c is added
    // under the same font entry.
    QVERIFY(holds('a') && holds('c'));

    const QList<int> justA{kx_font_glyph(record.font, 'a')};
    {
      EditScope scope(&doc, "subset");
      // Cuts the program down to the letter a, as a save may do, while the record still lists b
      // and c as used.
      QCOMPARE(kx_doc_subset_font(doc.handle(), font.get(), justA.constData(), int(justA.size()), 0), KX_OK);
    }
    QVERIFY(!holds('b'));
    // The cut was made directly on the document, so the record has to be told by hand that its
    // program no longer holds all its used glyphs.
    record.subsetApplied = true;
    const int d = kx_font_glyph(record.font, 'd');
    {
      EditScope scope(&doc, "write");
      // Only d is registered, yet b and c have to return too: with the flag set, the program is
      // rebuilt from all glyphs in the record plus the new one, and the flag is cleared.
      doc.fonts().registerEmbeddedFont(font.get(), record.font, {d});
    }
    QVERIFY(holds('a') && holds('b') && holds('c') && holds('d') && !holds('e'));
    QVERIFY(!record.subsetApplied);
    QVERIFY(record.usedGlyphs.contains(d));
  }

  void measuresMatchWhatIsWritten() {
    PdfDocument doc;
    open(doc);
    KxFont* const font = doc.fonts().fontFor(QStringLiteral("helvetica"), {}, false);
    const QList<float> widths = doc.fonts().lineWidths(font, QStringLiteral("AB\n\nA"), 10, 1);
    QCOMPARE(widths.size(), 3);
    const float a = kx_font_advance(font, kx_font_glyph(font, 'A')) * 10;
    const float b = kx_font_advance(font, kx_font_glyph(font, 'B')) * 10;
    // The last argument is the spacing between characters. Two letters have one gap, hence + 1,
    // while a single letter has none and an empty line is 0 wide but still listed.
    QCOMPARE(widths[0], a + b + 1);
    QCOMPARE(widths[1], 0.f);
    QCOMPARE(widths[2], a);
    // The top is 9.5 above the first baseline at 100. The second baseline is 13 lower, at 113, and
    // the box ends 3 below it, at 116 = 90.5 + 25.5.
    QCOMPARE(doc.fonts().textBounds(QPointF(50, 100), QStringLiteral("A\nB"), 10, QStringLiteral("helvetica")),
             QRectF(50, 90.5, 10, 25.5));
    // Hangul in a standard font is measured with its fallback's glyphs.
    QVERIFY(doc.fonts().lineWidths(font, QStringLiteral("한"), 10, 0)[0] > 5);
  }
};

QTEST_GUILESS_MAIN(WriteTextTest)
#include "write_text_test.moc"
