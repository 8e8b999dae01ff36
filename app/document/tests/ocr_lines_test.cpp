// Recognised words into lines and text, driven by boxes: the vertical
// overlap that makes one line, the gap that makes a space, the gap that
// makes a blank line; and the region and resolution a request is read at.

#include <QtTest>
#include <limits>

#include "document/ocr_lines.h"

namespace {

using Words = QList<RecognisedWord>;
using Lines = QList<PageTextBox>;

RecognisedWord word(const QString& text, double x, double y, double width, double height) {
  return {QRectF(x, y, width, height), text};
}

QStringList texts(const Lines& lines) {
  QStringList list;
  for (const PageTextBox& line : lines)
    list.append(line.text);
  return list;
}

}  // namespace

class OcrLinesTest : public QObject {
  Q_OBJECT

private slots:
  // A word joins a line only when they overlap vertically by more than
  // half of the smaller height; the first line made that qualifies takes
  // it, judged by the line's grown box; lines come out top to bottom.
  void wordsGatherIntoLines_data() {
    QTest::addColumn<Words>("words");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("overlap 5.1 of 10") << Words{word("a", 0, 0, 10, 10), word("b", 20, 4.9, 10, 10)}
                                       << QStringList{"a b"};
    QTest::newRow("overlap 4.9 of 10") << Words{word("a", 0, 0, 10, 10), word("b", 20, 5.1, 10, 10)}
                                       << QStringList{"a", "b"};
    QTest::newRow("tall and short, 6 of 10") << Words{word("Tall", 0, 0, 10, 20), word("s", 20, 14, 10, 10)}
                                             << QStringList{"Tall s"};
    QTest::newRow("tall and short, 4.5 of 10") << Words{word("Tall", 0, 0, 10, 20), word("s", 20, 15.5, 10, 10)}
                                               << QStringList{"Tall", "s"};
    // c overlaps a by 3 only, but the line a and b make reaches down to 14.
    QTest::newRow("the line's grown box counts")
        << Words{word("a", 0, 0, 10, 10), word("b", 20, 4, 10, 10), word("c", 40, 7, 10, 10)} << QStringList{"a b c"};
    QTest::newRow("lines top to bottom, words left to right")
        << Words{word("d", 30, 40, 10, 10), word("b", 30, 0, 10, 10), word("c", 0, 41, 10, 10),
                 word("a", 0, 1, 10, 10)}
        << QStringList{"a b", "c d"};
    QTest::newRow("no words") << Words{} << QStringList{};
  }
  void wordsGatherIntoLines() {
    QFETCH(Words, words);
    QFETCH(QStringList, lines);
    QCOMPARE(texts(recognisedLines(words)), lines);
  }

