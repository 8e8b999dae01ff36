// The document check on the real engine: the warning sentences as one table;
// the report and summary of real documents (clean, damaged content, a
// damaged cross-reference table, an unreadable page, a corpus file without
// a cross-reference table); no report for a document deleted before it
// arrives; a closed document, a cancelled walk and the refused calls.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>
#include <memory>

#include "document/document_leases.h"
#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "tests/test_time.h"
#include "tools/pdf_tools.h"

namespace {

// Two pages drawing `content` (object 3): page 1 twice, page 2 once.
QByteArray twoPagesDrawing(const QByteArray& content) {
  // Objects are numbered from 1 in list order, so `content` is 3 and the pages are 4 and 5. The
  // references in /Kids and /Contents depend on that order: an object put in front would shift
  // every one of them.
  return pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R 5 0 R] /Count 2 >>",
                         content, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents [3 0 R 3 0 R] >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 3 0 R >>"});
}

// /Length 4 counts the bytes "q Q " with the trailing space; the line break before endstream is
// not part of the data. Changing the operators means changing the length too, or the row for a
// clean document would no longer be clean.
QByteArray cleanContent() { return "<< /Length 4 >>\nstream\nq Q \nendstream"; }

// The last cross-reference offset points nowhere: the engine scans the file.
QByteArray brokenStartxref(QByteArray bytes) {
  // "startxref\n" is 10 characters, so `at` is the first digit of the offset. The marker has to be
  // present: a miss would give -1 + 10 = 9, a place near the start of the file.
  const qsizetype at = bytes.lastIndexOf("startxref\n") + 10;
  // Only the digits up to the line end are replaced. They stand behind the objects and the table,
  // so a number of another length moves none of the offsets stored there.
  return bytes.replace(at, bytes.indexOf('\n', at) - at, "999");
}

// Expected both from warningText() directly and inside the reports of the job, so one constant
// keeps the two in step.
const QString kRepairedText = "파일의 개체 목록(상호 참조 표)이 손상되어 파일 전체를 훑어서 읽었습니다";

}  // namespace

