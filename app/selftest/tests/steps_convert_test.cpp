// The self-test's steps 132–142 in the program's own main window under
// Xvfb, through the runner's sequencer, on a two-page document with a line
// of unsaved text: the PDF/A copy passes its checks and leaves the edits
// alone while a copy the engine cannot read fails; the damaged copy is
// repaired, reported and resaved clean; the export chain waits for a job
// that was already running instead of being refused.

#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "editor/editor_document.h"
#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_convert.h"
#include "selftest/steps_short.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"
#include "tests/shown_main_window.h"
#include "tests/test_time.h"
#include "tools/pdf_tools.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

namespace {

using Append = std::function<void(Runner&)>;

QByteArray twoPages() {
  const QByteArray content = "0.2 0.4 0.8 rg 60 600 200 120 re f";
  return pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R 5 0 R] /Count 2 >>",
                         "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
                             "\nendstream",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Contents 3 0 R >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] >>"});
}

// The steps of a group, or of those positions of it (first its first).
Append group(void (*append)(Runner&, SharedRecords&), QList<int> indices = {}) {
  return [append, indices](Runner& run) {
    SharedRecords records;
    append(run, records);
    if (!indices.isEmpty())
      keepPositions(run, indices, 0);
  };
}

}  // namespace

Q_DECLARE_METATYPE(Append)

class StepsConvertTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  int m_cases = 0;
  QString m_docPath;

  // The test document open alone with a line of unsaved text, its file
  // copied to the run's folder as work.pdf; nothing open without open.
  void openDocument(bool open, const QString& outDir) {
    closeAllDocuments(*m_shell);
    QVERIFY(QDir().mkpath(outDir));
    QVERIFY(QFile::copy(m_docPath, QDir(outDir).filePath(QStringLiteral("work.pdf"))));
    if (!open)
      return;
    QVERIFY(m_shell->controller.openPath(m_docPath));
    EditorDocument* document = m_shell->controller.current();
    QVERIFY(document);
    QVERIFY(document->insertText(0, QPointF(80, 120), QStringLiteral("변환 시험 Kestrel 42"), 14, Qt::black, QString()));
    QTRY_VERIFY(m_shell->window()->property("view").value<QObject*>());
  }

  // The steps append makes, run through the sequencer to the summary, in a
  // fresh folder whose files prepare may write first; the report's lines.
  QStringList runSteps(bool open, const Append& append, const std::function<void(Runner&)>& prepare = {}) {
    m_shell->window()->setProperty("mode", QStringLiteral("view"));
    Runner run;
    const QString outDir = m_dir.filePath(QStringLiteral("out%1").arg(m_cases++));
    openDocument(open, outDir);
    if (!prepareWindowRun(run, *m_shell, outDir))
      return {};
    run.docPath = m_docPath;
    append(run);
    if (prepare)
      prepare(run);
    return runToSummary(run, 150000);
  }

  static void verifyReport(const QStringList& report, const QStringList& expected) {
    const QString mismatch = reportMismatch(report, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(showProgramWindow(m_shell), "the program's window on X11");
    m_docPath = writeFile(QDir(m_dir.path()), QStringLiteral("doc.pdf"), twoPages());
    QVERIFY(!m_docPath.isEmpty());
  }

  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void steps_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<Append>("append");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("PDF/A copy of a document with unsaved text")
        << true << group(appendPdfASteps)
        << QStringList{R"(  PDF/A copy: \d+ ms, \d+ KB)",
                       R"(\[PASS\] PDF/A: copy written and passes the checks )",
                       R"(\[PASS\] PDF/A: PDF 1\.7 header)",
                       R"(\[PASS\] PDF/A: same pages and text \(2 pages, (\d+)/\1 chars\) )",
                       R"(\[PASS\] PDF/A: looks the same \(\d+ differing samples\))",
                       R"(\[PASS\] PDF/A: format .*1\.7.*)",
                       R"(\[PASS\] PDF/A: the open document is not changed)"};
    QTest::newRow("damaged copy repaired and resaved")
        << true << group(appendDamagedFileSteps)
        << QStringList{R"(\[PASS\] inspect: damaged file opens \(repaired\))",
                       R"(\[PASS\] UI: inspect/repair button in tools)",
                       R"(\[PASS\] inspect: repair reported, [1-9]\d* warnings: .+)",
                       R"(\[PASS\] UI: inspection summary: .*복구.*)",
                       R"(\[PASS\] inspect: repaired copy is clean \(2 pages\))"};
    QTest::newRow("no current document")
        << false << Append([](Runner& run) {
             group(appendPdfASteps, {2})(run);
             SharedRecords records;
             appendExportSteps(run, records);
           })
        << QStringList{R"(\[FAIL\] PDF/A: copy written and passes the checks: no current document)",
                       R"(\[FAIL\] export to Word: 0 bytes: not started \(no current document\))",
                       R"(\[FAIL\] export to PNG: not started \(no current document\))",
                       R"(\[FAIL\] merge PDF \+ image: 0 pages: not started \(no current document\))"};
  }

  void steps() {
    QFETCH(bool, open);
    QFETCH(Append, append);
    QFETCH(QStringList, expected);
    verifyReport(runSteps(open, append), expected);
    if (QTest::currentTestFailed())
      return;
    // The damaged copy's tab is closed again and the view shown; every
    // other case leaves the one document.
    QCOMPARE(m_shell->controller.count(), open ? 1 : 0);
    QCOMPARE(m_shell->window()->property("mode").toString(), QStringLiteral("view"));
  }

  // A copy the engine cannot read fails the archive check with the
  // engine's reason rather than passing with no findings.
  void unreadablePdfA() {
    const QStringList report = runSteps(true, [](Runner& run) {
      EditorDocument* document = run.app->current();
      auto noted = std::make_shared<NotedDocument>(
          NotedDocument{document->docId(), document->revision(), document->modified()});
      run.addStep(pdfaCheckStep(run, noted));
      // Cut before its first object: nothing left to rebuild a table from.
      const QByteArray whole = twoPages();
      writeFile(QDir(run.outDir), QStringLiteral("pdfa.pdf"), whole.left(whole.indexOf("1 0 obj")));
    });
    verifyReport(report, {R"(\[FAIL\] PDF/A: copy written and passes the checks check failed: .+)",
                          R"(\[PASS\] PDF/A: PDF 1\.7 header)",
                          R"(\[FAIL\] PDF/A: same pages and text \(0 pages, 0/\d+ chars\) .*)",
                          R"(\[FAIL\] PDF/A: format )", R"(\[PASS\] PDF/A: the open document is not changed)"});
  }

  // The chain started while another job still runs waits for it: nothing
  // is refused and every file is checked after its own job.
  void exportsWaitForRunningJob() {
    PdfTools* tools = m_shell->controller.pdfTools();
    QSignalSpy refused(tools, &PdfTools::busyRejected);
    const QStringList report = runSteps(true, group(appendExportSteps), [this, tools](Runner& run) {
      tools->exportDocument(m_shell->controller.current(), QStringLiteral("png"),
                            QUrl::fromLocalFile(QDir(run.outDir).filePath(QStringLiteral("other.png"))), 600);
      QVERIFY(tools->busy());
    });
    verifyReport(report, {R"(  export to Word: \d+ ms)", R"(\[PASS\] export to Word: \d+ bytes)",
                          R"(  export to PNG: \d+ ms)", R"(\[PASS\] export to PNG)", R"(  merge: \d+ ms)",
                          R"(\[PASS\] merge PDF \+ image: 3 pages)"});
    QCOMPARE(refused.count(), 0);
  }
};

QTEST_MAIN(StepsConvertTest)
#include "steps_convert_test.moc"