  void lineBoxIsTheUnionOfItsWords() {
    const Lines lines = recognisedLines({word("b", 50, 2, 20, 12), word("a", 10, 0, 30, 10)});
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].box, QRectF(10, 0, 60, 14));
  }

  // A gap wider than 0.18 x the line's median word height (the element at
  // count / 2 of the sorted heights) is one space, however wide; a
  // narrower one joins the words, as touching Korean syllables are.
  void gapsBecomeSpaces_data() {
    QTest::addColumn<Words>("words");
    QTest::addColumn<QString>("text");
    QTest::newRow("1.7 under 1.8") << Words{word("가", 0, 0, 10, 10), word("나", 11.7, 0, 10, 10)} << "가나";
    QTest::newRow("1.9 over 1.8") << Words{word("가", 0, 0, 10, 10), word("나", 11.9, 0, 10, 10)} << "가 나";
    QTest::newRow("a wide gap is one space") << Words{word("a", 0, 0, 10, 10), word("b", 300, 0, 10, 10)} << "a b";
    QTest::newRow("overlapping words") << Words{word("a", 0, 0, 10, 10), word("b", 8, 0, 10, 10)} << "ab";
    // Heights 10, 30, 30: the median is 30, so 4 is under 5.4; the first
    // word's height (1.8) or the smallest would give a space.
    QTest::newRow("median of three heights")
        << Words{word("x", 0, 10, 10, 10), word("y", 14, 0, 10, 30), word("z", 28, 0, 10, 30)} << "xyz";
    // Heights 10, 10, 30, 30: index 2 is 30, so 4 stays under 5.4.
    QTest::newRow("median of four heights is the upper one")
        << Words{word("w", 0, 10, 10, 10), word("x", 14, 10, 10, 10), word("y", 28, 0, 10, 30),
                 word("z", 42, 0, 10, 30)}
        << "wxyz";
    QTest::newRow("median of 10, 10, 30 is 10")
        << Words{word("x", 0, 10, 10, 10), word("y", 14, 10, 10, 10), word("z", 28, 0, 10, 30)} << "x y z";
  }
  void gapsBecomeSpaces() {
    QFETCH(Words, words);
    QFETCH(QString, text);
    const Lines lines = recognisedLines(words);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].text, text);
  }

  // A blank line goes before a line whose gap to the one above is wider
  // than 0.9 x its own height; no white space at either end.
  void linesJoinIntoText_data() {
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QString>("text");
    QTest::newRow("gap 8.5 under 9") << Lines{{"one", QRectF(0, 0, 50, 10)}, {"two", QRectF(0, 18.5, 50, 10)}}
                                     << "one\ntwo";
    QTest::newRow("gap 9.5 over 9") << Lines{{"one", QRectF(0, 0, 50, 10)}, {"two", QRectF(0, 19.5, 50, 10)}}
                                    << "one\n\ntwo";
    // The lower line's height counts: 12 is over 0.9 x 5 (the upper line's)
    // but under 0.9 x 20.
    QTest::newRow("the lower line's height") << Lines{{"small", QRectF(0, 0, 50, 5)}, {"big", QRectF(0, 17, 50, 20)}}
                                             << "small\nbig";
    QTest::newRow("after a tall line") << Lines{{"big", QRectF(0, 0, 50, 40)}, {"small", QRectF(0, 52, 50, 10)}}
                                       << "big\n\nsmall";
    QTest::newRow("overlapping lines") << Lines{{"a", QRectF(0, 0, 50, 10)}, {"b", QRectF(0, 5, 50, 10)}} << "a\nb";
    QTest::newRow("one line") << Lines{{"only", QRectF(0, 100, 50, 10)}} << "only";
    QTest::newRow("none") << Lines{} << "";
  }
  void linesJoinIntoText() {
    QFETCH(Lines, lines);
    QFETCH(QString, text);
    QCOMPARE(recognisedText(lines), text);
  }

  // Normalised and clipped to the page; under 4 points left (or nothing)
  // means the page.
  void regionOfARequest_data() {
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QRectF>("region");
    const QRectF page(0, 0, 400, 300);
    QTest::newRow("inside") << QRectF(10, 20, 100, 50) << QRectF(10, 20, 100, 50);
    QTest::newRow("drawn upwards") << QRectF(110, 70, -100, -50) << QRectF(10, 20, 100, 50);
    QTest::newRow("one past the right edge") << QRectF(350, 20, 100, 50) << QRectF(350, 20, 50, 50);
    QTest::newRow("around the page") << QRectF(-1e5, -1e5, 2e5, 2e5) << page;
    QTest::newRow("3.9 wide") << QRectF(10, 20, 3.9, 50) << page;
    QTest::newRow("3.9 high") << QRectF(10, 20, 50, 3.9) << page;
    QTest::newRow("4 by 4") << QRectF(10, 20, 4, 4) << QRectF(10, 20, 4, 4);
    QTest::newRow("4 wide, 3 of it on the page") << QRectF(397, 20, 4, 50) << page;
    QTest::newRow("empty") << QRectF() << page;
    QTest::newRow("off the page") << QRectF(500, 500, 50, 50) << page;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("not a number") << QRectF(nan, nan, nan, nan) << page;
  }
  void regionOfARequest() {
    QFETCH(QRectF, rect);
    QFETCH(QRectF, region);
    QCOMPARE(recognitionRegion(rect, QRectF(0, 0, 400, 300)), region);
  }

  // 300 dpi (300/72 as a float) while the region stays within 40 Mpx,
  // else the square root that fills them.
  void resolutionOfARegion_data() {
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<float>("scale");
    QTest::addColumn<int>("dpi");
    QTest::newRow("A4") << QSizeF(595.28, 841.89) << 4.16666651f << 300;
    QTest::newRow("1517.8 square, within the budget") << QSizeF(1517.8, 1517.8) << 4.16666651f << 300;
    QTest::newRow("1517.9 square, just over it") << QSizeF(1517.9, 1517.9) << 4.16664791f << 300;
    QTest::newRow("3000 square") << QSizeF(3000, 3000) << 2.10818505f << 152;
    QTest::newRow("A0") << QSizeF(2383.94, 3370.39) << 2.23121929f << 161;
    QTest::newRow("14400 square") << QSizeF(14400, 14400) << 0.439205229f << 32;
    QTest::newRow("a tiny scale still asks 1 dpi") << QSizeF(1e7, 1e7) << 6.32455514e-4f << 1;
  }
  void resolutionOfARegion() {
    QFETCH(QSizeF, size);
    QFETCH(float, scale);
    QFETCH(int, dpi);
    const float found = recognitionScale(size.width(), size.height());
    // Exactly the float the 32-bit arithmetic gives.
    QVERIFY2(found == scale, qPrintable(QString::number(found, 'g', 9)));
    QCOMPARE(recognitionDpi(found), dpi);
  }

  // Control characters become spaces and runs of white space one space;
  // a line of nothing else is not added.
  void recognisedLinesAreCleaned_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("tab, double space, line feed") << "\tA  B\n" << QStringList{"A B"};
    QTest::newRow("control characters") << QStringLiteral("가\u0001나\u001f다\r") << QStringList{"가 나 다"};
    QTest::newRow("spaces only") << "   " << QStringList{};
    QTest::newRow("controls only") << QStringLiteral("\u0002\u0003\n") << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
  }
  void recognisedLinesAreCleaned() {
    QFETCH(QString, text);
    QFETCH(QStringList, boxes);
    QList<PageTextBox> list{{QStringLiteral("before"), QRectF(0, 0, 1, 1)}};
    const QRectF box(10, 20, 30, 40);
    DocumentTextPages::appendTextBox(list, text, box);
    QCOMPARE(list.size(), boxes.size() + 1);
    QCOMPARE(list[0].text, QStringLiteral("before"));
    if (!boxes.isEmpty()) {
      QCOMPARE(list[1].text, boxes[0]);
      QCOMPARE(list[1].box, box);
    }
  }
};

QTEST_GUILESS_MAIN(OcrLinesTest)
#include "ocr_lines_test.moc"
