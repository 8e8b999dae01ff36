// Paragraph blocks on hand-made pages of Helvetica lines: which lines a
// point finds and joins, the paragraphs and indents rebuilt from them, and
// rewritten blocks read back from saves by pdftotext.

#include <QRegularExpression>
#include <QtTest>

#include "textedit/tests/textedit_document.h"
#include "document/pdf_document.h"
#include "document/tests/annot_files.h"
#include "document/tests/pdf_fixture.h"
#include "document/tests/word_boxes.h"
#include "textedit/document_text.h"

namespace {

constexpr double kPageHeight = 842;

// One line of text: its start and baseline in page points (y down), its size
// and its characters (WinAnsi, so "\x95" is a bullet).
struct Run {
  double x = 72;
  double baseline = 100;
  double size = 11;
  QByteArray text;
  QByteArray font = "F1";  // F2 is Helvetica-Bold
};

QByteArray pdfString(QByteArray text) {
  text.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
  return '(' + text + ')';
}

// One A4 page drawing each run in black.
QByteArray runsPdf(const QList<Run>& runs) {
  QByteArray ops;
  for (const Run& run : runs)
    ops += "BT /" + run.font + ' ' + QByteArray::number(run.size) + " Tf 1 0 0 1 " + QByteArray::number(run.x) + ' ' +
           QByteArray::number(kPageHeight - run.baseline) + " Tm " + pdfString(run.text) + " Tj ET\n";
  return pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                         "<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "endstream",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 3 0 R /Resources << /Font "
                         "<< /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> "
                         "/F2 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >> "
                         ">> >> >>"});
}

// Lines of 11-pt body text from (x, first) down by pitch.
QList<Run> bodyLines(double first, double pitch, const QList<QByteArray>& texts, double x = 72) {
  QList<Run> runs;
  for (qsizetype i = 0; i < texts.size(); ++i)
    runs.append({x, first + double(i) * pitch, 11, texts[i]});
  return runs;
}

// Two paragraphs of two lines each, 36 pt apart.
QList<Run> twoParagraphs() {
  return bodyLines(100, 14, {"Body text of the first paragraph runs along", "the column and goes on to a second line that"}) +
         bodyLines(150, 14, {"A second paragraph after a wider gap starts", "here and ends on the next line of the page"});
}

// What pdftotext reads inside a rectangle of the first page, white space
// simplified.
QString savedTextIn(const QString& path, const QRectF& rect) {
  const QRect r = rect.toAlignedRect();
  return QString::fromUtf8(runTool(QStringLiteral("pdftotext"),
                                   {"-f", "1", "-l", "1", "-r", "72", "-x", QString::number(r.x()), "-y",
                                    QString::number(r.y()), "-W", QString::number(r.width()), "-H",
                                    QString::number(r.height()), path, "-"}))
      .simplified();
}

// The saved words grouped into lines by their top, top to bottom.
QList<QList<WordBox>> wordLines(const QList<WordBox>& words) {
  QList<QList<WordBox>> lines;
  for (const WordBox& word : words) {
    const auto line = std::find_if(lines.begin(), lines.end(), [&word](const QList<WordBox>& l) {
      return std::abs(l.first().box.top() - word.box.top()) < 2;
    });
    if (line == lines.end())
      lines.append({word});
    else
      line->append(word);
  }
  std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first().box.top() < b.first().box.top(); });
  return lines;
}

QString textOf(const QList<PageTextLine>& lines) {
  QStringList texts;
  for (const PageTextLine& line : lines)
    texts.append(line.text.simplified());
  return texts.join(u'|');
}

}  // namespace

class PdfDocumentParagraphsTest : public QObject {
  Q_OBJECT

  AnnotFiles m_files;

  bool open(TextEditsDocument& doc, const QList<Run>& runs) {
    const QString path = m_files.fixture(runsPdf(runs));
    return !path.isEmpty() && doc.open(path, {}) == PdfDocument::Opened;
  }

private slots:
  void init() { QVERIFY(m_files.reset()); }

