// Text lines retyped in place on the real engine and words the program
// inserted rewritten, read back from saves by pdftotext, pdffonts and qpdf:
// the old glyphs leave the file, the new words sit on the old baseline in the
// old font where it has them, and the notice names what came from elsewhere.

#include <QRegularExpression>
#include <QtTest>

#include "textedit/tests/textedit_document.h"
#include "document/pdf_document.h"
#include "document/tests/annot_files.h"
#include "document/tests/pdf_fixture.h"
#include "document/tests/word_boxes.h"
#include "tests/reference_pixels.h"
#include "textedit/document_text.h"

namespace {

// The words pdftotext reads on the first page.
QList<WordBox> words(const QString& path) { return pdftotextWords(path, 1); }

// The decoded content streams of the first page as qpdf writes them in QDF
// form (the forms they draw left out).
QByteArray firstPageContents(const QString& path) {
  const QByteArray qdf = runTool(QStringLiteral("qpdf"), {"--qdf", "--object-streams=disable", path, "-"});
  QByteArray contents;
  for (qsizetype at = qdf.indexOf("%% Contents for page 1\n"); at >= 0;
       at = qdf.indexOf("%% Contents for page 1\n", at + 1)) {
    const qsizetype start = qdf.indexOf("stream\n", at);
    const qsizetype end = qdf.indexOf("endstream", start);
    if (start < 0 || end < 0)
      break;
    contents += qdf.mid(start + 7, end - start - 7);
  }
  return contents;
}

// pdffonts' rows, simplified, without the two header lines and the object
// numbers (a save renumbers them).
QStringList fontRows(const QString& path) {
  QStringList rows = QString::fromUtf8(runTool(QStringLiteral("pdffonts"), {path})).split('\n', Qt::SkipEmptyParts);
  rows = rows.mid(2);
  for (QString& row : rows)
    row = row.simplified().section(QLatin1Char(' '), 0, -3);
  return rows;
}

// The object numbers of the fonts the first page's text uses, with their
// names (subset tags aside), as the engine reads them before a save.
QHash<int, QString> pageFontObjects(const TextEditsDocument& doc) {
  QHash<int, QString> objects;
  const TextPageRef textPage = doc.textPages().textPage(0);
  for (int i = 0; textPage && i < kx_textpage_font_count(textPage.get()); ++i)
    objects.insert(kx_textpage_font_obj(textPage.get(), i), takeEngineText(kx_textpage_font_name(textPage.get(), i)));
  return objects;
}

// The object number pdffonts gives the font of that name (subset tag
// aside); 0 when it lists none.
int fontObject(const QString& path, const QString& name) {
  const QStringList rows =
      QString::fromUtf8(runTool(QStringLiteral("pdffonts"), {path})).split('\n', Qt::SkipEmptyParts).mid(2);
  for (const QString& row : rows) {
    const QStringList cells = row.simplified().split(QLatin1Char(' '));
    if (cells.size() > 3 && cells[0].section(QLatin1Char('+'), -1) == name)
      return cells[cells.size() - 2].toInt();
  }
  return 0;
}

// Whether a form XObject of the file selects, in its content, a font of its
// own resources that refers to the file's object fontObject (qpdf's QDF form
// renumbers objects; its comments keep the old numbers).
bool aFormDrawsWithFont(const QString& path, int fontObject) {
  const QString qdf =
      QString::fromLatin1(runTool(QStringLiteral("qpdf"), {"--qdf", "--object-streams=disable", path, "-"}));
  const QRegularExpressionMatch renumbered =
      QRegularExpression(QStringLiteral("%% Original object ID: %1 0\\n(\\d+) 0 obj").arg(fontObject)).match(qdf);
  if (!renumbered.hasMatch())
    return false;
  const QRegularExpression resource(QStringLiteral("/([^\\s/\\[\\]<>()]+) %1 0 R").arg(renumbered.captured(1)));
  for (const QString& object : qdf.split(QStringLiteral("endobj"))) {
    const qsizetype data = object.indexOf(QStringLiteral("stream\n"));
    if (data < 0 || !object.left(data).contains(QStringLiteral("/Subtype /Form")))
      continue;
    for (const QRegularExpressionMatch& name : resource.globalMatch(object.left(data))) {
      const QRegularExpression selected(
          QStringLiteral("/%1\\s+[\\d.]+\\s+Tf").arg(QRegularExpression::escape(name.captured(1))));
      if (object.mid(data).contains(selected))
        return true;
    }
  }
  return false;
}

// A writable copy of a corpus file.
QString corpusCopy(AnnotFiles& files, const QString& relative) {
  QFile source(corpusFile(relative));
  return source.open(QIODevice::ReadOnly) ? files.fixture(source.readAll()) : QString();
}

QByteArray stream(const QByteArray& data) {
  return "<< /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

const QString kSans = QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");

QByteArray hex4(int value) { return QByteArray::number(value, 16).toUpper().rightJustified(4, '0'); }

// One A4 page in Liberation Sans embedded whole, codes being glyph ids:
// "Plain words" at baseline 122 (page space), "Mixed and red" at 152 with
// "red" in red, and "aaa" at 182 in a Type 3 font (no font program to write
// with).
QByteArray styledLinesPdf() {
  QFile file(kSans);
  const KxFontPtr font(kx_font_load_file(kSans.toUtf8().constData(), 0));
  if (!font || !file.open(QIODevice::ReadOnly))
    return {};
  const QByteArray program = file.readAll();
  QMap<int, uint> used;
  const auto show = [&](const QString& text) {
    QByteArray codes;
    for (const QChar c : text) {
      const int glyph = kx_font_glyph(font.get(), c.unicode());
      used.insert(glyph, c.unicode());
      codes += hex4(glyph);
    }
    return "<" + codes + "> Tj ";
  };
  const QByteArray ops = "BT /F1 12 Tf 72 720 Td " + show(QStringLiteral("Plain words")) + "ET BT /F1 12 Tf 72 690 Td " +
                         show(QStringLiteral("Mixed and ")) + "1 0 0 rg " + show(QStringLiteral("red")) +
                         "ET BT 0 g /F2 12 Tf 72 660 Td (aaa) Tj ET";
  QByteArray pairs;
  QByteArray widths;
  for (auto it = used.cbegin(); it != used.cend(); ++it) {
    pairs += "<" + hex4(it.key()) + "> <" + hex4(int(it.value())) + ">\n";
    widths += QByteArray::number(it.key()) + " [" +
              QByteArray::number(qRound(kx_font_advance(font.get(), it.key()) * 1000)) + "] ";
  }
  const QByteArray cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << "
                          "/Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def /CMapName /Adobe-Identity-UCS def "
                          "/CMapType 2 def 1 begincodespacerange <0000> <FFFF> endcodespacerange " +
                          QByteArray::number(used.size()) + " beginbfchar\n" + pairs +
                          "endbfchar endcmap CMapName currentdict /CMap defineresource pop end end";
  return pdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R "
       "/F2 10 0 R >> >> >>",
       stream(ops),
       "<< /Type /Font /Subtype /Type0 /BaseFont /LiberationSans /Encoding /Identity-H /DescendantFonts [6 0 R] "
       "/ToUnicode 7 0 R >>",
       "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /LiberationSans /CIDSystemInfo << /Registry (Adobe) "
       "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 8 0 R /CIDToGIDMap /Identity /W [" +
           widths + "] >>",
       stream(cmap),
       "<< /Type /FontDescriptor /FontName /LiberationSans /Flags 32 /FontBBox [-203 -303 1050 910] "
       "/ItalicAngle 0 /Ascent 905 /Descent -212 /CapHeight 716 /StemV 80 /FontFile2 9 0 R >>",
       "<< /Length " + QByteArray::number(program.size()) + " /Length1 " + QByteArray::number(program.size()) +
           " >>\nstream\n" + program + "\nendstream",
       "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 600 600] /FontMatrix [0.001 0 0 0.001 0 0] "
       "/CharProcs << /a 11 0 R >> /Encoding << /Type /Encoding /Differences [97 /a] >> /FirstChar 97 "
       "/LastChar 97 /Widths [600] /Resources << >> >>",
       stream("600 0 0 0 500 500 d1 0 0 500 500 re f")});
}

