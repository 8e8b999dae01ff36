// Scan enhancement as a job of PdfTools on the real engine: its status and
// page count, one undo step at the end, the message when nothing
// qualifies, a cancel after five of twenty pages and a page edited while
// the job draws, both leaving every page as it was.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "editor/editor_document.h"
#include "annotations/document_annotations.h"
#include "tests/scan_pages_fixture.h"
#include "tests/test_time.h"
#include "tools/pdf_tools.h"

namespace {

QList<ScanPage> scans(int count) {
  QList<ScanPage> pages;
  for (int i = 1; i <= count; ++i)
    pages.append({true, QStringLiteral("Scanned page %1\nwith a second line").arg(i), {}});
  return pages;
}

QList<qint64> revisions(const EditorDocument& doc) {
  QList<qint64> stamps;
  for (int page = 0; page < doc.pageCount(); ++page)
    stamps.append(doc.pageRevision(page));
  return stamps;
}

}  // namespace

class PdfToolsScansTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  int m_files = 0;

  QString fixture(const QList<ScanPage>& pages) {
    return writeFile(QDir(m_dir.path()), QStringLiteral("scans%1.pdf").arg(++m_files), pdfWithScans(pages));
  }

  // The job's one `finished` as (ok, message, outputPath).
  static QVariantList outcome(QSignalSpy& finished) {
    if (finished.isEmpty() && !finished.wait(TestTime::ms(120000)))
      return {QStringLiteral("never finished")};
    QTest::qWait(20);  // a second finished would show here
    if (finished.size() != 1)
      return {QStringLiteral("finished %1 times").arg(finished.size())};
    return finished.first();
  }

  // The page of a "%1 / %2쪽" status, 0 for another; the window hears of
  // the count a few times a second, so a page may be passed over.
  static int pageOf(const QString& status) {
    if (!status.endsWith(QStringLiteral("쪽")))
      return 0;
    return status.section(QLatin1Char(' '), 0, 0).toInt();
  }

  // Runs the job on the document; `onPage` is called on the GUI thread
  // with each page count the job posts.
  static QVariantList run(PdfTools& tools, EditorDocument& doc, const std::function<void(const QString&)>& onPage = {}) {
    QSignalSpy finished(&tools, &PdfTools::finished);
    if (onPage)
      QObject::connect(&tools, &PdfTools::progressChanged, &tools, [&tools, onPage] { onPage(tools.status()); });
    tools.enhanceScans(&doc, {}, true, true, true);
    if (!tools.busy())
      return {QStringLiteral("not started")};
    return outcome(finished);
  }

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  // Scans among pages of text: the scans go in as one step, the page of
  // text stays, and the job tells its count by page.
  void enhancesTheScans() {
    EditorDocument doc;
    QList<ScanPage> pages = scans(2);
    pages.insert(1, {false, {}, QStringLiteral("A page of text, long enough to keep")});
    QCOMPARE(doc.open(fixture(pages), {}), PdfDocument::Opened);
    const qint64 textStamp = doc.pageRevision(1);
    PdfTools tools;
    QStringList statuses;
    QSignalSpy finished(&tools, &PdfTools::finished);
    connect(&tools, &PdfTools::progressChanged, this, [&] { statuses.append(tools.status()); });
    tools.enhanceScans(&doc, {}, true, true, true);
    QCOMPARE(tools.status(), QStringLiteral("스캔을 보정하는 중입니다…"));
    QCOMPARE(outcome(finished), (QVariantList{true, "2개 쪽을 보정했습니다", QString()}));
    QVERIFY2(statuses.contains(QStringLiteral("3 / 3쪽")), qPrintable(statuses.join(", ")));
    QCOMPARE(tools.progress(), 1.0);
    QCOMPARE(doc.undoPosition(), 1);
    QCOMPARE(doc.undoLabel(), QStringLiteral("스캔 보정"));
    QCOMPARE(doc.pageRevision(1), textStamp);
    QVERIFY(doc.pageRevision(0) != 0);
  }

  void nothingToEnhance() {
    EditorDocument doc;
    QCOMPARE(doc.open(fixture({{false, {}, QStringLiteral("A page of text, long enough to keep")}}), {}),
             PdfDocument::Opened);
    PdfTools tools;
    QCOMPARE(run(tools, doc), (QVariantList{false, "보정할 스캔 페이지가 없습니다.", QString()}));
    QVERIFY(!doc.canUndo());
  }

  // Stopped once five of twenty pages are drawn: no page changed, nothing
  // to undo, the document unmodified.
  void cancelAfterFivePages() {
    EditorDocument doc;
    QCOMPARE(doc.open(fixture(scans(20)), {}), PdfDocument::Opened);
    const QList<qint64> before = revisions(doc);
    PdfTools tools;
    const QVariantList result = run(tools, doc, [&tools](const QString& status) {
      if (pageOf(status) >= 6)
        tools.cancel();
    });
    QCOMPARE(result, (QVariantList{false, "취소했습니다.", QString()}));
    QCOMPARE(revisions(doc), before);
    QVERIFY(!doc.canUndo());
    QVERIFY(!doc.modified());
  }

  // A page edited after the job drew it: the run stores nothing and says
  // which page moved; only the edit stays.
  void pageEditedMeanwhile() {
    EditorDocument doc;
    QCOMPARE(doc.open(fixture(scans(20)), {}), PdfDocument::Opened);
    QList<qint64> before = revisions(doc);
    PdfTools tools;
    bool edited = false;
    const QVariantList result = run(tools, doc, [&](const QString& status) {
      if (pageOf(status) >= 4 && pageOf(status) < 20 && !edited)
        edited = doc.annots()->createNoteAt(1, QStringLiteral("checked"));
    });
    QVERIFY(edited);
    const QString moved = QStringLiteral("보정하는 동안 2쪽이 바뀌어 아무 쪽도 바꾸지 않았습니다. 다시 시도하세요.");
    QCOMPARE(result, (QVariantList{false, moved, QString()}));
    QCOMPARE(doc.undoPosition(), 1);
    QVERIFY(doc.undoLabel() != QStringLiteral("스캔 보정"));
    const QList<qint64> after = revisions(doc);
    QVERIFY(after[1] != before[1]);
    before[1] = after[1];
    QCOMPARE(after, before);
  }
};

QTEST_MAIN(PdfToolsScansTest)
#include "pdf_tools_scans_test.moc"
