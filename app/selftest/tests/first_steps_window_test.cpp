// Steps of the first groups on the program's own main window under Xvfb:
// which checks of the search option chain (steps 9–14) pass on one-page
// documents with and without the word it looks for, and without any
// document; the view's history (steps 25–27) by call, key, shortcut and
// mouse buttons.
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
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"
#include "view/pdf_view.h"
#include "tests/shown_main_window.h"
#include "tests/test_time.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

// One page with one line of text in a standard font.
QByteArray pdfWithLine(const QByteArray& text) {
  const QByteArray ops = "BT /F1 14 Tf 72 720 Td (" + text + ") Tj ET";
  return pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                         "<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "\nendstream",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 3 0 R /Resources << /Font "
                         "<< /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>"});
}

QStringList reportLines(const Runner& run) {
  QFile file(run.reportFile.fileName());
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The checks' outcomes in order, "P" or "F" each.
QString outcomes(const QStringList& lines) {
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

class FirstStepsWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  int m_runs = 0;

  // The steps [from, from + count) of the group that append makes, run on
  // the main window to their summary; the report's lines, empty when the
  // run did not end in time.
  QStringList runSteps(void (*append)(Runner&, SelfTest::SharedRecords&), int from, int count) {
    Runner run;
    run.engine = &m_shell->engine;
    run.app = &m_shell->controller;
    run.outDir = m_dir.filePath(QStringLiteral("run%1").arg(++m_runs));
    if (!run.openReport(QStringLiteral("report.txt")))
      return {};
    SelfTest::SharedRecords records;
    append(run, records);
    run.steps = run.steps.mid(from, count);
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    guard.start(TestTime::ms(20000));
    run.start(0);
    const int exitCode = QCoreApplication::exec();
    const QStringList lines = reportLines(run);
    const bool failed = lines.contains(QStringLiteral("DONE failures=0")) ? exitCode != 0 : exitCode != 2;
    return failed ? QStringList() : lines;
  }

  bool openDocument(const QByteArray& bytes) {
    const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("doc%1.pdf").arg(m_runs + 1), bytes);
    return m_shell->controller.openPath(path);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(showProgramWindow(m_shell), "the program's window on X11");
  }

  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void cleanup() { closeAllDocuments(*m_shell); }

  // The lines are the ignore-case count and its snippet (step 10), match
  // case "FOX" (11) and "fox" (12), whole word "fo" (13) and "fox" (14).
  void optionChain_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("no fox") << QByteArray("The quick brown dog jumps") << "FFPFPF"
                            << "[FAIL] search options: 'FOX' ignoring case -> 0 hits";
    QTest::newRow("fox in lower case") << QByteArray("A fox and another fox sleep") << "PPPPPP"
                                       << "[PASS] search options: 'FOX' ignoring case -> 2 hits";
    QTest::newRow("FOX in capitals too") << QByteArray("A fox meets a FOX") << "PPFFPP"
                                         << "[PASS] search options: 'FOX' ignoring case -> 2 hits";
    QTest::newRow("fox inside a word") << QByteArray("A fox and the foxes") << "PPPPPF"
                                       << "[PASS] search options: 'FOX' ignoring case -> 2 hits";
  }

  void optionChain() {
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    QFETCH(QString, firstLine);
    QVERIFY(openDocument(pdfWithLine(text)));
    // Steps 9 to 14: the "FOX" search started, then the five that check.
    const QStringList lines = runSteps(SelfTest::appendSearchSteps, 0, 6);
    QVERIFY(!lines.isEmpty());
    QCOMPARE(outcomes(lines), expected);
    QCOMPARE(lines.first(), firstLine);
  }

  // Without a document every step fails its first check and goes on.
  void optionChainWithoutDocument() {
    const QStringList lines = runSteps(SelfTest::appendSearchSteps, 0, 6);
    QCOMPARE(lines.size(), 7);
    for (const QString& line : lines.mid(0, 6))
      QVERIFY2(line.startsWith(QLatin1String("[FAIL] ")) && line.endsWith(QLatin1String(": no current document")),
               qPrintable(line));
  }

  // Steps 25–27: the jumps, then back and forward by call, by the Alt+Left
  // key and the Alt+Right shortcut, by the mouse's buttons. A document too
  // short for the jumps fails the history.
  void history_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("expected");
    // A page after the ninth, so that page 9 can be scrolled to y 300.
    QTest::newRow("ten pages") << 10 << "PPPPP";
    QTest::newRow("three pages") << 3 << "FFFFF";
  }

  void history() {
    QFETCH(int, pages);
    QFETCH(QString, expected);
    QVERIFY(openDocument(pdfWithPages(QList<QByteArray>(pages, "0 0 612 792"))));
    QTRY_VERIFY(m_shell->window()->property("view").value<QObject*>());
    // A zoom of its own, so that the fit to the window, which a just
    // opened document's view may still change, cannot move the page.
    auto* view = qobject_cast<PdfView*>(m_shell->window()->property("view").value<QObject*>());
    QVERIFY(view);
    view->setZoom(1.0);
    const QStringList lines = runSteps(SelfTest::appendTabSteps, 2, 3);
    QVERIFY(!lines.isEmpty());
    QVERIFY2(outcomes(lines) == expected, qPrintable(lines.join(QLatin1Char('\n'))));
  }
};

QTEST_MAIN(FirstStepsWindowTest)
#include "first_steps_window_test.moc"
