// The self-test's recovery chain (steps 127–131) in the program's own main
// window under Xvfb, through the runner's sequencer, on a one-page document
// the test writes: the whole chain over a folder holding another run's
// record passes, offers that record among the faked one, and leaves the
// folder empty and the test copy holding the two saved notes only; the
// steps refuse a missing document, no current document and a folder with
// nothing to offer.

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "editor/editor_document.h"
#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_recovery.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"
#include "shell/recovery_manager.h"
#include "tests/shown_main_window.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

namespace {

constexpr int kFirstPosition = 127;

// One A4 page, room for the notes the chain places.
QByteArray onePage() { return pdfWithPages({"0 0 595.28 841.89"}); }

QStringList folderEntries() {
  return QDir(RecoveryManager::directory()).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

// What an earlier run that ended abnormally left: a copy and its record,
// written by a process that is gone, under an id of the manager's form.
void leaveStaleRecord(const QByteArray& copy) {
  const QDir folder(RecoveryManager::directory());
  QVERIFY(QDir().mkpath(folder.path()));
  const QString id = QStringLiteral("0123456789abcdef0123456789abcdef");
  QFile pdf(folder.filePath(id + QStringLiteral(".pdf")));
  QVERIFY(pdf.open(QIODevice::WriteOnly) && pdf.write(copy) == copy.size());
  const QJsonObject record{{"version", 1},      {"id", id},   {"original", "/home/user/stale.pdf"},
                           {"name", "stale.pdf"}, {"page", 0},  {"zoom", 1},
                           {"pid", 999999},      {"pages", 1}, {"time", "2026-03-02T09:00:00Z"}};
  QFile json(folder.filePath(id + QStringLiteral(".json")));
  QVERIFY(json.open(QIODevice::WriteOnly) && json.write(QJsonDocument(record).toJson()) > 0);
}

// The contents of page 0's annotations in the file.
QStringList notesIn(const QString& path) {
  EditorDocument document;
  if (document.open(path, {}) != PdfDocument::Opened)
    return {QStringLiteral("(does not open)")};
  QStringList contents;
  for (const QVariantMap& info : Runner::annotsOnPage(&document, 0))
    contents << info.value(QStringLiteral("contents")).toString();
  return contents;
}

}  // namespace

class StepsRecoveryTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  int m_cases = 0;
  QString m_outDir;

  // The steps at the positions run in order through the sequencer, with
  // their own delays, to the run's summary, docPath the test document; the
  // report's lines.
  QStringList runSteps(const QString& docPath, const QList<int>& positions) {
    Runner run;
    m_outDir = m_dir.filePath(QStringLiteral("out%1").arg(m_cases++));
    if (!prepareWindowRun(run, *m_shell, m_outDir))
      return {};
    run.docPath = docPath;
    SharedRecords records;
    appendRecoverySteps(run, records);
    keepPositions(run, positions, kFirstPosition);
    return runToSummary(run, 45000);
  }

