// The wire formats without a network: a stream read whole and in every
// split gives one answer, the protocols' last events and length reasons,
// lines that are no event, the request bodies and the error texts of reply
// bodies.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "ai/ai_stream.h"
#include "ai/ai_wire.h"

// Feeds fixed byte streams to AiStreamReader, and fixed inputs to the functions that parse a line,
// build a body or path, or extract an error text. The four sample streams spell the same answer,
// and the tables derive their variants by cutting or inserting bytes, so one expected string
// serves them all. A reader carries state: it takes the bytes in order through feed(), finish()
// then handles a last line that has no line feed, and its flags tell how the stream went. The
// declaration here lets AiWire be a column type in the data tables.
Q_DECLARE_METATYPE(AiWire)

namespace {

// Streams as the services frame them, Korean text split inside a
// character's bytes by some of the cuts below.
const QByteArray kOllama = R"({"message":{"role":"assistant","content":"안녕"},"done":false}
{"message":{"role":"assistant","content":"하세요"},"done":false}
{"message":{"role":"assistant","content":""},"done":true}
)";
// Besides the text it holds a delta with only a role, a comment line and an event without a space
// after "data:". None of these may change the answer or count as unreadable.
const QByteArray kOpenAi = "data: {\"choices\":[{\"delta\":{\"role\":\"assistant\"}}]}\n\n"
                           ": comment\n"
                           "data: {\"choices\":[{\"delta\":{\"content\":\"안녕\"}}]}\n\n"
                           "data:{\"choices\":[{\"delta\":{\"content\":\"하세요\"}}]}\n\n"
                           "data: [DONE]\n\n";
// Only the content_block_delta events carry text; the start, ping and stop events must add
// nothing.
const QByteArray kAnthropic = "event: message_start\ndata: {\"type\":\"message_start\"}\n\n"
                              "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"delta\":{\"text\":\"안녕\"}}\n\n"
                              "event: ping\ndata: {\"type\":\"ping\"}\n\n"
                              "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"delta\":{\"text\":\"하세요\"}}\n\n"
                              "event: message_stop\ndata: {\"type\":\"message_stop\"}\n\n";
// Differs from the others in three ways: lines end in CR LF, one event holds two parts that must
// be joined, and the closing event carries text together with its finishReason.
const QByteArray kGemini = "data: {\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"안\"},{\"text\":\"녕\"}]}}]}\r\n\r\n"
                           "data: {\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"하세요\"}]},\"finishReason\":\"STOP\"}]}\r\n\r\n";

// Works on a copy and removes every occurrence of the given bytes. Bytes that do not match exactly
// remove nothing, and the row would then still hold its last event. The line's own line feed
// stays, leaving an empty line that the reader must pass over.
QByteArray withoutLastEvent(const QByteArray& stream, const QByteArray& lastLine) {
  QByteArray cut = stream;
  cut.replace(lastLine, QByteArray());
  return cut;
}

}  // namespace

class AiWireTest : public QObject {
  Q_OBJECT

private slots:
  void streamInAnySplit_data() {
    QTest::addColumn<AiWire>("wire");
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<bool>("last");
    QTest::newRow("ollama") << AiWire::Ollama << kOllama << true;
    QTest::newRow("openai") << AiWire::OpenAi << kOpenAi << true;
    QTest::newRow("anthropic") << AiWire::Anthropic << kAnthropic << true;
    QTest::newRow("gemini") << AiWire::Gemini << kGemini << true;
    // The final line without its line feed is still read.
    QTest::newRow("ollama, no final line feed") << AiWire::Ollama << kOllama.chopped(1) << true;
    // Four bytes are the two CR LF pairs, so the last line loses its carriage return too.
    QTest::newRow("gemini, no final line feed") << AiWire::Gemini << kGemini.chopped(4) << true;
    // The two closing line feeds go, so "data: [DONE]" itself is the unfinished line that finish()
    // has to read.
    QTest::newRow("openai, no final line feed") << AiWire::OpenAi << kOpenAi.chopped(2) << true;
    QTest::newRow("ollama, no done") << AiWire::Ollama
                                     << withoutLastEvent(kOllama, R"({"message":{"role":"assistant","content":""},"done":true})")
                                     << false;
    QTest::newRow("openai, no [DONE]") << AiWire::OpenAi << withoutLastEvent(kOpenAi, "data: [DONE]") << false;
    // Only the data line is taken out; "event: message_stop" stays in the stream. Expecting false
    // means the end is recognised from the JSON and not from the event field.
    QTest::newRow("anthropic, no message_stop")
        << AiWire::Anthropic << withoutLastEvent(kAnthropic, "data: {\"type\":\"message_stop\"}") << false;
    // Just the field is removed, not the event, so its text still belongs to the answer.
    QTest::newRow("gemini, no finishReason") << AiWire::Gemini << withoutLastEvent(kGemini, ",\"finishReason\":\"STOP\"")
                                             << false;
  }

