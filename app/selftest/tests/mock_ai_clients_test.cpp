// The program's own clients against the mock server, as the scripted runs
// use it: the assistant over each of its four chat protocols hears the
// whole answer (finished, not cut off), and the update checker reads the
// update reply, sends its version and trusts the reply's download page.

#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "ai/ai_service.h"
#include "ai/tests/ai_mock.h"
#include "document/document_leases.h"
#include "document/tests/pdf_fixture.h"
#include "editor/editor_document.h"
#include "selftest/mock_ai.h"
#include "selftest/runner.h"
#include "shell/update_checker.h"
#include "tests/test_time.h"

// Sends requests from AiService and UpdateChecker to a MockAi on the loopback address and compares
// both ends: what the client reports once its finished signal arrives, and what the mock recorded
// of the request. One mock and one temporary folder live as long as the test object, so init()
// clears the settings and restores the mock's answer pieces before each row. AiService finds the
// server through setScriptedBase(), UpdateChecker through the updateServer setting. The last test
// uses a mock started by a Runner in place of the shared one.
class MockAiClientsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    useProgramSettings();
    QVERIFY(m_dir.isValid());
    QVERIFY(m_mock.serverPort() > 0);
  }
  void init() {
    QSettings().clear();
    // A second MockAi lives for this statement alone, just to supply the default pieces; rows
    // without pieces empty the shared mock's list.
    m_mock.answerChunks = MockAi().answerChunks;
  }

  void assistant_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<bool>("pieces");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("error");
    // This is the mock's three default pieces joined, so it changes with them.
    const QString whole = QStringLiteral("요약: 이 문서는 테스트 문서입니다 [p.1].");
    const QString empty = QStringLiteral("빈 답이 왔습니다. 다른 모델을 골라 보세요.");
    // This protocol carries the model in the target, so test-model here must match the name given
    // to setModelFor().
    const QByteArray generate = "/v1beta/models/test-model:streamGenerateContent?alt=sse";
    QTest::newRow("anthropic") << "anthropic" << QByteArray("/v1/messages") << true << whole << QString();
    QTest::newRow("openai") << "openai" << QByteArray("/v1/chat/completions") << true << whole << QString();
    QTest::newRow("gemini") << "gemini" << generate << true << whole << QString();
    QTest::newRow("ollama") << "ollama" << QByteArray("/api/chat") << true << whole << QString();
    // Without pieces each stream still ends as finished: an empty answer,
    // not a cut one.
    QTest::newRow("gemini, no pieces") << "gemini" << generate << false << QString() << empty;
    QTest::newRow("ollama, no pieces") << "ollama" << QByteArray("/api/chat") << false << QString() << empty;
  }

  void assistant() {
    QFETCH(QString, id);
    QFETCH(QByteArray, target);
    QFETCH(bool, pieces);
    QFETCH(QString, answer);
    QFETCH(QString, error);
    if (!pieces)
      m_mock.answerChunks.clear();
    AiService ai(true);
    ai.setScriptedBase(QStringLiteral("http://127.0.0.1:%1").arg(m_mock.serverPort()));
    ai.setProvider(id);
    ai.setModelFor(id, QStringLiteral("test-model"));
    if (!ai.isLocal(id))
      QVERIFY(ai.setApiKey(id, QStringLiteral("mock-key-") + id));
    EditorDocument doc;
    QVERIFY(open(doc));
    // The spy is connected before ask(), so it cannot miss an early emission.
    QSignalSpy finished(&ai, &AiService::finished);
    ai.ask(&doc, QStringLiteral("summary"), QString(), 0, {});
    QVERIFY(finished.wait(TestTime::ms(10000)));
    // Comparing the error first makes a failed request show its message, not just a missing
    // answer.
    QCOMPARE(finished.at(0).at(1).toString(), error);
    QCOMPARE(finished.at(0).at(0).toString(), answer);
    QCOMPARE(finished.at(0).at(2).toString(), QString());
    QCOMPARE(m_mock.lastTarget, target);
    QVERIFY(m_mock.lastBody.contains("[p.1]"));
    // open() registered the address of a local object, so it is taken out again before doc goes
    // out of scope.
    removeDocument(doc.docId());
  }

  // The mock announces 9.9.9. Compared number by number, 10.0 is newer, though as text it would
  // sort before 9.9.9.
  void updateCheck_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("available");
    QTest::newRow("older") << "1.0" << true;
    QTest::newRow("newer") << "10.0" << false;
  }

  void updateCheck() {
    QFETCH(QString, version);
    QFETCH(bool, available);
    QSettings settings;
    settings.setValue(QStringLiteral("updateServer"), QStringLiteral("http://127.0.0.1:%1").arg(m_mock.serverPort()));
    settings.setValue(QStringLiteral("updateSite"), MockAi::productSite());
    UpdateChecker checker(version);
    QSignalSpy finished(&checker, &UpdateChecker::finished);
    checker.check(true);
    QVERIFY(finished.wait(TestTime::ms(10000)));
    QCOMPARE(checker.error(), QString());
    QCOMPARE(m_mock.lastUpdateQuery, "version=" + version.toUtf8());
    QVERIFY(m_mock.lastTarget.startsWith("/api/update/kestrel?"));
    QCOMPARE(checker.available(), available);
    QCOMPARE(checker.latestVersion(), QStringLiteral("9.9.9"));
    QCOMPARE(checker.notes(), QStringLiteral("서명 날짜 오류 수정, 도장 글꼴 선택, 창 위치 기억"));
    // The reply's page is on the trusted site, so the checker takes it.
    m_mock.openUrlOverride = MockAi::productSite() + QStringLiteral("/from-the-reply");
    // Drops the first check's emission, so the spy holds only the second's.
    finished.clear();
    checker.check(true);
    QVERIFY(finished.wait(TestTime::ms(10000)));
    QCOMPARE(checker.downloadUrl(), QUrl(MockAi::productSite() + QStringLiteral("/from-the-reply")));
    // init() does not reset the override, so the next row's first check would otherwise get this
    // page.
    m_mock.openUrlOverride.clear();
  }

  // What a step reads back of the checker's request: the runner's own
  // mock, the query as the checker sent it.
  void runnerReadsTheCheckersQuery() {
    Runner run;
    // Before updateMock is set there is no request to read, and the result is an empty string.
    QCOMPARE(run.mockRequest(), QString());
    run.updateMock = run.startMock();
    // Being a child of the Runner, the mock is destroyed with it.
    QCOMPARE(run.updateMock->parent(), &run);
    QVERIFY(run.updateMock->serverPort() != 0);
    QSettings settings;
    settings.setValue(QStringLiteral("updateServer"),
                      QStringLiteral("http://127.0.0.1:%1").arg(run.updateMock->serverPort()));
    settings.setValue(QStringLiteral("updateSite"), MockAi::productSite());
    UpdateChecker checker(QStringLiteral("2.5"));
    QSignalSpy finished(&checker, &UpdateChecker::finished);
    checker.check(true);
    QVERIFY(finished.wait(TestTime::ms(10000)));
    QCOMPARE(run.mockRequest(), QStringLiteral("version=2.5"));
    QCOMPARE(run.failures, 0);
  }

private:
  // Registers the document only once it has opened; after true the caller must call
  // removeDocument() while doc still exists.
  bool open(EditorDocument& doc) {
    const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("test.pdf"),
                                   pdfWithContent("0 0 595 842", "BT /Helvetica 12 Tf 72 700 Td (A test page) Tj ET"));
    if (doc.open(path, {}) != PdfDocument::Opened)
      return false;
    registerDocument(&doc);
    return true;
  }

  MockAi m_mock;
  QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(MockAiClientsTest)
#include "mock_ai_clients_test.moc"
