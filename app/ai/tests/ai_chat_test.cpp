// The chat request against the mock server: what each provider is sent,
// answers streamed whole or in pieces split anywhere, the ends of a cut,
// unfinished, endless or failed stream, the notices of an answer the service
// cut at its length limit or whose reply held unreadable lines, retries of a
// busy or failing service, the one model switch, stopping, and how often the
// answer is handed on.

#include <QElapsedTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

#include "ai/ai_service.h"
#include "ai/tests/ai_mock.h"
#include "editor/editor_document.h"
#include "tests/test_time.h"

namespace {

// A typical test builds its own AiService, points it at the shared mock, scripts the mock's
// replies and sends one chat through run(), which gathers the service's signals into an Outcome.
// The checks compare that Outcome, and often the mock's log of requests, with the values of a data
// row. The script has to be set before run(), because the request goes out inside it. Settings and
// mock outlive a single test, so init() resets both. The answer below mixes Hangul, three bytes a
// syllable in UTF-8, with ASCII, which lets a split fall inside a character.
const QString kAnswer = QStringLiteral("안녕하세요. This answer comes in pieces, 조각으로 옵니다.");

// Filled by the handlers in run(). A finishedCount of 0 after run() means the wait timed out, and
// then answer, error and notice are still empty; a count above 1 means the service ended the same
// question twice.
struct Outcome {
  QString answer;
  QString error;
  QString notice;
  int finishedCount = 0;
  // Each entry is the answer so far, not the newly arrived part, so the last entry can be compared
  // with the whole answer.
  QStringList chunks;
  QStringList statuses;
  bool chunkAfterFinished = false;
};

// An empty log gives an empty object, because last() must not be called on an empty array; the
// comparisons after it then fail on their values.
QJsonObject lastRequest(const QJsonArray& log) { return log.isEmpty() ? QJsonObject() : log.last().toObject(); }

// The mock logs the body as a string, so it is parsed again here. Text that is not a JSON object
// comes back as an empty object.
QJsonObject body(const QJsonObject& request) {
  return QJsonDocument::fromJson(request["body"].toString().toUtf8()).object();
}

}  // namespace

// The slots ending in _data supply the rows for the slot of the same name, which Qt Test runs once
// per row.
class AiChatTest : public QObject {
  Q_OBJECT

private slots:
  // Qt Test runs this once before the others, and a failed check here keeps all of them from
  // running.
  void initTestCase() {
    useProgramSettings();
    QVERIFY(m_mock.ok());
  }
  // Runs before every test and every data row. Without it a provider chosen by one row would still
  // be configured in the next, and the checks on the number of logged requests would count earlier
  // ones.
  void init() {
    QSettings().clear();
    m_mock.reset();
  }