  // Whole, and cut in two at every byte: the same answer and end.
  void streamInAnySplit() {
    QFETCH(AiWire, wire);
    QFETCH(QByteArray, stream);
    QFETCH(bool, last);
    // Both ends are included, so each feed is empty once. Each Hangul syllable takes three bytes
    // in UTF-8, so some cuts fall inside a character, and in the gemini stream some fall between
    // CR and LF. The reader must join bytes before decoding them; decoding each piece by itself
    // would damage the text.
    for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
      // A new reader for each cut, as held bytes and flags would otherwise carry over.
      AiStreamReader reader(wire);
      QString answer;
      reader.feed(QByteArrayView(stream).first(cut), answer);
      reader.feed(QByteArrayView(stream).sliced(cut), answer);
      reader.finish(answer);
      QCOMPARE(answer, QStringLiteral("안녕하세요"));
      // The message names the cut position, the only way to tell which of the many splits failed.
      QVERIFY2(reader.sawLastEvent() == last, qPrintable(QString::number(cut)));
      // Framing, comments and a line cut short by the reply's end are no
      // unreadable lines, and only a length reason is a cut.
      QVERIFY2(!reader.sawUnreadable(), qPrintable(QString::number(cut)));
      QVERIFY(!reader.cutForLength());
    }
  }

  void unreadableLines_data() {
    QTest::addColumn<AiWire>("wire");
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<bool>("unreadable");
    // The braces are never closed, so the line is not valid JSON, and "lost" must not turn up in
    // the answer.
    const QByteArray brokenEvent = "data: {\"choices\":[{\"delta\":{\"content\":\"lost\"\n\n";
    // insert() changes its array in place, hence the copy. "data:{" without a space occurs once,
    // at the second text event, so the broken line lands between the two halves of the answer.
    QTest::newRow("openai, a broken event") << AiWire::OpenAi << QByteArray(kOpenAi).insert(kOpenAi.indexOf("data:{"), brokenEvent)
                                            << true;
    // Valid JSON, but not an object: parsing alone does not make a line readable.
    QTest::newRow("openai, an array") << AiWire::OpenAi
                                      << QByteArray(kOpenAi).insert(kOpenAi.indexOf("data: [DONE]"), "data: [1, 2]\n\n")
                                      << true;
    // Placed between the two text lines, so the reader has to go on after a line that is not JSON
    // at all.
    QTest::newRow("ollama, a page of HTML")
        << AiWire::Ollama << QByteArray(kOllama).insert(kOllama.indexOf("{\"message\":{\"role\":\"assistant\",\"content\":\"하세요"),
                                                          "<html><body>502 Bad Gateway</body></html>\n")
        << true;
    // The line feed inside the string makes two lines: a data line whose JSON stops at
    // "content_blo", and a rest that has no field name.
    QTest::newRow("anthropic, an event cut in two")
        << AiWire::Anthropic
        << QByteArray(kAnthropic).insert(kAnthropic.indexOf("event: ping"), "data: {\"type\":\"content_blo\nck_delta\"}\n\n")
        << true;
    // Fields that carry no answer, an empty data line and a comment are ordinary framing, so this
    // is the one row that expects no unreadable line.
    QTest::newRow("gemini, SSE fields and empty data")
        << AiWire::Gemini << QByteArray(kGemini).prepend("id: 7\r\nretry: 3000\r\ndata:\r\n: ping\r\n\r\n") << false;
  }

  // A line that is no event is left out and noticed; the answer goes on with
  // the lines after it.
  void unreadableLines() {
    QFETCH(AiWire, wire);
    QFETCH(QByteArray, stream);
    QFETCH(bool, unreadable);
    AiStreamReader reader(wire);
    QString answer;
    reader.feed(stream, answer);
    reader.finish(answer);
    // The same text for every row, since an inserted line may neither add to the answer nor
    // swallow its neighbours.
    QCOMPARE(answer, QStringLiteral("안녕하세요"));
    QCOMPARE(reader.sawUnreadable(), unreadable);
    QVERIFY(reader.sawLastEvent());
  }

  void lengthCut_data() {
    QTest::addColumn<AiWire>("wire");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("cut");
    // Most reasons come in pairs, one at the limit and one at a normal end, so a parser that took
    // any reason for a cut would fail.
    QTest::newRow("openai length") << AiWire::OpenAi
                                   << QByteArray(R"(data: {"choices":[{"delta":{},"finish_reason":"length"}]})") << true;
    QTest::newRow("openai stop") << AiWire::OpenAi
                                 << QByteArray(R"(data: {"choices":[{"delta":{},"finish_reason":"stop"}]})") << false;
    QTest::newRow("anthropic max_tokens")
        << AiWire::Anthropic << QByteArray(R"(data: {"type":"message_delta","delta":{"stop_reason":"max_tokens"}})")
        << true;
    QTest::newRow("anthropic end_turn")
        << AiWire::Anthropic << QByteArray(R"(data: {"type":"message_delta","delta":{"stop_reason":"end_turn"}})")
        << false;
    QTest::newRow("gemini MAX_TOKENS")
        << AiWire::Gemini << QByteArray(R"(data: {"candidates":[{"content":{"parts":[]},"finishReason":"MAX_TOKENS"}]})")
        << true;
    // "done" is true here and in the next row, so only done_reason tells a cut from a normal end.
    QTest::newRow("ollama length") << AiWire::Ollama
                                   << QByteArray(R"({"message":{"content":""},"done":true,"done_reason":"length"})") << true;
    QTest::newRow("ollama stop") << AiWire::Ollama
                                 << QByteArray(R"({"message":{"content":""},"done":true,"done_reason":"stop"})") << false;
  }

  // The service's own reason for ending at its length limit.
  void lengthCut() {
    QFETCH(AiWire, wire);
    QFETCH(QByteArray, line);
    QFETCH(bool, cut);
    // Checked at two levels: the parser gets the bare line, while the reader needs the added line
    // feed to see the line as complete and must keep the flag afterwards.
    QCOMPARE(aiParseStreamLine(wire, line).lengthCut, cut);
    AiStreamReader reader(wire);
    QString answer;
    reader.feed(line + '\n', answer);
    QCOMPARE(reader.cutForLength(), cut);
  }

  void anthropicErrorEventShowsInAnswer() {
    AiStreamReader reader(AiWire::Anthropic);
    QString answer;
    // feed() returns whether the answer grew during this call; here both lines add to it.
    const bool grew = reader.feed("data: {\"type\":\"content_block_delta\",\"delta\":{\"text\":\"Hi\"}}\n"
                                  "data: {\"type\":\"error\",\"error\":{\"type\":\"overloaded_error\",\"message\":\"Overloaded\"}}\n",
                                  answer);
    QVERIFY(grew);
    // The text so far is kept. A blank line, the warning sign and the error's message follow it;
    // the error's type does not appear.
    QCOMPARE(answer, QStringLiteral("Hi\n\n\u26A0 Overloaded"));
    // An error is not the protocol's regular end, so the reply still counts as one without its
    // last event.
    QVERIFY(!reader.sawLastEvent());
  }

  void lineWithoutEndIsHeldAndBounded() {
    AiStreamReader reader(AiWire::Ollama);
    QString answer;
    // Without a line feed the bytes are only held: nothing is parsed, the answer does not grow,
    // and feed() says so.
    QVERIFY(!reader.feed(R"({"message":{"content":"x"},)", answer));
    QVERIFY(answer.isEmpty());
    QVERIFY(!reader.overlong());
    // These bytes join the ones already held, so the line exceeds the limit by the length of the
    // first piece. The bound keeps a reply without line feeds from filling memory.
    reader.feed(QByteArray(AiStreamReader::kMaxLineBytes, 'a'), answer);
    QVERIFY(reader.overlong());
  }

  void bodies_data() {
    QTest::addColumn<AiWire>("wire");
    QTest::addColumn<QByteArray>("expected");
    // QJsonObject keeps its keys sorted, which gives the expected bytes their alphabetical order
    // and makes a plain byte comparison possible. The system text is a key of its own here, while
    // openai and ollama send it as the first message.
    QTest::newRow("anthropic") << AiWire::Anthropic
                               << QByteArray(R"({"max_tokens":4096,"messages":[{"content":"before","role":"user"},)"
                                             R"({"content":"said","role":"assistant"},{"content":"Q","role":"user"}],)"
                                             R"("model":"M","stream":true,"system":"S"})");
    QTest::newRow("openai") << AiWire::OpenAi
                            << QByteArray(R"({"max_tokens":4096,"messages":[{"content":"S","role":"system"},)"
                                          R"({"content":"before","role":"user"},{"content":"said","role":"assistant"},)"
                                          R"({"content":"Q","role":"user"}],"model":"M","stream":true})");
    // The same limit of 4096 as above, but nested under "options" as num_predict.
    QTest::newRow("ollama") << AiWire::Ollama
                            << QByteArray(R"({"messages":[{"content":"S","role":"system"},)"
                                          R"({"content":"before","role":"user"},{"content":"said","role":"assistant"},)"
                                          R"({"content":"Q","role":"user"}],"model":"M","options":{"num_predict":4096},)"
                                          R"("stream":true})");
    // Carries neither model nor stream flag: both are expressed in the request path, as paths()
    // shows. The assistant's role is called "model".
    QTest::newRow("gemini") << AiWire::Gemini
                            << QByteArray(R"({"contents":[{"parts":[{"text":"before"}],"role":"user"},)"
                                          R"({"parts":[{"text":"said"}],"role":"model"},{"parts":[{"text":"Q"}],"role":"user"}],)"
                                          R"("systemInstruction":{"parts":[{"text":"S"}]}})");
  }

  // Compact JSON, keys as each service names them.
  void bodies() {
    QFETCH(AiWire, wire);
    QFETCH(QByteArray, expected);
    // The flag marks the user's turns: true becomes the role "user", false the assistant's. The
    // new question follows the earlier turns as one more user message.
    const QList<AiTurn> turns{{true, QStringLiteral("before")}, {false, QStringLiteral("said")}};
    QCOMPARE(aiChatBody(wire, QStringLiteral("M"), QStringLiteral("S"), turns, QStringLiteral("Q")), expected);
  }

  void paths() {
    // Only this path contains the model's name; the calls below pass an empty one.
    QCOMPARE(aiChatPath(AiWire::Gemini, QStringLiteral("gemini-2.5-flash")),
             QStringLiteral("/v1beta/models/gemini-2.5-flash:streamGenerateContent?alt=sse"));
    // Going through aiWireOf() also checks the mapping from provider id to wire: lmstudio gets the
    // OpenAI path.
    QCOMPARE(aiChatPath(aiWireOf(QStringLiteral("lmstudio")), {}), QStringLiteral("/v1/chat/completions"));
    QCOMPARE(aiChatPath(aiWireOf(QStringLiteral("ollama")), {}), QStringLiteral("/api/chat"));
    QCOMPARE(aiChatPath(aiWireOf(QStringLiteral("anthropic")), {}), QStringLiteral("/v1/messages"));
  }

  void replyErrorText_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    // The first three rows are the JSON shapes understood: an error object with a message, an
    // error that is itself a string, and a message at the top level.
    QTest::newRow("error object") << QByteArray(R"({"error":{"message":"bad key"}})") << QStringLiteral("bad key");
    QTest::newRow("error string") << QByteArray(R"({"error":"model not found"})") << QStringLiteral("model not found");
    QTest::newRow("message") << QByteArray(R"({"message":"quota"})") << QStringLiteral("quota");
    // A body that is not JSON is shown as it is, with each run of white space made one space: the
    // line feed and two spaces before "Bad" become one, as do the three spaces after it.
    QTest::newRow("not JSON") << QByteArray("<html>\n  Bad   gateway\n</html>") << QStringLiteral("<html> Bad gateway </html>");
    // 400 bytes go in and 300 characters come out, so a long error page cannot flood the message.
    QTest::newRow("300 bytes") << QByteArray(400, 'x') << QString(300, QLatin1Char('x'));
  }

  void replyErrorText() {
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QCOMPARE(aiReplyErrorText(body), text);
  }
};

// No GUI application is created, so the test also runs where there is no display.
QTEST_GUILESS_MAIN(AiWireTest)
#include "ai_wire_test.moc"
