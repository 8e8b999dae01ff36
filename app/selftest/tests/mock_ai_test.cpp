// The mock service server from the outside: each rule's status, type and
// exact body through curl, the update reply, the busy reply's count, the
// streams without pieces, and the framing of raw requests: header spellings,
// bodies in pieces, one request per connection, and the requests it closes
// without a reply (oversized, a length that is no number, silence).

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "selftest/mock_ai.h"
#include "selftest/tests/mock_client.h"

namespace {

// Sends HTTP requests to a MockAi and compares its replies byte for byte with the constants below.
// init() gives each row a new server, so recorded requests, the busy count and overrides never
// carry over. Well-formed requests go through curl() or exchange() and are split by parseReply(),
// while RawClient serves the tests that need to see the connection itself: partial sends, silence
// and closing. Beside the reply, many tests check lastTarget and lastBody, which show how much of
// the request the server took in.
const QByteArray kAnswerMessages =
    "event: content_block_delta\ndata: {\"delta\":{\"text\":\"요약: \",\"type\":\"text_delta\"},\"type\":\"content_block_delta\"}\n\n"
    "event: content_block_delta\ndata: {\"delta\":{\"text\":\"이 문서는 \",\"type\":\"text_delta\"},\"type\":\"content_block_delta\"}\n\n"
    "event: content_block_delta\ndata: {\"delta\":{\"text\":\"테스트 문서입니다 [p.1].\",\"type\":\"text_delta\"},\"type\":\"content_block_delta\"}\n\n"
    "event: message_stop\ndata: {\"type\":\"message_stop\"}\n\n";
// Events here end in CRLF pairs, unlike the other streams, and the finish mark sits inside the
// last piece's event, not in one of its own.
const QByteArray kAnswerGenerate =
    "data: {\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"요약: \"}]}}]}\r\n\r\n"
    "data: {\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"이 문서는 \"}]}}]}\r\n\r\n"
    "data: {\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"테스트 문서입니다 [p.1].\"}]},\"finishReason\":\"STOP\"}]}\r\n\r\n";
// One JSON object per line with no blank line between; the closing object carries only the done
// flag.
const QByteArray kAnswerLocal =
    "{\"done\":false,\"message\":{\"content\":\"요약: \",\"role\":\"assistant\"}}\n"
    "{\"done\":false,\"message\":{\"content\":\"이 문서는 \",\"role\":\"assistant\"}}\n"
    "{\"done\":false,\"message\":{\"content\":\"테스트 문서입니다 [p.1].\",\"role\":\"assistant\"}}\n"
    "{\"done\":true}\n";
// The closing [DONE] is bare text, not JSON. As in the other streams the Korean text is plain
// UTF-8, not escaped.
const QByteArray kAnswerCompletion =
    "data: {\"choices\":[{\"delta\":{\"content\":\"요약: \"}}]}\n\n"
    "data: {\"choices\":[{\"delta\":{\"content\":\"이 문서는 \"}}]}\n\n"
    "data: {\"choices\":[{\"delta\":{\"content\":\"테스트 문서입니다 [p.1].\"}}]}\n\n"
    "data: [DONE]\n\n";
const QByteArray kModels = R"({"data":[{"id":"gpt-test"},{"id":"model-b"}]})";
const QByteArray kWrongKey = R"({"error":{"message":"invalid x-api-key","type":"authentication_error"}})";
const QByteArray kBusy =
    R"({"error":{"code":503,"message":"This model is currently experiencing high demand.","status":"UNAVAILABLE"}})";
const QByteArray kRetired =
    R"({"error":{"code":404,"message":"This model models/retired-model is no longer available to new users.","status":"NOT_FOUND"}})";
// The adjacent literals join into one line of JSON with nothing between them. The last entry
// supports embedding only, so the list also holds a model that cannot chat.
const QByteArray kGenerateModels =
    R"({"models":[{"name":"models/gemini-test","supportedGenerationMethods":["generateContent"]},)"
    R"({"name":"models/gemini-3.9-flash-preview","supportedGenerationMethods":["generateContent"]},)"
    R"({"name":"models/gemini-3.8-flash","supportedGenerationMethods":["generateContent"]},)"
    R"({"name":"models/gemini-2.5-flash-lite","supportedGenerationMethods":["generateContent"]},)"
    R"({"name":"models/text-embedding-9","supportedGenerationMethods":["embedContent"]}]})";
const QByteArray kEventStream = "text/event-stream";
const QByteArray kJson = "application/json";
const QByteArray kFileTarget = "/voice/pack.bin";
// The size is given because the first byte is zero; without it the array would end there and be
// empty. It has to stay equal to the 8 bytes written.
const QByteArray kFileBytes("\x00\x01voice\xff", 8);

// The length is counted in bytes from the body itself, so it stays right for UTF-8 text; an empty
// body sends a length of 0.
QByteArray post(const QByteArray& target, const QByteArray& body, const QByteArray& lengthLine = "Content-Length") {
  return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + lengthLine + ": " +
         QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

}  // namespace

class MockAiTest : public QObject {
  Q_OBJECT

private slots:
  // Runs before every row. The refused rows rely on it, since they expect lastTarget to be still
  // empty, and so does busyOnce(), which needs a refusal left to give.
  void init() {
    m_mock = std::make_unique<MockAi>();
    QVERIFY(m_mock->serverPort() > 0);
    QCOMPARE(m_mock->serverAddress(), QHostAddress(QHostAddress::LocalHost));
    m_mock->files.insert(kFileTarget, kFileBytes);
  }