// Helvetica on one A4 page: "Fix me" 12 pt at (72, 100) page space, "BIG"
// 20 pt right after it, and "outside" 12 pt at x 300.
QByteArray insertedWordsPdf() {
  const QByteArray ops = "BT /F1 12 Tf 72 742 Td (Fix me) Tj ET BT /F1 20 Tf 140 742 Td (BIG) Tj ET "
                         "BT /F1 12 Tf 300 742 Td (outside) Tj ET";
  return pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << "
                         "/Font << /F1 5 0 R >> >> >>",
                         stream(ops), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
}

// Helvetica 12 on one A4 page: "Turned words" from (100, 342) page space,
// turned 30 degrees counter-clockwise as seen.
QByteArray turnedLinePdf() {
  return pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << "
                         "/Font << /F1 5 0 R >> >> >>",
                         stream("BT /F1 12 Tf 0.8660254 0.5 -0.5 0.8660254 100 500 Tm (Turned words) Tj ET"),
                         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
}

// Three A4 pages of one Helvetica line each: "Line of page N" at (72, 100)
// page space.
QByteArray threePagesPdf() {
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>",
                            "<< /Type /Pages /Kids [4 0 R 6 0 R 8 0 R] /Count 3 >>",
                            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  for (int page = 1; page <= 3; ++page) {
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " +
                   QByteArray::number(objects.size() + 2) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
    objects.append(stream("BT /F1 12 Tf 72 742 Td (Line of page " + QByteArray::number(page) + ") Tj ET"));
  }
  return pdfFromObjects(objects);
}