  // Vertical distance counts double and only a score below 4 finds the line.
  void nearestLineWithinScoreFour_data() {
    QTest::addColumn<double>("dx");  // from the box's left (negative: outside)
    QTest::addColumn<double>("dy");  // from the box's top (negative: above)
    QTest::addColumn<bool>("found");
    QTest::newRow("inside") << 5.0 << 3.0 << true;
    QTest::newRow("3 left: score 3") << -3.0 << 3.0 << true;
    QTest::newRow("3.9 left") << -3.9 << 3.0 << true;
    QTest::newRow("4.1 left") << -4.1 << 3.0 << false;
    QTest::newRow("1.9 above: score 3.8") << 5.0 << -1.9 << true;
    QTest::newRow("2.1 above: score 4.2") << 5.0 << -2.1 << false;
    QTest::newRow("2 above, 1 aside: score 5") << -1.0 << -2.0 << false;
  }
  void nearestLineWithinScoreFour() {
    QFETCH(double, dx);
    QFETCH(double, dy);
    QFETCH(bool, found);
    TextEditsDocument doc;
    QVERIFY(open(doc, {{72, 100, 11, "A single line of text"}}));
    const QList<PageTextBox> lines = doc.textPages().pageLines(0);
    QCOMPARE(lines.size(), 1);
    const QRectF box = lines.first().box;
    const DocumentText::TextBlock block = doc.textEdits()->blockAt(0, box.topLeft() + QPointF(dx, dy));
    QCOMPARE(block.found, found);
    if (found) {
      QCOMPARE(block.text, QStringLiteral("A single line of text"));
      QCOMPARE(block.rect, box);
      QCOMPARE(block.fontSize, 11.0f);
      QCOMPARE(block.lineSpacing, 11.0f * 1.3f);
    }
  }

  // An 18-pt heading stays out of the 11-pt body under it, and a gap 30 %
  // wider than the lines' pitch ends the block on either side of it.
  void sizeAndPitchBoundTheBlock_data() {
    QTest::addColumn<double>("baseline");  // of the line clicked
    QTest::addColumn<QString>("lines");
    const QString body = QStringLiteral(
        "Body text of the first paragraph runs along|the column and goes on to a second line that|"
        "ends near the first one and a third line that|closes it without a stop at its end");
    const QString after =
        QStringLiteral("A second paragraph after a wider gap starts|here and ends on the next line of the page");
    QTest::newRow("heading") << 100.0 << QStringLiteral("Heading");
    QTest::newRow("first body line") << 130.0 << body;
    QTest::newRow("last line before the gap") << 172.0 << body;
    QTest::newRow("last line") << 204.4 << after;
  }
  void sizeAndPitchBoundTheBlock() {
    QFETCH(double, baseline);
    QFETCH(QString, lines);
    TextEditsDocument doc;
    QList<Run> runs{{72, 100, 18, "Heading"}};
    runs += bodyLines(130, 14,
                      {"Body text of the first paragraph runs along", "the column and goes on to a second line that",
                       "ends near the first one and a third line that", "closes it without a stop at its end"});
    runs += bodyLines(172 + 14 * 1.3, 14.2,
                      {"A second paragraph after a wider gap starts", "here and ends on the next line of the page"});
    QVERIFY(open(doc, runs));
    const DocumentText::TextBlock block = doc.textEdits()->blockAt(0, QPointF(100, baseline - 3));
    QVERIFY(block.found);
    QCOMPARE(textOf(block.lines), lines);
  }

  // A hyphen at a line's end joins the word; a full stop well short of the
  // right edge ends the paragraph, where a line as long without one goes on.
  void linesJoinIntoParagraphs_data() {
    QTest::addColumn<QByteArray>("third");
    QTest::addColumn<QString>("text");
    const QString start = QStringLiteral(
        "Words that run along the line and break information across the two lines of this first block and ");
    QTest::newRow("full stop") << QByteArray("paragraph ends on this line with a full stop.")
                               << start + "paragraph ends on this line with a full stop.\n"
                                          "Nevertheless another paragraph starts on this line";
    QTest::newRow("no stop") << QByteArray("paragraph ends on this line with a full stop")
                             << start + "paragraph ends on this line with a full stop "
                                        "Nevertheless another paragraph starts on this line";
  }
  void linesJoinIntoParagraphs() {
    QFETCH(QByteArray, third);
    QFETCH(QString, text);
    TextEditsDocument doc;
    QVERIFY(open(doc, bodyLines(100, 14,
                                {"Words that run along the line and break infor-",
                                 "mation across the two lines of this first block and", third,
                                 "Nevertheless another paragraph starts on this line"})));
    const DocumentText::TextBlock block = doc.textEdits()->blockAt(0, QPointF(100, 97));
    QVERIFY(block.found);
    QCOMPARE(block.lines.size(), 4);
    QCOMPARE(block.text, text);
    QCOMPARE(block.indents.size(), text.count(u'\n') + 1);
    QCOMPARE(block.alignment, 0);
    QVERIFY(qAbs(block.lineSpacing - 14) < 0.01);
  }

