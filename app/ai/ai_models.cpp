// Model lists, the best model of a list, the local servers found running
// and the connection test the settings dialog starts after saving.

#include <QCollator>
#include <QLocale>
#include <QNetworkReply>
#include <QRegularExpression>
#include <algorithm>
#include <memory>

#include "ai_providers.h"
#include "ai_request.h"
#include "ai_service.h"
#include "ai_wire.h"

// Every outcome reaches the caller through modelsFetched: names with an empty error, or no names
// with the error text. The id travels in the lambda, so lists of several providers may be under
// way at once.
void AiService::fetchModels(const QString& id) {
  const Request request = makeRequest(id, aiModelListPath(id));
  if (!request.refusal.isEmpty()) {
    // Answered later, as a reply would be, so callers connect first either way.
    QTimer::singleShot(0, this, [this, id, refusal = request.refusal] { emit modelsFetched(id, {}, refusal); });
    return;
  }
  QNetworkReply* reply = m_network.get(request.request);
  connect(reply, &QNetworkReply::finished, this, [this, reply, id] { modelsReply(reply, id); });
}

void AiService::modelsReply(QNetworkReply* reply, const QString& id) {
  reply->deleteLater();
  const QByteArray body = reply->readAll();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Status 0 means that no HTTP answer came, for instance because nothing listens at the address.
  // A refusal such as 401 also sets error() but has a status, so it goes on to the next check,
  // where the body supplies the message.
  if (reply->error() != QNetworkReply::NoError && status == 0) {
    const QString error = aiFindProvider(id).local
                              ? tr("%1이(가) 실행 중이 아닙니다. 프로그램을 켠 뒤 다시 시도하세요.").arg(providerName(id))
                              : reply->errorString();
    emit modelsFetched(id, {}, error);
    return;
  }
  if (status >= 400) {
    emit modelsFetched(id, {}, aiReplyErrorText(body));
    return;
  }
  QStringList names = aiModelNames(id, body);
  // std::unique drops only equal neighbours, so the sort has to come first.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  // An empty list counts as an error, so a modelsFetched without an error carries at least one
  // name.
  if (names.isEmpty()) {
    emit modelsFetched(id, {}, tr("사용할 수 있는 모델이 없습니다."));
    return;
  }
  emit modelsFetched(id, names, QString());
}

namespace {

// Patterns in order of preference: bestModel stops at the first one that a usable model matches. A
// provider without patterns gets an empty list and so the first model offered.
QStringList preferencePatterns(const QString& provider) {
  if (provider == QLatin1String("gemini"))
    return {QStringLiteral(R"(^gemini-\d+(\.\d+)?-flash$)"), QStringLiteral("^gemini-.*flash"),
            QStringLiteral(R"(^gemini-\d+(\.\d+)?-pro$)")};
  if (provider == QLatin1String("anthropic"))
    return {QStringLiteral(R"(^claude-haiku-[\d-]+$)"), QStringLiteral("haiku"),
            QStringLiteral(R"(^claude-sonnet-[\d-]+$)"), QStringLiteral("^claude-")};
  if (provider == QLatin1String("openai"))
    return {QStringLiteral(R"(^gpt-\d+(\.\d+)?-mini$)"), QStringLiteral(R"(^gpt-\d+(\.\d+)?$)"),
            QStringLiteral("^gpt-")};
  return {};
}

}  // namespace

QString AiService::bestModel(const QString& provider, const QStringList& models) const {
  // Searched for anywhere in the name: "gemini-2.5-flash-lite" fits the second gemini pattern but
  // is dropped for "lite".
  static const QRegularExpression excluded(
      QStringLiteral("(preview|exp|lite|image|tts|audio|live|embedding|nano|search|realtime|transcribe)"));
  for (const QString& pattern : preferencePatterns(provider)) {
    const QRegularExpression expression(pattern);
    QStringList matching;
    for (const QString& model : models) {
      if (expression.match(model).hasMatch() && !excluded.match(model).hasMatch())
        matching.append(model);
    }
    if (matching.isEmpty())
      continue;
    // Qt collates the C locale by code points, numeric mode ignored, so
    // there English rules stand in.
    QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
    // Numbers compare by value, so of "gemini-2.5-flash" and "gemini-10.0-flash" the latter sorts
    // last and is taken; compared as plain text, 2.5 would win.
    collator.setNumericMode(true);
    std::sort(matching.begin(), matching.end(), collator);
    return matching.constLast();
  }
  return models.isEmpty() ? QString() : models.constFirst();
}

// Probes quietly: a refused request, a failed reply or an empty model list emits nothing, since a
// server that is not running is the normal case here.
void AiService::detectLocal() {
  for (const QString& id : {QStringLiteral("ollama"), QStringLiteral("lmstudio")}) {
    Request request = makeRequest(id, aiModelListPath(id));
    if (!request.refusal.isEmpty())
      continue;
    // Set on the request, this limit takes the place of the one the constructor gives the network
    // manager.
    request.request.setTransferTimeout(kProbeTimeoutMs);
    QNetworkReply* reply = m_network.get(request.request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, id] {
      reply->deleteLater();
      if (reply->error() != QNetworkReply::NoError)
        return;
      const QStringList names = aiModelNames(id, reply->readAll());
      if (!names.isEmpty())
        emit localFound(id, names);
    });
  }
}

void AiService::testConnection(const QString& id) {
  if (!aiFindProvider(id).local && id != QLatin1String("custom") && !hasKey(id)) {
    emit testResult(id, false, tr("API 키를 먼저 넣어 주세요."));
    return;
  }
  // The lambda has to end its own connection, whose handle exists only once connect has returned.
  // The shared pointer lets it read the handle assigned afterwards.
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = connect(this, &AiService::modelsFetched, this,
                        [this, connection, id](const QString& provider, const QStringList& models,
                                               const QString& error) {
                          // modelsFetched serves all providers, so another one's answer is passed
                          // over and the connection stays.
                          if (provider != id)
                            return;
                          // Disconnected before anything else is emitted, so one test gives one
                          // result.
                          disconnect(*connection);
                          // A chosen model that the service still lists is kept. Otherwise the
                          // best of the list is stored before testResult goes out, so listeners
                          // already read the new model.
                          if (error.isEmpty() && !models.contains(modelFor(id))) {
                            const QString best = bestModel(id, models);
                            if (!best.isEmpty())
                              setModelFor(id, best);
                          }
                          emit testResult(id, error.isEmpty(),
                                          error.isEmpty() ? tr("연결됐습니다 · 모델 %n개", nullptr, int(models.size())) : error);
                        });
  fetchModels(id);
}