  // The whole reply, byte for byte, as curl receives it, and the server
  // closing the connection after it.
  void modelListExactly() {
    // The 45 is the size of kModels written out, so a change to that constant needs a new number
    // here too.
    QCOMPARE(curl({url("/v1/models")}), "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 45\r\n"
                                        "Connection: close\r\n\r\n" +
                                            kModels);
    // curl may stop after the announced 45 bytes, so a raw connection is what shows that the
    // server itself closes.
    RawClient client(m_mock->serverPort());
    QVERIFY(client.connected());
    QVERIFY(client.send("GET /v1/models HTTP/1.1\r\n\r\n"));
    QVERIFY(client.waitClosed());
    QCOMPARE(parseReply(client.received()).body, kModels);
    QCOMPARE(m_mock->lastTarget, "/v1/models");
  }

  void rules_data() {
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("reply");
    const QByteArray ok = "200 OK";
    // The body would bring a 401 on a chat path; here the file still wins, so files are looked up
    // before the model's name.
    QTest::newRow("a file, whatever the body names") << kFileTarget << QByteArray("error-model") << ok
                                                     << QByteArray("application/octet-stream") << kFileBytes;
    // Files match on the whole target, query included. This one falls through to the same empty
    // event stream as an unknown path.
    QTest::newRow("a file's target with a query is no file")
        << kFileTarget + "?x=1" << QByteArray() << ok << kEventStream << QByteArray();
    QTest::newRow("wrong key") << QByteArray("/v1/messages") << QByteArray(R"({"model":"error-model"})")
                               << QByteArray("401 Unauthorized") << kJson << kWrongKey;
    QTest::newRow("retired model in the body") << QByteArray("/v1/chat/completions")
                                               << QByteArray(R"({"model":"retired-model"})")
                                               << QByteArray("404 Not Found") << kJson << kRetired;
    // The body is empty JSON, so the model's name can only be found in the target; the row before
    // has it only in the body.
    QTest::newRow("retired model under /v1beta")
        << QByteArray("/v1beta/models/retired-model:streamGenerateContent?alt=sse") << QByteArray("{}")
        << QByteArray("404 Not Found") << kJson << kRetired;
    QTest::newRow("messages") << QByteArray("/v1/messages") << QByteArray("{}") << ok << kEventStream
                              << kAnswerMessages;
    QTest::newRow("generate content")
        << QByteArray("/v1beta/models/gemini-test:streamGenerateContent?alt=sse") << QByteArray("{}") << ok
        << kEventStream << kAnswerGenerate;
    QTest::newRow("local chat") << QByteArray("/api/chat") << QByteArray("{}") << ok
                                << QByteArray("application/x-ndjson") << kAnswerLocal;
    QTest::newRow("chat completion") << QByteArray("/v1/chat/completions") << QByteArray("{}") << ok << kEventStream
                                     << kAnswerCompletion;
    QTest::newRow("local model list") << QByteArray("/api/tags") << QByteArray() << ok << kJson
                                      << QByteArray(R"({"models":[{"name":"llama-test"}]})");
    QTest::newRow("generate-content model list")
        << QByteArray("/v1beta/models?pageSize=200") << QByteArray() << ok << kJson << kGenerateModels;
    QTest::newRow("anything else") << QByteArray("/elsewhere") << QByteArray("{}") << ok << kEventStream
                                   << QByteArray();
  }