  // Each pattern a whole report line, in this order; no other check line.
  static void expectChecks(const QStringList& report, const QStringList& expected) {
    const QStringList checks = report.filter(QRegularExpression(QStringLiteral(R"(^\[(PASS|FAIL)\] )")));
    QVERIFY2(checks.size() == expected.size(), qPrintable(report.join('\n')));
    for (qsizetype i = 0; i < expected.size(); ++i) {
      const QRegularExpression line(QRegularExpression::anchoredPattern(expected.at(i)));
      QVERIFY2(line.match(checks.at(i)).hasMatch(), qPrintable(expected.at(i) + " not in:\n" + report.join('\n')));
    }
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(showProgramWindow(m_shell), "the program's window on X11");
  }

  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void wholeChain() {
    const QString doc = writeFile(QDir(m_dir.path()), QStringLiteral("doc.pdf"), onePage());
    leaveStaleRecord(onePage());
    const QStringList report = runSteps(doc, {127, 128, 129, 130, 131});
    expectChecks(report, {
                             R"(\[PASS\] recovery: test copy opened)",
                             R"(\[PASS\] recovery: document edited \(note \d+\))",
                             R"(\[PASS\] recovery: document tracked \([0-9a-f]{32}\))",
                             R"(\[PASS\] recovery: autosave started)",
                             R"(\[PASS\] recovery: copy written \(\d+ bytes\))",
                             R"(\[PASS\] recovery: metadata \(original, time, page, zoom, pid\))",
                             R"(\[PASS\] recovery: original file untouched)",
                             R"(\[PASS\] recovery: undo history kept \(.+\))",
                             R"(\[PASS\] recovery: copy holds the edit )",
                             R"(\[PASS\] recovery: own copies not offered \(1 stale from other runs\))",
                             R"(\[PASS\] recovery: copy removed when the document is closed)",
                             R"(\[PASS\] recovery: crashed session's copy offered \(2\))",
                             R"(\[PASS\] UI: recovery dialog shown)",
                             R"(\[PASS\] UI: recovery dialog title)",
                             R"(\[PASS\] UI: restore button)",
                             R"(\[PASS\] recovery: restored as a modified document of the original path)",
                             R"(\[PASS\] recovery: restored document has the edit)",
                             R"(\[PASS\] UI: dialog closed after the last restore)",
                             R"(\[PASS\] recovery: restored copy belongs to this session now)",
                             R"(\[PASS\] recovery: Save writes the original )",
                             R"(\[PASS\] recovery: copy removed after a clean save)",
                             R"(\[PASS\] recovery: original file has the recovered edit )",
                             R"(\[PASS\] recovery: second save )",
                             R"(\[PASS\] recovery: off switch respected)",
                             R"(\[PASS\] recovery: discard removes the copy)",
                         });
    for (const char* log : {R"(  autosave start \(GUI thread\): \d+ ms)", R"(  autosave written in \d+ ms)"})
      QVERIFY2(report.indexOf(QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(log)))) >= 0,
               log);
    const QDir out(m_outDir);
    for (const char* shot : {"40_recovery_dialog.png", "41_recovered_document.png"})
      QVERIFY2(out.exists(QLatin1String(shot)), shot);
    // The forced close lost the third note; the other run's record is gone
    // with the chain's own.
    QStringList notes = notesIn(out.filePath(QStringLiteral("recovery-test.pdf")));
    notes.sort();
    QCOMPARE(notes, (QStringList{QStringLiteral("두 번째"), QStringLiteral("복구 테스트 메모")}));
    QCOMPARE(folderEntries(), QStringList());
    QCOMPARE(m_shell->controller.count(), 0);
    QVERIFY(m_shell->controller.recovery()->enabled());
  }

  void refusals_data() {
    QTest::addColumn<bool>("missingDocument");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("the test document missing")
        << true << QList<int>{127} << QStringList{R"(\[FAIL\] recovery: test copy opened)"};
    QTest::newRow("no current document")
        << false << QList<int>{128, 131}
        << QStringList{R"(\[FAIL\] recovery: copy written: no current document)",
                       R"(\[FAIL\] recovery: restored as a modified document of the original path: no current document)"};
    QTest::newRow("nothing to offer")
        << false << QList<int>{129, 130}
        << QStringList{R"(\[FAIL\] recovery: copy removed when the document is closed)",
                       R"(\[FAIL\] recovery: crashed session's copy offered \(0\))",
                       R"(\[FAIL\] UI: recovery dialog shown)", R"(\[FAIL\] UI: recovery dialog title)",
                       R"(\[FAIL\] UI: restore button)"};
  }

  void refusals() {
    QFETCH(bool, missingDocument);
    QFETCH(QList<int>, positions);
    QFETCH(QStringList, expected);
    closeAllDocuments(*m_shell);
    const QString doc = missingDocument ? m_dir.filePath(QStringLiteral("missing.pdf"))
                                        : writeFile(QDir(m_dir.path()), QStringLiteral("doc.pdf"), onePage());
    expectChecks(runSteps(doc, positions), expected);
    QCOMPARE(m_shell->controller.count(), 0);
  }
};

QTEST_MAIN(StepsRecoveryTest)
#include "steps_recovery_test.moc"
