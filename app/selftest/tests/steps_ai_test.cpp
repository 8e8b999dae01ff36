// The new blank document and the side-by-side view in the program's own
// main window under Xvfb, through the runner's sequencer, starting from one
// open document: the blank A4 page opens as a second tab and the side view
// shows the first tab's neighbour; a blank file that cannot be written
// fails the first check and leaves no second document for the side view,
// which fails too. Either way the first tab is current and the side view
// closed afterwards.

#include <QDir>
#include <QImage>
#include <QQmlEngineExtensionPlugin>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "editor/editor_document.h"
#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_ai.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"
#include "tests/shown_main_window.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

class StepsAiTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  int m_cases = 0;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(showProgramWindow(m_shell), "the program's window on X11");
    writeFile(QDir(m_dir.path()), QStringLiteral("page.pdf"), pdfWithPages({"0 0 612 792", "0 0 612 792"}));
  }

  void init() {
    closeAllDocuments(*m_shell);
    QVERIFY(m_shell->controller.openPath(m_dir.filePath(QStringLiteral("page.pdf"))));
  }

  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void blankAndSideBySide_data() {
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("blank written") << true
                                   << QStringList{R"(\[PASS\] new blank document \(tabs 1 -> 2\))",
                                                  R"(\[PASS\] side by side view \(w=[0-9.]+\))"};
    // A folder where the file would go.
    QTest::newRow("blank not written") << false
                                       << QStringList{R"(\[FAIL\] new blank document \(tabs 1 -> 1\))",
                                                      R"(\[FAIL\] side by side view \(w=[-0-9.]+\))"};
  }

  void blankAndSideBySide() {
    QFETCH(bool, writable);
    QFETCH(QStringList, expected);
    const QString out = m_dir.filePath(QStringLiteral("out%1").arg(m_cases++));
    QVERIFY(QDir().mkpath(out));
    if (!writable)
      QVERIFY(QDir(out).mkdir(QStringLiteral("blank.pdf")));
    Runner run;
    QVERIFY(prepareWindowRun(run, *m_shell, out));
    SharedRecords records;
    appendBlankAndSideBySide(run, records);
    QCOMPARE(run.steps.size(), 2);
    const QStringList report = runToSummary(run, 40000);
    const QString mismatch = reportMismatch(report, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    QCOMPARE(m_shell->controller.currentIndex(), 0);
    QVERIFY(!m_shell->window()->property("sideDoc").value<QObject*>());
    QVERIFY(!QImage(QDir(out).filePath(QStringLiteral("34_side_by_side.png"))).isNull());
    if (writable) {
      EditorDocument* blank = m_shell->controller.documentAt(1);
      QVERIFY(blank);
      QCOMPARE(blank->pageCount(), 1);
      QCOMPARE(QFileInfo(blank->filePath()).fileName(), QStringLiteral("blank.pdf"));
    }
  }
};

QTEST_MAIN(StepsAiTest)
#include "steps_ai_test.moc"