  // Refusals before a question starts, and the state a started one is in.
  void acceptQuestion() {
    AiService ai;
    EditorDocument doc;
    QSignalSpy finished(&ai, &AiService::finished);
    QSignalSpy busy(&ai, &AiService::busyChanged);
    // No document is refused silently: 0 comes back and no finished is emitted.
    QCOMPARE(ai.acceptQuestion(nullptr), 0);
    QCOMPARE(finished.count(), 0);
    // With a document but no configured service the refusal is also 0, but this time finished
    // carries the reason. It depends on init() having cleared the settings.
    QCOMPARE(ai.acceptQuestion(&doc), 0);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(1).toString(),
             QStringLiteral("AI 설정에서 서비스와 모델(클라우드는 API 키도)을 먼저 정해 주세요."));
    // The custom provider is ready without an API key, so pointing at it is enough. The document
    // was never opened, and acceptance does not ask for that.
    pointAt(ai, QStringLiteral("custom"));
    QCOMPARE(ai.acceptQuestion(&doc), 1);
    QVERIFY(ai.busy());
    QCOMPARE(busy.count(), 1);
    QCOMPARE(ai.status(), QStringLiteral("문서를 읽는 중…"));
    // A second question while one is in hand gets 0 and no finished, since a finished here would
    // look like the end of the running question.
    QCOMPARE(ai.acceptQuestion(&doc), 0);
    QCOMPARE(finished.count(), 1);
  }

  void requests_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("keyHeader");
    QTest::addColumn<QString>("keyValue");
    QTest::newRow("anthropic") << "anthropic" << "/v1/messages" << "x-api-key" << "key-anthropic";
    QTest::newRow("openai") << "openai" << "/v1/chat/completions" << "Authorization" << "Bearer key-openai";
    // Gemini takes the model and the wish for a stream in the URL, which is why requests() expects
    // neither in its body.
    QTest::newRow("gemini") << "gemini" << "/v1beta/models/model-a:streamGenerateContent?alt=sse" << "x-goog-api-key"
                            << "key-gemini";
    // The local and custom rows have an empty key value: a header absent from the log also reads
    // as an empty string, so these rows check that no key is sent.
    QTest::newRow("ollama") << "ollama" << "/api/chat" << "Authorization" << "";
    QTest::newRow("lmstudio") << "lmstudio" << "/v1/chat/completions" << "Authorization" << "";
    QTest::newRow("custom") << "custom" << "/v1/chat/completions" << "Authorization" << "";
  }

  // Path, headers and body of each provider; of 12 earlier entries the last
  // 8 go, anything but "user" as the assistant's turn.
  void requests() {
    QFETCH(QString, id);
    QFETCH(QString, path);
    QFETCH(QString, keyHeader);
    QFETCH(QString, keyValue);
    AiService ai;
    pointAt(ai, id);
    QVariantList history;
    for (int i = 0; i < 12; ++i) {
      // Entry 10 is "system", the other even entries are "user" and the odd ones "assistant". The
      // odd role sits at 10 so that it falls among the last eight.
      const QString role = i == 10 ? QStringLiteral("system") : i % 2 ? QStringLiteral("assistant") : QStringLiteral("user");
      history.append(QVariantMap{{"role", role}, {"text", QStringLiteral("turn %1").arg(i)}});
    }
    const Outcome outcome = run(ai, history);
    QCOMPARE(outcome.error, QString());
    const QJsonObject request = lastRequest(m_mock.log());
    QCOMPARE(request["method"].toString(), QStringLiteral("POST"));
    QCOMPARE(request["path"].toString(), path);
    const QJsonObject headers = request["headers"].toObject();
    QCOMPARE(headers["Content-Type"].toString(), QStringLiteral("application/json"));
    QCOMPARE(headers["User-Agent"].toString(), QStringLiteral("Kestrel"));
    QCOMPARE(headers[keyHeader].toString(), keyValue);
    if (id == QLatin1String("anthropic"))
      QCOMPARE(headers["anthropic-version"].toString(), QStringLiteral("2023-06-01"));

    const QJsonObject sent = body(request);
    const bool gemini = id == QLatin1String("gemini");
    // Gemini names the list "contents" and nests the text in "parts"; the others use "messages"
    // with a plain "content". Both are brought to "role:text" so that one expected list serves all
    // providers.
    const QJsonArray messages = sent[gemini ? "contents" : "messages"].toArray();
    QStringList turns;
    for (const QJsonValue& message : messages) {
      const QString text = gemini ? message["parts"][0]["text"].toString() : message["content"].toString();
      turns.append(message["role"].toString() + QLatin1Char(':') + text);
    }
    const QString assistant = gemini ? QStringLiteral("model") : QStringLiteral("assistant");
    QStringList expected;
    // Only the OpenAI-style providers and Ollama carry the system prompt as the first message.
    // Anthropic and Gemini have a field of their own for it, checked further down.
    if (id != QLatin1String("anthropic") && !gemini)
      expected.append(QStringLiteral("system:S"));
    // Twelve entries less the last eight leaves 4 as the first index sent. Turn 10 is even but
    // expected as the assistant's, so turns 9, 10 and 11 arrive as three assistant turns in a row,
    // unmerged.
    for (int i = 4; i < 12; ++i)
      expected.append((i % 2 == 0 && i != 10 ? QStringLiteral("user") : assistant) + QStringLiteral(":turn %1").arg(i));
    expected.append(QStringLiteral("user:Q"));
    QCOMPARE(turns, expected);
    if (gemini) {
      QCOMPARE(sent["systemInstruction"]["parts"][0]["text"].toString(), QStringLiteral("S"));
      QVERIFY(!sent.contains("model") && !sent.contains("stream"));
      return;
    }
    QCOMPARE(sent["model"].toString(), QStringLiteral("model-a"));
    QCOMPARE(sent["stream"].toBool(), true);
    // The same limit of 4096 tokens goes under a different name: Ollama reads it from
    // options.num_predict, the others from max_tokens.
    if (id == QLatin1String("ollama"))
      QCOMPARE(sent["options"]["num_predict"].toInt(), 4096);
    else
      QCOMPARE(sent["max_tokens"].toInt(), 4096);
    if (id == QLatin1String("anthropic"))
      QCOMPARE(sent["system"].toString(), QStringLiteral("S"));
  }

  void historyMasking_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("mask");
    QTest::addColumn<QString>("sent");
    const QString phone = QStringLiteral("전화 010-1234-5678");
    // The number has 13 characters with its hyphens and the mask has 12 blocks, so masking does
    // not keep the length of the text. The word before the number stays readable.
    QTest::newRow("cloud, masking on") << "openai" << true << QStringLiteral("전화 ") + QString(12, QChar(0x2592));
    QTest::newRow("cloud, masking off") << "openai" << false << phone;
    // Masking is switched on in this row too, yet the number goes out unchanged, because the text
    // stays on this PC.
    QTest::newRow("this PC") << "ollama" << true << phone;
  }

  // Earlier turns are masked on their way to a service elsewhere; the
  // prepared system prompt and message go as they are.
  void historyMasking() {
    QFETCH(QString, id);
    QFETCH(bool, mask);
    QFETCH(QString, sent);
    AiService ai;
    pointAt(ai, id);
    ai.setMaskPersonal(mask);
    const QVariantList history{QVariantMap{{"role", "user"}, {"text", QStringLiteral("전화 010-1234-5678")}}};
    QCOMPARE(run(ai, history).error, QString());
    const QJsonArray messages = body(lastRequest(m_mock.log()))["messages"].toArray();
    // The three messages are the system prompt, the one earlier turn and the question, so index 1
    // is the turn whose masking is checked. This order holds because both providers in the rows
    // keep the system prompt in the message list.
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages[1]["content"].toString(), sent);
  }

  void answers_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QJsonObject>("delivery");
    const QJsonObject whole;
    // Pieces that end inside lines and inside a character's bytes.
    const QJsonObject split{{"split", QJsonArray{5, 17, 40, 41, 42, 99, 150, 151, 260, 333}}, {"delay_ms", 15}};
    // Each provider gets both deliveries, since the reply framing differs: Ollama sends one JSON
    // object a line, the others server-sent events.
    for (const char* id : {"ollama", "lmstudio", "custom", "openai", "anthropic", "gemini"}) {
      QTest::addRow("%s, whole", id) << id << whole;
      QTest::addRow("%s, split", id) << id << split;
    }
    // Here the stream closes with its last line still unterminated. A reader that handled lines
    // only at a line feed would drop that line and report the answer as cut off.
    QTest::newRow("ollama, final line without line feed") << "ollama" << QJsonObject{{"no_final_newline", true}};
    QTest::newRow("openai, final line without line feed") << "openai" << QJsonObject{{"no_final_newline", true}};
    QTest::newRow("gemini, final line without line feed") << "gemini" << QJsonObject{{"no_final_newline", true}};
  }

  // The same answer however the bytes arrive, ended by one finished and
  // handed over whole by the last chunk before it.
  void answers() {
    QFETCH(QString, id);
    QFETCH(QJsonObject, delivery);
    AiService ai;
    pointAt(ai, id);
    QJsonObject behaviour = delivery;
    behaviour.insert("answer", kAnswer);
    // Three characters an event spread the answer over many events, so joining them in order is
    // tested as well as reading them.
    behaviour.insert("delta_chars", 3);
    m_mock.script(behaviour);
    QSignalSpy busy(&ai, &AiService::busyChanged);
    const Outcome outcome = run(ai);
    QCOMPARE(outcome.error, QString());
    QCOMPARE(outcome.answer, kAnswer);
    QCOMPARE(outcome.finishedCount, 1);
    QVERIFY(!outcome.chunks.isEmpty());
    QCOMPARE(outcome.chunks.last(), kAnswer);
    QVERIFY(!outcome.chunkAfterFinished);
    QVERIFY(!ai.busy());
    // Two changes are one to busy and one back. More would mean that the state flickered while the
    // answer came in.
    QCOMPARE(busy.count(), 2);
    QCOMPARE(ai.status(), QString());
  }

  void faults_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QJsonObject>("behaviour");
    QTest::addColumn<QString>("error");
    // Zero stands for some text but less than the whole, as the exact point of the cut is not
    // fixed. A positive number is the expected length of the answer.
    QTest::addColumn<int>("answerChars");  // -1: the whole answer
    const QJsonObject cut{{"answer", kAnswer}, {"delta_chars", 3}, {"split", QJsonArray{200}}, {"cut_after", 400}};
    QTest::newRow("ollama cut after some text") << "ollama" << cut << "답이 중간에 끊겼습니다." << 0;
    QTest::newRow("openai cut after some text") << "openai" << cut << "답이 중간에 끊겼습니다." << 0;
    // The whole text arrives but the protocol's closing event does not. The answer is kept in full
    // and still reported as broken off, because the service never said that it was done.
    const QJsonObject unfinished{{"answer", kAnswer}, {"omit_last", true}};
    for (const char* id : {"ollama", "lmstudio", "anthropic", "gemini"})
      QTest::addRow("%s without its last event", id) << id << unfinished << "답이 중간에 끊겼습니다." << -1;
    // Of the 10,000,000 characters offered, 262,144 (256 × 1024) are kept and handed over along
    // with the error.
    QTest::newRow("ollama, 10 MB") << "ollama" << QJsonObject{{"huge", 10'000'000}} << "답이 너무 길어 멈췄습니다."
                                   << 262144;
    QTest::newRow("openai, 10 MB") << "openai" << QJsonObject{{"huge", 10'000'000}} << "답이 너무 길어 멈췄습니다."
                                   << 262144;
    // An answer of blanks counts as empty for the error, but its two characters are still passed
    // on untrimmed.
    QTest::newRow("ollama, empty") << "ollama" << QJsonObject{{"answer", "  "}} << "빈 답이 왔습니다. 다른 모델을 골라 보세요."
                                   << 2;
    // An error event after some text ends the question without an error; the service's message is
    // added to the answer below the text already received.
    QTest::newRow("anthropic error event")
        << "anthropic" << QJsonObject{{"answer", "Part"}, {"error_event", "Overloaded"}} << "" << 4;
  }

  void faults() {
    QFETCH(QString, id);
    QFETCH(QJsonObject, behaviour);
    QFETCH(QString, error);
    QFETCH(int, answerChars);
    AiService ai;
    pointAt(ai, id);
    m_mock.script(behaviour);
    const Outcome outcome = run(ai, {}, 20000);
    QCOMPARE(outcome.finishedCount, 1);
    QCOMPARE(outcome.error, error);
    // The order of the branches matters: the Anthropic row without its last event has -1 and must
    // be caught here, before the branch that compares with the text of the error event.
    if (answerChars == -1) {
      QCOMPARE(outcome.answer, kAnswer);
    } else if (answerChars == 0) {
      // Some text, not all of it.
      QVERIFY(!outcome.answer.isEmpty());
      QVERIFY(kAnswer.startsWith(outcome.answer) && outcome.answer != kAnswer);
    } else if (id == QLatin1String("anthropic")) {
      QCOMPARE(outcome.answer, QStringLiteral("Part\n\n\u26A0 Overloaded"));
    } else {
      QCOMPARE(outcome.answer.size(), answerChars);
    }
    // Whatever text finished hands over was also the last chunk, even when the question failed.
    // The check is skipped for an empty answer, where there may be no chunk to look at.
    if (!outcome.answer.isEmpty())
      QCOMPARE(outcome.chunks.last(), outcome.answer);
  }

  void httpErrors_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QJsonObject>("behaviour");
    QTest::addColumn<QString>("error");
    // The message is taken from error.message here and from a plain string under "error" in the
    // next row, as services use both shapes.
    QTest::newRow("401") << "openai" << QJsonObject{{"status", 401}, {"body", R"({"error":{"message":"bad key"}})"}}
                         << "ChatGPT (OpenAI) API 키가 올바르지 않거나 권한이 없습니다. AI 설정에서 키를 확인하세요.\n(bad key)";
    QTest::newRow("403") << "anthropic" << QJsonObject{{"status", 403}, {"body", R"({"error":"denied"})"}}
                         << "Claude (Anthropic) API 키가 올바르지 않거나 권한이 없습니다. AI 설정에서 키를 확인하세요.\n(denied)";
    // A 400 leads to a search for another model only when it concerns the model. This one does
    // not, so it is reported as it is.
    QTest::newRow("400 not about the model: no search")
        << "openai" << QJsonObject{{"status", 400}, {"body", R"({"error":{"message":"bad request"}})"}}
        << "ChatGPT (OpenAI) 오류 (400): bad request";
    QTest::newRow("custom never searches")
        << "custom" << QJsonObject{{"status", 404}, {"body", R"({"error":{"message":"no model"}})"}}
        << "OpenAI 호환 서버 오류 (404): no model";
    QTest::newRow("local never searches")
        << "ollama" << QJsonObject{{"status", 404}, {"body", R"({"error":"model 'x' not found"})"}}
        << "Ollama (내 PC) 오류 (404): model 'x' not found";
    // The body is cut to 300 characters first and its white space collapsed afterwards. The part
    // before the x's is 24 characters long as sent, so 276 x's survive the cut; collapsing then
    // shrinks those 24 to 21, and 297 characters are shown.
    QTest::newRow("not JSON") << "lmstudio"
                              << QJsonObject{{"status", 418}, {"body", "<html>\n\n  <b>teapot</b>\n" + QString(400, 'x')}}
                              << "LM Studio (내 PC) 오류 (418): <html> <b>teapot</b> " + QString(300 - 24, 'x');
    // Without a body the text ends after the status, with no colon.
    QTest::newRow("without a body") << "ollama" << QJsonObject{{"status", 400}, {"body", ""}} << "Ollama (내 PC) 오류 (400)";
    // The body is read as far as 64 KiB, then the reply is left.
    QTest::newRow("endless error body")
        << "openai" << QJsonObject{{"status", 400}, {"body", QString(200'000, 'e')}, {"stall_after", 70'000}}
        << "ChatGPT (OpenAI) 오류 (400): " + QString(300, 'e');
  }

  // Reported with the body's message, after the one request.
  void httpErrors() {
    QFETCH(QString, id);
    QFETCH(QJsonObject, behaviour);
    QFETCH(QString, error);
    AiService ai;
    pointAt(ai, id);
    m_mock.script(behaviour);
    QElapsedTimer clock;
    clock.start();
    const Outcome outcome = run(ai);
    QCOMPARE(outcome.error, error);
    QCOMPARE(outcome.answer, QString());
    // The bound catches a client that keeps waiting for the stalled body. It scales with TestTime,
    // as the other waits do.
    QVERIFY(clock.elapsed() < TestTime::ms(5000));
    // One logged request shows that there was neither a retry nor a request for the model list.
    QCOMPARE(m_mock.log().size(), 1);
  }

  void serverErrors_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("error");
    QTest::newRow("500 with its JSON message")
        << "openai" << 500 << R"({"error":{"message":"The server had an error while processing your request."}})"
        << "ChatGPT (OpenAI) 오류 (500): The server had an error while processing your request.";
    // The cut comes before the collapsing here too: the text before the x's is 47 characters as
    // sent, which leaves room for 253 x's.
    QTest::newRow("500 in plain text, shortened")
        << "lmstudio" << 500 << "Internal Server Error\n\n  model runner crashed: " + QString(400, 'x')
        << "LM Studio (내 PC) 오류 (500): Internal Server Error model runner crashed: " + QString(300 - 47, 'x');
  }

  // A failing server is asked twice more, then its own words are shown with
  // the status; "busy" is for a busy service only.
  void serverErrors() {
    QFETCH(QString, id);
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QString, error);
    AiService ai;
    pointAt(ai, id);
    const QJsonObject failing{{"status", status}, {"body", body}};
    // The three entries answer the first request and its two retries in turn.
    m_mock.script(QJsonArray{failing, failing, failing});
    // The two waits between attempts take 7.5 s together, so the default of 10 s would leave
    // little room.
    const Outcome outcome = run(ai, {}, 15000);
    QCOMPARE(outcome.error, error);
    QCOMPARE(outcome.finishedCount, 1);
    QCOMPARE(m_mock.log().size(), 3);
    // Provider and status fill %1 and %2 at once; %3 stays open and takes the number of the
    // attempt in the checks below.
    const QString retrying = QStringLiteral("%1 서버 오류 (%2), 잠시 후 다시 묻는 중… (%3/2)").arg(ai.providerName(id)).arg(status);
    QVERIFY2(outcome.statuses.contains(retrying.arg(1)), qPrintable(outcome.statuses.join('|')));
    QVERIFY(outcome.statuses.contains(retrying.arg(2)));
    // The syllable looked for begins the word for "busy" in both of its forms, the one in the
    // retry status and the one in the final error, so one search covers both.
    for (const QString& said : outcome.statuses + QStringList{outcome.error})
      QVERIFY2(!said.contains(QLatin1String("붐")), qPrintable(said));
  }

  void notices_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QJsonObject>("behaviour");
    QTest::addColumn<QString>("notice");
    const QString unreadable = QStringLiteral("답의 일부를 읽지 못해 빠진 내용이 있을 수 있습니다.");
    const QString cut = QStringLiteral("답이 길어 서비스가 여기서 끊었습니다.");
    // Two broken lines, in each protocol's framing: one notice.
    const auto broken = [](const char* first, const char* second) {
      return QJsonObject{{"inject", QJsonArray{QJsonArray{3, first}, QJsonArray{6, second}}}};
    };
    QTest::newRow("openai, broken events")
        << "openai" << broken("data: {\"choices\": [{\"delta\": {\"content\": \"lo\n\n", "data: <html>\n\n") << unreadable;
    QTest::newRow("anthropic, broken events")
        << "anthropic"
        << broken("event: content_block_delta\ndata: {\"type\": \"content_block_delta\", \"delta\n\n", "data: }\n\n")
        << unreadable;
    // Gemini's events end in CR LF pairs. The second one holds null, which is valid JSON but not
    // an object, and it counts as unreadable too.
    QTest::newRow("gemini, broken events")
        << "gemini" << broken("data: {\"candidates\": [\r\n\r\n", "data: null\r\n\r\n") << unreadable;
    QTest::newRow("ollama, broken lines") << "ollama" << broken("{\"message\": {\"content\": \"lo\n", "oops\n")
                                          << unreadable;
    // Id, retry, an empty data field and a comment line are all legal in an event stream. They
    // carry no answer text and must not raise the notice.
    QTest::newRow("framing only")
        << "openai" << QJsonObject{{"inject", QJsonArray{QJsonArray{2, "id: 5\nretry: 3000\ndata:\n: ping\n\n"}}}}
        << "";
    for (const char* id : {"openai", "anthropic", "gemini", "ollama"})
      QTest::addRow("%s at its length limit", id) << id << QJsonObject{{"length_stop", true}} << cut;
    // When both notices apply, the length limit comes first and the unreadable lines follow on a
    // line of their own.
    QJsonObject both = broken("data: {\n\n", "data: {\n\n");
    both.insert("length_stop", true);
    QTest::newRow("both") << "lmstudio" << both << cut + '\n' + unreadable;
  }

  // The whole answer from the lines that could be read, ended without an
  // error, with what the reader must know at its end.
  void notices() {
    QFETCH(QString, id);
    QFETCH(QJsonObject, behaviour);
    QFETCH(QString, notice);
    AiService ai;
    pointAt(ai, id);
    behaviour.insert("answer", kAnswer);
    behaviour.insert("delta_chars", 3);
    m_mock.script(behaviour);
    const Outcome outcome = run(ai);
    QCOMPARE(outcome.error, QString());
    QCOMPARE(outcome.answer, kAnswer);
    QCOMPARE(outcome.notice, notice);
    QCOMPARE(outcome.finishedCount, 1);
  }

  // 2.5 s before the first retry, 5 s before the second, then the end.
  void busyServiceRetriedTwice() {
    AiService ai;
    pointAt(ai, QStringLiteral("anthropic"));
    // Status 503 counts as a busy service, so the wording differs from that of the 500 replies in
    // serverErrors(), though the number of attempts is the same.
    const QJsonObject busy{{"status", 503}, {"body", R"({"error":{"message":"overloaded"}})"}};
    m_mock.script(QJsonArray{busy, busy, busy});
    const Outcome outcome = run(ai, {}, 15000);
    QCOMPARE(outcome.error, QStringLiteral("Claude (Anthropic) 서버가 지금 붐빕니다. 잠시 후 다시 시도하세요."));
    QCOMPARE(outcome.finishedCount, 1);
    QVERIFY(outcome.statuses.contains(QStringLiteral("Claude (Anthropic) 서버가 붐벼서 잠시 후 다시 묻는 중… (1/2)")));
    QVERIFY(outcome.statuses.contains(QStringLiteral("Claude (Anthropic) 서버가 붐벼서 잠시 후 다시 묻는 중… (2/2)")));
    const QJsonArray log = m_mock.log();
    QCOMPARE(log.size(), 3);
    // Measured from the end of one reply to the arrival of the next request, so the time the mock
    // takes to answer is not counted. The tolerance is 0.3 s either way: the first wait may be
    // from 2.2 to 2.8 s.
    const double first = log[1]["time"].toDouble() - log[0]["ended"].toDouble();
    const double second = log[2]["time"].toDouble() - log[1]["ended"].toDouble();
    QVERIFY2(qAbs(first - 2.5) <= 0.3, qPrintable(QString::number(first)));
    QVERIFY2(qAbs(second - 5.0) <= 0.3, qPrintable(QString::number(second)));
  }

  // A retry that succeeds gives the answer; stop during the wait ends when it ends.
  void retryThenAnswerOrStop() {
    AiService ai;
    pointAt(ai, QStringLiteral("openai"));
    // A 429 is retried as well, and the second attempt gets the answer, so this half adds two
    // requests to the log.
    m_mock.script(QJsonArray{QJsonObject{{"status", 429}}, QJsonObject{{"answer", "ok"}}});
    Outcome outcome = run(ai, {}, 6000);
    QCOMPARE(outcome.error, QString());
    QCOMPARE(outcome.answer, QStringLiteral("ok"));

    AiService second;
    pointAt(second, QStringLiteral("openai"));
    m_mock.script(QJsonObject{{"status", 502}});
    // The status ending in (1/2) is announced when the wait for the first retry begins, so
    // stopping from its handler lands inside that wait.
    outcome = run(second, {}, 6000, [&second](const QString& status) {
      if (status.endsWith(QLatin1String("(1/2)")))
        second.stop();
    });
    QCOMPARE(outcome.error, QStringLiteral("멈췄습니다."));
    // Two requests come from the first service and one from the second. A fourth would mean that
    // the stopped question was asked again.
    QCOMPARE(m_mock.log().size(), 3);
  }

  // A 404 searches the list once, switches, asks again; the second 404 is
  // reported without another search.
  void goneModelSwitchedOnce() {
    AiService ai;
    pointAt(ai, QStringLiteral("openai"));
    // The spy is set up after pointAt(), so changes made while configuring are not counted and the
    // single one expected below is the switch of the model.
    QSignalSpy settings(&ai, &AiService::settingsChanged);
    const QJsonObject gone{{"status", 404}, {"body", R"({"error":{"message":"The model does not exist"}})"}};
    // The entry with the path answers the request for the model list; the two 404 replies are for
    // the chat before and after it.
    m_mock.script(QJsonArray{gone, QJsonObject{{"path", "/v1/models"}, {"models", QJsonArray{"o3", "gpt-4.1", "gpt-4.1-mini"}}},
                             gone});
    const Outcome outcome = run(ai);
    QCOMPARE(outcome.error, QStringLiteral("ChatGPT (OpenAI) 오류 (404): The model does not exist"));
    QCOMPARE(outcome.finishedCount, 1);
    QVERIFY(outcome.statuses.contains(QStringLiteral("model-a 모델을 더 이상 쓸 수 없어 새 모델을 찾는 중…")));
    QVERIFY(outcome.statuses.contains(QStringLiteral("gpt-4.1-mini 모델로 바꿔 다시 묻는 중…")));
    // The switch is kept as the provider's chosen model, not just used for the second request, and
    // it stays although that request failed too.
    QCOMPARE(ai.modelFor(QStringLiteral("openai")), QStringLiteral("gpt-4.1-mini"));
    QCOMPARE(settings.count(), 1);
    const QJsonArray log = m_mock.log();
    QStringList paths;
    for (const QJsonValue& request : log)
      paths.append(request["path"].toString());
    QCOMPARE(paths, (QStringList{"/v1/chat/completions", "/v1/models", "/v1/chat/completions"}));
    QCOMPARE(body(log[0].toObject())["model"].toString(), QStringLiteral("model-a"));
    QCOMPARE(body(log[2].toObject())["model"].toString(), QStringLiteral("gpt-4.1-mini"));
  }

  void stopWhileStreaming() {
    AiService ai;
    pointAt(ai, QStringLiteral("ollama"));
    // The pauses of 300 ms leave most of the answer unsent when the first chunk arrives, so the
    // stop finds the stream still running.
    m_mock.script(QJsonObject{{"answer", kAnswer}, {"delta_chars", 3}, {"split", QJsonArray{120, 240, 360}},
                              {"delay_ms", 300}});
    QObject::connect(&ai, &AiService::chunk, &ai, &AiService::stop);
    const Outcome outcome = run(ai);
    QCOMPARE(outcome.error, QStringLiteral("멈췄습니다."));
    // The text received before the stop is handed over together with the error, not thrown away.
    QVERIFY(!outcome.answer.isEmpty());
    QVERIFY(kAnswer.startsWith(outcome.answer) && outcome.answer != kAnswer);
    QCOMPARE(outcome.finishedCount, 1);
  }

  void localServerDown_data() {
    QTest::addColumn<QString>("id");
    QTest::newRow("ollama") << "ollama";
    QTest::newRow("lmstudio") << "lmstudio";
  }

  void localServerDown() {
    QFETCH(QString, id);
    AiService ai;
    pointAt(ai, id);
    // This has to follow pointAt(), which would otherwise put the mock's address back. Nothing
    // listens on the port, so the connection is refused.
    ai.setBaseUrl(id, QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    const Outcome outcome = run(ai);
    QCOMPARE(outcome.error, QStringLiteral("%1에 연결하지 못했습니다. 프로그램이 켜져 있는지 확인하세요.")
                                .arg(ai.providerName(id)));
  }

  // Chunks at most every 50 ms, and the whole answer once more at the end.
  void chunksPaced() {
    AiService ai;
    pointAt(ai, QStringLiteral("lmstudio"));
    QJsonArray offsets;
    // Fifty-nine cuts make 60 pieces, and at 8 ms apart they take about half a second: far more
    // pieces than chunks allowed in that time.
    for (int i = 1; i < 60; ++i)
      offsets.append(i * 100);
    m_mock.script(QJsonObject{{"answer", QString(600, 'w')}, {"delta_chars", 1}, {"split", offsets}, {"delay_ms", 8}});
    QList<qint64> times;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&ai, &AiService::chunk, &ai, [&] { times.append(clock.elapsed()); });
    const Outcome outcome = run(ai);
    QCOMPARE(outcome.error, QString());
    QCOMPARE(outcome.chunks.last(), QString(600, 'w'));
    // The loop below leaves out the last gap, so three times are the fewest that give it something
    // to compare.
    QVERIFY2(times.size() >= 3, qPrintable(QString::number(times.size())));
    // The last chunk comes when the answer ends, whatever the time since the one before, so its
    // gap is not checked. The 48 ms allow for rounding in the timers.
    for (qsizetype i = 1; i + 1 < times.size(); ++i)
      QVERIFY2(times.at(i) - times.at(i - 1) >= 48, qPrintable(QString::number(times.at(i) - times.at(i - 1))));
    // An upper bound over the whole run: after 600 ms, for example, at most 600 / 50 + 2 = 14
    // chunks may have come.
    QVERIFY2(times.size() <= clock.elapsed() / 50 + 2, qPrintable(QString::number(times.size())));
  }

