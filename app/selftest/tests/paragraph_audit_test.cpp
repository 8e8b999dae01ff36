// What the paragraph audit says of one paragraph or line rewritten with its
// own text, given the block found before and after: the changes it must
// name and the moves within its tolerance it must let pass.

#include <QtTest>

#include "selftest/paragraph_audit.h"

using namespace SelfTest;
using TextBlock = DocumentText::TextBlock;

namespace {

// A paragraph of lines 14 points apart from y 100, each line 300 points
// wide from x 72 unless widths says otherwise; text joins the lines with
// spaces.
TextBlock block(const QStringList& lines, const QList<double>& widths = {}) {
  TextBlock b;
  b.found = true;
  b.lineSpacing = 14;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    PageTextLine line;
    line.found = true;
    line.text = lines[i];
    // The pitch is 14 but each box is 12 high, so three lines span y 100 to 140 (100 + 2 * 14 +
    // 12) and their union is the 72.0,100.0-372.0,140.0 that the expected problems start from. A
    // line with no entry in widths gets 300.
    line.box = QRectF(72, 100 + 14 * double(i), widths.value(i, 300), 12);
    b.lines.append(line);
    b.rect = b.rect.isNull() ? line.box : b.rect.united(line.box);
  }
  b.text = lines.join(u' ');
  return b;
}

TextBlock moved(TextBlock b, double dx, double dy) {
  // Shifts only the block's rect. The boxes in b.lines stay where they were, so a row built with
  // this differs from its source in the block box alone.
  b.rect.translate(dx, dy);
  return b;
}

}  // namespace

// A QTest data column keeps its values by metatype, so addColumn and QFETCH need TextBlock to be
// one. The macro has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(TextBlock)

class ParagraphAuditTest : public QObject {
  Q_OBJECT

private slots:
  void squeezedKeepsAllButSpacesAndLineFeeds() {
    // Only the spaces and the line feed go; the tab between 다 and B has to survive, so this is not
    // a removal of all whitespace.
    QCOMPARE(squeezed(QStringLiteral(" 가 나\n다\tB ")), QStringLiteral("가나다\tB"));
  }

  void paragraphs_data() {
    QTest::addColumn<TextBlock>("rewritten");
    QTest::addColumn<bool>("written");
    // Empty: the old block's own squeezed text.
    QTest::addColumn<QString>("foundInPlace");
    QTest::addColumn<QStringList>("problems");

    const QStringList three{QStringLiteral("첫째 줄의 글자들"), QStringLiteral("둘째 줄의 글자들"),
                            QStringLiteral("셋째 줄은 짧다.")};
    QTest::newRow("the same") << block(three) << true << QString() << QStringList{};
    // The space ending the first line, the joining one and the one starting the second make three
    // in a row. The replace below turns the first two into a line feed and leaves one space, so
    // the text differs from the old one in spacing only.
    TextBlock respaced = block({QStringLiteral("첫째 줄의글자들 "), QStringLiteral(" 둘째줄의 글자들"), three[2]});
    respaced.text.replace(QStringLiteral("  "), QStringLiteral("\n"));
    QTest::newRow("spaces and a line feed moved") << respaced << true << QString() << QStringList{};
    // The narrow last line changes nothing here: the two lines above still reach x 372, so the
    // union keeps its width. The shift of 5.7 alone is reported, while 5.5 passes in the next row,
    // which puts the limit for a spacing of 14 between the two.
    QTest::newRow("the last line shorter, half a pitch lower is too far")
        << moved(block(three, {300, 300, 40}), 0, 5.7) << true << QString()
        << QStringList{QStringLiteral("box 72.0,100.0-372.0,140.0 -> 72.0,105.7-372.0,145.7")};
    QTest::newRow("within the tolerance") << moved(block(three), -5.5, 5.5) << true << QString() << QStringList{};
    QTest::newRow("grown to the right")
        << block(three, {306, 300, 300}) << true << QString()
        << QStringList{QStringLiteral("box 72.0,100.0-372.0,140.0 -> 72.0,100.0-378.0,140.0")};
    // Breaking the last line at its space leaves the joined text as it was, so no text problem is
    // expected. The fourth line adds one pitch to the height, 140 to 154.
    QTest::newRow("one line longer")
        << block({three[0], three[1], QStringLiteral("셋째 줄은"), QStringLiteral("짧다.")}) << true << QString()
        << QStringList{QStringLiteral("lines 3 -> 4"), QStringLiteral("box 72.0,100.0-372.0,140.0 -> 72.0,100.0-372.0,154.0")};
    // One character is named twice: in the last six characters of its line, spaces kept, and in
    // six characters of the squeezed text from the first difference on, which run into the next
    // line.
    QTest::newRow("a changed character")
        << block({three[0], QStringLiteral("둘째 줄의 글지들"), three[2]}) << true << QString()
        << QStringList{QStringLiteral("line 2 ends '줄의 글자들' -> '줄의 글지들'"),
                       QStringLiteral("text differs at '자들셋째줄은' -> '지들셋째줄은'")};
    // The block itself is unchanged. What is found in its place holds the whole paragraph and then
    // the first line once more, as when old glyphs remain beside the new ones.
    QTest::newRow("the old glyphs still there")
        << block(three) << true << squeezed(three.join(QString())) + three[0]
        << QStringList{QStringLiteral("old glyphs left")};
    QTest::newRow("the edit failed") << block(three) << false << QString() << QStringList{QStringLiteral("not written")};
    // Even with written true, a block that was not found gives this one problem, without a list of
    // line, box and text differences.
    QTest::newRow("nothing found after") << TextBlock{} << true << QString()
                                         << QStringList{QStringLiteral("not written")};
  }

