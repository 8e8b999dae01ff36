// Headers and footers on the real engine, read back by pdftotext from saved
// files: the texts each page of the range gets with the tokens filled in,
// where the slots stand (a right slot of fallback glyphs ending at the
// margin), one undo step for all pages, none for blank slots or a stop.

#include <QDate>
#include <QtTest>

#include "stamps/tests/stamps_document.h"
#include "document/page_tool_job.h"
#include "document/tests/annot_files.h"
#include "document/tests/word_boxes.h"
#include "stamps/document_stamps.h"
#include "tests/test_time.h"

namespace {

// The words pdftotext reads on a page besides the fixture's own "Page",
// line by line from the top, each from the left, joined by single spaces.
// (Its text output runs words of one character together: "a 1 b" comes out
// "a1b" even where spaces were drawn.)
QString addedText(const QString& path, int page) {
  QList<WordBox> found = pdftotextWords(path, page);
  std::stable_sort(found.begin(), found.end(), [](const WordBox& a, const WordBox& b) {
    return std::pair(std::lround(a.yMax), a.xMin) < std::pair(std::lround(b.yMax), b.xMin);
  });
  QStringList texts;
  for (const WordBox& word : std::as_const(found))
    if (word.text != QLatin1String("Page"))
      texts.append(word.text);
  return texts.join(QLatin1Char(' '));
}

// Letter-size pages, each with "Page" near its top left.
QByteArray letterPages(int count) { return pdfWithPages(QList<QByteArray>(count, QByteArray("0 0 612 792"))); }

QVariantMap slotsOnly(const QString& key, const QString& text) { return {{key, text}}; }

}  // namespace

class PdfDocumentHeaderFooterTest : public QObject {
  Q_OBJECT

  AnnotFiles m_files;

  // A copy of the pages under the name given, in the test's own folder.
  QString named(const QString& name, int pages) {
    return writeFile(QDir(m_files.dir->path()), name, letterPages(pages));
  }

private slots:
  void init() { QVERIFY(m_files.reset()); }

  // "- {n} -" in the footer's centre of three pages: the numbers 1 to 3
  // between the dashes, centred on the page and 28 points above its foot;
  // one step for all pages, taken back whole by one undo.
  void centredPageNumbers() {
    StampsDocument doc;
    QCOMPARE(doc.open(named(QStringLiteral("three.pdf"), 3), {}), PdfDocument::Opened);
    QVERIFY2(doc.stamps()->addHeaderFooter(slotsOnly(QStringLiteral("footerCenter"), QStringLiteral("- {n} -"))),
             qPrintable(doc.lastError()));
    QCOMPARE(doc.undoLabel(), QStringLiteral("머리글/바닥글"));
    QCOMPARE(doc.undoPosition(), 1);
    const QString out = m_files.saved(doc);
    QVERIFY(!out.isEmpty());
    for (int page = 1; page <= 3; ++page) {
      QCOMPARE(addedText(out, page), QStringLiteral("- %1 -").arg(page));
      const QList<WordBox> found = pdftotextWords(out, page);
      QCOMPARE(found.size(), 4);
      QCOMPARE(found[2].text, QString::number(page));
      const double centre = (found[1].xMin + found[3].xMax) / 2;
      QVERIFY2(qAbs(centre - 306) <= 1, qPrintable(QString::number(centre)));
      // The baseline 764 lies between the letters' top and their descent.
      QVERIFY2(found[2].yMin < 764 && found[2].yMax > 764 && found[2].yMax < 767,
               qPrintable(QString::number(found[2].yMax)));
    }

    doc.undo();
    QVERIFY(!doc.canUndo());
    const QString undone = m_files.saved(doc);
    for (int page = 1; page <= 3; ++page)
      QCOMPARE(addedText(undone, page), QString());
  }