private:
  // QVERIFY returns from the function it stands in without a value, so it needs a void function
  // around the bool of pointAtMock().
  void pointAt(AiService& ai, const QString& id) { QVERIFY(pointAtMock(ai, id, m_mock)); }

  // Sends S / history / Q and waits for the end, and a little longer for a
  // second end that must not come.
  Outcome run(AiService& ai, const QVariantList& history = {}, int timeoutMs = 10000,
              const std::function<void(const QString&)>& onStatus = {}) {
    Outcome outcome;
    // The connections end with this object when run() returns. The handlers refer to the local
    // outcome, so a signal sent later by the same service must not reach them.
    QObject context;
    QObject::connect(&ai, &AiService::chunk, &context, [&](const QString& text) {
      outcome.chunks.append(text);
      if (outcome.finishedCount > 0)
        outcome.chunkAfterFinished = true;
    });
    QObject::connect(&ai, &AiService::statusChanged, &context, [&] {
      // The status is recorded before onStatus is called, because that callback may stop the
      // service and cause further signals before it returns.
      outcome.statuses.append(ai.status());
      if (onStatus)
        onStatus(ai.status());
    });
    QObject::connect(&ai, &AiService::finished, &context,
                     [&](const QString& answer, const QString& error, const QString& notice) {
                       ++outcome.finishedCount;
                       outcome.answer = answer;
                       outcome.error = error;
                       outcome.notice = notice;
                     });
    // Sent only after the handlers are connected, since a status emitted during the call itself
    // would otherwise be missed. The text goes straight to the chat request, without the
    // preparation of a document.
    ai.sendChat(QStringLiteral("S"), history, QStringLiteral("Q"));
    // The wait ends at the first finished. After a timeout the extra 100 ms are skipped and the
    // outcome is returned with a count of 0.
    if (QTest::qWaitFor([&] { return outcome.finishedCount > 0; }, TestTime::ms(timeoutMs)))
      QTest::qWait(100);
    return outcome;
  }

  // One mock server serves the whole class and outlives the services, which are local to their
  // tests.
  AiMock m_mock;
};

QTEST_MAIN(AiChatTest)
#include "ai_chat_test.moc"