  // Three bullets are three paragraphs whose other lines start after the
  // bullet, where the wrapped line of the second one does start.
  void bulletsAreParagraphs() {
    TextEditsDocument doc;
    QList<Run> runs = bodyLines(100, 14, {"\x95 First item", "\x95 Second item runs long enough to go on to"});
    runs.append({78.9, 128, 11, "the next line at the body of the item"});
    runs.append({72, 142, 11, "\x95 Third item"});
    QVERIFY(open(doc, runs));
    const DocumentText::TextBlock block = doc.textEdits()->blockAt(0, QPointF(90, 125));
    QVERIFY(block.found);
    QCOMPARE(block.lines.size(), 4);
    QCOMPARE(block.text, QStringLiteral("\u2022 First item\n"
                                        "\u2022 Second item runs long enough to go on to the next line at the body "
                                        "of the item\n\u2022 Third item"));
    QCOMPARE(block.indents.size(), 3);
    const double bodyX = block.lines[2].box.left();
    for (const QPointF& indent : block.indents) {
      QVERIFY2(qAbs(indent.x() - block.lines[0].box.left()) < 0.01, qPrintable(QString::number(indent.x())));
      QVERIFY2(qAbs(indent.y() - bodyX) < 0.5, qPrintable(QStringLiteral("%1 %2").arg(indent.y()).arg(bodyX)));
    }
  }

  // An indented first line gives the paragraph's indents, and the rewritten
  // paragraph starts there again with its other lines at the body's left.
  void rewriteKeepsTheFirstLineIndent() {
    TextEditsDocument doc;
    QList<Run> runs{{92, 100, 11, "Indented first line of a paragraph runs on"}};
    runs += bodyLines(114, 14,
                      {"until the words of the line reach the right edge", "and go on to the next one, which ends near it",
                       "with a last line that is a little shorter."});
    QVERIFY(open(doc, runs));
    const DocumentText::TextBlock block = doc.textEdits()->blockAt(0, QPointF(120, 110));
    QVERIFY(block.found);
    QCOMPARE(block.lines.size(), 4);
    QCOMPARE(block.indents.size(), 1);
    const QPointF indent = block.indents.first();
    QVERIFY2(qAbs(indent.x() - 92) < 1 && qAbs(indent.y() - 72) < 1,
             qPrintable(QStringLiteral("%1 %2").arg(indent.x()).arg(indent.y())));
    QCOMPARE(block.alignment, 0);

    const QString newText = QStringLiteral(
        "Rewritten words keep the indent of the first line while the lines after it start at the left edge of the "
        "column as they did before the edit");
    QString notice = QStringLiteral("stale");
    QVERIFY2(doc.textEdits()->editBlock(0, block, newText, &notice), qPrintable(doc.lastError()));
    QCOMPARE(doc.undoLabel(), QStringLiteral("문단 편집"));
    const QString saved = m_files.saved(doc);
    QVERIFY(!saved.isEmpty());
    const QList<QList<WordBox>> lines = wordLines(pdftotextWords(saved, 1));
    QVERIFY2(lines.size() >= 3, qPrintable(QString::number(lines.size())));
    QStringList words;
    for (const QList<WordBox>& line : lines)
      for (const WordBox& word : line)
        words.append(word.text);
    QCOMPARE(words.join(u' '), newText);
    QVERIFY2(qAbs(lines[0].first().box.left() - indent.x()) < 0.5, qPrintable(QString::number(lines[0].first().box.left())));
    for (qsizetype i = 1; i < lines.size(); ++i)
      QVERIFY2(qAbs(lines[i].first().box.left() - indent.y()) < 0.5,
               qPrintable(QString::number(lines[i].first().box.left())));
    // The old baseline and pitch again.
    QVERIFY(qAbs(lines[1].first().box.bottom() - lines[0].first().box.bottom() - 14) < 0.5);
  }

