// The search option chain (steps 9–14) on the program's own main window
// under Xvfb: which of its checks pass on one-page documents with and
// without the word it looks for.
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_open_search.h"
#include "shell/program_shell.h"
#include "tests/program_identity.h"
#include "tests/scene_graph.h"
#include "tests/shown_main_window.h"
#include "tests/test_time.h"

// Runs the program's own search steps against real one-line PDFs and compares the pattern of
// passes and failures. For each data row a generated file is opened in the one shared
// ProgramShell, a new Runner gets the search steps and keeps the first six, and the event loop
// runs until the runner ends it or a guard timer does. The result is then read back from the
// report file, not from the runner. cleanup() closes the documents after each row, so that the
// next file is searched alone.
Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

// One page with one line of text in a standard font.
QByteArray pdfWithLine(const QByteArray& text) {
  // The text goes into the PDF string unescaped, so a backslash or an unpaired parenthesis in it
  // would change or break the page.
  const QByteArray ops = "BT /F1 14 Tf 72 720 Td (" + text + ") Tj ET";
  // Objects are numbered by their place in the list, starting at 1: the stream is object 3 and the
  // page object 4, as /Contents and /Kids say. Reordering the list means changing those
  // references.
  return pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                         "<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "\nendstream",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 3 0 R /Resources << /Font "
                         "<< /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>"});
}

// A file that can't be opened gives an empty list, the same as an empty report.
QStringList reportLines(const Runner& run) {
  QFile file(run.reportFile.fileName());
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The checks' outcomes in order, "P" or "F" each.
QString outcomes(const QStringList& lines) {
  // Lines with neither mark, such as the closing DONE line, add nothing, so the string is as long
  // as the number of checks.
  QString marks;
  for (const QString& line : lines) {
    if (line.startsWith(QLatin1String("[PASS]")))
      marks += QLatin1Char('P');
    else if (line.startsWith(QLatin1String("[FAIL]")))
      marks += QLatin1Char('F');
  }
  return marks;
}

}  // namespace

class SearchStepsWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  int m_runs = 0;

private slots:
  void initTestCase() {
    QVERIFY2(qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb"), "runs on X11 only");
    // This and the identity are set before the shell exists, since the shell creates the engine
    // and the window that depend on them.
    useProgramsSceneGraph();
    takeProgramIdentity();
    QVERIFY(m_dir.isValid());
    m_shell = std::make_unique<ProgramShell>(QStringLiteral("ko"), nullptr);
    QVERIFY(showMainWindow(*m_shell));
  }

  void cleanupTestCase() {
    // QtTest calls this even when initTestCase() failed, and then there may be no shell.
    if (m_shell)
      closeAllDocuments(*m_shell);
    m_shell.reset();
  }

  void cleanup() { closeAllDocuments(*m_shell); }

  // The lines are the ignore-case count and its snippet (step 10), match
  // case "FOX" (11) and "fox" (12), whole word "fo" (13) and "fox" (14).
  void optionChain_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("firstLine");
    // With no hit at all, the checks that pass are "FOX" with match case and the whole word "fo",
    // the two whose search is meant to find nothing.
    QTest::newRow("no fox") << QByteArray("The quick brown dog jumps") << "FFPFPF"
                            << "[FAIL] search options: 'FOX' ignoring case -> 0 hits";
    QTest::newRow("fox in lower case") << QByteArray("A fox and another fox sleep") << "PPPPPP"
                                       << "[PASS] search options: 'FOX' ignoring case -> 2 hits";
    // The two spellings differ, so match case finds one hit for "FOX" where none is expected and
    // just one for "fox"; both checks fail. The whole word search passes with both words.
    QTest::newRow("FOX in capitals too") << QByteArray("A fox meets a FOX") << "PPFFPP"
                                         << "[PASS] search options: 'FOX' ignoring case -> 2 hits";
    // "foxes" contains "fox", so the plain searches have two hits, but as a whole word it occurs
    // once and the last check fails.
    QTest::newRow("fox inside a word") << QByteArray("A fox and the foxes") << "PPPPPF"
                                       << "[PASS] search options: 'FOX' ignoring case -> 2 hits";
  }

  void optionChain() {
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    QFETCH(QString, firstLine);
    // Counted up here and used again for the output folder below, so each row has its own document
    // and report.
    const QString name = QStringLiteral("chain%1.pdf").arg(++m_runs);
    QVERIFY(m_shell->controller.openPath(writeFile(QDir(m_dir.path()), name, pdfWithLine(text))));

    Runner run;
    run.engine = &m_shell->engine;
    run.app = &m_shell->controller;
    run.outDir = m_dir.filePath(QStringLiteral("run%1").arg(m_runs));
    QVERIFY(run.openReport(QStringLiteral("report.txt")));
    SelfTest::SharedRecords records;
    SelfTest::appendSearchSteps(run, records);
    // The cut below goes by position. A step added or removed in the chain has to be noticed here
    // before the wrong six are run.
    QCOMPARE(int(run.steps.size()), 14);
    // Steps 9 to 14: the "FOX" search started, then the five that check.
    run.steps = run.steps.mid(0, 6);
    // Ends the loop with -1, which differs from the runner's 0 and 2, if the steps never finish.
    // The timer is local, so it can't fire into a later row.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    guard.start(TestTime::ms(20000));
    run.start(0);
    const int exitCode = QCoreApplication::exec();
    const QStringList lines = reportLines(run);
    QVERIFY2(exitCode != -1, qPrintable(lines.join(QLatin1Char('\n'))));
    // Also guards the next line: an empty report gives an empty string, which no row expects, and
    // the test returns before first() is called on an empty list.
    QCOMPARE(outcomes(lines), expected);
    QCOMPARE(lines.first(), firstLine);
    QCOMPARE(exitCode, expected.contains(QLatin1Char('F')) ? 2 : 0);
  }
};

QTEST_MAIN(SearchStepsWindowTest)
#include "search_steps_window_test.moc"
