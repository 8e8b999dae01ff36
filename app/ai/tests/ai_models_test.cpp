// Model lists, the best model of a list, local servers found running and
// the connection test, against the mock server and a closed port.

#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include "ai/ai_service.h"
#include "ai/tests/ai_mock.h"
#include "tests/test_time.h"

namespace {

// Checks how AiService lists, filters and picks models, and what it reports when a server is up,
// down, silent or refusing. Each networked test points a provider's base URL at the mock or at a
// closed port, scripts the mock's next replies, then starts the request and waits for the
// service's signal. Where the request itself matters, the mock's log is read back as well.
// Scripting has to come before the call, since a reply is taken from what is queued when the
// request arrives.
QJsonObject models(const QJsonArray& names) { return QJsonObject{{"models", names}}; }

}  // namespace

// The tests share one mock server and one settings store, so each relies on init() to start clean
// and must not count on what ran before it.
class AiModelsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    // The organization and application names have to be set before a plain QSettings() is made,
    // because they decide which store it opens.
    useProgramSettings();
    QVERIFY(m_mock.ok());
  }
  void init() {
    // Drops base URLs and chosen models left by the previous test or data row; otherwise a
    // provider might still point at an old port.
    QSettings().clear();
    m_mock.reset();
  }

  void bestModel_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("best");
    // The sonnet comes first and has the higher version, yet the haiku wins: the kind of model
    // counts before version and place in the list.
    QTest::newRow("anthropic, haiku by the second pattern")
        << "anthropic" << QStringList{"claude-sonnet-4-20250514", "claude-3-5-haiku-20241022"}
        << "claude-3-5-haiku-20241022";
    QTest::newRow("anthropic, haiku by the first pattern")
        << "anthropic"
        << QStringList{"claude-sonnet-4-20250514", "claude-3-5-haiku-20241022", "claude-haiku-4-5-20251001"}
        << "claude-haiku-4-5-20251001";
    QTest::newRow("anthropic, sonnet") << "anthropic" << QStringList{"claude-opus-4", "claude-sonnet-4-20250514"}
                                       << "claude-sonnet-4-20250514";
    // The 2.6 preview has the highest number and the lite model shares 2.5, but both are passed
    // over, which leaves 2.5 against 2.0.
    QTest::newRow("gemini, 2.5 above 2.0, lite and preview never")
        << "gemini"
        << QStringList{"gemini-2.0-flash", "gemini-2.5-flash", "gemini-2.5-flash-lite", "gemini-2.6-flash-preview"}
        << "gemini-2.5-flash";
    // Versions are compared as numbers; as text, "10" would sort before "9" and the older model
    // would win.
    QTest::newRow("gemini, 10 after 9") << "gemini" << QStringList{"gemini-10-flash", "gemini-9-flash"}
                                        << "gemini-10-flash";
    QTest::newRow("gemini, pro when no flash") << "gemini" << QStringList{"gemini-2.5-pro", "gemini-embedding-001"}
                                               << "gemini-2.5-pro";
    // The plain mini is preferred to the full gpt-4.1, and the name ending in "-tts" is not taken
    // for a mini chat model.
    QTest::newRow("openai") << "openai" << QStringList{"o3", "gpt-4.1", "gpt-4.1-mini", "gpt-4o-mini-tts"}
                            << "gpt-4.1-mini";
    QTest::newRow("openai, no pattern: first") << "openai" << QStringList{"o3", "o4-mini"} << "o3";
    // Local lists are not ranked, so the order in which the server names its models decides.
    QTest::newRow("ollama: first as received") << "ollama" << QStringList{"qwen3:8b", "llama3.2", "gemma3"}
                                               << "qwen3:8b";
    // An empty list gives an empty name, so a caller has to be ready for no model at all.
    QTest::newRow("ollama, empty") << "ollama" << QStringList{} << "";
    QTest::newRow("gemini, empty") << "gemini" << QStringList{} << "";
    QTest::newRow("anthropic, empty") << "anthropic" << QStringList{} << "";
  }

  void bestModel() {
    QFETCH(QString, provider);
    QFETCH(QStringList, list);
    QFETCH(QString, best);
    QCOMPARE(AiService().bestModel(provider, list), best);
  }

  void fetchModels_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QJsonObject>("behaviour");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("path");
    // Ten names go in and three chat models come out, sorted by name; the realtime, embedding,
    // image, speech and instruct models are left out.
    QTest::newRow("openai keeps chat models")
        << "openai"
        << models({"gpt-4.1", "o3-mini", "chatgpt-4o-latest", "gpt-4o-realtime-preview", "text-embedding-3-small",
                   "gpt-image-1", "gpt-4o-transcribe", "gpt-3.5-turbo-instruct", "dall-e-3", "whisper-1"})
        << QStringList{"chatgpt-4o-latest", "gpt-4.1", "o3-mini"} << "" << "/v1/models";
    // The second entry supports embedContent but not generateContent, and is dropped for that. The
    // expected name carries no "models/" prefix.
    QTest::newRow("gemini: generateContent, no prefix")
        << "gemini"
        << models({"gemini-2.5-flash",
                   QJsonObject{{"name", "models/text-embedding-004"},
                               {"supportedGenerationMethods", QJsonArray{"embedContent"}}}})
        << QStringList{"gemini-2.5-flash"} << "" << "/v1beta/models?pageSize=200";
    QTest::newRow("ollama: sorted, once each") << "ollama" << models({"qwen3", "gemma3", "qwen3"})
                                               << QStringList{"gemma3", "qwen3"} << "" << "/api/tags";
    // The embedding model stays in the list, unlike for openai: a local server's list is sorted
    // but not filtered.
    QTest::newRow("lmstudio: unfiltered") << "lmstudio" << models({"text-embedding-nomic", "qwen3-8b"})
                                          << QStringList{"qwen3-8b", "text-embedding-nomic"} << "" << "/v1/models";
    // A reply that succeeds but holds no models is still reported with an error text, so the user
    // is not left with a silent empty list.
    QTest::newRow("empty list") << "custom" << models({}) << QStringList{} << "사용할 수 있는 모델이 없습니다."
                                << "/v1/models";
    // The message inside the JSON body is shown instead of a general text for the status code.
    QTest::newRow("401") << "anthropic"
                         << QJsonObject{{"status", 401}, {"body", R"({"error":{"message":"bad key"}})"}}
                         << QStringList{} << "bad key" << "/v1/models";
  }

  void fetchModels() {
    QFETCH(QString, id);
    QFETCH(QJsonObject, behaviour);
    QFETCH(QStringList, listed);
    QFETCH(QString, error);
    QFETCH(QString, path);
    AiService ai;
    ai.setBaseUrl(id, m_mock.base());
    m_mock.script(behaviour);
    QSignalSpy fetched(&ai, &AiService::modelsFetched);
    ai.fetchModels(id);
    QVERIFY(fetched.wait(TestTime::ms(5000)));
    // One call must give one signal and, as the log shows below, one request, so a hidden retry
    // would fail here.
    QCOMPARE(fetched.count(), 1);
    QCOMPARE(fetched.at(0).at(0).toString(), id);
    QCOMPARE(fetched.at(0).at(1).toStringList(), listed);
    QCOMPARE(fetched.at(0).at(2).toString(), error);
    const QJsonArray log = m_mock.log();
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0]["method"].toString(), QStringLiteral("GET"));
    QCOMPARE(log[0]["path"].toString(), path);
    QCOMPARE(log[0]["headers"]["User-Agent"].toString(), QStringLiteral("Kestrel"));
  }

  void localServerNotRunning() {
    AiService ai;
    ai.setBaseUrl(QStringLiteral("ollama"), QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    ai.setBaseUrl(QStringLiteral("custom"), QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    QSignalSpy fetched(&ai, &AiService::modelsFetched);
    ai.fetchModels(QStringLiteral("ollama"));
    ai.fetchModels(QStringLiteral("custom"));
    // The two requests run side by side and may end in either order, so the loop tells the answers
    // apart by provider id.
    QTRY_COMPARE_WITH_TIMEOUT(fetched.count(), 2, 5000);
    for (const QList<QVariant>& answer : std::as_const(fetched)) {
      QVERIFY(answer.at(1).toStringList().isEmpty());
      // For a known local program the refusal becomes advice to start it; a custom address has no
      // such program, so the plain network error is passed on.
      if (answer.at(0).toString() == QLatin1String("ollama"))
        QCOMPARE(answer.at(2).toString(),
                 QStringLiteral("Ollama (내 PC)이(가) 실행 중이 아닙니다. 프로그램을 켠 뒤 다시 시도하세요."));
      else
        QVERIFY(answer.at(2).toString().contains(QStringLiteral("refused"), Qt::CaseInsensitive));
    }
  }

  void detectLocal_data() {
    QTest::addColumn<bool>("ollamaUp");
    QTest::addColumn<bool>("lmstudioUp");
    QTest::newRow("neither") << false << false;
    QTest::newRow("only ollama") << true << false;
    QTest::newRow("only lmstudio") << false << true;
    QTest::newRow("both") << true << true;
  }

  // One localFound per server that answers with models, nothing for the rest.
  void detectLocal() {
    QFETCH(bool, ollamaUp);
    QFETCH(bool, lmstudioUp);
    AiService ai;
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    ai.setBaseUrl(QStringLiteral("ollama"), ollamaUp ? m_mock.base() : closed);
    ai.setBaseUrl(QStringLiteral("lmstudio"), lmstudioUp ? m_mock.base() : closed);
    // Each behaviour names its path, so the replies fit whichever of the two probes reaches the
    // server first.
    m_mock.script(QJsonArray{QJsonObject{{"path", "/api/tags"}, {"models", QJsonArray{"qwen3", "gemma3"}}},
                             QJsonObject{{"path", "/v1/models"}, {"models", QJsonArray{"lm-one"}}}});
    QSignalSpy found(&ai, &AiService::localFound);
    ai.detectLocal();
    // With only one server up this is 1, and with both it is 2; the same number must hold for the
    // requests logged and for the signals.
    const int expected = int(ollamaUp) + int(lmstudioUp);
    QTRY_COMPARE_WITH_TIMEOUT(m_mock.log().size(), expected, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(found.count(), expected, 3000);
    QTest::qWait(300);  // a further answer would show here
    QCOMPARE(found.count(), expected);
    for (const QList<QVariant>& answer : std::as_const(found)) {
      // The names stay in the order received, qwen3 before gemma3, while fetchModels would sort
      // them. This matters because bestModel takes the first one for ollama.
      if (answer.at(0).toString() == QLatin1String("ollama"))
        QCOMPARE(answer.at(1).toStringList(), (QStringList{"qwen3", "gemma3"}));
      else
        QCOMPARE(answer.at(1).toStringList(), QStringList{"lm-one"});
    }
  }

  // A probe leaves a silent server after 1.5 s, and finds nothing there.
  void detectLocalGivesUpOnASilentServer() {
    AiService ai;
    ai.setBaseUrl(QStringLiteral("ollama"), m_mock.base());
    ai.setBaseUrl(QStringLiteral("lmstudio"), QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    m_mock.script(QJsonObject{{"path", "/api/tags"}, {"stall_after", 0}});
    QSignalSpy found(&ai, &AiService::localFound);
    ai.detectLocal();
    // The log entry gets its "ended" value when the exchange is over, so waiting for it means
    // waiting for the probe to give up.
    QTRY_VERIFY_WITH_TIMEOUT(m_mock.log().size() == 1 && m_mock.log()[0].toObject().contains("ended"), 4000);
    const QJsonObject probe = m_mock.log()[0].toObject();
    // Both times come from the server's log, so the test's own polling does not add to the
    // measured wait. The bounds leave room around 1.5 s for a slow machine.
    const double waited = probe["ended"].toDouble() - probe["time"].toDouble();
    QVERIFY2(waited > 1.2 && waited < 2.5, qPrintable(QString::number(waited)));
    QCOMPARE(found.count(), 0);
  }

  void testConnection_data() {
    // "stored" is the model set before the test, and "after" is the one that must be set once the
    // list has arrived.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("after");
    QTest::newRow("listed model kept") << "gpt-4.1" << "gpt-4.1";
    // gpt-3 is not in the scripted list, so bestModel chooses among gpt-4.1, gpt-4.1-mini and o3,
    // and the mini wins.
    QTest::newRow("missing model replaced by the best") << "gpt-3" << "gpt-4.1-mini";
  }

  void testConnection() {
    QFETCH(QString, stored);
    QFETCH(QString, after);
    AiService ai;
    ai.setBaseUrl(QStringLiteral("openai"), m_mock.base());
    ai.setModelFor(QStringLiteral("openai"), stored);
    QSignalSpy tested(&ai, &AiService::testResult);
    ai.testConnection(QStringLiteral("openai"));
    // Without a key the answer comes from within the call itself, and the empty log shows that no
    // request was sent. The second data row also needs the key stored by the first to be gone by
    // now.
    QCOMPARE(tested.count(), 1);
    QCOMPARE(tested.at(0).at(1).toBool(), false);
    QCOMPARE(tested.at(0).at(2).toString(), QStringLiteral("API 키를 먼저 넣어 주세요."));
    QCOMPARE(m_mock.log().size(), 0);

    QVERIFY(ai.setApiKey(QStringLiteral("openai"), QStringLiteral("sk-1")));
    m_mock.script(models({"gpt-4.1", "gpt-4.1-mini", "o3"}));
    ai.testConnection(QStringLiteral("openai"));
    QVERIFY(tested.wait(TestTime::ms(5000)));
    // Index 1 is the second signal; index 0 still holds the refusal for the missing key.
    QCOMPARE(tested.at(1).at(0).toString(), QStringLiteral("openai"));
    QCOMPARE(tested.at(1).at(1).toBool(), true);
    QCOMPARE(tested.at(1).at(2).toString(), QStringLiteral("연결됐습니다 · 모델 3개"));
    QCOMPARE(ai.modelFor(QStringLiteral("openai")), after);
  }

  // Local and custom rows are tested without a key; an error is the list's.
  void testConnectionWithoutKey() {
    AiService ai;
    ai.setBaseUrl(QStringLiteral("ollama"), QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    ai.setBaseUrl(QStringLiteral("custom"), m_mock.base());
    QSignalSpy tested(&ai, &AiService::testResult);
    ai.testConnection(QStringLiteral("ollama"));
    ai.testConnection(QStringLiteral("custom"));
    QTRY_COMPARE_WITH_TIMEOUT(tested.count(), 2, 5000);
    for (const QList<QVariant>& result : std::as_const(tested)) {
      if (result.at(0).toString() == QLatin1String("ollama")) {
        QVERIFY(!result.at(1).toBool());
        QVERIFY(result.at(2).toString().contains(QStringLiteral("실행 중이 아닙니다")));
      } else {
        QVERIFY(result.at(1).toBool());
        // No model was chosen for the custom row, so the successful test also stores the one the
        // mock lists when nothing is scripted.
        QCOMPARE(QSettings().value("ai/model/custom").toString(), QStringLiteral("mock-model"));
      }
    }
  }

private:
  // The server starts when the test object is built, before initTestCase checks it, and is stopped
  // when that object is destroyed.
  AiMock m_mock;
};

QTEST_MAIN(AiModelsTest)
#include "ai_models_test.moc"