  // The first paragraph replaced: its box reads the new text only (nothing
  // for an empty text), the paragraph under it as before, and undo brings
  // the old words back.
  void replacedParagraphReadsTheNewText_data() {
    QTest::addColumn<QString>("newText");
    QTest::newRow("shorter") << QStringLiteral("Replaced words");
    QTest::newRow("empty") << QStringLiteral(" \n ");
  }
  void replacedParagraphReadsTheNewText() {
    QFETCH(QString, newText);
    TextEditsDocument doc;
    QVERIFY(open(doc, twoParagraphs()));
    const QString before = doc.pageText(0);
    const DocumentText::TextBlock block = doc.textEdits()->blockAt(0, QPointF(100, 97));
    QCOMPARE(block.lines.size(), 2);
    const DocumentText::TextBlock next = doc.textEdits()->blockAt(0, QPointF(100, 147));
    QCOMPARE(next.lines.size(), 2);
    QString notice = QStringLiteral("stale");
    QVERIFY2(doc.textEdits()->editBlock(0, block, newText, &notice), qPrintable(doc.lastError()));
    QCOMPARE(notice, QString());
    const QString saved = m_files.saved(doc);
    QVERIFY(!saved.isEmpty());
    QCOMPARE(savedTextIn(saved, block.rect), newText.simplified());
    QCOMPARE(savedTextIn(saved, next.rect), next.text);
    doc.undo();
    QCOMPARE(doc.pageText(0), before);
  }

