// Text queries on the real engine: page text, search against pdftotext,
// the line nearest a point and its style, selections between two points,
// and the character lines other tools build on.

#include <QTemporaryDir>
#include <QtTest>

#include "document/char_line.h"
#include "document/pdf_document.h"
#include "pdf_fixture.h"

namespace {

// The length counts data alone, since the line break before endstream is not part of the stream.
// It is counted in bytes, so binary content needs no escaping.
QByteArray stream(const QByteArray& data) {
  return "<< /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Neither a font program nor widths are given, so the reader has to supply its own for the name.
// What extra holds is spliced into the dictionary as it stands.
QByteArray type1Font(const QByteArray& name, const QByteArray& extra = {}) {
  return "<< /Type /Font /Subtype /Type1 /BaseFont /" + name + " /Encoding /WinAnsiEncoding " + extra + " >>";
}

// Maps code A to U+1F600 (a surrogate pair in UTF-16) and B to itself.
const QByteArray kSmileyCMap =
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << /Registry (Adobe) "
    "/Ordering (UCS) /Supplement 0 >> def /CMapName /Adobe-Identity-UCS def /CMapType 2 def "
    "1 begincodespacerange <00> <FF> endcodespacerange 2 beginbfchar <41> <D83DDE00> <42> <0042> endbfchar "
    "endcmap CMapName currentdict /CMap defineresource pop end end";

// One 600 x 800 page drawing content with these fonts: F1 Helvetica, F2
// Times-Roman, F3 Helvetica-Bold, F4 Helvetica-Oblique, F5 Helvetica whose
// A reads as U+1F600, F6 Helvetica again in a dictionary of its own.
QByteArray pageDrawing(const QByteArray& content) {
  // The references inside count on each object's number being its place in this list, from 1: 4 is
  // the content, 5 to 9 are F1 to F5, 10 is the ToUnicode stream of F5 and 11 is F6. An object
  // inserted in the middle would shift the later ones and break those references.
  return pdfFromObjects({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Contents 4 0 R /Resources << /Font << /F1 5 0 R "
      "/F2 6 0 R /F3 7 0 R /F4 8 0 R /F5 9 0 R /F6 11 0 R >> >> >>",
      stream(content),
      type1Font("Helvetica"),
      type1Font("Times-Roman"),
      type1Font("Helvetica-Bold"),
      type1Font("Helvetica-Oblique"),
      type1Font("Helvetica", "/ToUnicode 10 0 R"),
      stream(kSmileyCMap),
      type1Font("Helvetica"),
  });
}

// A one-pixel image, so that the page has an image block among its text.
const QByteArray kInlineImage = "q 40 0 0 40 400 400 cm BI /W 1 /H 1 /CS /G /BPC 8 ID \x80 EI Q ";

// The point of a box at that share of its width, half way down.
QPointF inside(const QRectF& box, double share) { return {box.left() + share * box.width(), box.center().y()}; }

}  // namespace

// Most tests draw a page of their own and query it by points. Content is written with y upwards
// from the page's bottom, while queries take y downwards from its top: text shown at 72 720 on the
// 800 pt page has its baseline at y = 80. The point (80, 76), used throughout, therefore lies 8 pt
// into that line and 4 pt above its baseline.
class TextQueriesTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  // Numbers the files, so that a second document in the same directory does not overwrite the
  // first.
  int files = 0;

  // Opens a document of one page drawing content.
  void open(PdfDocument& doc, const QByteArray& content) {
    const QString path = writeFile(QDir(dir.path()), QStringLiteral("page%1.pdf").arg(++files), pageDrawing(content));
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
  }

private slots:
  void pageTextGivesBlocksAndLines() {
    PdfDocument doc;
    open(doc, "BT /F1 12 Tf 72 720 Td (l1) Tj 0 -14 Td (l2) Tj ET " + kInlineImage +
                  "BT /F1 12 Tf 72 200 Td (l3) Tj 0 -14 Td (l4) Tj ET");
    // The image between the two runs parts them into two blocks and adds no text itself. A line
    // ends with one newline and a block with one more, after the last block too.
    QCOMPARE(doc.pageText(0), QStringLiteral("l1\nl2\n\nl3\nl4\n\n"));
  }

