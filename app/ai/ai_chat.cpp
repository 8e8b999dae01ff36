// The chat request of a question: the body sent, the stream read into the
// answer, and the end: retries of a busy service, one switch to a current
// model, the error texts, stopping.

#include <QNetworkReply>
#include <QVariantMap>
#include <algorithm>
#include <iterator>
#include <memory>

#include "ai/personal_mask.h"
#include "ai_providers.h"
#include "ai_request.h"
#include "ai_service.h"
#include "ai_wire.h"

namespace {

// Only the end of a long conversation goes along.
constexpr qsizetype kHistorySent = 8;
// Set on each reply by sendChat and read back by chatFinished, so the provider named in errors and
// used for a model switch is the one asked, even if m_provider has changed while the answer came.
const char* const kProviderProperty = "provider";

}  // namespace

// Sends one request for the current question. The three arguments are kept because retryLater and
// tryNewModel call this again with them, long after the first caller is gone. m_answer,
// m_retryCount and m_fallbackTried are not reset here: the two limits therefore count over all the
// resends of one question.
void AiService::sendChat(const QString& system, const QVariantList& history, const QString& user) {
  const QString id = m_provider;
  const QString model = modelFor(id);
  m_lastSystem = system;
  m_lastHistory = history;
  m_lastUser = user;
  const bool mask = masksFor(id);
  QList<AiTurn> turns;
  // With 11 entries the loop starts at 3 and sends the last 8; with 5 the difference is -3 and
  // max() lifts it to 0. The signed type is what makes that work.
  for (qsizetype i = std::max<qsizetype>(0, history.size() - kHistorySent); i < history.size(); ++i) {
    const QVariantMap entry = history.at(i).toMap();
    const QString text = entry.value(QStringLiteral("text")).toString();
    turns.append({entry.value(QStringLiteral("role")).toString() == QLatin1String("user"),
                  mask ? maskPersonalData(text) : text});
  }
  const AiWire wire = aiWireOf(id);
  m_streamBuffer.clear();
  m_tooLong = false;
  const Request request = makeRequest(id, aiChatPath(wire, model));
  // A refused request never reaches the network, so no finished signal will follow and the
  // question has to be ended here.
  if (!request.refusal.isEmpty()) {
    m_preparing = false;
    endQuestion(m_answer, request.refusal);
    return;
  }
  // A new reader for each request: what an earlier reply left half parsed must not run into this
  // one.
  m_stream = std::make_unique<AiStreamReader>(wire);
  QNetworkReply* reply = m_network.post(request.request, aiChatBody(wire, model, system, turns, user));
  reply->setProperty(kProviderProperty, id);
  // From here on this reply is the current one; both handlers compare against m_reply to tell a
  // late signal of an earlier reply.
  m_reply = reply;
  emit busyChanged();
  connect(reply, &QNetworkReply::readyRead, this, [this, reply] { readStream(reply); });
  connect(reply, &QNetworkReply::finished, this, [this, reply] { chatFinished(reply); });
}

void AiService::readStream(QNetworkReply* reply) {
  if (reply != m_reply || !m_stream)
    return;
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status >= 400) {
    // The error body is read only as far as its message can reach.
    m_streamBuffer += reply->read(kMaxErrorBodyBytes - m_streamBuffer.size());
    // abort() makes the reply emit finished, so chatFinished still runs and reports the part of
    // the body held so far. readyRead is disconnected first so that nothing more is appended.
    if (m_streamBuffer.size() >= kMaxErrorBodyBytes) {
      disconnect(reply, &QNetworkReply::readyRead, this, nullptr);
      reply->abort();
    }
    return;
  }
  // feed() adds the new text to m_answer, which holds the whole answer so far. The length is
  // checked before answerGrew so that no chunk goes out above the limit.
  const bool grew = m_stream->feed(reply->readAll(), m_answer);
  if (m_answer.size() > kMaxAnswerChars || m_stream->overlong()) {
    abortTooLong(reply);
    return;
  }
  if (grew)
    answerGrew();
}

void AiService::abortTooLong(QNetworkReply* reply) {
  // Set before abort(), because chatFinished can run inside that call: it must see the flag to
  // skip the rest of the stream and to choose the "too long" text over the network error an abort
  // leaves.
  m_tooLong = true;
  m_answer.truncate(kMaxAnswerChars);
  disconnect(reply, &QNetworkReply::readyRead, this, nullptr);
  reply->abort();
}

