// The self-test's busy-close steps in the program's own main window under
// Xvfb, through the runner's sequencer: a many-page big.pdf beside the test
// document is closed while its search and export run, and the steps report
// a missing or unreadable big.pdf without closing anything.

#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_busy_close.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"
#include "tests/shown_main_window.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

namespace {

constexpr int kBigPages = 2000;

// kBigPages pages sharing one content stream of text, so that reading every
// page takes the jobs far longer than the close.
QByteArray textPages(int pages) {
  const QByteArray content = "BT /F1 12 Tf 72 720 Td (every page holds this line of text) Tj ET";
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", QByteArray(),
                            "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
                                "\nendstream",
                            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  QByteArray kids;
  for (int page = 0; page < pages; ++page) {
    kids += QByteArray::number(5 + page) + " 0 R ";
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 3 0 R "
                   "/Resources << /Font << /F1 4 0 R >> >> >>");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>";
  return pdfFromObjects(objects);
}

}  // namespace

class StepsBusyCloseTest : public QObject {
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
    // What lies beside the test document as big.pdf: nothing, or these bytes.
    QTest::addColumn<QByteArray>("big");
    QTest::addColumn<bool>("present");
    // Whole report lines as patterns, in this order, other lines between.
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("closed while busy")
        << textPages(kBigPages) << true
        << QStringList{R"(\[PASS\] closing a document with a search and an export running returns at once \(\d+ ms\))",
                       R"(\[PASS\] the closed document is deleted and its export stopped \(\d+ ms\))",
                       R"(DONE failures=0)"};
    QTest::newRow("no big.pdf")
        << QByteArray() << false
        << QStringList{R"(\[FAIL\] busy close: big.pdf not found)",
                       R"(\[FAIL\] closing .* returns at once \(0 ms\) \(big.pdf not found\))",
                       R"(\[FAIL\] the closed document is deleted .* \(0 ms\) \(big.pdf not found\))",
                       R"(DONE failures=3)"};
    QTest::newRow("big.pdf unreadable")
        << QByteArray("not a document") << true
        << QStringList{R"(\[FAIL\] busy close: busyclose.pdf did not open)",
                       R"(\[FAIL\] closing .* \(busyclose.pdf did not open\))",
                       R"(\[FAIL\] the closed document is deleted .* \(busyclose.pdf did not open\))",
                       R"(DONE failures=3)"};
  }

  void steps() {
    QFETCH(QByteArray, big);
    QFETCH(bool, present);
    QFETCH(QStringList, expected);
    closeAllDocuments(*m_shell);
    const QDir inputs(m_dir.filePath(QStringLiteral("in%1").arg(m_cases)));
    QVERIFY(inputs.mkpath(QStringLiteral(".")));
    if (present)
      writeFile(inputs, QStringLiteral("big.pdf"), big);
    const QString out = m_dir.filePath(QStringLiteral("out%1").arg(m_cases++));
    Runner run;
    QVERIFY(prepareWindowRun(run, *m_shell, out));
    run.docPath = writeFile(inputs, QStringLiteral("doc.pdf"), textPages(1));
    SharedRecords records;
    appendBusyCloseSteps(run, records);
    QCOMPARE(run.steps.size(), 2);
    const QString mismatch = reportMismatch(runToSummary(run, 45000), expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // The close leaves the window as it found it, and the cancelled export
    // no file of its own.
    QVERIFY(!m_shell->controller.current());
    QVERIFY(!QFileInfo::exists(QDir(out).filePath(QStringLiteral("busyclose.txt"))));
  }
};

QTEST_MAIN(StepsBusyCloseTest)
#include "steps_busy_close_test.moc"