  void paragraphs() {
    QFETCH(TextBlock, rewritten);
    QFETCH(bool, written);
    QFETCH(QString, foundInPlace);
    QFETCH(QStringList, problems);
    // Must stay equal to the lines in paragraphs_data, since the expected problems are differences
    // from them.
    const TextBlock old = block({QStringLiteral("첫째 줄의 글자들"), QStringLiteral("둘째 줄의 글자들"),
                                 QStringLiteral("셋째 줄은 짧다.")});
    // With an empty foundInPlace the rewritten block's own text stands for what is found there, so
    // just the row that sets the column can report leftover glyphs.
    const QString found = foundInPlace.isEmpty() ? rewritten.text : foundInPlace;
    QCOMPARE(paragraphProblems(old, written, rewritten, found), problems);
  }

  void lines_data() {
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<bool>("inPlace");
    // The old line: "가 나 다" at 100, 200 to 300, 212, size 10 (tolerance 4).
    QTest::newRow("the same") << true << QStringLiteral("가 나 다") << QRectF(100, 200, 200, 12) << true;
    // The edges move by -3.5 on the left, +3.5 on the right (303.5), -2 at the top and +3.5 at the
    // bottom (215.5), each within 4.
    QTest::newRow("spaces dropped, edges within 4")
        << true << QStringLiteral("가나다") << QRectF(96.5, 198, 207, 17.5) << true;
    QTest::newRow("right edge 4.5 further") << true << QStringLiteral("가 나 다") << QRectF(100, 200, 204.5, 12) << false;
    // The width shrinks by the same 4.5, so the right edge stays at 300 and the left edge alone is
    // out of tolerance.
    QTest::newRow("left edge 4.5 further") << true << QStringLiteral("가 나 다") << QRectF(104.5, 200, 195.5, 12) << false;
    QTest::newRow("lower by 4.5") << true << QStringLiteral("가 나 다") << QRectF(100, 204.5, 200, 12) << false;
    QTest::newRow("another character") << true << QStringLiteral("가 너 다") << QRectF(100, 200, 200, 12) << false;
    QTest::newRow("nothing in its place") << true << QString() << QRectF() << false;
    QTest::newRow("the edit failed") << false << QStringLiteral("가 나 다") << QRectF(100, 200, 200, 12) << false;
  }

  void lines() {
    QFETCH(bool, written);
    QFETCH(QString, found);
    QFETCH(QRectF, box);
    QFETCH(bool, inPlace);
    PageTextLine old;
    old.found = true;
    old.text = QStringLiteral("가 나 다");
    old.fontSize = 10;
    old.box = QRectF(100, 200, 200, 12);
    QCOMPARE(lineInPlace(old, written, found, box), inPlace);
  }
};

QTEST_MAIN(ParagraphAuditTest)
#include "paragraph_audit_test.moc"