// Limits how often the growing answer is announced. The first text goes out at once, as
// endQuestion leaves the clock invalid. After that a text arriving too early starts the timer for
// the rest of the interval: were it 50 ms and 20 had passed, the timer would run 30. A running
// timer is not restarted, so a steady stream cannot keep pushing the chunk back.
void AiService::answerGrew() {
  if (!m_chunkClock.isValid() || m_chunkClock.elapsed() >= kChunkIntervalMs) {
    emitChunk();
    return;
  }
  if (!m_chunkTimer.isActive())
    m_chunkTimer.start(int(kChunkIntervalMs - m_chunkClock.elapsed()));
}

void AiService::emitChunk() {
  m_chunkTimer.stop();
  m_chunkClock.start();
  emit chunk(m_answer);
}

// Decides how a reply ends: a switch of model, a retry, or the end of the question. The first two
// are open only while no answer text has arrived, since a resend would otherwise mix a second
// answer into the first. A reply that is no longer current is just deleted.
void AiService::chatFinished(QNetworkReply* reply) {
  reply->deleteLater();
  if (reply != m_reply)
    return;
  const QString id = reply->property(kProviderProperty).toString();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // A reply aborted by stop() is closed: nothing more is read from it.
  const bool open = reply->isOpen();
  // Data may have arrived after the last readyRead, so the rest is fed before finish(). Without an
  // HTTP status the value is 0, so a broken connection also takes this path and keeps its partial
  // text. This last part can exceed the limit too, hence the second check.
  if (open && status < 400 && !m_tooLong && m_stream) {
    m_stream->feed(reply->readAll(), m_answer);
    m_stream->finish(m_answer);
    if (m_answer.size() > kMaxAnswerChars) {
      m_tooLong = true;
      m_answer.truncate(kMaxAnswerChars);
    }
  } else if (open && status >= 400 && m_streamBuffer.size() < kMaxErrorBodyBytes) {
    m_streamBuffer += reply->read(kMaxErrorBodyBytes - m_streamBuffer.size());
  }
  const bool stopped = m_stopped;
  if (!stopped && status >= 400 && m_answer.isEmpty() && tryNewModel(id, status, m_streamBuffer)) {
    m_reply = nullptr;
    return;
  }
  // Failures that may pass when asked again a little later.
  static constexpr int kTransient[] = {429, 500, 502, 503, 504};
  if (!stopped && std::find(std::begin(kTransient), std::end(kTransient), status) != std::end(kTransient) &&
      m_answer.isEmpty() && m_retryCount < 2) {
    m_reply = nullptr;
    retryLater(id, status);
    return;
  }
  // Taken before endQuestion, which resets m_stream: the text depends on whether the stream saw
  // its last event.
  const QString error = chatErrorText(reply, id, status);
  m_reply = nullptr;
  endQuestion(m_answer, error);
}

// The order of the tests matters. A stop and an overlong answer both abort the reply, which then
// carries a network error as well, so they are told first; the HTTP status comes next, and the
// state of the answer last. An empty result means success.
QString AiService::chatErrorText(QNetworkReply* reply, const QString& id, int status) const {
  const QString name = providerName(id);
  if (m_stopped)
    return tr("멈췄습니다.");
  if (m_tooLong)
    return tr("답이 너무 길어 멈췄습니다.");
  if (status == 429)
    return tr("%1 사용량 한도를 넘었습니다. 잠시 후 다시 시도하거나 요금제·결제 설정을 확인하세요.").arg(name);
  // Only "unavailable" says the service is busy; any other failure of the
  // server is told with its own words.
  if (status == 503)
    return tr("%1 서버가 지금 붐빕니다. 잠시 후 다시 시도하세요.").arg(name);
  if (status == 401 || status == 403)
    return tr("%1 API 키가 올바르지 않거나 권한이 없습니다. AI 설정에서 키를 확인하세요.\n(%2)")
        .arg(name, aiReplyErrorText(m_streamBuffer));
  if (status >= 400)
    return statusErrorText(id, status, m_streamBuffer);
  const bool empty = m_answer.trimmed().isEmpty();
  if (reply->error() != QNetworkReply::NoError && m_answer.isEmpty()) {
    if (aiFindProvider(id).local)
      return tr("%1에 연결하지 못했습니다. 프로그램이 켜져 있는지 확인하세요.").arg(name);
    return reply->errorString();
  }
  if (empty)
    return tr("빈 답이 왔습니다. 다른 모델을 골라 보세요.");
  // A network error after some text, or a close before the protocol's
  // last event: the answer is not whole.
  if (!m_stream || !m_stream->sawLastEvent())
    return tr("답이 중간에 끊겼습니다.");
  return QString();
}

