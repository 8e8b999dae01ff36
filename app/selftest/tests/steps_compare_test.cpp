// The comparison steps in the program's own main window under Xvfb,
// through the runner's sequencer: on six pages of three lines the copy's
// retyped line on page index 5 is found by the comparison and its tab is
// closed again; on five pages there is no such line, the copy check fails
// and no comparison is waited for.

#include <QFileInfo>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_compare.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"
#include "tests/test_time.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

namespace {

// Pages of three Helvetica lines each, every page's own.
QByteArray pagesOfLines(int count) {
  QByteArray kids;
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", {}};
  for (int i = 0; i < count; ++i) {
    const QByteArray n = QByteArray::number(i + 1);
    const QByteArray content = "BT /F1 12 Tf 72 720 Td (Page " + n + " first line) Tj 0 -30 Td (Page " + n +
                               " second line) Tj 0 -30 Td (Page " + n + " third line) Tj ET";
    objects.append("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " +
                   QByteArray::number(objects.size()) +
                   " 0 R /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>");
    kids += QByteArray::number(objects.size()) + " 0 R ";
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + " >>";
  return pdfFromObjects(objects);
}

}  // namespace

class StepsCompareTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  int m_cases = 0;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(showProgramWindow(m_shell), "the program's window on X11");
  }

  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void steps_data() {
    QTest::addColumn<int>("pageCount");
    // Whole report lines, as patterns, in this order; no other check fails.
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("six pages") << 6
                               << QStringList{R"(\[PASS\] prepared changed copy \(pages=6 lines=3 err= \))",
                                              "compare: comparing=0 docs=2 current=v2.pdf",
                                              R"(\[PASS\] compare finds differences: [1-9]\d*)"};
    QTest::newRow("five pages") << 5
                                << QStringList{R"(\[FAIL\] prepared changed copy \(pages=5 lines=0 err= \))",
                                               "compare: comparing=0 docs=1 current=doc1.pdf",
                                               R"(\[FAIL\] compare finds differences: 0)"};
  }

  void steps() {
    QFETCH(int, pageCount);
    QFETCH(QStringList, expected);
    const QString path =
        writeFile(QDir(m_dir.path()), QStringLiteral("doc%1.pdf").arg(m_cases), pagesOfLines(pageCount));
    QVERIFY(m_shell->controller.openPath(path));
    QTRY_VERIFY(m_shell->controller.current());
    QCOMPARE(m_shell->controller.count(), 1);

    Runner run;
    const QString outDir = m_dir.filePath(QStringLiteral("out%1").arg(m_cases++));
    QVERIFY(prepareWindowRun(run, *m_shell, outDir));
    SharedRecords records;
    appendCompareSteps(run, records);
    QCOMPARE(int(run.steps.size()), 3);
    const QStringList report = runToSummary(run, 50000);

    const QString mismatch = reportMismatch(report, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QVERIFY(QFileInfo::exists(QDir(outDir).filePath(QStringLiteral("14_compare.png"))));
    // The shot closed the current tab: the copy when it was compared.
    if (pageCount == 6) {
      QTRY_COMPARE(m_shell->controller.count(), 1);
      QCOMPARE(m_shell->controller.current()->filePath(), QFileInfo(path).absoluteFilePath());
      QVERIFY(m_shell->controller.compareResults().isEmpty());
    }
    closeAllDocuments(*m_shell);
  }
};

QTEST_MAIN(StepsCompareTest)
#include "steps_compare_test.moc"
