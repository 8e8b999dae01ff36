// Signing the current document from the controller on the real engine and
// OpenSSL: the work runs on the save thread and reports on the GUI thread,
// the tab then shows the signed file, and the targets and moments at which
// signing is refused.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "document/tests/pdf_fixture.h"
#include "shell/app_controller.h"
#include "signing/tests/signing_fixture.h"
#include "tests/test_time.h"

namespace {

QString pdfsigReport(const QString& path) {
  QProcess process;
  process.start(QStringLiteral("pdfsig"), {path});
  return process.waitForFinished(TestTime::ms(60000)) ? QString::fromUtf8(process.readAllStandardOutput()) : QString();
}

}  // namespace

class SignDocumentsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { QVERIFY(m_signing.makeSigner()); }
  void init() { QVERIFY(m_signing.freshFolder()); }

  // Started on the save thread; the outcome arrives on the GUI thread, the
  // tab shows the signed file, and a failure carries the signer's message.
  void signsOnTheSaveThread_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("signedOk");
    QTest::addColumn<QString>("message");
    QTest::newRow("signed") << m_signing.certificates.password << true << QString();
    QTest::newRow("wrong password") << "wrong" << false << "PFX 암호가 맞지 않거나 파일이 손상되었습니다.";
  }
  void signsOnTheSaveThread() {
    QFETCH(QString, password);
    QFETCH(bool, signedOk);
    QFETCH(QString, message);
    AppController app;
    const QString source = writeFile(m_signing.folder(), "a.pdf", pdfWithPages({"0 0 595 842"}));
    const QByteArray before = fileDigest(source);
    QVERIFY(app.openPath(source));
    EditorDocument* doc = app.current();
    QSignalSpy finished(&app, &AppController::signingFinished);
    const QString out = m_signing.folder().filePath("a_signed.pdf");
    QVERIFY(app.signDocument(doc, 0, QRectF(50, 50, 200, 70), request(password), QUrl::fromLocalFile(out)));
    QVERIFY(app.saving());
    QVERIFY(finished.wait(TestTime::ms(30000)));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(0).value<EditorDocument*>(), doc);
    QCOMPARE(finished.first().at(1).toBool(), signedOk);
    QCOMPARE(finished.first().at(2).toString(), message);
    QVERIFY(!app.saving());
    QCOMPARE(fileDigest(source), before);
    if (!signedOk) {
      QVERIFY(!QFileInfo::exists(out));
      QCOMPARE(doc->filePath(), QFileInfo(source).absoluteFilePath());
      return;
    }
    QCOMPARE(doc->filePath(), QFileInfo(out).absoluteFilePath());
    QVERIFY(!doc->modified());
    const QString report = pdfsigReport(out);
    QVERIFY2(report.contains("Signature is Valid.") && report.contains("Kim Test"), qPrintable(report));
  }

  // Refused with a message and nothing started: while another save runs,
  // and into a file another tab reads.
  void refusesWithoutStarting_data() {
    QTest::addColumn<bool>("whileSaving");
    QTest::addColumn<QString>("message");  // a part of it
    QTest::newRow("a save runs") << true << "저장이 진행 중입니다";
    QTest::newRow("another tab reads the target") << false << "다른 탭에 열려 있는 파일";
  }
  void refusesWithoutStarting() {
    QFETCH(bool, whileSaving);
    QFETCH(QString, message);
    AppController app;
    const QDir dir = m_signing.folder();
    const QString other = writeFile(dir, "other.pdf", pdfWithPages({"0 0 300 300"}));
    const QByteArray otherDigest = fileDigest(other);
    QVERIFY(app.openPath(other));
    QVERIFY(app.openPath(writeFile(dir, "a.pdf", pdfWithPages({"0 0 595 842"}))));
    EditorDocument* doc = app.current();
    QSignalSpy errors(&app, &AppController::errorMessage);
    QSignalSpy signingDone(&app, &AppController::signingFinished);
    QSignalSpy saved(&app, &AppController::saveFinished);
    const QString out = whileSaving ? dir.filePath("new.pdf") : other;
    if (whileSaving) {
      QVERIFY(doc->setMetadata({{"title", "saving"}}));
      QVERIFY(app.saveCurrent());
    }
    QVERIFY(!app.signDocument(doc, 0, QRectF(50, 50, 200, 70), request(m_signing.certificates.password),
                              QUrl::fromLocalFile(out)));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().first().toString().contains(message), qPrintable(errors.first().first().toString()));
    if (whileSaving)
      QVERIFY(saved.wait(TestTime::ms(20000)));
    QTest::qWait(50);  // a quiet spell: no signing may end
    QCOMPARE(signingDone.size(), 0);
    QVERIFY(!QFileInfo::exists(dir.filePath("new.pdf")));
    QCOMPARE(fileDigest(other), otherDigest);
    QVERIFY(!pdfsigReport(other).contains("Signature #"));
  }

private:
  QVariantMap request(const QString& password) const {
    return {{"thumbprint", QString()}, {"pfx", m_signing.kim.pfxPath}, {"password", password},
            {"reason", QStringLiteral("승인")}, {"location", QStringLiteral("서울")}};
  }

  SelfSignedFixture m_signing;
};

QTEST_MAIN(SignDocumentsTest)
#include "sign_documents_test.moc"
