// The canned replies: the first rule that fits a request wins. JSON goes out
// compact with its keys in alphabetical order, as QJsonDocument writes it.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>
#include <QVersionNumber>

#include "selftest/mock_ai.h"

namespace {

const QByteArray kJson = "application/json";

// Compact output holds no raw line break, since JSON escapes those inside strings. The streams
// below rely on this, as a line break there ends a line or an event.
QByteArray compact(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

QJsonObject errorObject(int code, const QString& message, const QString& status) {
  return {{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), code},
                                                {QStringLiteral("message"), message},
                                                {QStringLiteral("status"), status}}}};
}

// This error names a type and has neither code nor status, so errorObject's shape does not fit it.
QByteArray wrongKeyBody() {
  return compact({{QStringLiteral("error"), QJsonObject{{QStringLiteral("message"), QStringLiteral("invalid x-api-key")},
                                                        {QStringLiteral("type"), QStringLiteral("authentication_error")}}}});
}

QByteArray busyBody() {
  return compact(errorObject(503, QStringLiteral("This model is currently experiencing high demand."),
                             QStringLiteral("UNAVAILABLE")));
}

QByteArray retiredBody() {
  return compact(errorObject(404, QStringLiteral("This model models/retired-model is no longer available to new users."),
                             QStringLiteral("NOT_FOUND")));
}

QByteArray chatModelList() {
  return compact({{QStringLiteral("data"), QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("gpt-test")}},
                                                      QJsonObject{{QStringLiteral("id"), QStringLiteral("model-b")}}}}});
}

QByteArray localModelList() {
  return compact({{QStringLiteral("models"), QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("llama-test")}}}}});
}

// The last entry offers embedContent and not generateContent, so the list holds one model that a
// client filtering by method has to leave out.
QByteArray generateContentModelList() {
  const auto model = [](const QString& name, const QString& method) {
    return QJsonObject{{QStringLiteral("name"), QStringLiteral("models/") + name},
                       {QStringLiteral("supportedGenerationMethods"), QJsonArray{method}}};
  };
  const QString generate = QStringLiteral("generateContent");
  return compact({{QStringLiteral("models"),
                   QJsonArray{model(QStringLiteral("gemini-test"), generate),
                              model(QStringLiteral("gemini-3.9-flash-preview"), generate),
                              model(QStringLiteral("gemini-3.8-flash"), generate),
                              model(QStringLiteral("gemini-2.5-flash-lite"), generate),
                              model(QStringLiteral("text-embedding-9"), QStringLiteral("embedContent"))}}});
}

// An address on the product's site.
QString siteAddress(const QString& path, const QString& query = QString(), const QString& fragment = QString()) {
  QUrl url(MockAi::productSite());
  url.setPath(path);
  // An empty string that is not null would make QUrl write a bare "?" or "#", so empty parts are
  // not set at all.
  if (!query.isEmpty())
    url.setQuery(query);
  if (!fragment.isEmpty())
    url.setFragment(fragment);
  return url.toString(QUrl::FullyEncoded);
}

}  // namespace

// Reads lastBody, which readRequest fills from the same request before it calls reply. The order
// of the rules matters: a registered file wins over everything else, and the error rules stand
// before the protocol paths, so a model name in the body turns a request of whichever protocol
// into that error.
MockAi::Reply MockAi::replyTo(const QByteArray& target) {
  if (const auto file = files.constFind(target); file != files.constEnd())
    return {"200 OK", "application/octet-stream", *file};
  if (target.startsWith("/api/update/kestrel"))
    return {"200 OK", kJson, updateReply(target)};
  if (lastBody.contains("error-model"))
    return {"401 Unauthorized", kJson, wrongKeyBody()};
  // With busyLeft at 1 the first busy-model request gets the 503 and takes the count to 0. The
  // next one falls through to the path rules and gets a normal answer, so a client's retry can
  // succeed.
  if (lastBody.contains("busy-model") && busyLeft > 0) {
    --busyLeft;
    return {"503 Service Unavailable", kJson, busyBody()};
  }
  // A request may name its model in the address and not in the body, so both are searched.
  if (lastBody.contains("retired-model") || target.contains("retired-model"))
    return {"404 Not Found", kJson, retiredBody()};
  // Naming only body keeps Reply's defaults, 200 OK and text/event-stream, which fit the
  // server-sent event streams. The line-by-line chat further down has to state its own type.
  if (target.startsWith("/v1/messages"))
    return {.body = messagesStream()};
  // The method name follows the model name in the address, so a prefix cannot find it. This rule
  // must stay above the /v1beta/models one, which would otherwise take
  // /v1beta/models/gemini-test:streamGenerateContent for a request for the model list.
  if (target.contains("streamGenerateContent"))
    return {.body = generateContentStream()};
  if (target.startsWith("/api/chat"))
    return {"200 OK", "application/x-ndjson", localChatLines()};
  if (target.startsWith("/v1/chat/completions"))
    return {.body = chatCompletionStream()};
  if (target.startsWith("/v1/models"))
    return {"200 OK", kJson, chatModelList()};
  if (target.startsWith("/api/tags"))
    return {"200 OK", kJson, localModelList()};
  if (target.startsWith("/v1beta/models"))
    return {"200 OK", kJson, generateContentModelList()};
  // An address that no rule fits gets 200 OK with an empty event stream, not an error status.
  return {};
}