class PdfToolsDocumentCheckTest : public QObject {
  Q_OBJECT

private slots:
  // Runs before every test and every data row, so rows can reuse a file name such as checked.pdf.
  // Assigning the new directory removes the previous one with its files.
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
  }

  void warningText_data() {
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("text");
    QTest::newRow("1 damaged table, its reason left out")
        << "the cross-reference table was damaged: the file was read by scanning it" << kRepairedText;
    QTest::newRow("2 cycle") << "cycle in page tree ignored" << "쪽 구조에 순환 참조가 있어 무시했습니다";
    QTest::newRow("3 deep tree, text after the prefix dropped")
        << "page tree nested too deeply: subtree ignored" << "쪽 구조가 너무 깊게 중첩되어 일부를 건너뛰었습니다";
    QTest::newRow("4 large tree") << "page tree too large: remaining pages ignored"
                                  << "쪽이 너무 많아 나머지 쪽을 건너뛰었습니다";
    QTest::newRow("4 fewer pages than declared, the engine's remedy left out")
        << "the page tree declares 3 page(s) but fewer could be found: empty pages stand in for the rest"
        << "쪽 구조에는 3쪽이 있다고 되어 있지만 그보다 적게 찾아 나머지는 빈 쪽으로 채웠습니다";
    QTest::newRow("5 one group, no parentheses")
        << "page 3: the page object could not be loaded" << "3쪽을 읽을 수 없습니다";
    // The detail has a colon of its own. It must be cut after the fixed words "/Contents ignored:
    // " and not at the last colon, or "syntax" would be lost.
    QTest::newRow("6 contents ignored") << "page 2: /Contents ignored: syntax: expected dictionary"
                                        << "2쪽의 내용 일부를 읽지 못해 건너뛰었습니다 (syntax: expected dictionary)";
    QTest::newRow("7 stream skipped, detail kept in English")
        << "page 12: content stream skipped: unsupported: unknown filter Bogus"
        << "12쪽의 내용 일부를 읽지 못해 건너뛰었습니다 (unsupported: unknown filter Bogus)";
    QTest::newRow("8 page content") << "page 4 content: unknown operator Zz"
                                    << "4쪽의 내용에 문제가 있습니다 (unknown operator Zz)";
    QTest::newRow("9 stream") << "stream 7 0: codec: bad data" << "데이터 개체 7을(를) 읽지 못했습니다 (codec: bad data)";
    // Generation 2 instead of the usual 0 makes a generation that slips into the sentence easy to
    // see; only the 15 may appear.
    QTest::newRow("10 object, generation dropped")
        << "object 15 2: syntax: unexpected token" << "개체 15을(를) 읽지 못했습니다 (syntax: unexpected token)";
    // The general form "page N: detail" also fits the texts of rows 5 to 7, so the special
    // patterns have to win over it. Otherwise row 5 would read "3쪽에 문제가 있습니다 (the page object
    // could not be loaded)".
    QTest::newRow("11 other page warning") << "page 9: content larger than 64 MiB truncated"
                                           << "9쪽에 문제가 있습니다 (content larger than 64 MiB truncated)";
    // With nothing after the colon the sentence must end without an empty pair of parentheses.
    QTest::newRow("11 empty detail") << "page 5: " << "5쪽에 문제가 있습니다";
    // Begins with "page" and holds a number, yet matches no pattern, so it comes back in English.
    // The "unreadable page" row of reportAndSummary expects this same text in a report.
    QTest::newRow("unknown text unchanged") << "page tree node 5 0 R is unusable: an empty page stands in for it"
                                            << "page tree node 5 0 R is unusable: an empty page stands in for it";
    QTest::newRow("patterns hold from the start only")
        << "note: page 3: the page object could not be loaded" << "note: page 3: the page object could not be loaded";
    QTest::newRow("empty") << "" << "";
  }

  void warningText() {
    QFETCH(QString, warning);
    QFETCH(QString, text);
    QCOMPARE(PdfTools::warningText(warning), text);
  }

  // Through the job on an open document: inspected (with this document)
  // before the one finished, the engine's warnings in its order with each
  // sentence once, and the document left unchanged.
  void reportAndSummary_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("repaired");
    QTest::addColumn<QStringList>("warnings");
    // A separate figure from the count in the summary, which follows the listed sentences: the
    // unknown filter row has three sentences but a problems value of 1.
    QTest::addColumn<int>("problems");
    QTest::addColumn<QString>("summary");
    QTest::newRow("clean") << twoPagesDrawing(cleanContent()) << false << QStringList() << 0
                           << "문제를 찾지 못했습니다.";
    // The engine warns about page 1's two skipped streams twice.
    QTest::newRow("unknown filter, duplicates once")
        << twoPagesDrawing("<< /Length 5 /Filter /Bogus >>\nstream\nabcde\nendstream") << false
        << QStringList{"데이터 개체 3을(를) 읽지 못했습니다 (unsupported: unknown filter Bogus)",
                       "1쪽의 내용 일부를 읽지 못해 건너뛰었습니다 (unsupported: unknown filter Bogus)",
                       "2쪽의 내용 일부를 읽지 못해 건너뛰었습니다 (unsupported: unknown filter Bogus)"}
        << 1 << "검사를 마쳤습니다. 발견한 문제 3개";
    QTest::newRow("damaged cross-reference table") << brokenStartxref(twoPagesDrawing(cleanContent())) << true
                                                   << QStringList{kRepairedText} << 1
                                                   << "검사를 마쳤습니다. 발견한 문제 1개";
    QByteArray unreadablePage = twoPagesDrawing(cleanContent());
    // The new word is as long as the old, so all offsets stay right and only the header of object
    // 5, the second page, is spoilt. /Kids still names it, which is why the report keeps 2 pages.
    unreadablePage.replace("5 0 obj", "5 0 xbj");
    QTest::newRow("unreadable page")
        << unreadablePage << true
        << QStringList{"page tree node 5 0 R is unusable: an empty page stands in for it", kRepairedText,
                       "2쪽을 읽을 수 없습니다"}
        << 2 << "검사를 마쳤습니다. 발견한 문제 3개";
  }

  void reportAndSummary() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, repaired);
    QFETCH(QStringList, warnings);
    QFETCH(int, problems);
    QFETCH(QString, summary);
    EditorDocument doc;
    QCOMPARE(doc.open(writeFile(QDir(m_dir->path()), "checked.pdf", bytes), {}), PdfDocument::Opened);
    PdfTools tools;
    // Two spies cannot tell which signal came first; one list filled by both handlers can, and it
    // also shows that each came just once.
    QStringList order;
    connect(&tools, &PdfTools::inspected, this, [&] { order << "inspected"; });
    connect(&tools, &PdfTools::finished, this, [&] { order << "finished"; });
    QSignalSpy inspected(&tools, &PdfTools::inspected);
    QSignalSpy finished(&tools, &PdfTools::finished);
    tools.inspectDocument(&doc);
    // Checked before any event is handled: the job must count as busy as soon as the call returns.
    QVERIFY(tools.busy());
    QCOMPARE(tools.status(), "문서를 검사하는 중");
    QVERIFY(finished.wait(TestTime::ms(20000)));
    QCOMPARE(order, (QStringList{"inspected", "finished"}));
    QCOMPARE(finished.first(), (QVariantList{true, summary, QString()}));
    QCOMPARE(inspected.first().at(0).value<EditorDocument*>(), &doc);
    const QVariantMap report = inspected.first().at(1).toMap();
    QCOMPARE(report.value("repaired").toBool(), repaired);
    QCOMPARE(report.value("warnings").toStringList(), warnings);
    QCOMPARE(report.value("problems").toInt(), problems);
    QCOMPARE(report.value("pages").toInt(), 2);
    // The numbers 0 to 5: the five objects of the fixture and entry 0, with which a
    // cross-reference table starts. The count holds for the row with the unreadable object 5 as
    // well.
    QCOMPARE(report.value("objects").toInt(), 6);
    // The five keys read above are the whole report, so a key added later fails here until it is
    // checked too.
    QCOMPARE(report.size(), 5);
    QVERIFY(!doc.modified());
    QVERIFY(!tools.busy());
  }

  // A file of the corpus without a cross-reference table at all.
  void damagedCorpusFileIsRepaired() {
    EditorDocument doc;
    QCOMPARE(doc.open(corpusFile("openpreserve/pdf-handbuilt-test-corpus/T03_001_no-cross-reference-table.pdf"), {}),
             PdfDocument::Opened);
    PdfTools tools;
    QSignalSpy inspected(&tools, &PdfTools::inspected);
    QSignalSpy finished(&tools, &PdfTools::finished);
    tools.inspectDocument(&doc);
    QVERIFY(finished.wait(TestTime::ms(20000)));
    QCOMPARE(finished.first(), (QVariantList{true, "검사를 마쳤습니다. 발견한 문제 1개", QString()}));
    QCOMPARE(inspected.count(), 1);
    const QVariantMap report = inspected.first().at(1).toMap();
    QVERIFY(report.value("repaired").toBool());
    QCOMPARE(report.value("warnings").toStringList(), QStringList{kRepairedText});
    // Compared with the open document, so the test needs no page count of the corpus file written
    // into it.
    QCOMPARE(report.value("pages").toInt(), doc.pageCount());
  }

  // The report names the document: once it is gone the job still ends, but
  // nothing is delivered about it.
  void deletedDocumentGetsNoReport() {
    auto* doc = new EditorDocument;
    QCOMPARE(doc->open(writeFile(QDir(m_dir->path()), "gone.pdf", twoPagesDrawing(cleanContent())), {}),
             PdfDocument::Opened);
    PdfTools tools;
    QSignalSpy inspected(&tools, &PdfTools::inspected);
    QSignalSpy finished(&tools, &PdfTools::finished);
    tools.inspectDocument(doc);
    // The body ends on the pool while this thread handles no event, so the
    // report and the completion are still queued when the document goes.
    QThreadPool::globalInstance()->waitForDone();
    // Deleted through a plain pointer because the document has to go while `tools` and both spies
    // live on.
    delete doc;
    QVERIFY(finished.wait(TestTime::ms(20000)));
    // The outcome was settled before the document went, so the job still ends as a success; only
    // `inspected` is held back.
    QCOMPARE(finished.first(), (QVariantList{true, "문제를 찾지 못했습니다.", QString()}));
    QCOMPARE(inspected.count(), 0);
  }

  void closedDocumentStops() {
    EditorDocument doc;
    QCOMPARE(doc.open(writeFile(QDir(m_dir->path()), "closed.pdf", twoPagesDrawing(cleanContent())), {}),
             PdfDocument::Opened);
    registerDocument(&doc);
    // The document is taken off the register but the object stays alive. The call is therefore
    // accepted and ends with a failed `finished`, unlike the refused calls below, which emit
    // nothing.
    removeDocument(doc.docId());
    PdfTools tools;
    QSignalSpy inspected(&tools, &PdfTools::inspected);
    QSignalSpy finished(&tools, &PdfTools::finished);
    tools.inspectDocument(&doc);
    QVERIFY(finished.wait(TestTime::ms(20000)));
    QCOMPARE(finished.first(), (QVariantList{false, "문서를 닫아서 작업을 멈췄습니다.", QString()}));
    QCOMPARE(inspected.count(), 0);
  }

  // Thousands of objects: the walk reports its progress many times, and the
  // first report after the cancel stops it.
  void cancelStopsTheWalk() {
    EditorDocument doc;
    // 3000 pages make the walk long enough for the cancel on the calling thread to arrive before
    // its end; a short file could finish first and report success.
    const QString path =
        writeFile(QDir(m_dir->path()), "long.pdf", pdfWithPages(QList<QByteArray>(3000, "0 0 200 200")));
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    PdfTools tools;
    QSignalSpy inspected(&tools, &PdfTools::inspected);
    QSignalSpy finished(&tools, &PdfTools::finished);
    tools.inspectDocument(&doc);
    tools.cancel();
    QVERIFY(finished.wait(TestTime::ms(20000)));
    QCOMPARE(finished.first(), (QVariantList{false, "취소했습니다.", QString()}));
    QCOMPARE(inspected.count(), 0);
  }

  void refusedCallsEmitNothing() {
    EditorDocument neverOpened;
    PdfTools tools;
    QSignalSpy busy(&tools, &PdfTools::busyChanged);
    QSignalSpy finished(&tools, &PdfTools::finished);
    tools.inspectDocument(nullptr);
    tools.inspectDocument(&neverOpened);
    // Delivers whatever the calls might have queued; without it the zero counts below could merely
    // mean that nothing had arrived yet.
    QCoreApplication::processEvents();
    QVERIFY(!tools.busy());
    QCOMPARE(busy.count(), 0);
    QCOMPARE(finished.count(), 0);
  }

private:
  std::unique_ptr<QTemporaryDir> m_dir;
};

// The guiless main still creates a QCoreApplication, whose event loop the queued signals need, but
// no window system.
QTEST_GUILESS_MAIN(PdfToolsDocumentCheckTest)
#include "pdf_tools_document_check_test.moc"