  void rules() {
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, reply);
    // With this option curl sends a POST even when the body is empty, so the model lists are
    // tested here as answers to a POST; modelListExactly() covers the GET.
    const HttpReply got = parseReply(
        curl({QStringLiteral("--data-binary"), QString::fromUtf8(body), url(target)}));
    QCOMPARE(got.statusLine, "HTTP/1.1 " + status);
    // The whole list is compared, so an extra header or another order fails as well.
    QCOMPARE(got.headers, (QList<QByteArray>{"Content-Type: " + type,
                                             "Content-Length: " + QByteArray::number(reply.size()),
                                             "Connection: close"}));
    QCOMPARE(got.body, reply);
    QCOMPARE(m_mock->lastTarget, target);
    QCOMPARE(m_mock->lastBody, body);
  }

  // The first request naming the busy model is refused, the next answered.
  void busyOnce() {
    const QByteArray request = post("/v1/messages", R"({"model":"busy-model"})");
    const HttpReply first = parseReply(exchange(m_mock->serverPort(), request));
    QCOMPARE(first.statusLine, "HTTP/1.1 503 Service Unavailable");
    QCOMPARE(first.body, kBusy);
    // The count drops to 0 with the refusal and has to stay there after the second request, not go
    // below it.
    QCOMPARE(m_mock->busyLeft, 0);
    const HttpReply second = parseReply(exchange(m_mock->serverPort(), request));
    QCOMPARE(second.statusLine, "HTTP/1.1 200 OK");
    QCOMPARE(second.body, kAnswerMessages);
    QCOMPARE(m_mock->busyLeft, 0);
  }

  // The query column is what the mock records, kept as sent; the version inside openUrl is the
  // decoded one. Both are compared with 9.9.9 as announced by default.
  void update_data() {
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("openUrlOverride");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<bool>("available");
    QTest::addColumn<QString>("openUrl");
    const QString page = QStringLiteral("https://kestrel.example.org/programs/kestrel?from=app&v=%1#download");
    QTest::newRow("1.0") << QByteArray("/api/update/kestrel?version=1.0") << QString()
                         << QByteArray("version=1.0") << true << page.arg("1.0");
    QTest::newRow("the same") << QByteArray("/api/update/kestrel?version=9.9.9") << QString()
                              << QByteArray("version=9.9.9") << false << page.arg("9.9.9");
    QTest::newRow("10.0, numbers not text") << QByteArray("/api/update/kestrel?version=10.0") << QString()
                                            << QByteArray("version=10.0") << false << page.arg("10.0");
    // The recorded query keeps its %2E, while the version is read as 9.9.8 even though another
    // parameter comes first. As 9.9.8 is below 9.9.9, an update is offered.
    QTest::newRow("percent-encoded") << QByteArray("/api/update/kestrel?channel=beta&version=9%2E9%2E8") << QString()
                                     << QByteArray("channel=beta&version=9%2E9%2E8") << true << page.arg("9.9.8");
    // With no question mark the whole target is recorded as the query. The version is then empty,
    // which counts as older than 9.9.9 and leaves v= blank in the page's address.
    QTest::newRow("no query: no version") << QByteArray("/api/update/kestrel") << QString()
                                          << QByteArray("/api/update/kestrel") << true << page.arg("");
    // An override is passed on unchanged, without the version being put in.
    QTest::newRow("a page of the step's own")
        << QByteArray("/api/update/kestrel?version=1.0") << QStringLiteral("https://elsewhere.example.net/get")
        << QByteArray("version=1.0") << true << QStringLiteral("https://elsewhere.example.net/get");
  }

