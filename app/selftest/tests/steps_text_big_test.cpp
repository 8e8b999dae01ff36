// The large-text steps in the program's own main window under Xvfb,
// through the runner's sequencer: the whole group on the blank document it
// makes (an older file of its name replaced), its checks failing when no
// words were typed and no box made, and every checking step failing
// "(no document)" without a document while the run goes on to its end.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_text_big.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

namespace {

// Both ends belong to the group, 37 positions in all. The rows below and the file checks in
// steps() also name positions as plain numbers (345, for one), so a shift of this range has to be
// carried into them by hand.
constexpr int kFirst = 316;
constexpr int kLast = 352;

QList<int> wholeGroup() {
  QList<int> positions;
  for (int p = kFirst; p <= kLast; ++p)
    positions.append(p);
  return positions;
}

}  // namespace

class StepsTextBigTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  // Filled by showProgramWindow() in initTestCase(). steps() dereferences it without a check,
  // which holds because Qt Test runs no test function once initTestCase() has failed.
  std::unique_ptr<ProgramShell> m_shell;
  int m_cases = 0;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(showProgramWindow(m_shell), "the program's window on X11");
  }

  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void steps_data() {
    // The flag opens nothing: steps() never opens a document itself, and a row has one only if its
    // positions include 316. It just tells steps() whether output files are to be expected, so it
    // must agree with the positions.
    QTest::addColumn<bool>("withDocument");
    QTest::addColumn<QList<int>>("positions");
    // Whole report lines as patterns, in this order, other lines between.
    QTest::addColumn<QStringList>("expected");
    // Accepts whatever number is read, so these lines fix only the point size and the PASS. The
    // second arg() fills all three %2 places at once; size 24 gives "24 pt shown while typing"
    // with any number for want, line and zoom.
    const QString num = QStringLiteral(R"([-0-9.]+)");
    QStringList whole{R"(\[PASS\] text big: blank document)"};
    for (int size : {24, 28, 36, 48})
      whole << QStringLiteral(R"(\[PASS\] text big: %1 pt shown while typing \(px \d+, want %2, line %2, zoom %2\))")
                   .arg(size)
                   .arg(num);
    // Appended after the loop's four lines because patterns are matched in run order. Either font
    // family name is accepted for batang. The wanted pixels at 200% zoom are the points times 8/3:
    // 28 gives 74.67, printed as 74.7, and 36 gives 96.0.
    whole << R"(\[PASS\] text big: font list open)"
          << R"(\[PASS\] text big: font picked while typing \(batang, (Batang|NanumMyeongjo), focus 1\))"
          << R"(\[PASS\] text big: size with the words selected \(20\))"
          << R"(\[PASS\] text big: written at 20 pt \(20, 큰 글자 Big\))"
          << R"(\[PASS\] text big: double click opens the words \(zoom 200%\) \[line .*Big.*; kind addtext\])"
          << R"(\[PASS\] text big: 28 pt at 200% zoom \(px 74, want 74\.7, box \d+x\d+\))"
          << R"(\[PASS\] text big: 36 pt at 200% zoom \(px 96, want 96\.0, box \d+x\d+\))"
          << R"(\[PASS\] text big: 48 pt at 200% zoom \(px 128, want 128\.0, box \d+x\d+\))"
          << R"(\[PASS\] text big: written at 48 pt \(48\))" << R"(\[PASS\] text big: text box selected)"
          << R"(\[PASS\] text big: text box at 36 pt grows to show it \(36 pt, \d+x\d+\))"
          << R"(\[PASS\] text big: selected text box takes another font \(batang, 36 pt\))"
          << R"(\[PASS\] text big: text box tall enough for its lines \(\d+x\d+\))"
          << R"(\[PASS\] text big: box hugs the words \(box \d+, words \d+\))"
          << R"(\[PASS\] text big: a click beside the box puts it in and starts new words there)"
          << R"(\[PASS\] text big: move handle)"
          << R"(\[PASS\] text big: words moved by the handle before going in \(dy [0-9.]+ pt, want 22\.5\))"
          << R"(\[PASS\] text big: text box corner while typing)"
          << R"(\[PASS\] text big: text box made the size it was dragged to \(\d+x\d+\))"
          << R"(\[PASS\] text big: saved)" << R"(DONE failures=0)";
    QTest::newRow("the whole group") << true << wholeGroup() << whole;
    // Keeps 316, so there is a page, but skips the steps between that would type or make a box.
    // The checks then read empty values such as focus 0, 0 pt and 0x0. The summary's 6 equals the
    // FAIL patterns listed, so one more failure, though allowed as a line between, would still
    // break the last pattern.
    QTest::newRow("nothing typed, no box")
        << true << QList<int>{316, 317, 319, 320, 329, 331, 342, 343, 352}
        << QStringList{R"(\[PASS\] text big: blank document)",
                       R"(\[FAIL\] text big: 24 pt shown while typing \(px \d+, want 20\.0, line [0-9.]+, zoom [0-9.]+\))",
                       R"(\[FAIL\] text big: font picked while typing \(.*, .*, focus 0\))",
                       R"(\[FAIL\] text big: written at 20 pt .*)", R"(\[FAIL\] text big: text box selected)",
                       R"(\[FAIL\] text big: text box at 36 pt grows to show it \(0 pt, 0x0\))",
                       R"(\[FAIL\] text big: text box made the size it was dragged to \(0x0\))",
                       R"(\[PASS\] text big: saved)", R"(DONE failures=6)"};
    // Leaves out 316, the step that makes the document. Positions 345 and 352 are in the list, yet
    // their files are not looked for, because the flag is false. The 14 in the summary again
    // equals the FAIL patterns listed.
    QTest::newRow("no document")
        << false << QList<int>{317, 318, 319, 320, 328, 329, 331, 332, 334, 340, 342, 345, 347, 348, 349, 351, 352}
        << QStringList{R"(\[FAIL\] text big: 24 pt shown while typing \(no document\))",
                       R"(\[FAIL\] text big: font list open \(no document\))",
                       R"(\[FAIL\] text big: font picked while typing \(no document\))",
                       R"(\[FAIL\] text big: written at 20 pt \(no document\))",
                       R"(\[FAIL\] text big: double click opens the words \(zoom 200%\) \(no document\))",
                       R"(\[FAIL\] text big: 28 pt at 200% zoom \(no document\))",
                       R"(\[FAIL\] text big: written at 48 pt \(no document\))",
                       R"(\[FAIL\] text big: text box selected \(no document\))",
                       R"(\[FAIL\] text big: selected text box takes another font \(no document\))",
                       R"(\[FAIL\] text big: box hugs the words \(no document\))",
                       R"(\[FAIL\] text big: move handle \(no document\))",
                       R"(\[FAIL\] text big: words moved by the handle before going in \(no document\))",
                       R"(\[FAIL\] text big: text box corner while typing \(no document\))",
                       R"(\[FAIL\] text big: text box made the size it was dragged to \(no document\))",
                       R"(DONE failures=14)"};
  }

  void steps() {
    QFETCH(bool, withDocument);
    QFETCH(QList<int>, positions);
    QFETCH(QStringList, expected);
    // The rows before leave their document open in the shared window; without this the "no
    // document" row would find one.
    closeAllDocuments(*m_shell);
    // Gives out0, out1 and so on, so a file saved by one row cannot satisfy the existence check of
    // another.
    const QString out = m_dir.filePath(QStringLiteral("out%1").arg(m_cases++));
    QVERIFY(QDir().mkpath(out));
    // An older file of the group's name, which the first step replaces.
    QFile older(QDir(out).filePath(QStringLiteral("text-big.pdf")));
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.write("not a PDF");
    // The QFile lives until the end of the function, so it is closed by hand: the text must be on
    // disk and the handle released before the run replaces the file.
    older.close();
    const QStringList report = runGroupAt(*m_shell, out, appendTextBigSteps, positions, kFirst, 90000);
    const QString mismatch = reportMismatch(report, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // A missing or unreadable picture loads as a null QImage of size 0x0, so this one comparison
    // covers both the saving and the dimensions.
    if (withDocument && positions.contains(345))
      QCOMPARE(QImage(QDir(out).filePath(QStringLiteral("tb_page.png"))).size(), QSize(1488, 1050));
    if (withDocument && positions.contains(kLast))
      QVERIFY(QFile::exists(QDir(out).filePath(QStringLiteral("text-big-after.pdf"))));
  }
};

QTEST_MAIN(StepsTextBigTest)
#include "steps_text_big_test.moc"
