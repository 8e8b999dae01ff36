// The self-test's steps 45–82 in the program's own main window under Xvfb,
// through the runner's sequencer, on a blank page: the whole chain (stamps,
// saved signatures, seals, placement, the banner and About against the
// update mock, the live service skipped as none is configured), and what
// the stamp steps report without a document (the start page has no sign
// toolbar, so nothing is clicked).

#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_signatures.h"
#include "selftest/steps_stamps.h"
#include "selftest/steps_update_banner.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"
#include "tests/shown_main_window.h"

// Joins four groups of steps into one list numbered 45 to 82, keeps the positions a data row names
// and compares the report with the row's patterns. steps opens the blank page or stays on the
// start page; runSteps then resets the window, builds the runner and returns the report's lines.
// The rows share one window, so documents, mode and tool are put back before a run. Trouble in
// setting up a run comes back as an empty or one-line report and so ends in the same comparison.
Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

namespace {

// These bounds also fix how many steps the four groups must append together: 82 - 45 + 1 = 38.
constexpr int kFirstPosition = 45;
constexpr int kLastPosition = 82;

// Objects are numbered by their place in the list, from 1: the stream is 3 and the page 4, as
// /Contents and /Kids say. An object put in between would shift those references. /Length is taken
// from the content, 22 bytes here, without the line break before endstream.
QByteArray blankPage() {
  const QByteArray content = "0.9 g 20 20 10 10 re f";
  return pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                         "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
                             "\nendstream",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Contents 3 0 R >>"});
}

QList<int> allPositions() {
  QList<int> positions;
  for (int position = kFirstPosition; position <= kLastPosition; ++position)
    positions.append(position);
  return positions;
}

}  // namespace

class StepsStampsUpdatesTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  // Names the document as well as the output folder. steps reads it before runSteps raises it, so
  // case0.pdf goes with out0.
  int m_cases = 0;

  QStringList runSteps(const QList<int>& positions) {
    QObject* root = m_shell->window();
    // A mode or tool left over from an earlier row would otherwise carry into this run, as the
    // window stays the same.
    root->setProperty("mode", QStringLiteral("view"));
    root->setProperty("tool", QStringLiteral("select"));
    Runner run;
    if (!prepareWindowRun(run, *m_shell, m_dir.filePath(QStringLiteral("out%1").arg(m_cases++))))
      return {};
    SharedRecords records;
    // A step's number is just its place in the combined list, so the four calls must stay in this
    // order; swapping two would make the positions pick other steps.
    appendStampSteps(run, records);
    appendSignatureSteps(run, records);
    appendUpdateBannerSteps(run, records);
    appendAboutUpdateSteps(run, records);
    // Checked before any step is picked: one step more or fewer in a group would shift the numbers
    // after it. The count returned as the only line matches no pattern, and so shows up in the
    // failure message.
    if (run.steps.size() != kLastPosition - kFirstPosition + 1)
      return {QStringLiteral("%1 steps appended").arg(run.steps.size())};
    // Position 45 is index 0, so 56 in the second row picks index 11.
    keepPositions(run, positions, kFirstPosition);
    return runToSummary(run, 45000);
  }

private slots:
  void initTestCase() {
    // The saved pictures and the settings the steps write stay the test's.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    QVERIFY2(showProgramWindow(m_shell), "the program's window on X11");
    // The signature dialog, the banner and About come from deferred loaders.
    QTRY_VERIFY_WITH_TIMEOUT(m_shell->window()->findChild<QObject*>(QStringLiteral("signatureDialog")) &&
                                 m_shell->window()->findChild<QObject*>(QStringLiteral("aboutDialog")),
                             TestTime::ms(20000));
  }

  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void steps_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<QList<int>>("positions");
    // Whole report lines as patterns, in this order, other lines between.
    QTest::addColumn<QStringList>("expected");
    // Not every step has a pattern here; the closing failures=0 covers the checks that aren't
    // listed.
    QTest::newRow("whole chain on a blank page")
        << true << allPositions()
        << QStringList{R"(\[PASS\] image stamp \(id \d+, 380\.0,200\.0 150\.0x60\.0\))",
                       R"(\[PASS\] UI: '오늘 날짜' stamp placed \(\d+x\d+\))",
                       R"(\[PASS\] UI: '이름' stamp placed \(\d+x\d+\))",
                       R"(\[PASS\] UI: resize anchored at the opposite corner .*)",
                       R"(\[PASS\] UI: Shift\+resize stretches freely .*)",
                       R"(\[PASS\] placed stamps removed \(2 placed, left: none, page 0: 1 -> 1\))",
                       R"(\[PASS\] UI: saved signature deleted \(2 -> 1, stored 1\))",
                       R"(\[PASS\] all saved signatures deleted)",
                       R"(\[PASS\] UI: typed signName is saved \(.+\))",
                       R"(\[PASS\] seal fonts installed: \(default\), .+)",
                       R"(\[PASS\] window placement: \d+,\d+,\d+,\d+,0)",
                       R"(\[PASS\] update check finds v9\.9\.9 \(available=1 err=\))",
                       R"(\[PASS\] foreign openUrl replaced by our page \(https://.*/programs/kestrel\?from=app&v=.*#download\))",
                       R"(\[PASS\] UI: About shows the new version with '받기' .*)",
                       R"(\[PASS\] server unreachable -> message: .+)",
                       R"(live update server: skipped \(no update server configured\))", R"(DONE failures=0)"};
    // Without a DONE pattern the number of failures is left open; the row only asks for these
    // lines in this order.
    QTest::newRow("no document")
        << false << QList<int>{45, 46, 47, 48, 56}
        << QStringList{R"(\[FAIL\] image stamp \(no current document\))",
                       R"(\[FAIL\] sign toolbar has '오늘 날짜')",
                       R"(\[FAIL\] UI: '오늘 날짜' stamp ready to place \(tool=\))",
                       R"(\[FAIL\] UI: '오늘 날짜' stamp placed \(0x0\))",
                       R"(\[FAIL\] placed stamps removed \(no current document\))"};
  }

  void steps() {
    QFETCH(bool, open);
    QFETCH(QList<int>, positions);
    QFETCH(QStringList, expected);
    // The row without a document relies on this too: the start page it expects is there only once
    // the documents of the row before are closed.
    closeAllDocuments(*m_shell);
    if (open) {
      const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("case%1.pdf").arg(m_cases), blankPage());
      QVERIFY(m_shell->controller.openPath(path));
      // A successful openPath doesn't yet mean that the window has its view. The wait keeps the
      // event loop turning until the property is set, so that the first step doesn't meet a window
      // without one.
      QTRY_VERIFY(m_shell->window()->property("view").value<QObject*>());
    }
    const QString mismatch = reportMismatch(runSteps(positions), expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
  }
};

QTEST_MAIN(StepsStampsUpdatesTest)
#include "steps_stamps_updates_test.moc"