  // What each page of the range reads, tokens filled in from the options
  // and the file's name, in one pass.
  void slotsReadBack_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("texts");
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
    QTest::newRow("range from 5") << "doc.pdf" << 4
                                  << QVariantMap{{"footerCenter", "{n} / {total}"},
                                                 {"startAt", 5},
                                                 {"fromPage", 2},
                                                 {"toPage", 3}}
                                  << QStringList{"", "5 / 6", "6 / 6", ""};
    QTest::newRow("to before from: the first page only")
        << "doc.pdf" << 4 << QVariantMap{{"footerLeft", "{n}/{total}"}, {"fromPage", 3}, {"toPage", 1}}
        << QStringList{"", "", "1/1", ""};
    QTest::newRow("from past the end: the last page only")
        << "doc.pdf" << 4 << QVariantMap{{"headerRight", "{n}"}, {"fromPage", 9}} << QStringList{"", "", "", "1"};
    QTest::newRow("bates") << "doc.pdf" << 2
                           << QVariantMap{{"headerRight", "{bates}"},
                                          {"batesPrefix", "ABC"},
                                          {"batesStart", 1},
                                          {"batesDigits", 6}}
                           << QStringList{"ABC000001", "ABC000002"};
    QTest::newRow("bates wider than its digits")
        << "doc.pdf" << 1
        << QVariantMap{{"footerRight", "{bates}"}, {"batesPrefix", "X-"}, {"batesStart", 1234567}, {"batesDigits", 3}}
        << QStringList{"X-1234567"};
    QTest::newRow("a file name holding a token")
        << "a{bates}.pdf" << 1 << QVariantMap{{"footerLeft", "{file}|{bates}"}, {"batesPrefix", "K"}}
        << QStringList{"a{bates}|K000001"};
    QTest::newRow("last extension only, date, case kept")
        << "report.v2.pdf" << 1 << QVariantMap{{"headerLeft", "{file} {date} {N} {Total}"}}
        << QStringList{"report.v2 " + today + " {N} {Total}"};
    QTest::newRow("blank slots skipped")
        << "doc.pdf" << 1 << QVariantMap{{"headerLeft", "  \t"}, {"headerCenter", "x{n}"}, {"footerRight", " "}}
        << QStringList{"x1"};
    QTest::newRow("all six") << "doc.pdf" << 1
                             << QVariantMap{{"headerLeft", "HL"},
                                            {"headerCenter", "HC"},
                                            {"headerRight", "HR"},
                                            {"footerLeft", "FL"},
                                            {"footerCenter", "FC"},
                                            {"footerRight", "FR"},
                                            {"fontSize", 14},
                                            {"color", "red"}}
                             << QStringList{"HL HC HR FL FC FR"};
  }
  void slotsReadBack() {
    QFETCH(QString, fileName);
    QFETCH(int, pageCount);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, texts);
    StampsDocument doc;
    QCOMPARE(doc.open(named(fileName, pageCount), {}), PdfDocument::Opened);
    QVERIFY2(doc.stamps()->addHeaderFooter(options), qPrintable(doc.lastError()));
    QCOMPARE(doc.undoPosition(), 1);
    const QString out = m_files.saved(doc);
    QVERIFY(!out.isEmpty());
    for (int page = 0; page < pageCount; ++page)
      QCOMPARE(addedText(out, page + 1), texts[page]);
  }

  // Slots stand margin points in from the edges: a right slot whose
  // characters come from a fallback font (half-width kana, which the
  // chosen font lacks, are half as wide as its missing-glyph box) still
  // ends at the margin, a left one starts there, and the header's baseline
  // is margin plus 0.8 of the size below the top.
  void slotsStandAtTheMargins_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("margin");
    QTest::newRow("footer right") << "見積書" << "footerRight" << 28.0;
    QTest::newRow("footer right, fallback") << "ﾐﾂﾓﾘ書" << "footerRight" << 28.0;
    QTest::newRow("header right, fallback, margin 50") << "ﾐﾂﾓﾘ書" << "headerRight" << 50.0;
    QTest::newRow("footer left") << "見積書" << "footerLeft" << 28.0;
    QTest::newRow("header left, margin 50") << "見積書" << "headerLeft" << 50.0;
  }
  void slotsStandAtTheMargins() {
    QFETCH(QString, name);
    QFETCH(QString, key);
    QFETCH(double, margin);
    StampsDocument doc;
    QCOMPARE(doc.open(named(name + QStringLiteral(".pdf"), 1), {}), PdfDocument::Opened);
    QVERIFY2(doc.stamps()->addHeaderFooter({{key, "{file}"}, {"margin", margin}, {"fontSize", 12}}),
             qPrintable(doc.lastError()));
    const QString out = m_files.saved(doc);
    QCOMPARE(addedText(out, 1), name);
    const QList<WordBox> found = pdftotextWords(out, 1);
    QCOMPARE(found.size(), 2);
    const WordBox& slot = key.startsWith(QLatin1String("header")) ? found[0] : found[1];
    QCOMPARE(slot.text, name);
    if (key.endsWith(QLatin1String("Right")))
      QVERIFY2(slot.xMax <= 612 - margin + 1 && slot.xMax > 612 - margin - 2, qPrintable(QString::number(slot.xMax)));
    else
      QVERIFY2(qAbs(slot.xMin - margin) <= 1, qPrintable(QString::number(slot.xMin)));
    const double baseline = key.startsWith(QLatin1String("header")) ? margin + 12 * 0.8 : 792 - margin;
    QVERIFY2(slot.yMin < baseline && slot.yMax > baseline && slot.yMax < baseline + 4,
             qPrintable(QStringLiteral("%1 to %2").arg(slot.yMin).arg(slot.yMax)));
  }

  // A slot stays one line on its baseline: a line break in a footer would
  // otherwise put the next line below the baseline, past the margin.
  void lineBreaksStayOnTheBaseline() {
    StampsDocument doc;
    QCOMPARE(doc.open(named(QStringLiteral("doc.pdf"), 1), {}), PdfDocument::Opened);
    QVERIFY2(doc.stamps()->addHeaderFooter({{"footerCenter", "first\nsecond\r\nthird"}, {"fontSize", 12}}),
             qPrintable(doc.lastError()));
    const QString out = m_files.saved(doc);
    QCOMPARE(addedText(out, 1), QStringLiteral("first second third"));
    const double baseline = 792 - 28;
    int onBaseline = 0;
    for (const WordBox& word : pdftotextWords(out, 1))
      if (word.text != QLatin1String("Page")) {
        QVERIFY2(word.yMin < baseline && word.yMax > baseline && word.yMax < baseline + 4,
                 qPrintable(QStringLiteral("%1: %2 to %3").arg(word.text).arg(word.yMin).arg(word.yMax)));
        ++onBaseline;
      }
    QCOMPARE(onBaseline, 3);
  }

  // Nothing but white space in every slot: the message, no step, nothing
  // changed.
  void blankSlotsChangeNothing_data() {
    QTest::addColumn<QVariantMap>("options");
    QTest::newRow("no slots") << QVariantMap{{"startAt", 3}};
    QTest::newRow("white space") << QVariantMap{{"headerLeft", " "}, {"footerCenter", "\t\n"}, {"footerRight", ""}};
  }
  void blankSlotsChangeNothing() {
    QFETCH(QVariantMap, options);
    StampsDocument doc;
    QCOMPARE(doc.open(named(QStringLiteral("blank.pdf"), 2), {}), PdfDocument::Opened);
    QVERIFY(!doc.stamps()->addHeaderFooter(options));
    QCOMPARE(doc.lastError(), QStringLiteral("넣을 문구가 없습니다."));
    QVERIFY(!doc.canUndo());
    QVERIFY(!doc.modified());
  }

  // A write the engine refuses on the last page (its XObject resources are
  // a number) takes the pages written before it back with the step, and
  // the engine's reason is told.
  void aFailedWriteAbandonsEveryPage() {
    const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 3 0 R /Resources << ";
    const QByteArray font = "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>";
    const QByteArray content = "BT /F1 12 Tf 72 720 Td (Page) Tj ET";
    const QByteArray bytes = pdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R] /Count 3 >>",
         "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
         page + font, page + font, page + "/XObject 7 " + font});
    StampsDocument doc;
    QCOMPARE(doc.open(writeFile(QDir(m_files.dir->path()), QStringLiteral("bad.pdf"), bytes), {}),
             PdfDocument::Opened);
    QVERIFY(!doc.stamps()->addHeaderFooter({{"footerCenter", "{n}"}}));
    QVERIFY2(doc.lastError().contains(QLatin1String("resource")), qPrintable(doc.lastError()));
    QVERIFY(!doc.canUndo());
    QVERIFY(!doc.modified());
    const QString out = m_files.saved(doc);
    for (int page = 1; page <= 3; ++page)
      QCOMPARE(addedText(out, page), QString());
  }

  // A stop asked for before the third page abandons the pages already
  // written: no step, no message, the saved pages as before.
  void aStopAbandonsEveryPage() {
    StampsDocument doc;
    QCOMPARE(doc.open(named(QStringLiteral("stop.pdf"), 4), {}), PdfDocument::Opened);
    QList<int> asked;
    QVERIFY(!doc.stamps()->addHeaderFooter({{"footerCenter", "{n}"}}, [&](int done, int total) {
      asked.append(done);
      return total == 4 && done < 2;
    }));
    QCOMPARE(asked, (QList<int>{0, 1, 2}));
    QCOMPARE(doc.lastError(), QString());
    QVERIFY(!doc.canUndo());
    QVERIFY(!doc.modified());
    const QString out = m_files.saved(doc);
    for (int page = 1; page <= 4; ++page)
      QCOMPARE(addedText(out, page), QString());
  }

  // On a pool thread through the page tool job: the answer and the change
  // signals arrive on this thread, the pages hold their footers.
  void runsAsAPageToolJob() {
    StampsDocument doc;
    QCOMPARE(doc.open(named(QStringLiteral("job.pdf"), 3), {}), PdfDocument::Opened);
    QList<QThread*> signalled;
    connect(&doc, &PdfDocument::pagesChanged, this, [&] { signalled.append(QThread::currentThread()); });
    PageToolJob job;
    job.setDocument(&doc);
    QSignalSpy finished(&job, &PageToolJob::finished);
    job.start(QStringLiteral("headerFooter"), {{"options", QVariantMap{{"footerRight", "{n} of {total}"}}}});
    QVERIFY(finished.wait(TestTime::ms(20000)));
    QCOMPARE(finished[0][0].toString(), QStringLiteral("headerFooter"));
    QVERIFY(finished[0][1].toMap().value("ok").toBool());
    QVERIFY(!signalled.isEmpty());
    for (QThread* thread : std::as_const(signalled))
      QCOMPARE(thread, QThread::currentThread());
    const QString out = m_files.saved(doc);
    QCOMPARE(addedText(out, 3), QStringLiteral("3 of 3"));

    job.start(QStringLiteral("headerFooter"), {{"options", QVariantMap{{"footerRight", " "}}}});
    QVERIFY(finished.wait(TestTime::ms(20000)));
    QCOMPARE(finished[1][1].toMap().value("error").toString(), QStringLiteral("넣을 문구가 없습니다."));
    QCOMPARE(doc.undoPosition(), 1);
  }
};

QTEST_GUILESS_MAIN(PdfDocumentHeaderFooterTest)
#include "stamps_header_footer_test.moc"
