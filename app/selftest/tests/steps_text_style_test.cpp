// The text-styling group in the program's own main window under Xvfb: the
// whole group on the blank page it makes, over a file of that name left
// by an earlier run, each check passing with the values it reads and the
// copy saved; and the steps after the first without any document, each
// failing its first check "(no document)" while the run goes on to its
// summary.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "editor/editor_document.h"
#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_text_style.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"

// Runs the group twice in one main window, once from its first step and once from the second, so
// that no page is ever made. steps_data() supplies the starting position and the expected report;
// steps() turns the start into a list of positions, plants junk files under the names the group
// uses, runs it through runGroupAt() and compares the report. For the full run it then reads the
// saved copy back through the program's current document. cleanup() closes documents after each
// row, and steps() checks for that before it starts.
Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

namespace {

// An inclusive range of 23 positions. kFirst has three uses: the start of the full run, the base
// handed to runGroupAt(), and the value by which steps() tells the full run from the other row.
constexpr int kFirst = 290;
constexpr int kLast = 312;

// Lists first to kLast, both included: 290 gives 23 positions and 291 gives 22. A start beyond
// kLast gives an empty list.
QList<int> positionsFrom(int first) {
  QList<int> positions;
  for (int p = first; p <= kLast; ++p)
    positions.append(p);
  return positions;
}

// Every check of the group, in run order, with the values a sound run reads.
const QStringList kWholeGroup{
    R"(\[PASS\] text style: blank document)",
    R"(\[PASS\] text style: box open, panel shown)",
    R"(\[PASS\] text style: panel says it styles the box \(입력 중\))",
    R"(\[PASS\] text style: box starts at the tool size \(14\))",
    R"(\[PASS\] text style: size 24 button)",
    R"(\[PASS\] text style: picking a size keeps the box and its words)",
    R"(\[PASS\] text style: box shows the new size \(24 pt, \d+ -> \d+ px\))",
    R"(\[PASS\] text style: typing still goes into the box)",
    R"(\[PASS\] text style: size kept for the next words)",
    R"(\[PASS\] text style: colour picked, box still open \(#16a34a / #16a34a\))",
    R"(\[PASS\] text style: size box)",
    R"(\[PASS\] text style: typed size 30 used, box open and focused \(30\))",
    R"(\[PASS\] text style: \+ makes it a point bigger \(31\))",
    R"(\[PASS\] text style: words on the page \(.*가나다 ABC!.*\))",
    R"(\[PASS\] text style: written at the size picked \(30(\.\d+)?\))",
    R"(\[PASS\] text style: written in the colour picked \(#[0-9a-f]{6} vs #16a34a\))",
    R"(\[PASS\] text style: click opens the words again \(가나다 ABC!\))",
    R"(\[PASS\] text style: with their size and colour \(30, #16a34a\))",
    R"(\[PASS\] text style: panel says it is changing them \(고치는 중\))",
    R"(\[PASS\] text style: changed in place, old words gone \(.*ABC!\?.*\))",
    R"(\[PASS\] text style: new size and colour on the same spot \(12 pt, #16181d, x 90\.\d\))",
    R"(\[PASS\] text style: undo brings the earlier words back \(30(\.\d+)? pt\))",
    R"(\[PASS\] text style: double click \(select\) opens added words)",
    R"(\[PASS\] text style: panel comes back with them)",
    R"(\[PASS\] text style: Esc leaves them as they were \(12 pt\))",
    R"(\[PASS\] text style: clicking the page puts the words in, new box at the click)",
    R"(\[PASS\] text style: Esc drops the new box)",
    R"(\[PASS\] text style: second words open again)",
    R"(\[PASS\] text style: emptied words are removed)",
    R"(\[PASS\] text style: edit tool shows the panel, no sizes before a line is picked)",
    R"(\[PASS\] text style: line opened \(edittext, 11 pt\))",
    R"(\[PASS\] text style: line restyled while open)",
    R"(\[PASS\] text style: line rewritten in the new size and colour \(20 pt, #f59e0b\))",
    R"(\[PASS\] text style: text box typed at 18 from the panel)",
    R"(\[PASS\] text style: text box made at 18 pt and selected \(freetext, 18\))",
    R"(\[PASS\] text style: selected text box changed from the panel, still selected \(24 pt, #dc2626\))",
    R"(\[PASS\] text style: any size typed for the text box \(13\))",
    R"(\[PASS\] text style: panel closes with nothing to style)",
    R"(\[PASS\] text style: clicking the text box brings the panel back)",
    R"(\[PASS\] text style: and it changes again \(10\))",
    R"(\[PASS\] text style: saved)",
    "DONE failures=0",
};

// The first check of each step that has one, failed for want of a document.
const QStringList kNoDocument{
    R"(\[FAIL\] text style: box open, panel shown \(no document\))",
    R"(\[FAIL\] text style: size 24 button \(no document\))",
    R"(\[FAIL\] text style: colour picked, box still open \(no document\))",
    R"(\[FAIL\] text style: size box \(no document\))",
    R"(\[FAIL\] text style: typed size 30 used, box open and focused \(no document\))",
    R"(\[FAIL\] text style: words on the page \(no document\))",
    R"(\[FAIL\] text style: click opens the words again \(no document\))",
    R"(\[FAIL\] text style: changed in place, old words gone \(no document\))",
    R"(\[FAIL\] text style: double click \(select\) opens added words \(no document\))",
    R"(\[FAIL\] text style: Esc leaves them as they were \(no document\))",
    R"(\[FAIL\] text style: clicking the page puts the words in, new box at the click \(no document\))",
    R"(\[FAIL\] text style: second words open again \(no document\))",
    R"(\[FAIL\] text style: edit tool shows the panel, no sizes before a line is picked \(no document\))",
    R"(\[FAIL\] text style: line opened \(no document\))",
    R"(\[FAIL\] text style: text box typed at 18 from the panel \(no document\))",
    R"(\[FAIL\] text style: text box made at 18 pt and selected \(no document\))",
    R"(\[FAIL\] text style: panel closes with nothing to style \(no document\))",
    R"(\[FAIL\] text style: saved \(no document\))",
    "DONE failures=18",
};

}  // namespace

class StepsTextStyleTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  // One shell serves both rows. Qt Test skips the test functions if initTestCase() fails, so
  // steps() can dereference it unchecked.
  std::unique_ptr<ProgramShell> m_shell;
  // Numbers the output folders; raised once per row, as the folder name is built, so the rows
  // never share files.
  int m_cases = 0;

 private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(showProgramWindow(m_shell), "the program's window on X11");
  }

  void cleanupTestCase() { closeProgramWindow(m_shell); }

  // Whatever a case left open, so that the next starts without a document.
  void cleanup() { closeAllDocuments(*m_shell); }

  void steps_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("whole group over an earlier file") << kFirst << kWholeGroup;
    // Starting at 291 passes over the step that makes the blank page. Of the 22 steps left, 18
    // have a check and fail it once each, which is the failures=18 that ends kNoDocument; a step
    // that went on to a second failing check would change that number.
    QTest::newRow("no document") << kFirst + 1 << kNoDocument;
  }

  void steps() {
    QFETCH(int, from);
    QFETCH(QStringList, expected);
    const QDir out(m_dir.filePath(QStringLiteral("out%1").arg(m_cases++)));
    // The path "." makes the folder that out itself names, with any missing parents. It has to
    // exist before the files below can be opened for writing.
    QVERIFY(out.mkpath(QStringLiteral(".")));
    // What an earlier run left: not a PDF, so only a new file opens.
    for (const char* name : {"text-style.pdf", "text-style-after.pdf"}) {
      // Declared inside the loop so that its destructor flushes and closes the file at the end of
      // each pass, before the run needs to write over it.
      QFile old(out.filePath(QLatin1String(name)));
      // write() returns the number of bytes taken, 22 here, or -1 on failure, so the comparison
      // also catches a file that opened but took nothing.
      QVERIFY(old.open(QIODevice::WriteOnly) && old.write("left by an earlier run") > 0);
    }
    // Relies on cleanup() having run after the row before. With a document still open, the "no
    // document" row would not test what its name says.
    QVERIFY(!m_shell->controller.current());
    const QStringList report =
        runGroupAt(*m_shell, out.path(), appendTextStyleSteps, positionsFrom(from), kFirst, 60000);
    const QString mismatch = reportMismatch(report, expected);
    // The full report has to be printed before the check below, since QVERIFY2 returns from the
    // function on failure. noquote() keeps the line breaks and the Korean text readable instead of
    // escaped.
    if (!mismatch.isEmpty())
      qInfo().noquote() << report.join(QLatin1Char('\n'));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // Only the full run makes these files. In the other row text-style-after.pdf still holds the
    // planted text, so its presence would prove nothing.
    if (from == kFirst) {
      QVERIFY(QFileInfo::exists(out.filePath(QStringLiteral("48_text_style_typing.png"))));
      QVERIFY(QFileInfo::exists(out.filePath(QStringLiteral("49_text_style_done.png"))));
      // The copy is the document now, and reads back what the steps left.
      EditorDocument* current = m_shell->controller.current();
      // Stops the test here if nothing is open, before the pointer is used below.
      QVERIFY(current);
      // Comparing QFileInfo objects asks whether both name the same file, so a different spelling
      // of the path does not matter. That the file exists would be no evidence, as one of that
      // name was planted before the run; being the open document is, since the planted text is no
      // PDF.
      QCOMPARE(QFileInfo(current->filePath()), QFileInfo(out.filePath(QStringLiteral("text-style-after.pdf"))));
      const QString text = current->pageText(0);
      // Exactly one: zero would mean the words were lost, and two that a rewrite or an undo left
      // an older copy on the page beside the new one.
      QCOMPARE(text.count(QStringLiteral("가나다")), 1);
      // Neither word may remain in the saved page. The whole page text is the failure message,
      // which shows what was left behind.
      QVERIFY2(!text.contains(QStringLiteral("첫째")) && !text.contains(QStringLiteral("둘째")), qPrintable(text));
      // The window outlives the row, so the group must hand it back in view mode after the steps
      // that used the editing tools.
      QCOMPARE(m_shell->window()->property("mode").toString(), QStringLiteral("view"));
    }
  }
};

QTEST_MAIN(StepsTextStyleTest)
#include "steps_text_style_test.moc"
