// The signing steps in the program's own main window under Xvfb, through
// the runner's sequencer, on a two-page document: with a self-signed
// certificate beside the document the signature verifies intact, its
// stamp and screenshot are saved and the note saved after it shows as a
// change after signing; without one the signing is skipped and the edit
// check fails naming the missing file.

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
#include "selftest/steps_signing.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"
#include "signing/tests/signing_fixture.h"
#include "tests/test_time.h"
#include "view/pdf_view.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

namespace {

// The certificate the steps look for beside the document, with the
// password they give.
bool makeTestPfx(const QString& folder) {
  const QString key = folder + QStringLiteral("/test.key");
  const QString certificate = folder + QStringLiteral("/test.pem");
  return !runOpenssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=Kestrel Selftest", "-days", "30",
                      "-keyout", key, "-out", certificate})
              .isNull() &&
         !runOpenssl({"pkcs12", "-export", "-inkey", key, "-in", certificate, "-out",
                      folder + QStringLiteral("/test-sign.pfx"), "-passout", "pass:wavy9087"})
              .isNull();
}

}  // namespace

class StepsSigningTest : public QObject {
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
    QTest::addColumn<bool>("withPfx");
    // Whole report lines, as patterns, in this order; no other check fails.
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("with the certificate")
        << true
        << QStringList{R"(\[PASS\] sign with PFX.*)",
                       R"(\[PASS\] signature verifies: signer=Kestrel Selftest intact=1 trusted=[01] self=1)",
                       R"(\[PASS\] edit after signing is detected \(note=\d+ saved=1 changedAfter=1 intact=1 \))"}
        << QStringList{"signed.pdf", "13b_stamp.png", "13_signed.png"};
    QTest::newRow("without the certificate")
        << false
        << QStringList{R"(\(skip signing: no test PFX\))",
                       R"(\[FAIL\] edit after signing is detected: no test-sign.pfx beside the document)"}
        << QStringList{"13_signed.png"};
  }

  void steps() {
    QFETCH(bool, withPfx);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, files);
    const QString folder = m_dir.filePath(QStringLiteral("case%1").arg(m_cases));
    QVERIFY(QDir().mkpath(folder));
    if (withPfx)
      QVERIFY(makeTestPfx(folder));
    const QString path =
        writeFile(QDir(folder), QStringLiteral("doc.pdf"), pdfWithPages({"0 0 595 842", "0 0 595 842"}));
    QVERIFY(m_shell->controller.openPath(path));
    QTRY_VERIFY(m_shell->controller.current());

    Runner run;
    const QString outDir = m_dir.filePath(QStringLiteral("out%1").arg(m_cases++));
    QVERIFY(prepareWindowRun(run, *m_shell, outDir));
    run.docPath = path;
    SharedRecords records;
    appendSigningSteps(run, records);
    QCOMPARE(int(run.steps.size()), 3);
    const QStringList report = runToSummary(run, 50000);

    const QString mismatch = reportMismatch(report, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    for (const QString& name : files)
      QVERIFY2(QFileInfo::exists(QDir(outDir).filePath(name)), qPrintable(name + " not written"));
    if (withPfx)
      QCOMPARE(m_shell->controller.current()->filePath(), QDir(outDir).filePath(QStringLiteral("signed.pdf")));
    QCOMPARE(m_shell->window()->property("leftPanel").toString(), QStringLiteral("thumbs"));
    closeAllDocuments(*m_shell);
  }
};

QTEST_MAIN(StepsSigningTest)
#include "steps_signing_test.moc"