  // Always the update reply on its path, even with a body naming the wrong
  // key's model.
  void update() {
    QFETCH(QByteArray, target);
    QFETCH(QString, openUrlOverride);
    QFETCH(QByteArray, query);
    QFETCH(bool, available);
    QFETCH(QString, openUrl);
    m_mock->openUrlOverride = openUrlOverride;
    const HttpReply got = parseReply(exchange(m_mock->serverPort(), post(target, R"({"model":"error-model"})")));
    QCOMPARE(got.statusLine, "HTTP/1.1 200 OK");
    QVERIFY(got.headers.contains("Content-Type: application/json"));
    QCOMPARE(m_mock->lastUpdateQuery, query);
    const QJsonObject expected{
        {"downloadUrl", "https://kestrel.example.org/uploads/2026/10/Kestrel-9.9.9-Setup.exe"},
        {"latestVersion", "9.9.9"},
        {"notes", QStringLiteral("서명 날짜 오류 수정, 도장 글꼴 선택, 창 위치 기억")},
        {"openUrl", openUrl},
        {"updateAvailable", available}};
    // QJsonObject keeps its keys sorted, so the compact text has one fixed order and can be
    // compared as bytes, however the initializer above is arranged.
    QCOMPARE(got.body, QJsonDocument(expected).toJson(QJsonDocument::Compact));
    QVERIFY(got.body.startsWith(R"({"downloadUrl":)"));
  }

  // 4.12.0 against 4.9 tells numbers from text: 12 is above 9, but as text "4.1" sorts before
  // "4.9" and no update would be offered. The announced version also goes into the installer's
  // name.
  void announcedVersion() {
    m_mock->latestVersion = QStringLiteral("4.12.0");
    const QJsonObject reply = QJsonDocument::fromJson(
        parseReply(exchange(m_mock->serverPort(), post("/api/update/kestrel?version=4.9", {}))).body).object();
    QCOMPARE(reply["latestVersion"].toString(), QStringLiteral("4.12.0"));
    QCOMPARE(reply["updateAvailable"].toBool(), true);
    QCOMPARE(reply["downloadUrl"].toString(),
             QStringLiteral("https://kestrel.example.org/uploads/2026/10/Kestrel-4.12.0-Setup.exe"));
  }

  // Without pieces each stream is its closing part alone; generate content's
  // is one event that says the answer is finished.
  void noPieces_data() {
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("messages") << QByteArray("/v1/messages")
                              << QByteArray("event: message_stop\ndata: {\"type\":\"message_stop\"}\n\n");
    // Normally the last piece carries the finish reason; with no piece to hold it, an event
    // without content has to.
    QTest::newRow("generate content") << QByteArray("/v1beta/models/m:streamGenerateContent?alt=sse")
                                      << QByteArray("data: {\"candidates\":[{\"finishReason\":\"STOP\"}]}\r\n\r\n");
    QTest::newRow("local chat") << QByteArray("/api/chat") << QByteArray("{\"done\":true}\n");
    QTest::newRow("chat completion") << QByteArray("/v1/chat/completions") << QByteArray("data: [DONE]\n\n");
  }