QByteArray MockAi::updateReply(const QByteArray& target) {
  const qsizetype mark = target.indexOf('?');
  // Without a "?" the whole target is kept. It then holds no version item, and sent is empty.
  lastUpdateQuery = mark < 0 ? target : target.mid(mark + 1);
  const QString sent =
      QUrlQuery(QString::fromUtf8(lastUpdateQuery)).queryItemValue(QStringLiteral("version"), QUrl::FullyDecoded);
  // Versions compare number by number and not as text, so 9.10.0 is newer than 9.9.9. A missing
  // version parses to one without segments, which ranks below 9.9.9, so such a request is offered
  // the update.
  const bool newer =
      QVersionNumber::compare(QVersionNumber::fromString(latestVersion), QVersionNumber::fromString(sent)) > 0;
  // The version sent comes back in the address: 1.2.3 gives
  // /programs/kestrel?from=app&v=1.2.3#download on the product's site. An override replaces the
  // whole address, not just its path.
  const QString openUrl = !openUrlOverride.isEmpty()
                              ? openUrlOverride
                              : siteAddress(QStringLiteral("/programs/kestrel"), QStringLiteral("from=app&v=") + sent,
                                            QStringLiteral("download"));
  return compact(
      {{QStringLiteral("downloadUrl"), siteAddress(QStringLiteral("/uploads/2026/10/Kestrel-%1-Setup.exe").arg(latestVersion))},
       {QStringLiteral("latestVersion"), latestVersion},
       {QStringLiteral("notes"), QStringLiteral("서명 날짜 오류 수정, 도장 글꼴 선택, 창 위치 기억")},
       {QStringLiteral("openUrl"), openUrl},
       {QStringLiteral("updateAvailable"), newer}});
}

// The event name stands twice, in the event line and as the JSON's type, and the blank line closes
// each event. The closing message_stop is sent even without chunks, so an empty answer still ends
// properly.
QByteArray MockAi::messagesStream() const {
  QByteArray out;
  for (const QString& chunk : answerChunks)
    out += "event: content_block_delta\ndata: " +
           compact({{QStringLiteral("delta"), QJsonObject{{QStringLiteral("text"), chunk},
                                                          {QStringLiteral("type"), QStringLiteral("text_delta")}}},
                    {QStringLiteral("type"), QStringLiteral("content_block_delta")}}) +
           "\n\n";
  return out + "event: message_stop\ndata: " + compact({{QStringLiteral("type"), QStringLiteral("message_stop")}}) +
         "\n\n";
}

// The last piece carries the finish reason, as the real service ends its
// stream; without pieces the stream is that end alone.
QByteArray MockAi::generateContentStream() const {
  const auto event = [](const QJsonObject& candidate) {
    // Events here end in CRLF pairs while the other two event streams use plain LF, so a client's
    // splitter meets both forms.
    return "data: " + compact({{QStringLiteral("candidates"), QJsonArray{candidate}}}) + "\r\n\r\n";
  };
  const QJsonObject stop{{QStringLiteral("finishReason"), QStringLiteral("STOP")}};
  if (answerChunks.isEmpty())
    return event(stop);
  QByteArray out;
  for (qsizetype i = 0; i < answerChunks.size(); ++i) {
    // The last candidate starts as a copy of stop and gains its text below, so one event carries
    // both. With three chunks that is i = 2, and the first two have no finishReason.
    QJsonObject candidate = i + 1 == answerChunks.size() ? stop : QJsonObject();
    candidate.insert(QStringLiteral("content"),
                     QJsonObject{{QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), answerChunks[i]}}}}});
    out += event(candidate);
  }
  return out;
}

// One JSON object per line, without a "data:" prefix or blank lines between them. done stays false
// until the closing line, which has no message.
QByteArray MockAi::localChatLines() const {
  QByteArray out;
  for (const QString& chunk : answerChunks)
    out += compact({{QStringLiteral("done"), false},
                    {QStringLiteral("message"), QJsonObject{{QStringLiteral("content"), chunk},
                                                            {QStringLiteral("role"), QStringLiteral("assistant")}}}}) +
           "\n";
  return out + compact({{QStringLiteral("done"), true}}) + "\n";
}

QByteArray MockAi::chatCompletionStream() const {
  QByteArray out;
  for (const QString& chunk : answerChunks)
    out += "data: " +
           compact({{QStringLiteral("choices"),
                     QJsonArray{QJsonObject{{QStringLiteral("delta"), QJsonObject{{QStringLiteral("content"), chunk}}}}}}}) +
           "\n\n";
  // The end mark is not JSON, so a client has to recognise it before it parses the data.
  return out + "data: [DONE]\n\n";
}
