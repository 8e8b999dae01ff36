// A page's text as paragraphs and sentences: the joins across lines and
// blocks, the sentence cuts, list items and the boxes of a sentence, on the
// real engine with small pages written here.

#include <QTemporaryDir>
#include <QtTest>

#include "document/page_sentences.h"
#include "document/pdf_document.h"
#include "pdf_fixture.h"

namespace {

// One line of text drawn at a baseline (PDF space, y upwards).
struct Run {
  // Rows fill this struct by position, so the field order is part of how they read: {72, 686,
  // text, 12, 1500} has to spell out the size to reach the word gap. The defaults put a line one
  // inch from the left edge and 92 pt below the top of the 792 pt page.
  double x = 72;
  double y = 700;
  QString text;
  double size = 12;
  // Thousandths of an em added after each space, as justified text
  // stretches its word gaps.
  double wordGap = 0;
};

// Fixed notation matters because PDF syntax has no exponents, and QByteArray::number ignores the
// locale, so the separator is a point. 1500 becomes "1500.00".
QByteArray number(double value) { return QByteArray::number(value, 'f', 2); }

// Latin-1 text draws with Helvetica; other text with a composite font whose
// codes are the UTF-16 units themselves, read back through its ToUnicode map.
QByteArray showText(const Run& run) {
  // One unit at or above 0x80 sends the whole run to the composite font, so a line starting with a
  // bullet is drawn with F2 although the rest is ASCII. An empty text counts as Latin and gives
  // the valid operand "()".
  const bool latin = std::all_of(run.text.begin(), run.text.end(), [](QChar c) { return c.unicode() < 0x80; });
  QByteArray operand;
  if (latin) {
    QByteArray escaped = run.text.toLatin1();
    // The backslash is escaped first. Done last, it would double the backslashes just put before
    // the parentheses, turning "\(" into "\\(" and leaving the parenthesis bare.
    escaped.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)");
    operand = "(" + escaped + ")";
  } else {
    operand = "[<";
    for (QChar c : run.text) {
      // Identity-H reads codes of two bytes, so each unit needs exactly four hex digits: a space
      // is 0020, 사 is c0ac. Without the padding the codes after a short one would be read out of
      // step.
      operand += QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
      // A TJ number is subtracted from the pen position, so the gap is negated to move right: 1500
      // at size 12 adds 18 pt after the space. The hex string is closed around the number and
      // opened again for the next unit. Only this branch applies the gap; a Latin run ignores it.
      if (c == QLatin1Char(' ') && run.wordGap != 0)
        operand += "> " + number(-run.wordGap) + " <";
    }
    operand += ">]";
  }
  // Each run is a text object of its own, because BT resets the text matrix and Td then counts
  // from the page origin. Within a shared object the offsets would add up from line to line.
  return "BT /" + QByteArray(latin ? "F1" : "F2") + " " + number(run.size) + " Tf " + number(run.x) + " " +
         number(run.y) + " Td " + operand + (latin ? " Tj" : " TJ") + " ET\n";
}

// Builds an identity map from codes to Unicode as ranges of 256 codes, since within a bfrange only
// the last byte may vary. The two loops give 3 + 44 = 47 ranges, below the 100 that one bfrange
// block may hold.
QByteArray unicodeMap() {
  QByteArray ranges;
  int count = 0;
  // A run with a character of another high byte needs that byte listed here or in the loop below,
  // as the map has no entry for it otherwise. The bullet U+2022, for one, is covered by 0x20.
  for (int high : {0x00, 0x20, 0x25}) {
    // Padding turns the high byte 0 into "00", so the first range reads <0000> <00ff> <0000>.
    ranges += "<" + QByteArray::number(high, 16).rightJustified(2, '0') + "00> <" +
              QByteArray::number(high, 16).rightJustified(2, '0') + "ff> <" +
              QByteArray::number(high, 16).rightJustified(2, '0') + "00>\n";
    ++count;
  }
  // Hangul syllables run from U+AC00 to U+D7A3. The last range goes on to D7FF and so still stops
  // short of the surrogates, and these high bytes have two digits without padding.
  for (int high = 0xAC; high <= 0xD7; ++high) {
    const QByteArray hex = QByteArray::number(high, 16);
    ranges += "<" + hex + "00> <" + hex + "ff> <" + hex + "00>\n";
    ++count;
  }
  // The number of ranges stands before the ranges themselves, so the text is put together only
  // after both loops have counted.
  return "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
         "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
         "/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
         "1 begincodespacerange <0000> <ffff> endcodespacerange\n" +
         QByteArray::number(count) + " beginbfrange\n" + ranges +
         "endbfrange\nendcmap CMapName currentdict /CMap defineresource pop end end";
}