QString AiService::statusErrorText(const QString& id, int status, const QByteArray& body) const {
  const QString message = aiReplyErrorText(body);
  if (message.isEmpty())
    return tr("%1 오류 (%2)").arg(providerName(id), QString::number(status));
  // The three values go in with one arg() call, so a "%1" inside the service's own message stays
  // as it is.
  return tr("%1 오류 (%2): %3").arg(providerName(id), QString::number(status), message);
}

// Waits 2.5 s before the first retry and 5 s before the second, the count being raised before it
// is used. m_preparing marks the wait, during which there is no current reply.
void AiService::retryLater(const QString& id, int status) {
  ++m_retryCount;
  m_preparing = true;
  setStatus(status == 429 || status == 503
                ? tr("%1 서버가 붐벼서 잠시 후 다시 묻는 중… (%2/2)").arg(providerName(id)).arg(m_retryCount)
                : tr("%1 서버 오류 (%2), 잠시 후 다시 묻는 중… (%3/2)")
                      .arg(providerName(id), QString::number(status))
                      .arg(m_retryCount));
  const int question = m_requestId;
  QTimer::singleShot(m_retryCount * 2500, Qt::PreciseTimer, this, [this, question] {
    // A newer question has changed m_requestId; its state, m_preparing included, must be left
    // alone.
    if (question != m_requestId)
      return;
    m_preparing = false;
    // A stop during the wait had no reply to abort and only set the flag, so the question is ended
    // here.
    if (!m_stopped) {
      sendChat(m_lastSystem, m_lastHistory, m_lastUser);
      return;
    }
    endQuestion(QString(), tr("멈췄습니다."));
  });
}

// Returns true when it has taken the question over; the caller must then neither retry nor end it.
// This happens at most once per question, for a 404, or for a 400 whose message names a model,
// such as "Unknown Model x" after lowering the case.
bool AiService::tryNewModel(const QString& id, int status, const QByteArray& body) {
  if (m_fallbackTried || aiFindProvider(id).local || id == QLatin1String("custom"))
    return false;
  const QString message = aiReplyErrorText(body).toLower();
  if (status != 404 && !(status == 400 && message.contains(QLatin1String("model"))))
    return false;
  m_fallbackTried = true;
  m_preparing = true;
  const QString oldModel = modelFor(id);
  setStatus(tr("%1 모델을 더 이상 쓸 수 없어 새 모델을 찾는 중…").arg(oldModel));
  // The handler must cut its own connection, which exists only once connect() has returned; the
  // shared pointer lets it read the value later. Lists fetched for other providers pass by without
  // using it up.
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = connect(this, &AiService::modelsFetched, this,
                        [this, connection, id, oldModel, status, body](const QString& provider,
                                                                       const QStringList& models, const QString&) {
                          if (provider != id)
                            return;
                          disconnect(*connection);
                          m_preparing = false;
                          const QString best = bestModel(id, models);
                          // With nothing better to ask, the question ends with the first reply's
                          // error, which is why status and body are captured.
                          if (m_stopped || best.isEmpty() || best == oldModel) {
                            endQuestion(QString(), m_stopped ? tr("멈췄습니다.") : statusErrorText(id, status, body));
                            return;
                          }
                          // Must come before sendChat, which looks the model up again through
                          // modelFor.
                          setModelFor(id, best);
                          setStatus(tr("%1 모델로 바꿔 다시 묻는 중…").arg(best));
                          sendChat(m_lastSystem, m_lastHistory, m_lastUser);
                        });
  fetchModels(id);
  return true;
}

// Closes the question on every path. The notices are read before the reader is reset, and the
// timer is stopped so that no chunk follows the end. chunk goes before finished because a
// conversation stops listening to chunks at finished.
void AiService::endQuestion(const QString& answer, const QString& error) {
  QStringList notice;
  if (m_stream && m_stream->cutForLength())
    notice.append(tr("답이 길어 서비스가 여기서 끊었습니다."));
  if (m_stream && m_stream->sawUnreadable())
    notice.append(tr("답의 일부를 읽지 못해 빠진 내용이 있을 수 있습니다."));
  m_stream.reset();
  emit busyChanged();
  setStatus(QString());
  // The last chunk carries the whole answer, however soon after the one before.
  m_chunkTimer.stop();
  m_chunkClock.invalidate();
  if (!answer.isEmpty())
    emit chunk(answer);
  emit finished(answer, error, notice.join(QLatin1Char('\n')));
}

// The flag is set before abort(), whose finished signal may run chatFinished at once. Without a
// reply, the pending retry or model search finds the flag and ends the question.
void AiService::stop() {
  m_stopped = true;
  if (m_reply)
    m_reply->abort();
}
