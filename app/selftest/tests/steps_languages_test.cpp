// The language steps in the program's own main window under Xvfb: the mode
// bar follows English, Japanese and Chinese at once, on screen too, comes
// back to Korean, the stored setting is put back, and the picture of the
// output folder opens when it is there and fails its check when not.

#include <QFileInfo>
#include <QImage>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_languages.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"

// Runs the language steps once per data row in one window that the whole class shares. A row opens
// a one-page PDF of its own, sets the stored language apart from the one in use, and lets the
// runner work through the steps into a numbered output folder. Afterwards the report, the
// screenshots and both language values are compared. Because the window outlives a row, the row
// sets its starting languages itself and closes its documents at the end.
Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

class StepsLanguagesTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  // Numbers the document and output folder of a row: doc0.pdf goes with out0, doc1.pdf with out1.
  // Separate folders matter, since the picture saved for the first row would otherwise be there
  // for the row that expects it missing.
  int m_cases = 0;

private slots:
  // If this fails, QTest runs no row, so the rows use m_shell without checking it.
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(showProgramWindow(m_shell), "the program's window on X11");
  }

  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void steps_data() {
    QTest::addColumn<bool>("withPicture");
    QTest::addColumn<QString>("storedLanguage");
    QTest::addColumn<QStringList>("expected");
    // Japanese and Chinese need only some text in both places; English and Korean are held to the
    // exact word.
    const QStringList languages{R"(\[PASS\] English UI \(View; on screen View\))",
                                R"(\[PASS\] Japanese UI \(.+; on screen .+\))",
                                R"(\[PASS\] Chinese UI \(.+; on screen .+\))",
                                R"(\[PASS\] back to Korean \(on screen 보기\))"};
    QTest::newRow("picture there") << true << QStringLiteral("auto") << languages;
    QTest::newRow("picture missing") << false << QStringLiteral("en")
                                     << languages + QStringList{R"(\[FAIL\] picture page opened \(photo-text.png missing\))"};
  }

  void steps() {
    QFETCH(bool, withPicture);
    QFETCH(QString, storedLanguage);
    QFETCH(QStringList, expected);
    const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("doc%1.pdf").arg(m_cases),
                                   pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>",
                                                   "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>"}));
    QVERIFY(m_shell->controller.openPath(path));
    QTRY_VERIFY(m_shell->controller.current());
    m_shell->controller.setSetting(QStringLiteral("language"), storedLanguage);
    m_shell->controller.setLanguage(QStringLiteral("ko"));
    // Written again after setLanguage, so that the row's value stands even if the switch stores
    // its own: the second row starts with "en" stored while Korean is in use.
    m_shell->controller.setSetting(QStringLiteral("language"), storedLanguage);

    Runner run;
    const QString outDir = m_dir.filePath(QStringLiteral("out%1").arg(m_cases++));
    QVERIFY(prepareWindowRun(run, *m_shell, outDir));
    const QString picture = QDir(outDir).filePath(QStringLiteral("photo-text.png"));
    if (withPicture) {
      QImage image(200, 120, QImage::Format_RGB32);
      image.fill(Qt::white);
      QVERIFY(image.save(picture));
    }
    SharedRecords records;
    appendLanguageSteps(run, records);
    QCOMPARE(int(run.steps.size()), 6);
    const QStringList report = runToSummary(run, 30000);

    const QString mismatch = reportMismatch(report, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    for (const char* shot : {"40_lang_en", "41_lang_en_tools", "42_lang_ja", "43_lang_zh"})
      QVERIFY2(QFileInfo::exists(QDir(outDir).filePath(QLatin1String(shot) + QLatin1String(".png"))), shot);
    QCOMPARE(m_shell->controller.setting(QStringLiteral("language")).toString(), storedLanguage);
    QCOMPARE(m_shell->controller.language(), QStringLiteral("ko"));
    // Polled, so that a picture that becomes current shortly after the last step still counts.
    if (withPicture)
      QTRY_COMPARE(QFileInfo(m_shell->controller.current()->filePath()).fileName(), QStringLiteral("photo-text.png"));
    closeAllDocuments(*m_shell);
  }
};

QTEST_MAIN(StepsLanguagesTest)
#include "steps_languages_test.moc"