const QString kMixed = QStringLiteral("굵기·크기·색이 다른 글자가 섞여 있던 줄이라 한 가지 모양으로 바뀌었습니다.");
const QString kNoFont = QStringLiteral("원본 글꼴에 없는 글자가 있어 비슷한 글꼴로 대체했습니다.");

QString substitutedNotice(const QString& chars) {
  return QStringLiteral("원본 글꼴에 없는 글자(%1)는 비슷한 글꼴로 넣었습니다.").arg(chars);
}

}  // namespace

class PdfDocumentTextEditTest : public QObject {
  Q_OBJECT

  AnnotFiles m_files;

private slots:
  void init() { QVERIFY(m_files.reset()); }

  // Lines of real files retyped and saved: characters the embedded subset
  // has stay in it with no notice; one it lacks is named and comes from an
  // embedded fallback with a ToUnicode map. The words in the line's font
  // take the old words' vertical extent (same baseline, same size), and the
  // old glyphs are gone from the text and from the page's content.
  void corpusLinesKeepTheirFont_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("fontName");
    QTest::addColumn<QByteArray>("oldGlyphs");  // the line's show strings in the page content
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("missing");
    const QString calibri = QStringLiteral("pdfminer/font-size-test.pdf");
    const QString batang = QStringLiteral("pdfjs/bug1627427_reduced.pdf");
    QTest::newRow("Calibri Light, its letters")
        << calibri << QPointF(100, 90) << "Calibri-Light" << QByteArray("(%) 17 (&)") << "Sets 2016" << QString();
    QTest::newRow("Calibri Light, one it lacks")
        << calibri << QPointF(100, 90) << "Calibri-Light" << QByteArray("(%) 17 (&)") << "Sets Q 2016" << "Q";
    QTest::newRow("BatangChe, its syllables")
        << batang << QPointF(40, 25) << "BatangChe" << QByteArray("<40be>") << "고추 가게 아이" << QString();
    QTest::newRow("BatangChe, syllables it lacks")
        << batang << QPointF(40, 25) << "BatangChe" << QByteArray("<40be>") << "고추 한글 아이" << "한글";
  }
  void corpusLinesKeepTheirFont() {
    QFETCH(QString, file);
    QFETCH(QPointF, point);
    QFETCH(QString, fontName);
    QFETCH(QByteArray, oldGlyphs);
    QFETCH(QString, newText);
    QFETCH(QString, missing);
    const QString path = corpusCopy(m_files, file);
    QVERIFY(!path.isEmpty());
    const QStringList fontsBefore = fontRows(path);
    QVERIFY(firstPageContents(path).contains(oldGlyphs));

    TextEditsDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    const PageTextLine line = doc.textPages().lineAt(0, point);
    QVERIFY(line.found);
    QCOMPARE(line.fontName, fontName);
    QList<WordBox> oldWords;
    for (const WordBox& w : words(path))
      if (line.box.contains(w.box.center()))
        oldWords.append(w);
    QVERIFY(oldWords.size() >= 2);

    const QByteArray digest = fontDigest(KxFontPtr(doc.textEdits()->lineFontAt(0, point)).get());
    QVERIFY(!digest.isEmpty());
    const QHash<int, QString> objectsBefore = pageFontObjects(doc);
    const int lineFontObject = objectsBefore.key(fontName);
    QVERIFY(lineFontObject > 0);
    QString notice = QStringLiteral("stale");
    QVERIFY2(doc.textEdits()->editTextLine(0, line, newText, &notice, 0, QColor()), qPrintable(doc.lastError()));
    QCOMPARE(notice, missing.isEmpty() ? QString() : substitutedNotice(missing));
    QCOMPARE(doc.undoLabel(), QStringLiteral("텍스트 편집"));
    QCOMPARE(doc.undoPosition(), 1);
    // Drawn with the very program of the old line (saving may cut it down).
    const QPointF lineStart(line.originX + 1, line.box.center().y());
    QCOMPARE(fontDigest(KxFontPtr(doc.textEdits()->lineFontAt(0, lineStart)).get()), digest);
    // The very font object of the old line, and a new one only for the
    // fallback.
    const QHash<int, QString> objectsAfter = pageFontObjects(doc);
    QCOMPARE(objectsAfter.value(lineFontObject), fontName);
    QStringList newObjects;
    for (auto object = objectsAfter.cbegin(); object != objectsAfter.cend(); ++object)
      if (!objectsBefore.contains(object.key()))
        newObjects.append(object.value());
    QVERIFY2(newObjects.size() == (missing.isEmpty() ? 0 : 1) && !newObjects.contains(fontName),
             qPrintable(newObjects.join(' ')));
    QVERIFY2(doc.save(), qPrintable(doc.lastError()));

    const QList<WordBox> after = words(path);
    const QStringList afterTexts = wordTexts(after);
    for (const WordBox& old : oldWords)
      QVERIFY2(!afterTexts.contains(old.text), qPrintable(old.text));
    QVERIFY(!firstPageContents(path).contains(oldGlyphs));
    const QStringList newWords = newText.split(QLatin1Char(' '));
    for (const QString& expected : newWords) {
      const auto found =
          std::find_if(after.cbegin(), after.cend(), [&](const WordBox& w) { return w.text == expected; });
      QVERIFY2(found != after.cend(), qPrintable(afterTexts.join(' ')));
      // Words with a character from the fallback have its extent.
      if (std::any_of(missing.cbegin(), missing.cend(), [&](QChar c) { return expected.contains(c); }))
        continue;
      QVERIFY2(qAbs(found->box.top() - oldWords[0].box.top()) <= 0.5, qPrintable(expected));
      QVERIFY2(qAbs(found->box.bottom() - oldWords[0].box.bottom()) <= 0.5, qPrintable(expected));
    }
    // The first new word starts where the line did.
    QVERIFY(qAbs(after[afterTexts.indexOf(newWords[0])].box.left() - oldWords[0].box.left()) <= 0.5);

    // Saved (objects renumbered): the new words are drawn with the font
    // object of the line's name, no font of that name is added, and one is
    // added only for a character it lacks: the fallback, embedded with a
    // ToUnicode map.
    QVERIFY(aFormDrawsWithFont(path, fontObject(path, fontName)));
    const QStringList fontsAfter = fontRows(path);
    QCOMPARE(fontsAfter.filter(fontName).size(), fontsBefore.filter(fontName).size());
    QStringList added;
    for (const QString& row : fontsAfter)
      if (!fontsBefore.contains(row))
        added.append(row);
    QCOMPARE(added.size(), missing.isEmpty() ? 0 : 1);
    if (!missing.isEmpty())
      QVERIFY2(added[0].contains(QRegularExpression(QStringLiteral(" yes (yes|no) yes$"))), qPrintable(added[0]));

    // The page as the view draws it is the page pdftoppm draws from the
    // file, in the retyped line too.
    const QImage ours = doc.renderPage(0, 2.0, false).convertToFormat(QImage::Format_RGB32);
    const QImage reference = readPpm(runTool(QStringLiteral("pdftoppm"), {"-r", "144", "-singlefile", path}));
    QVERIFY(!reference.isNull());
    QVERIFY(std::abs(ours.width() - reference.width()) <= 1 && std::abs(ours.height() - reference.height()) <= 1);
    const QRect lineBox = QRectF(line.box.topLeft() * 2, line.box.size() * 2).toAlignedRect().adjusted(-4, -4, 4, 4);
    const Difference inLine = compareToReference(ours.copy(lineBox), reference.copy(lineBox));
    QVERIFY2(inLine.shareOver16 <= 0.01, qPrintable(QString::number(inLine.shareOver16)));
    const Difference page = compareToReference(ours, reference);
    QVERIFY2(page.shareOver16 <= 0.01, qPrintable(QString::number(page.shareOver16)));
  }

  // The line retyped with its own words in its own font object puts every
  // word back where it was: the new glyphs are placed against the widths
  // the font declares (/Widths of a simple font, /W of a composite one).
  void retypedWordsStayInPlace_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QPointF>("point");
    QTest::newRow("Calibri Light") << QStringLiteral("pdfminer/font-size-test.pdf") << QPointF(100, 90);
    QTest::newRow("BatangChe") << QStringLiteral("pdfjs/bug1627427_reduced.pdf") << QPointF(40, 25);
  }
  void retypedWordsStayInPlace() {
    QFETCH(QString, file);
    QFETCH(QPointF, point);
    const QString path = corpusCopy(m_files, file);
    TextEditsDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    const PageTextLine line = doc.textPages().lineAt(0, point);
    QVERIFY(line.found);
    QList<WordBox> before;
    for (const WordBox& w : words(path))
      if (line.box.contains(w.box.center()))
        before.append(w);
    QVERIFY(before.size() >= 2);
    QVERIFY2(doc.textEdits()->editTextLine(0, line, line.text.simplified(), nullptr, 0, QColor()),
             qPrintable(doc.lastError()));
    QVERIFY(doc.save());
    QList<WordBox> after;
    for (const WordBox& w : words(path))
      if (line.box.contains(w.box.center()))
        after.append(w);
    QCOMPARE(wordTexts(after), wordTexts(before));
    // The old line's kerning and a character spacing too small to learn
    // move a word a little; a width misread moves the words after it by
    // much of a glyph.
    const double tolerance = 0.12 * line.fontSize;
    for (qsizetype i = 0; i < after.size(); ++i)
      QVERIFY2(qAbs(after[i].box.left() - before[i].box.left()) <= tolerance &&
                   qAbs(after[i].box.right() - before[i].box.right()) <= tolerance,
               qPrintable(QStringLiteral("%1: %2..%3, was %4..%5")
                              .arg(after[i].text)
                              .arg(after[i].box.left())
                              .arg(after[i].box.right())
                              .arg(before[i].box.left())
                              .arg(before[i].box.right())));
  }

  // An empty text removes the line and only that line; undo brings it back.
  void emptyTextRemovesTheLine() {
    TextEditsDocument doc;
    QCOMPARE(doc.open(corpusCopy(m_files, QStringLiteral("pdfminer/font-size-test.pdf")), {}), PdfDocument::Opened);
    const QList<PageTextBox> before = doc.textPages().pageLines(0);
    const PageTextLine line = doc.textPages().lineAt(0, QPointF(100, 90));
    QCOMPARE(line.text.simplified(), QStringLiteral("OSX Styles"));
    QString notice;
    QVERIFY(doc.textEdits()->editTextLine(0, line, QString(), &notice, 0, QColor()));
    QCOMPARE(notice, QString());
    QCOMPARE(doc.undoLabel(), QStringLiteral("텍스트 편집"));
    const QList<PageTextBox> after = doc.textPages().pageLines(0);
    QCOMPARE(after.size(), before.size() - 1);
    for (qsizetype i = 0; i < after.size(); ++i) {
      QCOMPARE(after[i].text, before[i + 1].text);
      QCOMPARE(after[i].box, before[i + 1].box);
    }
    doc.undo();
    QCOMPARE(doc.textPages().pageLines(0).size(), before.size());
    QCOMPARE(doc.textPages().pageLines(0).first().text, QStringLiteral("OSX Styles"));
  }

  // What the notice says: characters the line's font lacks, cut to eight
  // code points; the whole text from a fallback when the line has no font
  // program; nothing of fonts with an edit font chosen; a mixed line's
  // notice after any other.
  void noticesSayWhatChanged_data() {
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("editFont");
    QTest::addColumn<QString>("notice");
    const QPointF plain(80, 118);
    const QPointF mixed(80, 148);
    QTest::newRow("letters the font has") << plain << "Plain text" << QString() << QString();
    QTest::newRow("a syllable it lacks") << plain << "Plain 한" << QString() << substitutedNotice("한");
    // The non-BMP character counts as one.
    QTest::newRow("eight of ten listed") << plain << "Pa 가𠀀나다라마바사아자" << QString()
                                         << substitutedNotice("가𠀀나다라마바사");
    QTest::newRow("edit font chosen") << plain << "Plain 한" << "nanum" << QString();
    QTest::newRow("mixed line") << mixed << "Red and mixed" << QString() << kMixed;
    QTest::newRow("mixed line, a syllable it lacks")
        << mixed << "Mixed 한" << QString() << substitutedNotice("한") + ' ' + kMixed;
    QTest::newRow("mixed line, edit font chosen") << mixed << "Mixed 한" << "nanum" << kMixed;
    QTest::newRow("Type 3 line") << QPointF(80, 178) << "abc" << QString() << kNoFont;
  }
  void noticesSayWhatChanged() {
    QFETCH(QPointF, point);
    QFETCH(QString, newText);
    QFETCH(QString, editFont);
    QFETCH(QString, notice);
    TextEditsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(styledLinesPdf()), {}), PdfDocument::Opened);
    doc.setEditFont(editFont);
    const PageTextLine line = doc.textPages().lineAt(0, point);
    QVERIFY(line.found);
    QString told;
    QVERIFY2(doc.textEdits()->editTextLine(0, line, newText, &told, 0, QColor()), qPrintable(doc.lastError()));
    QCOMPARE(told, notice);
    const QString text = doc.pageText(0);
    QVERIFY2(!text.contains(line.text), qPrintable(text));
    QVERIFY2(text.contains(newText.left(2)), qPrintable(text));
  }

  // The new line keeps the old one's start, baseline and direction; a size
  // above 0 and a valid colour replace the line's.
  void theNewLineTakesTheOldPlace_data() {
    QTest::addColumn<bool>("turned");
    QTest::addColumn<float>("size");
    QTest::addColumn<QColor>("color");
    QTest::newRow("line's size and colour") << false << 0.0f << QColor();
    QTest::newRow("bigger and red") << false << 20.0f << QColor(Qt::red);
    QTest::newRow("turned line") << true << 0.0f << QColor();
  }
  void theNewLineTakesTheOldPlace() {
    QFETCH(bool, turned);
    QFETCH(float, size);
    QFETCH(QColor, color);
    TextEditsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(turned ? turnedLinePdf() : styledLinesPdf()), {}), PdfDocument::Opened);
    const QPointF point = turned ? QPointF(130, 325) : QPointF(80, 118);
    const PageTextLine old = doc.textPages().lineAt(0, point);
    QVERIFY(old.found);
    QVERIFY2(doc.textEdits()->editTextLine(0, old, QStringLiteral("Words"), nullptr, size, color),
             qPrintable(doc.lastError()));
    const PageTextLine now = doc.textPages().lineAt(0, point);
    QCOMPARE(now.text, QStringLiteral("Words"));
    QVERIFY2(qAbs(now.originX - old.originX) < 0.5 && qAbs(now.originY - old.originY) < 0.5,
             qPrintable(QStringLiteral("%1 %2").arg(now.originX).arg(now.originY)));
    QVERIFY(qAbs(now.dirX - old.dirX) < 0.01 && qAbs(now.dirY - old.dirY) < 0.01);
    QCOMPARE(now.fontSize, size > 0 ? size : old.fontSize);
    QCOMPARE(now.color, color.isValid() ? color : old.color);
    // Other readers get the words too, though the line's ToUnicode map
    // listed no code for "W" before (pdftotext breaks turned words apart).
    const QString path = m_files.saved(doc);
    QVERIFY(!path.isEmpty());
    if (!turned)
      QVERIFY2(wordTexts(words(path)).contains(QStringLiteral("Words")), qPrintable(wordTexts(words(path)).join(' ')));
  }

  // Only the characters of the old size whose centre lies in the box go;
  // the new words are written at the origin in the font key's font.
  void replaceTextInRegionTakesItsOwnCharacters_data() {
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("rewritten") << "Fixed" << QStringList{"Fixed", "BIG", "outside"};
    QTest::newRow("removed") << QString() << QStringList{"BIG", "outside"};
  }
  void replaceTextInRegionTakesItsOwnCharacters() {
    QFETCH(QString, newText);
    QFETCH(QStringList, words);
    TextEditsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(insertedWordsPdf()), {}), PdfDocument::Opened);
    QVERIFY2(doc.textEdits()->replaceTextInRegion(0, QRectF(60, 85, 200, 20), 12, QPointF(72, 100), newText, 12,
                                                  Qt::black, QStringLiteral("helvetica")),
             qPrintable(doc.lastError()));
    QCOMPARE(doc.undoLabel(), QStringLiteral("텍스트 고치기"));
    QCOMPARE(doc.undoPosition(), 1);
    const QString path = m_files.saved(doc);
    QVERIFY(!path.isEmpty());
    const QList<WordBox> found = ::words(path);
    QCOMPARE(wordTexts(found), words);
    if (!newText.isEmpty()) {
      QVERIFY(qAbs(found[0].box.left() - 72) < 1);
      // The baseline at 100: the word's box ends a little below it.
      QVERIFY(found[0].box.bottom() > 100 && found[0].box.bottom() < 104);
    }
  }

  // Without a character to replace nothing is written: the record the
  // caller kept no longer matches the page (an undo took the words).
  void replaceTextInRegionWithoutCharactersWritesNothing_data() {
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<float>("oldSize");
    QTest::newRow("empty area") << QRectF(60, 400, 200, 20) << 12.0f;
    QTest::newRow("other size") << QRectF(60, 85, 200, 20) << 30.0f;
  }
  void replaceTextInRegionWithoutCharactersWritesNothing() {
    QFETCH(QRectF, box);
    QFETCH(float, oldSize);
    TextEditsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(insertedWordsPdf()), {}), PdfDocument::Opened);
    const QString text = doc.pageText(0);
    const qint64 stamp = doc.pageRevision(0);
    QVERIFY(!doc.textEdits()->replaceTextInRegion(0, box, oldSize, box.topLeft(), QStringLiteral("New"), 12, Qt::black,
                                     QStringLiteral("helvetica")));
    QCOMPARE(doc.lastError(), QStringLiteral("고칠 글자를 찾지 못했습니다."));
    QVERIFY(!doc.canUndo());
    QVERIFY(!doc.modified());
    QCOMPARE(doc.pageRevision(0), stamp);
    QCOMPARE(doc.pageText(0), text);
  }

  // A write the engine refuses after the old glyphs were removed: the whole
  // step is abandoned, so the page keeps its old words and no step is left.
  // The page's XObject resources are broken behind the document's back.
  void failedWritesLeaveThePageAsItWas_data() {
    QTest::addColumn<bool>("editLine");
    QTest::newRow("a line of the page") << true;
    QTest::newRow("inserted words") << false;
  }
  void failedWritesLeaveThePageAsItWas() {
    QFETCH(bool, editLine);
    TextEditsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(editLine ? styledLinesPdf() : insertedWordsPdf()), {}), PdfDocument::Opened);
    const QString text = doc.pageText(0);
    const PageTextLine line = doc.textPages().lineAt(0, QPointF(80, 118));
    {
      QMutexLocker lock(&doc.engineMutex());
      const KxObjPtr resources(kx_doc_page_resources(doc.handle(), 0));
      QCOMPARE(kx_dict_put_int(resources.get(), "XObject", 5), KX_OK);
    }
    const int steps = historyCount(doc);
    QString notice = QStringLiteral("stale");
    const bool written =
        editLine ? doc.textEdits()->editTextLine(0, line, QStringLiteral("Plain text"), &notice, 0, QColor())
                 : doc.textEdits()->replaceTextInRegion(0, QRectF(60, 85, 200, 20), 12, QPointF(72, 100),
                                                        QStringLiteral("Fixed"), 12, Qt::black, QStringLiteral("helvetica"));
    QVERIFY(!written);
    QVERIFY2(doc.lastError().contains(QStringLiteral("expected resource category dictionary")),
             qPrintable(doc.lastError()));
    QCOMPARE(notice, editLine ? QString() : QStringLiteral("stale"));
    QCOMPARE(historyCount(doc), steps);
    QCOMPARE(doc.pageText(0), text);
  }

  // A retyped line costs the text of its own page only: the other pages'
  // text, read ahead by a worker going through them, stays.
  void otherPagesKeepTheirText() {
    TextEditsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(threePagesPdf()), {}), PdfDocument::Opened);
    QVERIFY(doc.textPages().textPage(1) && doc.textPages().textPage(2));
    const PageTextLine line = doc.textPages().lineAt(0, QPointF(80, 96));
    QCOMPARE(line.text, QStringLiteral("Line of page 1"));
    QVERIFY2(doc.textEdits()->editTextLine(0, line, QStringLiteral("Lines of page 1"), nullptr, 0, QColor()),
             qPrintable(doc.lastError()));
    const int extracted = doc.textPages().extractions();
    QVERIFY(doc.textPages().textPage(1) && doc.textPages().textPage(2));
    QCOMPARE(doc.textPages().extractions(), extracted);
    QCOMPARE(doc.textPages().lineAt(0, QPointF(80, 96)).text, QStringLiteral("Lines of page 1"));
    QCOMPARE(doc.textPages().extractions(), extracted + 1);
  }

  // A line written since the open is edited with the whole font its
  // program was cut from: a syllable it did not draw yet needs no fallback,
  // and the program grows in its own font object, drawn as pdftoppm draws
  // it from the save.
  void writtenTextKeepsItsFont() {
    const QString path = corpusCopy(m_files, QStringLiteral("pdfjs/bug1627427_reduced.pdf"));
    QVERIFY(!path.isEmpty());
    TextEditsDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    QVERIFY(doc.insertText(0, QPointF(300, 40), QStringLiteral("가나"), 10, Qt::black, QStringLiteral("nanum")));
    const PageTextLine line = doc.textPages().lineAt(0, QPointF(304, 36));
    QCOMPARE(line.text, QStringLiteral("가나"));
    const QHash<int, QString> before = pageFontObjects(doc);
    QString notice = QStringLiteral("stale");
    QVERIFY2(doc.textEdits()->editTextLine(0, line, QStringLiteral("가나다"), &notice, 0, QColor()),
             qPrintable(doc.lastError()));
    QCOMPARE(notice, QString());
    QCOMPARE(pageFontObjects(doc), before);
    QVERIFY2(doc.save(), qPrintable(doc.lastError()));
    QVERIFY(words(path).size() > 0 && wordTexts(words(path)).contains(QStringLiteral("가나다")));
    const QImage ours = doc.renderPage(0, 2.0, false).convertToFormat(QImage::Format_RGB32);
    const QImage reference = readPpm(runTool(QStringLiteral("pdftoppm"), {"-r", "144", "-singlefile", path}));
    QVERIFY(!reference.isNull());
    const QRect box = QRectF(line.box.topLeft() * 2, QSizeF(line.box.width() * 1.6, line.box.height()) * 2)
                          .toAlignedRect()
                          .adjusted(-4, -4, 4, 4);
    const QImage ourLine = ours.copy(box);
    QVERIFY2(compareToReference(ourLine, reference.copy(box)).shareOver16 <= 0.01, "the line as pdftoppm draws it");
    // The new syllable is drawn: the line holds ink past the two old ones.
    int inked = 0;
    for (int y = 0; y < ourLine.height(); ++y)
      for (int x = ourLine.width() * 2 / 3; x < ourLine.width() * 9 / 10; ++x)
        inked += qGray(ourLine.pixel(x, y)) < 128;
    QVERIFY(inked > 20);
  }

  // A line not found opens no step and sets no error.
  void aLineNotFoundChangesNothing() {
    TextEditsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(styledLinesPdf()), {}), PdfDocument::Opened);
    QVERIFY(!doc.textEdits()->editTextLine(0, PageTextLine(), QStringLiteral("x"), nullptr, 0, QColor()));
    QCOMPARE(doc.lastError(), QString());
    QVERIFY(!doc.canUndo());
    QVERIFY(!doc.textEdits()->lineFontAt(0, QPointF(400, 600)));
  }
};

QTEST_GUILESS_MAIN(PdfDocumentTextEditTest)
#include "text_lines_test.moc"
