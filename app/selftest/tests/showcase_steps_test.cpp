// Steps of the showcase tour in the program's own main window under Xvfb,
// through the runner's sequencer: scenes whose document was never made fail
// "(no document)" and the tour still reaches its summary; the opening
// scenes on the contract they make pass their checks.

#include <QDir>
#include <QQmlEngineExtensionPlugin>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "selftest/showcase_tour.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest::Showcase;

namespace {

constexpr int kGuardMs = 60000;

QStringList runTour(ProgramShell& shell, const QString& outDir, const QList<int>& positions) {
  Runner run;
  if (!prepareWindowRun(run, shell, outDir))
    return {};
  Tour tour(run);
  tour.samples = QDir(outDir).filePath("samples");
  QDir().mkpath(tour.samples);
  appendTourSteps(tour);
  if (run.steps.size() != 84)
    return {QStringLiteral("%1 steps, not 84").arg(run.steps.size())};
  keepPositions(run, positions, 1);
  return runToSummary(run, kGuardMs);
}

}  // namespace

class ShowcaseStepsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  int m_cases = 0;

private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    QVERIFY2(showProgramWindow(m_shell), "the program's window on X11");
  }

  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void steps_data() {
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QStringList>("expected");
    // The mark-up, its undo, the menu board's conversion, the whole-page
    // recognition and the bookmarks, with no document open.
    QTest::newRow("no document") << QList<int>{11, 12, 30, 38, 74}
                                 << QStringList{R"(\[FAIL\] tour step 11: mark-up \(no document\))",
                                                R"(\[FAIL\] tour 06_annotations: \(no document\))",
                                                R"(\[PASS\] shot 06_annotations)",
                                                R"(\[FAIL\] tour step 12: undo the mark-up \(no document\))",
                                                R"(\[PASS\] tour step 12: assistant at the mock)",
                                                R"(\[FAIL\] tour step 30: menu board as a PDF \(no document\))",
                                                R"(\[FAIL\] tour step 38: whole-page recognition \(no document\))",
                                                R"(\[FAIL\] tour 29_field_properties: \(no document\))",
                                                // The start page again: a repeated frame.
                                                R"(\[FAIL\] shot 29_field_properties: only 0 samples .*)",
                                                R"(\[FAIL\] tour step 74: bookmarks \(no document\))",
                                                R"(DONE failures=8)"};
    // The contract made, shown in both themes, marked up and the mark-up
    // taken back: every scene's check and shot check passes.
    QTest::newRow("the contract's scenes") << QList<int>{1, 2, 3, 4, 5, 6, 11, 12}
                                           << QStringList{R"(\[PASS\] tour 01_start: .*)",
                                                          R"(\[PASS\] shot 01_start)",
                                                          R"(\[PASS\] tour step 3: sample contract made)",
                                                          R"(\[PASS\] tour 02_main_view: .*)",
                                                          R"(\[PASS\] shot 02_main_view)",
                                                          R"(\[PASS\] tour 03_dark_mode: theme dark)",
                                                          R"(\[PASS\] shot 03_dark_mode)",
                                                          R"(\[PASS\] tour 06_annotations: 5 annotations, 0 before)",
                                                          R"(\[PASS\] shot 06_annotations)",
                                                          R"(\[PASS\] tour step 12: mark-up undone .*)",
                                                          R"(DONE failures=0)"};
  }

  void steps() {
    QFETCH(QList<int>, positions);
    QFETCH(QStringList, expected);
    closeAllDocuments(*m_shell);
    const QString out = m_dir.filePath(QString::number(++m_cases));
    const QString mismatch = reportMismatch(runTour(*m_shell, out, positions), expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
  }
};

QTEST_MAIN(ShowcaseStepsTest)
#include "showcase_steps_test.moc"
