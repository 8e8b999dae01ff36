// The self-test's stamp-swap steps in the program's own main window under
// Xvfb, through the runner's sequencer: the whole group on the blank
// document it makes, and without that document every later step failing
// and nothing drawn on another.

#include <QFile>
#include <QQuickItem>
#include <QQmlEngineExtensionPlugin>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "selftest/selftest_groups.h"
#include "selftest/steps_stamp_swap.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"

// Picks steps of the stamp-swap group by number, runs them and holds the report against an ordered
// list of patterns, so a data row is a choice of steps plus the lines they must produce. One
// window serves the test functions from initTestCase to cleanupTestCase, which is why both ways of
// running close the open documents first. The rows of group go through runGroupAt;
// switchScrolledAway builds its own Runner because it has to slip a step of its own between two of
// the group's.
Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

namespace {

// Both ends belong to the group: 289 - 269 + 1 = 21 steps. That is also the count in kNoDocument,
// where each step fails one check and the last line reads failures=21. A step added to the group
// moves kLast and that count together.
constexpr int kFirst = 269;
constexpr int kLast = 289;
constexpr int kGuardMs = 50000;

// Ascending and with both ends included. group compares a row's positions with this list to
// recognise a full run, and QList equality depends on order, so a row with the same numbers in
// another order would count as partial.
QList<int> allPositions() {
  QList<int> positions;
  for (int p = kFirst; p <= kLast; ++p)
    positions.append(p);
  return positions;
}

// Every check of the group, in order, as whole-line patterns.
const QStringList kPassing{
    R"(\[PASS\] stamp swap: blank document)",
    R"(\[PASS\] stamp swap: old seal line \(\))",
    R"(\[PASS\] stamp swap: '\(인\)' erased, the name kept)",
    R"(\[PASS\] stamp swap: seal erased \(#f[6-9a-f]f[6-9a-f]f[6-9a-f]\))",
    R"(\[PASS\] stamp swap: no redaction mark left \(0\))",
    R"(\[PASS\] stamp swap: next-step bar shown)",
    R"(\[PASS\] stamp swap: '\(인\) 글자 넣기' button)",
    R"(\[PASS\] stamp swap: '\(인\)' box with the panel, at the old size \(1[34].*\))",
    R"(\[PASS\] stamp swap: '\(인\)' typed again)",
    R"(\[PASS\] stamp swap: '\(인\)' centred in the spot \(.*\))",
    R"(\[PASS\] stamp swap: bar now offers only the seal)",
    R"(\[PASS\] stamp swap: new seal into the spot)",
    R"(\[PASS\] stamp swap: seal selected, turnable)",
    R"(\[PASS\] stamp swap: seal fills the spot \(\d+x\d+\))",
    R"(\[PASS\] stamp swap: turned by the handle \((29|30)\.\d°\))",
    R"(\[PASS\] stamp swap: \[ and \] turn by a degree \(31\.0°\))",
    R"(\[PASS\] stamp swap: moved with its angle \(-(39|40|41)\.\d, 31\.0°\))",
    R"(\[PASS\] stamp swap: turned seal resizes without stretching \(.* -> .*\))",
    R"(\[PASS\] stamp swap: the undos take back the resize and the move \(.*\))",
    R"(\[PASS\] stamp swap: saved )",
    R"(\[PASS\] stamp swap: reopened )",
    R"(\[PASS\] stamp swap: one stamp in the file, where it was saved \(1 stamps, .*\))",
    R"(\[PASS\] stamp swap: angle kept in the file \(31\.0°\))",
    R"(\[PASS\] stamp swap: turned seal drawn after reopening \(\d+ red px\))",
    R"(\[PASS\] stamp swap: reopened seal moves with its angle)",
    R"(\[PASS\] stamp swap: seal on a turned page)",
    R"(\[PASS\] stamp swap: turned on a turned page)",
    R"(\[PASS\] stamp swap: photo paper made transparent \(corner a=0, ink #.* a=2\d\d\))",
    R"(\[PASS\] stamp swap: dark photos left alone)",
    R"(\[PASS\] stamp swap: blend erase \((blend|copy), .*\))",
    R"(\[PASS\] stamp swap: coloured background matched \(none, .*\))",
    R"(\[PASS\] stamp swap: the rest of the coloured box stays \(.*\))",
    R"(\[PASS\] stamp swap: 'paper' fill takes the colour around \(.*\))",
    R"(\[PASS\] stamp swap: lines outside the spot stay \(.*\))",
    R"(\[PASS\] stamp swap: lines carry on through the erased spot \(none, line .*, gap .*\))",
    R"(\[PASS\] settings dialog present)",
    R"(\[PASS\] settings: update switch, interval and check-now)",
    R"(\[PASS\] settings: update switch in view \(at \d+ of \d+\))",
    R"(DONE failures=0)",
};

// Without the blank document: its check, then each later step's.
const QStringList kNoDocument{
    R"(\[FAIL\] stamp swap: blank document)",
    R"(\[FAIL\] stamp swap: old seal line \(no document\))",
    R"(\[FAIL\] stamp swap: screenshot 40_stamp_swap_before \(no document\))",
    R"(\[FAIL\] stamp swap: erase the spot \(no document\))",
    R"(\[FAIL\] stamp swap: after erasing \(no document\))",
    R"(\[FAIL\] stamp swap: typing '\(인\)' \(no document\))",
    R"(\[FAIL\] stamp swap: '\(인\)' typed again \(no document\))",
    R"(\[FAIL\] stamp swap: new seal into the spot \(no document\))",
    R"(\[FAIL\] stamp swap: screenshot 42_stamp_swap_placed \(no document\))",
    R"(\[FAIL\] stamp swap: turned by the handle \(no document\))",
    R"(\[FAIL\] stamp swap: turned by the handle \(no document\))",
    R"(\[FAIL\] stamp swap: moved with its angle \(no document\))",
    R"(\[FAIL\] stamp swap: turned seal resizes without stretching \(no document\))",
    R"(\[FAIL\] stamp swap: saved \(no document\))",
    R"(\[FAIL\] stamp swap: seal on a turned page \(no document\))",
    R"(\[FAIL\] stamp swap: screenshot 45_stamp_on_turned_page \(no document\))",
    R"(\[FAIL\] stamp swap: blend erase \(no document\))",
    R"(\[FAIL\] stamp swap: coloured background matched \(no document\))",
    R"(\[FAIL\] settings dialog present \(no document\))",
    R"(\[FAIL\] settings: update switch, interval and check-now \(no document\))",
    R"(\[FAIL\] settings: update switch in view \(no document\))",
    R"(DONE failures=21)",
};

}  // namespace

class StepsStampSwapTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  // Counts runs over rows and test functions alike. Its value names the output folder (out0, out1,
  // ...), so a file left by one run can't satisfy the file checks of a later one.
  int m_cases = 0;

private slots:
  void initTestCase() {
    // Set before the window is built: a settings or data path looked up earlier would still point
    // into the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // The test functions use m_shell without checking it. They can, because Qt Test runs none of
    // them once initTestCase has failed.
    QVERIFY2(showProgramWindow(m_shell), "the program's window on X11");
  }

  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void group_data() {
    QTest::addColumn<QList<int>>("positions");
    // True puts a link in the blank document's place before the run, and asks afterwards that no
    // document is open.
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("the whole group") << allPositions() << false << kPassing;
    // stamp-swap.pdf a link, which the run neither removes nor writes
    // through: no blank document.
    QTest::newRow("no blank document") << allPositions() << true << kNoDocument;
    // Without the resize and its undos the seal is saved where the move
    // left it, which the file alone would not tell.
    QTest::newRow("saved while moved") << QList<int>{269, 270, 272, 273, 274, 275, 276, 278, 279, 280, 282} << false
                                       << QStringList{R"(\[PASS\] stamp swap: moved with its angle \(.*\))",
                                                      R"(\[FAIL\] stamp swap: the undos take back .*)",
                                                      R"(\[PASS\] stamp swap: angle kept in the file \(31\.0°\))",
                                                      R"(DONE failures=1)"};
  }

  void group() {
    QFETCH(QList<int>, positions);
    QFETCH(bool, blocked);
    QFETCH(QStringList, expected);
    // Needed by the blocked row above all: a document left open by the row before would still be
    // current at the end and break the check that there is none.
    closeAllDocuments(*m_shell);
    const QDir out(m_dir.filePath(QStringLiteral("out%1").arg(m_cases++)));
    // A QDir only holds a path, so the folder itself has to be made here; without it the link
    // below could not be created.
    QVERIFY(out.mkpath(QStringLiteral(".")));
    // The link's target lies in a folder that this test doesn't make, so the link dangles.
    // Creating it still works, since a symbolic link needs no existing target.
    if (blocked)
      QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("missing/blank.pdf")),
                          out.filePath(QStringLiteral("stamp-swap.pdf"))));
    // kFirst is the number of the group's first step and turns positions into places in the list:
    // 269 is index 0, 282 is index 13.
    const QStringList report = runGroupAt(*m_shell, out.path(), appendStampSwapSteps, positions, kFirst, kGuardMs);
    const QString mismatch = reportMismatch(report, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    if (blocked)
      QVERIFY(!m_shell->controller.current());
    // The file checks below hold for a full run only. The row that stops at 282, for one, ends
    // before the checks on lines through the erased spot, so it can't be asked for their picture.
    if (blocked || positions != allPositions())
      return;
    // What the wrapper reads: the saved copy, the reopened seal's and the
    // lines' renderings.
    for (const char* name : {"stamp-swap-after.pdf", "44_stamp_swap_reopened.png", "46b_lines_erased.png"})
      QVERIFY2(QFileInfo(out.filePath(QLatin1String(name))).size() > 0, name);
    // Compares more than presence: a file that can't be decoded gives a null QImage, whose size is
    // 0x0.
    QCOMPARE(QImage(out.filePath(QStringLiteral("46b_lines_erased.png"))).size(), QSize(560, 400));
  }

  // The switch scrolled out of the dialog's visible part between the
  // dialog's steps: still visible, it fails the check that it is in view.
  void switchScrolledAway() {
    closeAllDocuments(*m_shell);
    const QString out = m_dir.filePath(QStringLiteral("out%1").arg(m_cases++));
    Runner run;
    QVERIFY(prepareWindowRun(run, *m_shell, out));
    SharedRecords records;
    appendStampSwapSteps(run, records);
    // 269 stays because the dialog's steps fail with "no document" unless the blank one is open.
    // After the cut 269, 287 and 289 sit at indexes 0, 1 and 2, so the step inserted at 2 runs
    // once the dialog is there and just before the check on the switch.
    keepPositions(run, {269, 287, 289}, kFirst);
    // The dialog scrolled just past the switch, which then lies above the
    // visible part (the content may be too short to scroll it out at its
    // bounds).
    run.steps.insert(2, Runner::Step{[&run] {
                       // With no switch, or no flickable above it, nothing is scrolled and the
                       // step stays silent; the FAIL line expected below then has to bring it to
                       // light.
                       QQuickItem* toggle = run.findItem("objectName", QStringLiteral("checkUpdatesSwitch"));
                       QQuickItem* flickable = toggle ? toggle->parentItem() : nullptr;
                       // Climbs the visual parents, not the QObject ones. The class is asked for
                       // by name because Qt has no public header for it; inherits also accepts
                       // types derived from it.
                       while (flickable && !flickable->inherits("QQuickFlickable"))
                         flickable = flickable->parentItem();
                       if (flickable) {
                         const auto* content = flickable->property("contentItem").value<QQuickItem*>();
                         // Mapped into the content item, the point doesn't depend on the current
                         // scroll position. A switch 40 high whose top is at 600 in the content
                         // gives 641: the visible part then begins one unit below the switch's
                         // lower edge at 640.
                         flickable->setProperty("contentY",
                                                toggle->mapToItem(content, QPointF(0, toggle->height() + 1)).y());
                       }
                       // The return value is the wait before the next step, so the dialog has 300
                       // ms to take up the new position before 289 looks at it.
                       return 300;
                     }});
    // The minus is optional in the pattern since the switch now lies above the visible part.
    // failures=1 also demands that the blank document's own check passed.
    const QString mismatch =
        reportMismatch(runToSummary(run, kGuardMs),
                       {R"(\[PASS\] settings dialog present)",
                        R"(\[FAIL\] settings: update switch in view \(at -?\d+ of \d+\))", R"(DONE failures=1)"});
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
  }
};

QTEST_MAIN(StepsStampSwapTest)
#include "steps_stamp_swap_test.moc"