  void noPieces() {
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, reply);
    m_mock->answerChunks.clear();
    QCOMPARE(parseReply(exchange(m_mock->serverPort(), post(target, "{}"))).body, reply);
  }

  // A quote and a line feed must be escaped, as a bare line feed would break the event's data line
  // in two. The emoji, outside the 16-bit range, has to come through as whole UTF-8. Each piece
  // makes one event.
  void pieces() {
    m_mock->answerChunks = {QStringLiteral("a\"b\n"), QStringLiteral("😀")};
    QCOMPARE(parseReply(exchange(m_mock->serverPort(), post("/v1/chat/completions", "{}"))).body,
             "data: {\"choices\":[{\"delta\":{\"content\":\"a\\\"b\\n\"}}]}\n\n"
             "data: {\"choices\":[{\"delta\":{\"content\":\"😀\"}}]}\n\n"
             "data: [DONE]\n\n");
  }

  // The body is as long as the last length line says, whatever its case;
  // without one the request ends at its blank line.
  void bodyLength_data() {
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("Content-Length") << QByteArray("Content-Length: 11\r\n") << QByteArray("error-model");
    QTest::newRow("CONTENT-LENGTH") << QByteArray("CONTENT-LENGTH: 11\r\n") << QByteArray("error-model");
    QTest::newRow("blanks around the value") << QByteArray("content-length:   11  \r\n") << QByteArray("error-model");
    // If the first line counted, the body would be "err", which names no model, and the reply
    // would be 200 in place of 401.
    QTest::newRow("the last line counts") << QByteArray("Content-Length: 3\r\nContent-Length: 11\r\n")
                                          << QByteArray("error-model");
    QTest::newRow("0") << QByteArray("Content-Length: 0\r\n") << QByteArray();
    QTest::newRow("none") << QByteArray() << QByteArray();
    QTest::newRow("a header of 64 KiB")
        << "X-Pad: " + QByteArray(MockAi::kMaxHeaderBytes - 55, 'p') + "\r\nContent-Length: 11\r\n"
        << QByteArray("error-model");
    // The model's name is the last 11 bytes of the body, so a 401 can only come if the server read
    // to the very end.
    QTest::newRow("a body of 16 MiB") << "Content-Length: " + QByteArray::number(MockAi::kMaxBodyBytes) + "\r\n"
                                      << QByteArray(MockAi::kMaxBodyBytes - 11, ' ') + "error-model";
  }

  void bodyLength() {
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, body);
    const QByteArray request = "POST /v1/messages HTTP/1.1\r\n" + header + "\r\n" + body;
    // Checks the sum behind the padding: if the request line or a header changes length, this
    // fails, and the row does not quietly stop testing the limit.
    if (QTest::currentDataTag() == QByteArray("a header of 64 KiB"))
      QCOMPARE(request.indexOf("\r\n\r\n"), MockAi::kMaxHeaderBytes);
    const HttpReply got = parseReply(exchange(m_mock->serverPort(), request));
    QCOMPARE(m_mock->lastBody, body);
    // The status is a second witness to the length: only the complete "error-model" brings the
    // 401, and an empty body gets the plain 200.
    QCOMPARE(got.statusLine, body.isEmpty() ? QByteArray("HTTP/1.1 200 OK") : QByteArray("HTTP/1.1 401 Unauthorized"));
  }

  // Nothing is answered before the body's last byte; another connection is
  // served meanwhile.
  void bodyInPieces() {
    RawClient client(m_mock->serverPort());
    QVERIFY(client.connected());
    QVERIFY(client.send("POST /v1/messages HTTP/1.1\r\nContent-Length: 11\r\n\r\nerror-"));
    // This full exchange on another connection also gives the server time to act on the half body,
    // so the two checks after it mean something.
    QCOMPARE(parseReply(exchange(m_mock->serverPort(), post("/api/tags", {}))).statusLine, "HTTP/1.1 200 OK");
    QVERIFY(client.open());
    QCOMPARE(client.received(), QByteArray());
    QVERIFY(client.send("model"));
    QVERIFY(client.waitClosed());
    QCOMPARE(parseReply(client.received()).statusLine, "HTTP/1.1 401 Unauthorized");
    // The exchange in between had an empty body, so this value comes from the two pieces joined,
    // "error-" and "model".
    QCOMPARE(m_mock->lastBody, "error-model");
  }

  // All three requests go out in one write. Only status lines have a blank after HTTP/1.1, so the
  // count is the number of replies; lastTarget shows that the later requests were not even
  // recorded.
  void secondRequestUnanswered() {
    const QByteArray replies =
        exchange(m_mock->serverPort(), post("/v1/models", {}) + post("/api/tags", {}) + post("/api/tags", {}));
    QCOMPARE(replies.count("HTTP/1.1 "), 1);
    QCOMPARE(parseReply(replies).body, kModels);
    QCOMPARE(m_mock->lastTarget, "/v1/models");
  }

  // Closed at once without a reply; the server goes on serving.
  void refused_data() {
    QTest::addColumn<QByteArray>("request");
    const QByteArray line = "POST /v1/messages HTTP/1.1\r\n";
    QTest::newRow("length -5") << line + "Content-Length: -5\r\n\r\nerror";
    QTest::newRow("length +5") << line + "Content-Length: +5\r\n\r\nerror";
    QTest::newRow("length abc") << line + "Content-Length: abc\r\n\r\n";
    QTest::newRow("length 5x") << line + "Content-Length: 5x\r\n\r\nerror";
    QTest::newRow("length 0x10") << line + "Content-Length: 0x10\r\n\r\n";
    QTest::newRow("empty length") << line + "Content-Length:\r\n\r\n";
    // The last line counts here too, so a good length before it does not save the request.
    QTest::newRow("a good length, then a bad one") << line + "Content-Length: 5\r\nContent-Length: -1\r\n\r\nerror";
    // The largest unsigned 64-bit number has 20 digits and begins with 18, so this one overflows
    // and must not wrap round to a usable length.
    QTest::newRow("length past 64 bits") << line + "Content-Length: 99999999999999999999\r\n\r\n";
    // Only the header is sent, so the refusal has to rest on the announced length, one byte over
    // the limit.
    QTest::newRow("body over 16 MiB, before it is sent")
        << line + "Content-Length: " + QByteArray::number(MockAi::kMaxBodyBytes + 1) + "\r\n\r\n";
    // No blank line ever comes, so the limit has to apply while the header is still arriving.
    QTest::newRow("header of 100 KiB, unfinished") << line + "X-Pad: " + QByteArray(100 * 1024, 'p');
    // The request line's 28 bytes and the 7 of "X-Pad: " make 35; with this padding the blank line
    // begins at kMaxHeaderBytes + 1, just past the accepted row in bodyLength_data().
    QTest::newRow("header one byte over 64 KiB")
        << line + "X-Pad: " + QByteArray(MockAi::kMaxHeaderBytes - 35 + 1, 'p') + "\r\n\r\n";
  }

  void refused() {
    QFETCH(QByteArray, request);
    QElapsedTimer clock;
    clock.start();
    RawClient client(m_mock->serverPort());
    QVERIFY(client.connected());
    client.send(request);  // the server may close before all of it is taken
    QVERIFY(client.waitClosed());
    // Closing sooner than the idle time shows that the request itself was refused; otherwise the
    // idle timer could pass for a refusal.
    QVERIFY(clock.elapsed() < MockAi::kIdleMs);
    QCOMPARE(client.received(), QByteArray());
    // Nothing of a refused request is recorded, not even its target.
    QCOMPARE(m_mock->lastTarget, QByteArray());
    QCOMPARE(parseReply(exchange(m_mock->serverPort(), post("/v1/models", {}))).body, kModels);
  }

  // A silent connection, or one whose request stops halfway, is closed
  // without a reply once it has been idle for the set time.
  void idle_data() {
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("half a header") << QByteArray("GET /v1/models HTTP/1.1\r\n");
    QTest::newRow("half a body") << QByteArray("POST /v1/messages HTTP/1.1\r\nContent-Length: 11\r\n\r\nerror-");
  }

  void idle() {
    QFETCH(QByteArray, sent);
    // Shortens the wait from kIdleMs. The lower bound of 380 checked below is this 400 less 5 %,
    // so the two numbers change together.
    m_mock->setIdleTimeout(400);
    QElapsedTimer clock;
    // Started before the connection is made, so the measured time covers the server's whole idle
    // period and cannot come out too short.
    clock.start();
    RawClient client(m_mock->serverPort());
    QVERIFY(client.connected());
    if (!sent.isEmpty())
      QVERIFY(client.send(sent));
    QVERIFY(client.waitClosed());
    // A coarse timer may fire up to 5 % early.
    QVERIFY2(clock.elapsed() >= 380, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(client.received(), QByteArray());
  }

private:
  // The target is appended as it is and must begin with a slash; any percent signs in it have to
  // be encoded already.
  QString url(const QByteArray& target) const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_mock->serverPort()) + QString::fromUtf8(target);
  }

  // Held by pointer so that init() can replace it. The new server is built before the old one is
  // destroyed, so for a moment both exist, each on its own port.
  std::unique_ptr<MockAi> m_mock;
};

QTEST_GUILESS_MAIN(MockAiTest)
#include "mock_ai_test.moc"