// Length counts the data alone; the line break before endstream is not part of it. An empty
// dictionary argument leaves just the Length entry.
QByteArray stream(const QByteArray& dictionary, const QByteArray& data) {
  return "<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

// A one-page document (612 x 792) drawing the runs, and an image when asked.
QByteArray pageOf(const QList<Run>& runs, bool image = false) {
  QByteArray content;
  for (const Run& run : runs)
    content += showText(run);
  // An image fills the unit square, so the matrix makes it 200 x 150 pt with its lower left corner
  // at (100, 400). q and Q keep that matrix away from whatever is drawn afterwards.
  if (image)
    content += "q 200 0 0 150 100 400 cm /Im1 Do Q\n";
  // The references follow the order of this list: the page is 3, its content 4, the fonts 5 and 6,
  // the image 9, the descriptor 10. An object inserted in between shifts the later ones and their
  // references must follow. The image object is there even when it isn't drawn. DW 1000 makes each
  // unit of the composite font one em wide, which the Korean rows rely on to work out where lines
  // end.
  return pdfFromObjects({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R "
      "/F2 6 0 R >> /XObject << /Im1 9 0 R >> >> >>",
      stream({}, content),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Type /Font /Subtype /Type0 /BaseFont /Batang /Encoding /Identity-H /DescendantFonts [7 0 R] "
      "/ToUnicode 8 0 R >>",
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Batang /CIDSystemInfo << /Registry (Adobe) /Ordering "
      "(Identity) /Supplement 0 >> /FontDescriptor 10 0 R /DW 1000 /CIDToGIDMap /Identity >>",
      stream({}, unicodeMap()),
      stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8",
             QByteArray("\x00\xff\xff\x00", 4)),
      "<< /Type /FontDescriptor /FontName /Batang /Flags 6 /FontBBox [0 -150 1000 850] /ItalicAngle 0 "
      "/Ascent 850 /Descent -150 /CapHeight 700 /StemV 80 >>",
  });
}

}  // namespace

// QList<Run> can travel through a test data column only if its element type is known to the
// meta-type system. The macro has to stand at global scope, outside the namespace that holds Run.
Q_DECLARE_METATYPE(Run)

class PageSentencesTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  // Counts across the test functions, which share one directory, so a new page is not written over
  // the file of an earlier document.
  int files = 0;

  // Opens a new document of the page in doc.
  bool open(PdfDocument& doc, const QByteArray& bytes) {
    const QString path = writeFile(QDir(dir.path()), QStringLiteral("page%1.pdf").arg(++files), bytes);
    return doc.open(path, {}) == PdfDocument::Opened;
  }