  // Every query answers its empty value for a page without text and for a
  // page the document does not have.
  void aPageWithoutTextAnswersNothing_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("page");
    QTest::newRow("an image only") << kInlineImage << 0;
    QTest::newRow("nothing drawn") << QByteArray() << 0;
    // This page does have text at the points queried below, so an answer taken from the nearest
    // valid page instead of an empty one would fail.
    QTest::newRow("page before the first") << QByteArray("BT /F1 12 Tf 72 720 Td (Text) Tj ET") << -1;
    QTest::newRow("page after the last") << QByteArray("BT /F1 12 Tf 72 720 Td (Text) Tj ET") << 1;
  }

  void aPageWithoutTextAnswersNothing() {
    QFETCH(QByteArray, content);
    QFETCH(int, page);
    PdfDocument doc;
    open(doc, content);
    const QPointF from(50, 50);
    const QPointF to(500, 700);
    QCOMPARE(doc.pageText(page), QString());
    QVERIFY(doc.textPages().pageLines(page).isEmpty());
    QVERIFY(!doc.textPages().hasTextAt(page, QPointF(80, 76)));
    QVERIFY(!doc.textPages().lineAt(page, QPointF(80, 76)).found);
    QVERIFY(doc.textPages().selectionRects(page, from, to, 2).isEmpty());
    QCOMPARE(doc.textPages().selectionText(page, from, to), QString());
    // On page 0 searchPage has to overwrite the string with the page's empty text. For a page
    // number out of range it has to leave the string as it was, so the starting value tells the
    // two cases apart.
    QString text = QStringLiteral("unchanged");
    QVERIFY(doc.textPages().searchPage(page, QStringLiteral("Text"), &text).isEmpty());
    QCOMPARE(text, page == 0 ? QString() : QStringLiteral("unchanged"));
    // snapSelection moves the two points it is given, so each granularity starts from fresh
    // copies. With nothing to snap to, it returns a null rectangle and both points stay where they
    // were.
    for (int granularity : {0, 1, 2}) {
      QPointF a = from;
      QPointF b = to;
      QVERIFY(doc.textPages().snapSelection(page, a, b, granularity).isNull());
      QCOMPARE(a, from);
      QCOMPARE(b, to);
    }
  }

  // Lines of every text block in order, white space simplified; a line of
  // spaces only is left out; each box holds its line.
  void pageLinesListsTheNonBlankLines() {
    PdfDocument doc;
    // The baselines fall at y = 80, 94 and 108. The middle line is four spaces and drops out, so
    // the first block gives two entries.
    open(doc, "BT /F1 12 Tf 72 720 Td (l1) Tj 0 -14 Td (    ) Tj 0 -14 Td (  two    words ) Tj ET " + kInlineImage +
                  "BT /F1 12 Tf 72 200 Td (l3) Tj ET");
    const QList<PageTextBox> lines = doc.textPages().pageLines(0);
    QStringList texts;
    for (const PageTextBox& line : lines)
      texts.append(line.text);
    QCOMPARE(texts, (QStringList{"l1", "two words", "l3"}));
    for (const PageTextBox& line : lines) {
      QVERIFY2(line.box.width() > 0 && line.box.height() > 0, qPrintable(line.text));
      // pageLines and lineAt have to agree on a line's box: asking for the line at the box's own
      // centre gives that same box back.
      QCOMPARE(doc.textPages().lineAt(0, line.box.center()).box, line.box);
    }
    // With y downwards, the earlier line has the smaller values. The blank line left out between
    // these two keeps their boxes well apart.
    QVERIFY(lines.at(0).box.bottom() < lines.at(1).box.top());
  }

  void searchCountsMatchPdftotext_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("word");
    const QString culture = QStringLiteral("pdfjs/freeculture.pdf");
    const QString geoTopo = QStringLiteral("py-pdf-samples/009-pdflatex-geotopo/GeoTopo-komprimiert.pdf");
    QTest::newRow("culture p12 the") << culture << 12 << QStringLiteral("the");
    QTest::newRow("culture p12 culture") << culture << 12 << QStringLiteral("culture");
    QTest::newRow("culture p40 law") << culture << 40 << QStringLiteral("law");
    QTest::newRow("culture p101 free") << culture << 101 << QStringLiteral("free");
    // The row without hits: wc still prints 0, which converts to a number, and the engine has to
    // return an empty list.
    QTest::newRow("culture p250 culture (none)") << culture << 250 << QStringLiteral("culture");
    QTest::newRow("culture p330 e (over 256)") << culture << 330 << QStringLiteral("e");
    QTest::newRow("geotopo p20 die") << geoTopo << 20 << QStringLiteral("die");
    QTest::newRow("geotopo p20 e") << geoTopo << 20 << QStringLiteral("e");
    QTest::newRow("T4 p20 e") << QStringLiteral("pdfcpu/testdata/T4.pdf") << 20 << QStringLiteral("e");
  }

  // The engine's hits on a page are as many as grep finds in pdftotext's
  // text of that page, at most 256.
  void searchCountsMatchPdftotext() {
    QFETCH(QString, file);
    QFETCH(int, page);
    QFETCH(QString, word);
    const QString path = corpusFile(file);
    // Pages count from 0 here and from 1 in pdftotext, so page 12 asks for -f 13 -l 13; one arg()
    // fills both places. The path and the word travel as $0 and $1, outside the script's text, so
    // the shell does not split them or read them as code. grep -o prints one line per match, which
    // makes wc count matches rather than matching lines.
    const QByteArray counted =
        runTool(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("pdftotext -f %1 -l %1 \"$0\" - | grep -oi "
                                                                            "-- \"$1\" | wc -l")
                                                                 .arg(page + 1),
                                       path, word});
    bool ok = false;
    const int expected = counted.trimmed().toInt(&ok);
    QVERIFY2(ok, "pdftotext and grep could not count");
    PdfDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    const QList<PageSearchHit> hits = doc.textPages().searchPage(page, word);
    QCOMPARE(hits.size(), std::min(expected, 256));
    for (const PageSearchHit& hit : hits) {
      QVERIFY(!hit.rects.isEmpty());
      // The comparison ignores case because both the search and grep -i do.
      QVERIFY(hit.context.contains(word, Qt::CaseInsensitive));
    }
  }

  void searchHitsCarryRectanglesAndTheirLine() {
    PdfDocument doc;
    // Thirty lines of ten words make 300 occurrences, past the 256 hits a search returns. The '
    // operator moves down by the 14 pt leading before it shows its string, so the baselines run
    // from 746 to 340 and stay clear of the text at 200.
    QByteArray many = "BT /F1 10 Tf 14 TL 40 760 Td ";
    for (int line = 0; line < 30; ++line)
      many += "(word word word word word word word word word word) ' ";
    open(doc, many + "ET BT /F1 12 Tf 72 200 Td (  Hello   there ) Tj 0 -14 Td (world) Tj ET");

    QString text;
    // The needle is in capitals and the page in small letters, so hits here also show that case is
    // ignored.
    const QList<PageSearchHit> words = doc.textPages().searchPage(0, QStringLiteral("WORD"), &text);
    QCOMPARE(words.size(), 256);
    // The text handed back is that of the whole page even when the hits stop early: "world" stands
    // after the 256th of them, which falls on the 26th line.
    QVERIFY(text.contains(QStringLiteral("word word")) && text.contains(QStringLiteral("world")));
    QCOMPARE(words.first().context, QString(QStringLiteral("word ").repeated(10).trimmed()));
    QCOMPARE(words.first().rects.size(), 1);
    // Hits come in reading order, so the second word starts where the first has ended or further
    // right.
    QVERIFY(words[0].rects.first().right() <= words[1].rects.first().left());

    // The space in the needle stands for the trailing space and the line break together, so one
    // hit runs over two lines. Its context is the line where it starts, not both.
    const QList<PageSearchHit> hello = doc.textPages().searchPage(0, QStringLiteral("there world"));
    QCOMPARE(hello.size(), 1);
    QCOMPARE(hello.first().context, QStringLiteral("Hello there"));  // white space simplified
    QCOMPARE(hello.first().rects.size(), 2);  // one per line it touches
    QVERIFY(hello.first().rects[0].bottom() <= hello.first().rects[1].top());

    // An empty needle matches nothing, rather than matching at every position.
    QVERIFY(doc.textPages().searchPage(0, QString()).isEmpty());
    QVERIFY(doc.textPages().searchPage(0, QStringLiteral("absent")).isEmpty());
  }

  // Text lies under a point only inside a line's box, edges included; the
  // block's box around a short line is not enough.
  void hasTextAtHoldsOnlyLineBoxes() {
    PdfDocument doc;
    open(doc, "BT /F1 12 Tf 72 720 Td (alpha beta gamma) Tj 0 -14 Td (delta) Tj ET");
    const QRectF first = doc.textPages().lineAt(0, QPointF(80, 76)).box;
    const QRectF second = doc.textPages().lineAt(0, QPointF(80, 90)).box;
    QVERIFY(first.width() > second.width() + 20);
    QVERIFY(doc.textPages().hasTextAt(0, first.center()));
    QVERIFY(doc.textPages().hasTextAt(0, first.topLeft()));
    QVERIFY(doc.textPages().hasTextAt(0, second.bottomRight()));
    QVERIFY(!doc.textPages().hasTextAt(0, first.topLeft() - QPointF(1, 0)));
    // This point is 5 pt short of the first line's right end and just above the second line's
    // bottom. Both lines start at the same x and their widths differ by more than 20 pt, so it
    // lies at least 15 pt past the end of "delta", within the block yet on no line.
    QVERIFY(!doc.textPages().hasTextAt(0, QPointF(first.right() - 5, second.bottom() - 1)));
  }

  void lineAtTakesTheNearestLineWithinReach_data() {
    // From the line box's top centre, or its top right corner when x > 0.
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<bool>("found");
    // A vertical distance is doubled before it is held against the reach: 2 pt above counts as 4
    // and is found, 3 pt above counts as 6 and is not. Sideways, 5 pt is found and 6.5 pt is not.
    // A change to the reach or to the doubling therefore shows in the rows on either side of the
    // limit.
    QTest::newRow("inside") << QPointF(0, 3) << true;
    QTest::newRow("2 pt above") << QPointF(0, -2) << true;
    QTest::newRow("5 pt above") << QPointF(0, -5) << false;
    QTest::newRow("at 3 pt above, vertical distance counts double") << QPointF(0, -3) << false;
    QTest::newRow("5 pt beside, at the top") << QPointF(5, 0) << true;
    QTest::newRow("6 pt beside") << QPointF(6.5, 0) << false;
  }

  void lineAtTakesTheNearestLineWithinReach() {
    QFETCH(QPointF, offset);
    QFETCH(bool, found);
    PdfDocument doc;
    open(doc, "BT /F1 12 Tf 72 720 Td (Hello) Tj ET");
    const QRectF box = doc.textPages().lineAt(0, QPointF(80, 76)).box;
    QVERIFY(!box.isEmpty());
    // An offset to the right has to start from the corner to leave the box at all; from the top
    // centre, 5 pt sideways would still be over the word. The other rows have no sideways part and
    // measure straight up or down.
    const QPointF anchor = offset.x() > 0 ? box.topRight() : QPointF(box.center().x(), box.top());
    QCOMPARE(doc.textPages().lineAt(0, anchor + offset).found, found);
  }

  void lineAtDescribesTheLine() {
    PdfDocument doc;
    open(doc, "BT /F1 12 Tf 1 0 0 rg 72 720 Td (Hello) Tj ET");
    const PageTextLine line = doc.textPages().lineAt(0, QPointF(80, 76));
    QVERIFY(line.found);
    QCOMPARE(line.text, QStringLiteral("Hello"));
    QCOMPARE(line.fontSize, 12.0f);
    QCOMPARE(line.color, QColor(Qt::red));
    // The origin is the start of the baseline, not a corner of the box: 72 as drawn, and 800 - 720
    // = 80 from the top of the page.
    QCOMPARE(line.originX, 72.0);
    QCOMPARE(line.originY, 80.0);
    QCOMPARE(QPointF(line.dirX, line.dirY), QPointF(1, 0));
    QCOMPARE(line.fontName, QStringLiteral("Helvetica"));
    QVERIFY(!line.bold && !line.italic && !line.serif && !line.mixedStyle);
    QCOMPARE(line.charBoxes.size(), 5);
    // Uniting a null rectangle with a box gives the box alone, so the union starts at the first
    // character and does not stretch to the point (0, 0).
    QRectF glyphs;
    for (const QRectF& box : line.charBoxes)
      glyphs |= box;
    // The line box is widened by a hundredth of a point because its edges and those of the
    // characters may differ by float rounding.
    QVERIFY(line.box.adjusted(-0.01, -0.01, 0.01, 0.01).contains(glyphs));
    QVERIFY(line.charBoxes[0].right() <= line.charBoxes[1].left() + 0.01);
  }

  void lineAtReadsTheFontStyle_data() {
    QTest::addColumn<QByteArray>("font");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("serif");
    QTest::newRow("bold") << QByteArray("F3") << QStringLiteral("Helvetica-Bold") << true << false << false;
    QTest::newRow("oblique") << QByteArray("F4") << QStringLiteral("Helvetica-Oblique") << false << true << false;
    QTest::newRow("serif") << QByteArray("F2") << QStringLiteral("Times-Roman") << false << false << true;
  }

  // The font dictionaries carry no descriptor, so there are no style flags in the file to read;
  // bold, italic and serif have to come from the font's name or from the font the engine puts in
  // its place.
  void lineAtReadsTheFontStyle() {
    QFETCH(QByteArray, font);
    QFETCH(QString, name);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, serif);
    PdfDocument doc;
    open(doc, "BT /" + font + " 12 Tf 72 720 Td (Styled) Tj ET");
    const PageTextLine line = doc.textPages().lineAt(0, QPointF(80, 76));
    QVERIFY(line.found);
    QCOMPARE(line.fontName, name);
    QCOMPARE(line.bold, bold);
    QCOMPARE(line.italic, italic);
    QCOMPARE(line.serif, serif);
  }

  // The line's dominant size and whether it mixes sizes, colours or fonts;
  // spaces never count.
  void mixedStyleLines_data() {
    QTest::addColumn<QByteArray>("runs");
    QTest::addColumn<float>("fontSize");
    QTest::addColumn<bool>("mixed");
    // The size reported is the one most characters have, ten against three here, so 10 and not the
    // average of about 10.9.
    QTest::newRow("ten 10 pt and three 14 pt") << QByteArray("/F1 10 Tf (0123456789) Tj /F1 14 Tf (ABC) Tj")
                                               << 10.0f << true;
    QTest::newRow("one font") << QByteArray("/F1 12 Tf (Hello world) Tj") << 12.0f << false;
    // The space differs in font, size and colour at once, and still neither mixes the line nor
    // changes its size.
    QTest::newRow("spaces in another font")
        << QByteArray("/F1 12 Tf (Hello) Tj /F2 16 Tf 1 0 0 rg ( ) Tj /F1 12 Tf 0 g (world) Tj") << 12.0f << false;
    QTest::newRow("another colour") << QByteArray("/F1 12 Tf (Hello) Tj 0 0 1 rg (world) Tj") << 12.0f << true;
    // A step of an 8-bit colour channel is 1/255, about 0.004. The two reds differ by 0.001, a
    // quarter of that, so they pass as one colour.
    QTest::newRow("a colour within a rounding step")
        << QByteArray("/F1 12 Tf 0.5 0.5 0.5 rg (Hello) Tj 0.501 0.5 0.5 rg (world) Tj") << 12.0f << false;
    QTest::newRow("another font") << QByteArray("/F1 12 Tf (Hello) Tj /F2 12 Tf (world) Tj") << 12.0f << true;
    // F1 and F6 are two dictionaries with one BaseFont, so fonts have to be told apart by name and
    // not by object.
    QTest::newRow("the same font name twice") << QByteArray("/F1 12 Tf (Hello) Tj /F6 12 Tf (world) Tj") << 12.0f
                                              << false;
    // A difference of 0.2 pt passes as one size and 0.4 pt does not. Five characters against five
    // is a tie, and the size met first, 12, is expected. The next row writes "worlds" with six
    // letters so that 12.4 has the majority.
    QTest::newRow("0.2 pt apart") << QByteArray("/F1 12 Tf (Hello) Tj /F1 12.2 Tf (world) Tj") << 12.0f << false;
    QTest::newRow("0.4 pt apart") << QByteArray("/F1 12 Tf (Hello) Tj /F1 12.4 Tf (worlds) Tj") << 12.4f << true;
  }

  void mixedStyleLines() {
    QFETCH(QByteArray, runs);
    QFETCH(float, fontSize);
    QFETCH(bool, mixed);
    PdfDocument doc;
    // The runs follow one another from the same start, so they make one line, and the point asked
    // for below lies in the first run.
    open(doc, "BT 72 720 Td " + runs + " ET");
    const PageTextLine line = doc.textPages().lineAt(0, QPointF(80, 76));
    QVERIFY(line.found);
    QCOMPARE(line.fontSize, fontSize);
    QCOMPARE(line.mixedStyle, mixed);
  }

  // From the middle of "beta" on the first line to the middle of "delta" on
  // the second, characters, words and whole lines.
  void selectionBetweenTwoPoints_data() {
    QTest::addColumn<int>("granularity");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QString>("snappedText");
    QTest::addColumn<int>("firstChar");  // of the first line, where the selection starts
    QTest::addColumn<int>("lastChar");   // of the second line, where it ends
    // Places count from 0. In "alpha beta gamma" the b of beta is 6 and its t is 8; in "delta
    // epsilon" the l is 2, the a that ends delta is 4 and the last n is 12. Granularity 0, 1 and 2
    // widen the same two points to characters, words and lines.
    QTest::newRow("characters") << 0 << false << QStringLiteral("ta gamma\ndel") << 8 << 2;
    QTest::newRow("words") << 1 << false << QStringLiteral("beta gamma\ndelta") << 6 << 4;
    QTest::newRow("words, dragged backwards") << 1 << true << QStringLiteral("beta gamma\ndelta") << 6 << 4;
    QTest::newRow("lines") << 2 << false << QStringLiteral("alpha beta gamma\ndelta epsilon") << 0 << 12;
  }

  void selectionBetweenTwoPoints() {
    QFETCH(int, granularity);
    QFETCH(bool, backwards);
    QFETCH(QString, snappedText);
    QFETCH(int, firstChar);
    QFETCH(int, lastChar);
    PdfDocument doc;
    open(doc, "BT /F1 12 Tf 72 720 Td (alpha beta gamma) Tj 0 -14 Td (delta epsilon) Tj ET");
    const PageTextLine first = doc.textPages().lineAt(0, QPointF(80, 76));
    const PageTextLine second = doc.textPages().lineAt(0, QPointF(80, 90));
    QCOMPARE(first.text, QStringLiteral("alpha beta gamma"));
    QCOMPARE(second.text, QStringLiteral("delta epsilon"));
    // Just inside the t of beta and the l of delta: a character selection
    // takes the t and the l whole.
    QPointF from = inside(first.charBoxes[8], 0.25);
    QPointF to = inside(second.charBoxes[2], 0.75);
    // Dragging backwards swaps the ends, and the expected text and places stay the same: the
    // selection sorts its points by reading order.
    if (backwards)
      std::swap(from, to);

    // This call has to come before snapSelection, which moves from and to. Here the points are
    // still the raw ones, so the rectangles show that selectionRects widens them by the
    // granularity itself.
    const QList<QRectF> rects = doc.textPages().selectionRects(0, from, to, granularity);
    QCOMPARE(rects.size(), 2);
    QCOMPARE(rects[0].left(), first.charBoxes[firstChar].left());
    QCOMPARE(rects[1].right(), second.charBoxes[lastChar].right());

    // The points are snapped in place and the box around the selection is returned.
    const QRectF box = doc.textPages().snapSelection(0, from, to, granularity);
    QVERIFY(!box.isNull());
    QVERIFY(box.adjusted(-0.01, -0.01, 0.01, 0.01).contains(rects[0] | rects[1]));
    // selectionText takes no granularity, so whole words or lines come out only because the points
    // now stand at the snapped ends. For words, the raw points would give "ta gamma" and "del".
    QCOMPARE(doc.textPages().selectionText(0, from, to), snappedText);
    QCOMPARE(doc.textPages().selectionText(0, to, from), snappedText);
  }

  // Character lines as the tools collect them: text blocks only, every line
  // in order, a character outside the BMP as two units of one box.
  void characterLinesKeepEachCharactersPlace() {
    PdfDocument doc;
    open(doc, "BT /F5 10 Tf 72 720 Td (AB) Tj ET " + kInlineImage +
                  "BT /F3 12 Tf 72 200 Td (Bold) Tj /F1 16 Tf (x) Tj ET");
    const TextPageRef textPage = doc.textPages().textPage(0);
    QVERIFY(textPage);
    // A plain pointer borrowed from textPage, which has to stay in scope for as long as the blocks
    // are walked.
    KxTextPage* const tp = textPage.get();
    QList<CharLine> lines;
    int imageBlocks = 0;
    for (int block = 0; block < kx_textpage_block_count(tp); ++block) {
      if (kx_textpage_block_type(tp, block) != 0) {
        ++imageBlocks;
        // The call is made on purpose for a block without lines; the count of two lines below
        // shows that it appended nothing.
        appendCharLine(lines, tp, block, 0);  // an image block has no line to append
        continue;
      }
      for (int line = 0; line < kx_textpage_line_count(tp, block); ++line)
        appendCharLine(lines, tp, block, line);
    }
    QCOMPARE(imageBlocks, 1);
    QCOMPARE(lines.size(), 2);

    const CharLine& smiley = lines[0];
    // The literal is split before B because B is a hex digit: written in one piece, \x80B would be
    // read as a single escape.
    QCOMPARE(smiley.text, QString::fromUtf8("\xF0\x9F\x98\x80" "B"));
    // There is one entry per UTF-16 unit, giving the character box it belongs to. The smiley takes
    // units 0 and 1, both in box 0, and B is unit 2 in box 1. A position in text therefore goes
    // through charIndex before it is used on charBoxes.
    QCOMPARE(smiley.charIndex, (QList<int>{0, 0, 1}));
    QCOMPARE(smiley.charBoxes.size(), 2);
    QVERIFY(smiley.charBoxes[0].right() <= smiley.charBoxes[1].left() + 0.01);
    QCOMPARE(smiley.averageSize, 10.0f);
    QVERIFY(!smiley.bold);
    QCOMPARE(smiley.direction, QPointF(1, 0));
    QVERIFY(smiley.lineRect.adjusted(-0.01, -0.01, 0.01, 0.01).contains(smiley.charBoxes[0] | smiley.charBoxes[1]));

    const CharLine& bold = lines[1];
    QCOMPARE(bold.text, QStringLiteral("Boldx"));
    QCOMPARE(bold.charIndex, (QList<int>{0, 1, 2, 3, 4}));
    // The average is weighted by characters: four at 12 pt and one at 16 pt give (48 + 16) / 5 =
    // 12.8.
    QCOMPARE(bold.averageSize, 12.8f);
    // Four of the five characters are bold, and the regular x at the end does not take the style
    // from the line.
    QVERIFY(bold.bold);
  }
};

// The guiless main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TextQueriesTest)
#include "text_queries_test.moc"