  // The rewritten paragraph draws with the font dictionary its lines used,
  // as a retyped line does, rather than a program embedded anew (one the
  // engine cannot embed would put the words in the fallback font at the
  // old font's widths).
  void rewrittenParagraphKeepsItsFontDictionary() {
    const QByteArray ops = "BT /F1 11 Tf 1 0 0 1 72 742 Tm (Body text of the first paragraph runs along) Tj ET\n"
                           "BT /F1 11 Tf 1 0 0 1 72 728 Tm (the column and goes on to a second line) Tj ET\n";
    const QString path = m_files.fixture(pdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
         "<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "endstream",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 3 0 R /Resources << /Font << /F1 5 0 R >> "
         ">> >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"}));
    TextEditsDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    const DocumentText::TextBlock block = doc.textEdits()->blockAt(0, QPointF(100, 97));
    QCOMPARE(block.lines.size(), 2);
    QVERIFY2(doc.textEdits()->editBlock(0, block, QStringLiteral("Rewritten words of the paragraph"), nullptr),
             qPrintable(doc.lastError()));
    const TextPageRef textPage = doc.textPages().textPage(0);
    QVERIFY(textPage);
    QSet<int> objects;
    for (int i = 0; i < kx_textpage_font_count(textPage.get()); ++i)
      objects.insert(kx_textpage_font_obj(textPage.get(), i));
    QCOMPARE(objects, QSet<int>{5});
    const QString saved = m_files.saved(doc);
    QVERIFY(!saved.isEmpty());
    QCOMPARE(savedTextIn(saved, block.rect), QStringLiteral("Rewritten words of the paragraph"));
  }

  // A much longer text is written whole, and the notice counts the lines it
  // added.
  void longerParagraphSaysHowMuchLonger() {
    TextEditsDocument doc;
    QVERIFY(open(doc, twoParagraphs()));
    const DocumentText::TextBlock block = doc.textEdits()->blockAt(0, QPointF(100, 97));
    QCOMPARE(block.lines.size(), 2);
    QStringList words;
    for (int i = 1; i <= 40; ++i)
      words.append(QStringLiteral("word%1").arg(i));
    QString notice;
    QVERIFY2(doc.textEdits()->editBlock(0, block, words.join(u' '), &notice), qPrintable(doc.lastError()));
    const QString saved = m_files.saved(doc);
    QVERIFY(!saved.isEmpty());
    QList<WordBox> written = pdftotextWords(saved, 1);
    written.removeIf([](const WordBox& word) { return !word.text.startsWith(QStringLiteral("word")); });
    QStringList read;
    for (const WordBox& word : std::as_const(written))
      read.append(word.text);
    QCOMPARE(read, words);
    const qsizetype lines = wordLines(written).size();
    QVERIFY2(lines > 3, qPrintable(QString::number(lines)));
    QCOMPARE(notice, QStringLiteral("고친 문단이 원래보다 %1줄 길어져 아래 내용과 겹칠 수 있습니다.").arg(lines - 2));
  }

  // What a successful rewrite could not keep, in order: characters the
  // paragraph's font lacks, the first 8 named by code point (a pair of
  // surrogates stays whole), then a paragraph of mixed styles.
  void noticesSayWhatChanged_data() {
    QTest::addColumn<bool>("mixed");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("notice");
    const QString mixedNotice =
        QStringLiteral("굵기·크기·색이 다른 글자가 섞여 있던 문단이라 한 가지 모양으로 바뀌었습니다.");
    QTest::newRow("missing characters")
        << false << QStringLiteral("가나다라마바사\U00020000아자")
        << QStringLiteral("원본 글꼴에 없는 글자(가나다라마바사\U00020000)는 비슷한 글꼴로 넣었습니다.");
    QTest::newRow("mixed styles") << true << QStringLiteral("New words") << mixedNotice;
    QTest::newRow("both") << true << QStringLiteral("가")
                          << QStringLiteral("원본 글꼴에 없는 글자(가)는 비슷한 글꼴로 넣었습니다. ") + mixedNotice;
  }
  void noticesSayWhatChanged() {
    QFETCH(bool, mixed);
    QFETCH(QString, newText);
    QFETCH(QString, notice);
    TextEditsDocument doc;
    QList<Run> runs = twoParagraphs();
    if (mixed) {
      runs[0].text = "Body text of the ";
      runs.insert(1, {72 + 79.5, 100, 11, "first paragraph runs along", "F2"});
    }
    QVERIFY(open(doc, runs));
    const DocumentText::TextBlock block = doc.textEdits()->blockAt(0, QPointF(100, 97));
    QCOMPARE(block.lines.size(), 2);
    QCOMPARE(block.lines.first().mixedStyle, mixed);
    QString said;
    QVERIFY2(doc.textEdits()->editBlock(0, block, newText, &said), qPrintable(doc.lastError()));
    QCOMPARE(said, notice);
  }

  // A block of one line is the line editor's edit, under its label.
  void oneLineBlockIsALineEdit() {
    TextEditsDocument doc;
    QVERIFY(open(doc, {{72, 100, 11, "A single line of text"}}));
    const DocumentText::TextBlock block = doc.textEdits()->blockAt(0, QPointF(80, 97));
    QCOMPARE(block.lines.size(), 1);
    QVERIFY2(doc.textEdits()->editBlock(0, block, QStringLiteral("Another line"), nullptr),
             qPrintable(doc.lastError()));
    QCOMPARE(doc.undoLabel(), QStringLiteral("텍스트 편집"));
    QCOMPARE(doc.pageText(0).simplified(), QStringLiteral("Another line"));
  }

  // Nothing under the point is refused without a word; an edit the engine
  // refuses leaves the page and the history as they were, with its reason.
  void refusedEditsChangeNothing() {
    TextEditsDocument doc;
    QVERIFY(open(doc, twoParagraphs()));
    const QString before = doc.pageText(0);
    const DocumentText::TextBlock none = doc.textEdits()->blockAt(0, QPointF(400, 500));
    QVERIFY(!none.found);
    QVERIFY(!doc.textEdits()->editBlock(0, none, QStringLiteral("Nothing"), nullptr));
    QCOMPARE(doc.lastError(), QString());

    const DocumentText::TextBlock block = doc.textEdits()->blockAt(0, QPointF(100, 97));
    QVERIFY(block.found);
    const int steps = historyCount(doc);
    QVERIFY(!doc.textEdits()->editBlock(3, block, QStringLiteral("Elsewhere"), nullptr));
    QVERIFY(!doc.lastError().isEmpty());
    QCOMPARE(historyCount(doc), steps);
    QVERIFY(!doc.modified());
    QCOMPARE(doc.pageText(0), before);
  }
};

QTEST_GUILESS_MAIN(PdfDocumentParagraphsTest)
#include "text_paragraphs_test.moc"