private slots:
  // Each row is a page; the paragraphs show where lines and blocks were
  // joined, the sentences where the text was cut. Lines 14 pt apart form
  // one block; 20 pt apart the engine starts a new block, close enough to
  // continue the paragraph.
  void sentencesOfPages_data() {
    // The types named here must match those in QFETCH exactly. The sentences are listed for the
    // page as a whole, not per paragraph, so the two lists of a row need not have the same length.
    QTest::addColumn<QList<Run>>("runs");
    QTest::addColumn<bool>("image");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<QStringList>("sentences");
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    // Two blocks 20 pt apart, the second starting with the given text.
    const auto twoBlocks = [&](const char* first, const char* second) {
      return QList<Run>{{72, 700, s(first)}, {72, 680, s(second)}};
    };

    // Three units are enough to stand alone; compare the row where "1.", with two, joins the
    // sentence before.
    QTest::newRow("an abbreviation is a sentence of its own")
        << QList<Run>{{72, 700, s("Dr. Kim is here.")}} << false << QStringList{s("Dr. Kim is here.")}
        << QStringList{s("Dr."), s("Kim is here.")};
    // The hyphen goes because the next line starts with a small letter, and no space takes its
    // place.
    QTest::newRow("a word hyphenated across lines is joined")
        << QList<Run>{{72, 700, s("All the infor-")}, {72, 686, s("mation is here.")}} << false
        << QStringList{s("All the information is here.")} << QStringList{s("All the information is here.")};
    QTest::newRow("a hyphen before a capital stays, with a space")
        << QList<Run>{{72, 700, s("Korea-")}, {72, 686, s("Japan talks.")}} << false
        << QStringList{s("Korea- Japan talks.")} << QStringList{s("Korea- Japan talks.")};
    // The line ends in a single syllable, 사, and the next starts with Korean, which is taken as
    // one word broken in two: 사 + 람이다.
    QTest::newRow("a one-syllable Korean word joins the next line")
        << QList<Run>{{72, 700, s("우리는 한국 사")}, {72, 686, s("람이다.")}} << false
        << QStringList{s("우리는 한국 사람이다.")} << QStringList{s("우리는 한국 사람이다.")};
    QTest::newRow("a longer Korean word keeps the space")
        << QList<Run>{{72, 700, s("우리는 한국")}, {72, 686, s("사람이다.")}} << false
        << QStringList{s("우리는 한국 사람이다.")} << QStringList{s("우리는 한국 사람이다.")};
    QTest::newRow("a one-syllable Korean word before Latin text keeps the space")
        << QList<Run>{{72, 700, s("우리는 한국 사")}, {72, 686, s("Kim")}} << false
        << QStringList{s("우리는 한국 사 Kim")} << QStringList{s("우리는 한국 사 Kim")};
    // Every unit of these lines is one em wide: lines of as many units end
    // at the same right edge, as a paragraph set by syllables does.
    QTest::newRow("Korean set by syllables is joined at its line ends")
        << QList<Run>{{72, 700, s("화면의 글자는 복사되")}, {72, 686, s("어야 하며 줄의 끝에")}, {72, 672, s("서 나뉜다.")}}
        << false << QStringList{s("화면의 글자는 복사되어야 하며 줄의 끝에서 나뉜다.")}
        << QStringList{s("화면의 글자는 복사되어야 하며 줄의 끝에서 나뉜다.")};
    // The first line has 11 units and ends at 72 + 132 = 204. The second has 8 and ends at 168, so
    // the right edges don't line up and each join gets a space.
    QTest::newRow("Korean set by words keeps its line ends apart")
        << QList<Run>{{72, 700, s("화면의 글자는 복사되")}, {72, 686, s("어야 하며 줄의")}, {72, 672, s("끝에서 나뉜다.")}}
        << false << QStringList{s("화면의 글자는 복사되 어야 하며 줄의 끝에서 나뉜다.")}
        << QStringList{s("화면의 글자는 복사되 어야 하며 줄의 끝에서 나뉜다.")};
    // The second line is three units short of the first, its two gaps
    // stretched by one and a half em each to end where the first does.
    QTest::newRow("justified Korean set by words keeps its line ends apart")
        << QList<Run>{{72, 700, s("화면의 글자는 복사되")}, {72, 686, s("어야 하며 줄의"), 12, 1500},
                      {72, 672, s("끝에서 나뉜다.")}}
        << false << QStringList{s("화면의 글자는 복사되 어야 하며 줄의 끝에서 나뉜다.")}
        << QStringList{s("화면의 글자는 복사되 어야 하며 줄의 끝에서 나뉜다.")};
    // The second line has 11 units like the first, so the first join has no space. The second join
    // has Latin text on one side and gets one all the same.
    QTest::newRow("a Latin line end in Korean set by syllables keeps its space")
        << QList<Run>{{72, 700, s("화면의 글자는 복사되")}, {72, 686, s("어야 하는 글 PDF")}, {72, 672, s("문서다.")}}
        << false << QStringList{s("화면의 글자는 복사되어야 하는 글 PDF 문서다.")}
        << QStringList{s("화면의 글자는 복사되어야 하는 글 PDF 문서다.")};
    // These are the first two lines of the syllable row without its third. The equal right edges
    // of two lines alone are not enough to drop the space.
    QTest::newRow("two full Korean lines keep their line end apart")
        << QList<Run>{{72, 700, s("화면의 글자는 복사되")}, {72, 686, s("어야 하며 줄의 끝에")}} << false
        << QStringList{s("화면의 글자는 복사되 어야 하며 줄의 끝에")} << QStringList{s("화면의 글자는 복사되 어야 하며 줄의 끝에")};
    // Short cells, which would otherwise join the sentence before them.
    QTest::newRow("table cells are paragraphs and sentences of their own")
        << QList<Run>{{72, 700, s("The values are in the table.")},
                      {72, 680, s("ID")},
                      {200, 680, s("No")},
                      {72, 660, s("and more text")}}
        << false << QStringList{s("The values are in the table."), s("ID"), s("No"), s("and more text")}
        << QStringList{s("The values are in the table."), s("ID"), s("No"), s("and more text")};
    // The point in 3.14 is followed by a digit rather than a space, so the cut comes only after
    // "so.".
    QTest::newRow("a decimal point ends nothing")
        << QList<Run>{{72, 700, s("Pi is 3.14 or so. Next.")}} << false << QStringList{s("Pi is 3.14 or so. Next.")}
        << QStringList{s("Pi is 3.14 or so."), s("Next.")};
    // The space after the quote belongs to neither sentence here, whereas the spans from
    // ::sentenceSpans keep it at the start of the next one.
    QTest::newRow("a closing quote stays with its sentence")
        << QList<Run>{{72, 700, s("He said \"Stop.\" Then left.")}} << false
        << QStringList{s("He said \"Stop.\" Then left.")} << QStringList{s("He said \"Stop.\""), s("Then left.")};
    QTest::newRow("two units on their own join the sentence before")
        << QList<Run>{{72, 700, s("Read this. 1. Then that.")}} << false << QStringList{s("Read this. 1. Then that.")}
        << QStringList{s("Read this. 1."), s("Then that.")};
    // The plain case for the three list rows below: the position is the same, so only the start of
    // the second text makes those begin a new paragraph.
    QTest::newRow("a block continuing the paragraph is joined")
        << twoBlocks("Items follow", "next item") << false << QStringList{s("Items follow next item")}
        << QStringList{s("Items follow next item")};
    // The paragraph break doesn't stop the rule for short sentences: "1." has two units and joins
    // "Items follow" from the paragraph before.
    QTest::newRow("a numbered item starts a paragraph")
        << twoBlocks("Items follow", "1. first item") << false
        << QStringList{s("Items follow"), s("1. first item")} << QStringList{s("Items follow 1."), s("first item")};
    QTest::newRow("a bulleted item starts a paragraph")
        << twoBlocks("Items follow", "• first item") << false << QStringList{s("Items follow"), s("• first item")}
        << QStringList{s("Items follow"), s("• first item")};
    // 가. has two units as well, so it moves to the sentence before just as "1." does. The bullet
    // row shows no such move because nothing ends right after the bullet.
    QTest::newRow("a Korean lettered item starts a paragraph")
        << twoBlocks("다음과 같다", "가. 첫째 항목") << false << QStringList{s("다음과 같다"), s("가. 첫째 항목")}
        << QStringList{s("다음과 같다 가."), s("첫째 항목")};
    // The third line lies 20 pt below the second, near enough to continue. It starts a new
    // paragraph because "Short." ended a sentence far left of the first line's right edge.
    QTest::newRow("a sentence ending on a short line ends the paragraph")
        << QList<Run>{{72, 700, s("A first line that runs for quite a long way")},
                      {72, 686, s("Short.")},
                      {72, 666, s("Another paragraph")}}
        << false << QStringList{s("A first line that runs for quite a long way Short."), s("Another paragraph")}
        << QStringList{s("A first line that runs for quite a long way Short."), s("Another paragraph")};
    // The spacing is that of the row above, but the sentence ends close to the widest line's edge.
    // The paragraph goes on while the sentences are still cut at the point.
    QTest::newRow("a sentence ending on a full line continues the paragraph")
        << QList<Run>{{72, 700, s("A first line that runs for quite a long way")},
                      {72, 686, s("and a second line just about as long as it.")},
                      {72, 666, s("The same paragraph")}}
        << false
        << QStringList{s("A first line that runs for quite a long way and a second line just about as long as it. "
                         "The same paragraph")}
        << QStringList{s("A first line that runs for quite a long way and a second line just about as long as it."),
                       s("The same paragraph")};
    QTest::newRow("the second column starts a paragraph")
        << QList<Run>{{72, 700, s("Left column text")},
                      {72, 686, s("goes on")},
                      {320, 700, s("right column text")},
                      {320, 686, s("continues")}}
        << false << QStringList{s("Left column text goes on"), s("right column text continues")}
        << QStringList{s("Left column text goes on"), s("right column text continues")};
    // Columns of several lines are no table cells: a block below still
    // continues its column's paragraph.
    QTest::newRow("a column beside another still runs on into the next block")
        << QList<Run>{{72, 700, s("Left column text")},
                      {72, 686, s("goes on")},
                      {72, 666, s("and on")},
                      {320, 700, s("right column text")},
                      {320, 686, s("continues")}}
        << false << QStringList{s("Left column text goes on and on"), s("right column text continues")}
        << QStringList{s("Left column text goes on and on"), s("right column text continues")};
    // No text at all, so the empty lists would also fit a blank page; the block type check in the
    // test rules that out.
    QTest::newRow("a page of only images has no sentences") << QList<Run>{} << true << QStringList{} << QStringList{};
  }

  void sentencesOfPages() {
    QFETCH(QList<Run>, runs);
    QFETCH(bool, image);
    QFETCH(QStringList, paragraphs);
    QFETCH(QStringList, sentences);
    PdfDocument doc;
    QVERIFY(open(doc, pageOf(runs, image)));
    const TextPageRef textPage = doc.textPages().textPage(0);
    QVERIFY(textPage);
    // Shows that the engine did report the image as a block, so the empty result comes from
    // skipping it and not from an empty text page.
    if (image)
      QCOMPARE(kx_textpage_block_type(textPage.get(), 0), 1);
    QStringList paragraphTexts;
    for (const Paragraph& paragraph : buildParagraphs(textPage.get())) {
      // Every unit of a paragraph's text keeps its box and its line.
      QCOMPARE(paragraph.boxes.size(), paragraph.text.size());
      QCOMPARE(paragraph.lineIds.size(), paragraph.text.size());
      paragraphTexts.append(paragraph.text);
    }
    QCOMPARE(paragraphTexts, paragraphs);
    QStringList sentenceTexts;
    // The paragraphs above were built straight from the text page, while the sentences come by way
    // of the document, so one row covers both routes.
    for (const PageSentence& sentence : doc.textPages().pageSentences(0))
      sentenceTexts.append(sentence.text);
    QCOMPARE(sentenceTexts, sentences);
  }

  void aSentenceHasOneBoxPerLineSegment() {
    PdfDocument doc;
    QVERIFY(open(doc, pageOf({{72, 700, QStringLiteral("Intro. A sentence that")},
                              {72, 686, QStringLiteral("runs over three")},
                              {72, 672, QStringLiteral("lines ends. Last one.")}})));
    const TextPageRef textPage = doc.textPages().textPage(0);
    QVERIFY(textPage);
    // The line boxes below are asked of block 0 only, which holds the three lines just if the
    // engine kept them in one block.
    QCOMPARE(kx_textpage_block_count(textPage.get()), 1);
    QList<QRectF> lines;
    for (int line = 0; line < 3; ++line) {
      KxRect box{};
      QCOMPARE(kx_textpage_line_bbox(textPage.get(), 0, line, &box), KX_OK);
      lines.append(fromKxRect(box));
    }
    const QList<PageSentence> sentences = doc.textPages().pageSentences(0);
    QCOMPARE(sentences.size(), 3);
    QCOMPARE(sentences[1].text, QStringLiteral("A sentence that runs over three lines ends."));
    const QList<QRectF>& boxes = sentences[1].boxes;
    QCOMPARE(boxes.size(), 3);
    // The first and last boxes cover only the sentence's share of their line.
    const auto near = [](double a, double b) { return std::abs(a - b) < 0.5; };
    // "Intro. " takes about 30 pt in Helvetica at size 12, so a box starting at the line's own
    // left edge would fail by a clear margin.
    QVERIFY(boxes[0].left() > lines[0].left() + 20);
    QVERIFY(near(boxes[0].right(), lines[0].right()));
    // The middle line belongs wholly to the sentence, so its box must span the full line.
    QVERIFY(near(boxes[1].left(), lines[1].left()) && near(boxes[1].right(), lines[1].right()));
    QVERIFY(near(boxes[2].left(), lines[2].left()));
    QVERIFY(boxes[2].right() < lines[2].right() - 20);
    for (int line = 0; line < 3; ++line)
      QVERIFY(lines[line].adjusted(-0.5, -0.5, 0.5, 0.5).contains(boxes[line]));
    QCOMPARE(sentences[0].boxes.size(), 1);
    // Neighbouring sentences share a line without overlapping: "Intro." ends before the second
    // sentence starts on line one, and "Last one." starts after it ends on line three.
    QVERIFY(sentences[0].boxes[0].right() <= boxes[0].left());
    QCOMPARE(sentences[2].boxes.size(), 1);
    QVERIFY(sentences[2].boxes[0].left() >= boxes[2].right());
  }

  void aPageWithoutTextPageHasNoSentences() {
    PdfDocument doc;
    // Asked before a file is open, then for indexes on either side of the single page 0: each
    // gives an empty list instead of failing.
    QVERIFY(doc.textPages().pageSentences(0).isEmpty());
    QVERIFY(open(doc, pageOf({{72, 700, QStringLiteral("Text.")}})));
    QVERIFY(doc.textPages().pageSentences(1).isEmpty());
    QVERIFY(doc.textPages().pageSentences(-1).isEmpty());
  }

  // Spans as the texts they cut; a long run is cut near 180 units.
  void sentenceSpans_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cuts");
    const QString a71 = QString(71, u'a');
    // The cut falls after the whole group ?!" and the space goes to the next span, so the spans
    // together still give back the text.
    QTest::newRow("terminators and closers run together")
        << QStringLiteral("Really?!\" Yes.") << QStringList{QStringLiteral("Really?!\""), QStringLiteral(" Yes.")};
    // The third span has two units besides its space and still stands alone, unlike "1." on a page
    // in the rows above.
    QTest::newRow("wide and ideographic stops")
        << QStringLiteral("예。 정말？ 끝… 다음")
        << QStringList{QStringLiteral("예。"), QStringLiteral(" 정말？"), QStringLiteral(" 끝…"),
                       QStringLiteral(" 다음")};
    QTest::newRow("a tail without a terminator")
        << QStringLiteral("One. two") << QStringList{QStringLiteral("One."), QStringLiteral(" two")};
    // There are commas at indexes 72 and 123. The later one wins and stays with the first piece,
    // which gets 124 units and leaves 126.
    QTest::newRow("250 units cut at the last comma after 71")
        << a71 + QStringLiteral("a,") + QString(50, u'b') + u',' + QString(126, u'c')
        << QStringList{a71 + QStringLiteral("a,") + QString(50, u'b') + u',', QString(126, u'c')};
    // The comma sits at index 30, too early to use, so the space at index 100 decides. The cut
    // goes before the space: 100 units, then 150 starting with it.
    QTest::newRow("a comma before 71 is passed over for a space")
        << QString(30, u'a') + u',' + QString(69, u'b') + u' ' + QString(149, u'c')
        << QStringList{QString(30, u'a') + u',' + QString(69, u'b'), u' ' + QString(149, u'c')};
    QTest::newRow("250 units without comma or space cut after 181")
        << QString(250, u'x') << QStringList{QString(181, u'x'), QString(69, u'x')};
    // The space at index 40 is too early as well, so the forced cut applies: 40 + 1 + 140 = 181
    // units, with 69 left.
    QTest::newRow("a space before 71 is passed over too")
        << QString(40, u'x') + u' ' + QString(209, u'y')
        << QStringList{QString(40, u'x') + u' ' + QString(140, u'y'), QString(69, u'y')};
  }

  void sentenceSpans() {
    QFETCH(QString, text);
    QFETCH(QStringList, cuts);
    QStringList found;
    int end = 0;
    // The leading :: is needed because the test function of the same name hides the free function
    // inside the class.
    for (const auto& [start, stop] : ::sentenceSpans(text)) {
      // Each span must start where the last one stopped, and the final check compares the end with
      // the text's length, so no unit is lost or covered twice.
      QCOMPARE(start, end);
      found.append(text.mid(start, stop - start));
      end = stop;
    }
    QCOMPARE(end, int(text.size()));
    QCOMPARE(found, cuts);
  }

  // A forced cut after 181 units would split a character outside the BMP.
  void aForcedCutKeepsSurrogatePairs() {
    // 125 characters of two units make 250 units with no comma or space. Units 180 and 181 are one
    // pair, so a cut after 181 would halve it; the expected cut is one unit later, at 182, leaving
    // 68.
    QString text;
    for (int i = 0; i < 125; ++i)
      text += QString::fromUcs4(U"\U0001D400");
    const auto spans = ::sentenceSpans(text);
    QCOMPARE(spans.size(), 2);
    QCOMPARE(spans[0].second, 182);
    for (const auto& [start, stop] : spans)
      QVERIFY(text.mid(start, stop - start).isValidUtf16());
  }

  void looksLikeListItem_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("listItem");
    const auto row = [](const char* line, bool listItem) {
      // An empty line gets a readable row name in place of an empty tag.
      QTest::newRow(*line ? line : "(empty)") << QString::fromUtf8(line) << listItem;
    };
    // Up to three digits count as a number, closed by a point or bracket with a space or the
    // line's end after it. So "123." passes, while "1234." has a digit too many and "3.14" goes
    // straight on with a digit.
    row("1. First", true);
    row("  12) Twelfth", true);
    row("123.", true);
    row("1234. Too many digits", false);
    row("3.14 is pi", false);
    row("2020 was a year", false);
    // One syllable with a point or bracket is a letter of a list. Two syllables, or a syllable
    // followed by more text as in 가를, are ordinary words.
    row("가. 첫째", true);
    row("나) 둘째", true);
    row("가나. 아님", false);
    row("가를 보라", false);
    row("• bullet", true);
    row("- dash", true);
    row("② circled", true);
    row("→ arrow", true);
    row("Apple.", false);
    row("a) lettered", false);
    row("", false);
    QTest::newRow("(blank)") << QStringLiteral("   ") << false;
  }

  void looksLikeListItem() {
    QFETCH(QString, line);
    QFETCH(bool, listItem);
    QCOMPARE(::looksLikeListItem(line), listItem);
  }

  // The first line of a new block against a paragraph whose last line is
  // 72..400 x 100..112 (12 pt high) and whose widest line reached 400.
  void continuesWith_data() {
    QTest::addColumn<QString>("paragraphText");
    QTest::addColumn<QRectF>("lineBox");
    QTest::addColumn<QString>("lineText");
    QTest::addColumn<bool>("continues");
    const QString open = QStringLiteral("and so");
    const QString next = QStringLiteral("it goes");
    // The gap is 120 - 112 = 8 pt. One point more, in the row "too far below", is already
    // rejected.
    QTest::newRow("just below") << open << QRectF(72, 120, 300, 12) << next << true;
    QTest::newRow("a list item") << open << QRectF(72, 120, 300, 12) << QStringLiteral("1. it goes") << false;
    // 18 is one and a half times the last line's height of 12 and is refused; 15, one and a
    // quarter times, is accepted.
    QTest::newRow("much taller") << open << QRectF(72, 120, 300, 18) << next << false;
    QTest::newRow("a little taller") << open << QRectF(72, 120, 300, 15) << next << true;
    QTest::newRow("beside, not below") << open << QRectF(72, 105, 300, 12) << next << false;
    QTest::newRow("above") << open << QRectF(72, 80, 300, 12) << next << false;
    QTest::newRow("too far below") << open << QRectF(72, 121, 300, 12) << next << false;
    // The box ends at 70 while the paragraph's line starts at 72, so they share no horizontal
    // stretch.
    QTest::newRow("left of it, not overlapping") << open << QRectF(40, 120, 30, 12) << next << false;
    // 108 - 72 = 36 is exactly three heights of 12 and still passes; the next row's 37 does not.
    QTest::newRow("indented by three heights") << open << QRectF(108, 120, 300, 12) << next << true;
    QTest::newRow("indented by more") << open << QRectF(109, 120, 300, 12) << next << false;
    QTest::newRow("an empty box") << open << QRectF() << next << false;
    QTest::newRow("after nothing but white space") << QStringLiteral("  ") << QRectF(72, 120, 300, 12) << next
                                                   << true;
    // The last line ends at 400, the widest edge so far, so the finished sentence doesn't close
    // the paragraph.
    QTest::newRow("after a sentence on a full line") << QStringLiteral("it ended.  ") << QRectF(72, 120, 300, 12)
                                                     << next << true;
  }

  void continuesWith() {
    QFETCH(QString, paragraphText);
    QFETCH(QRectF, lineBox);
    QFETCH(QString, lineText);
    QFETCH(bool, continues);
    Paragraph paragraph;
    // The list holds one null box per unit, keeping boxes and text the same length. The line ends
    // at 72 + 328 = 400.
    paragraph.appendLine(QRectF(72, 100, 328, 12), 0, paragraphText, QList<QRectF>(paragraphText.size()));
    QCOMPARE(paragraph.continuesWith(lineBox, lineText), continues);
  }

  // A sentence that ended on a line shorter than the widest by more than
  // four heights ends the paragraph; one within four heights does not.
  void aShortLastLineEndsTheParagraph() {
    // Its top lies 8 pt under the last line's bottom at 126, within reach, so only the length of
    // that last line can decide.
    const QRectF below(72, 134, 300, 12);
    Paragraph paragraph;
    paragraph.appendLine(QRectF(72, 100, 328, 12), 0, QStringLiteral("wide"), QList<QRectF>(4));
    // This line ends at 351, which is 49 short of 400 and just over four heights, 48.
    paragraph.appendLine(QRectF(72, 114, 279, 12), 1, QStringLiteral("end."), QList<QRectF>(4));
    QCOMPARE(paragraph.maxRight, 400.0);
    QVERIFY(!paragraph.continuesWith(below, QStringLiteral("next")));
    // Becomes the new last line, ending at 352 and so exactly 48 short, while the widest edge
    // stays at 400. The limit itself still continues the paragraph.
    paragraph.appendLine(QRectF(72, 114, 280, 12), 2, QStringLiteral("end."), QList<QRectF>(4));
    QVERIFY(paragraph.continuesWith(below, QStringLiteral("next")));
  }

  // Joined lines keep one box and one line number per unit; an inserted
  // space has a null box and line -1, a removed hyphen takes its box along.
  void appendLineKeepsUnitsAligned() {
    const QRectF box(0, 0, 5, 10);
    Paragraph paragraph;
    // The hyphen has a box unlike the others, so the search for it further down can show that it
    // left with its character.
    paragraph.appendLine(QRectF(0, 0, 30, 10), 0, QStringLiteral("ab-"), {box, box, QRectF(10, 0, 5, 10)});
    paragraph.appendLine(QRectF(0, 14, 30, 10), 1, QStringLiteral("cd"), {box, box});
    paragraph.appendLine(QRectF(0, 28, 30, 10), 2, QStringLiteral("ef"), {box, box});
    QCOMPARE(paragraph.text, QStringLiteral("abcd ef"));
    // "cd" follows "ab" directly where the hyphen was, and the -1 at index 4 is the space put in
    // before "ef".
    QCOMPARE(paragraph.lineIds, (QList<int>{0, 0, 1, 1, -1, 2, 2}));
    QCOMPARE(paragraph.boxes.size(), 7);
    QVERIFY(paragraph.boxes[4].isNull());
    QVERIFY(!paragraph.boxes.contains(QRectF(10, 0, 5, 10)));
    QCOMPARE(paragraph.lastLineBox, QRectF(0, 28, 30, 10));
  }
};

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(PageSentencesTest)
#include "page_sentences_test.moc"
