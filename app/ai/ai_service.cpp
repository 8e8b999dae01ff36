/*
 * Keeps the assistant's settings and keys, builds the network requests from them and admits new
 * questions. Settings live in QSettings under names ending in the provider's id, with the provider
 * table supplying defaults; setters store first and then announce the change through changed().
 * Keys are stored sealed, opened for each use and wiped afterwards. makeRequest brings address,
 * key and headers together, and acceptQuestion sets the state a new question starts from.
 */
#include "ai_service.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QUrl>
#include <QVariantMap>

#include "ai_addresses.h"
#include "ai_providers.h"
#include "ai_request.h"

// Built on the first call and kept until the program ends, so references to its rows stay valid.
// The order matters: aiFindProvider falls back on the first row for an unknown id.
const QList<AiProviderInfo>& aiProviders() {
  static const QList<AiProviderInfo> table{
      {QStringLiteral("anthropic"), QT_TRANSLATE_NOOP("AiService", "Claude (Anthropic)"), false,
       QStringLiteral("https://api.anthropic.com"), QStringLiteral("claude-haiku-4-5-20251001"),
       QStringLiteral("https://console.anthropic.com/settings/keys")},
      {QStringLiteral("openai"), QT_TRANSLATE_NOOP("AiService", "ChatGPT (OpenAI)"), false,
       QStringLiteral("https://api.openai.com"), QStringLiteral("gpt-4.1-mini"),
       QStringLiteral("https://platform.openai.com/api-keys")},
      {QStringLiteral("gemini"), QT_TRANSLATE_NOOP("AiService", "Gemini (Google)"), false,
       QStringLiteral("https://generativelanguage.googleapis.com"), QStringLiteral("gemini-3.8-flash"),
       QStringLiteral("https://aistudio.google.com/apikey")},
      {QStringLiteral("ollama"), QT_TRANSLATE_NOOP("AiService", "Ollama (내 PC)"), true,
       QStringLiteral("http://127.0.0.1:11434"), QString(), QStringLiteral("https://ollama.com/download")},
      {QStringLiteral("lmstudio"), QT_TRANSLATE_NOOP("AiService", "LM Studio (내 PC)"), true,
       QStringLiteral("http://127.0.0.1:1234"), QString(), QStringLiteral("https://lmstudio.ai/")},
      {QStringLiteral("custom"), QT_TRANSLATE_NOOP("AiService", "OpenAI 호환 서버"), false,
       QStringLiteral("http://127.0.0.1:8000"), QString(), QString()},
  };
  return table;
}

const AiProviderInfo& aiFindProvider(const QString& id) {
  for (const AiProviderInfo& row : aiProviders()) {
    if (row.id == id)
      return row;
  }
  return aiProviders().constFirst();
}

namespace {

const QString kProviderKey = QStringLiteral("ai/provider");
const QString kMaskKey = QStringLiteral("ai/maskPersonal");

QString modelKey(const QString& id) { return QStringLiteral("ai/model/") + id; }
QString baseKey(const QString& id) { return QStringLiteral("ai/base/") + id; }
// Besides naming the entry, this string is handed to seal in setApiKey and to open in storedKey,
// so changing it affects keys already stored.
QString keyKey(const QString& id) { return QStringLiteral("ai/key/") + id; }

}  // namespace

AiService::AiService(bool scripted, QObject* parent) : QObject(parent), m_scripted(scripted) {
  // Read once here: a run changing the environment later would race the
  // pool threads that read it (fontconfig, Tesseract).
  if (m_scripted)
    m_scriptedBase = qEnvironmentVariable("KESTREL_AI_BASE");
  m_network.setTransferTimeout(kTransferTimeoutMs);
  QSettings settings;
  m_provider = settings.value(kProviderKey, QStringLiteral("anthropic")).toString();
  m_maskPersonal = settings.value(kMaskKey, true).toBool();
  m_chunkTimer.setSingleShot(true);
  // A coarse timer may fire early, closer to the chunk before than allowed.
  m_chunkTimer.setTimerType(Qt::PreciseTimer);
  connect(&m_chunkTimer, &QTimer::timeout, this, &AiService::emitChunk);
}

AiService::~AiService() {
  for (QByteArray& key : m_sessionKeys)
    wipeSecret(key);
  // Set before the wait: the preparation reads this flag, and without it closing would last as
  // long as the whole reading of the document.
  m_stopped = true;
  m_preparation.waitForFinished();
  // The reply goes with the network access manager; its end reaches no one.
  if (m_reply)
    disconnect(m_reply, nullptr, this, nullptr);
}

void AiService::changed() {
  // Raised before the signal, so listeners already see the new number.
  ++m_revision;
  emit settingsChanged();
}

void AiService::setProvider(const QString& id) {
  if (id == m_provider)
    return;
  m_provider = id;
  QSettings().setValue(kProviderKey, id);
  changed();
}

void AiService::setMaskPersonal(bool on) {
  if (on == m_maskPersonal)
    return;
  m_maskPersonal = on;
  QSettings().setValue(kMaskKey, on);
  changed();
}

// A question has two phases, preparing the texts and waiting for the reply, and either one blocks
// the next question.
bool AiService::busy() const { return m_reply != nullptr || m_preparing; }

bool AiService::configured() const {
  if (modelFor(m_provider).isEmpty())
    return false;
  // Local and custom servers may work without a key, so a model is enough for them.
  if (aiFindProvider(m_provider).local || m_provider == QLatin1String("custom"))
    return true;
  return hasKey(m_provider);
}

QVariantList AiService::providers() const {
  QVariantList rows;
  for (const AiProviderInfo& row : aiProviders()) {
    rows.append(QVariantMap{{QStringLiteral("id"), row.id},
                            {QStringLiteral("name"), tr(row.name)},
                            {QStringLiteral("local"), row.local},
                            {QStringLiteral("needsKey"), !row.local && row.id != QLatin1String("custom")},
                            {QStringLiteral("keyUrl"), row.keyUrl},
                            {QStringLiteral("defaultModel"), row.defaultModel}});
  }
  return rows;
}

QString AiService::providerName(const QString& id) const { return tr(aiFindProvider(id).name); }

bool AiService::isLocal(const QString& id) const { return aiFindProvider(id).local; }

// Both conditions count: Ollama pointed at another machine sends off this PC, and the custom row
// is never treated as local, even at 127.0.0.1. masksFor builds on this answer.
bool AiService::sendsLocally(const QString& id) const {
  return aiFindProvider(id).local && isLoopbackHost(QUrl(baseUrl(id)).host());
}

bool AiService::masksFor(const QString& id) const { return m_maskPersonal && !sendsLocally(id); }

// A session key goes before the stored one. The result is the readable key, which the callers here
// wipe after use.
QByteArray AiService::storedKey(const QString& id) const {
  if (const auto held = m_sessionKeys.constFind(id); held != m_sessionKeys.constEnd())
    return *held;
  const QString sealed = QSettings().value(keyKey(id)).toString();
  if (sealed.isEmpty())
    return {};
  return m_secrets.open(sealed, keyKey(id).toUtf8());
}

bool AiService::hasKey(const QString& id) const {
  QByteArray key = storedKey(id);
  const bool has = !key.isEmpty();
  wipeSecret(key);
  return has;
}

void AiService::setSessionKey(const QString& id, const QString& key) {
  if (!m_scripted)
    return;
  // The old key is wiped before its entry goes; an empty new key therefore just removes it.
  if (auto held = m_sessionKeys.find(id); held != m_sessionKeys.end()) {
    wipeSecret(*held);
    m_sessionKeys.erase(held);
  }
  if (!key.isEmpty())
    m_sessionKeys.insert(id, key.trimmed().toUtf8());
  changed();
}

// An empty key deletes the stored one and counts as success. If sealing fails, the key stored
// before stays in place, no change is announced and m_keyError tells why.
bool AiService::setApiKey(const QString& id, const QString& key) {
  const QString trimmed = key.trimmed();
  if (trimmed.isEmpty()) {
    QSettings().remove(keyKey(id));
    changed();
    return true;
  }
  QByteArray plain = trimmed.toUtf8();
  const QString sealed = m_secrets.seal(plain, keyKey(id).toUtf8(), &m_keyError);
  wipeSecret(plain);
  if (sealed.isEmpty())
    return false;
  m_keyError.clear();
  QSettings().setValue(keyKey(id), sealed);
  changed();
  return true;
}

// Tells a stored choice from the default, which m_provider alone cannot show.
bool AiService::providerStored() const { return QSettings().contains(kProviderKey); }

QString AiService::modelFor(const QString& id) const {
  // The default applies only while no entry exists. A model stored as blank stays empty, and
  // configured() is then false.
  return QSettings().value(modelKey(id), aiFindProvider(id).defaultModel).toString();
}

void AiService::setModelFor(const QString& id, const QString& model) {
  QSettings().setValue(modelKey(id), model.trimmed());
  changed();
}

QString AiService::baseUrl(const QString& id) const {
  // A scripted base replaces the address of every provider, whatever the settings say.
  if (!m_scriptedBase.isEmpty())
    return m_scriptedBase;
  return QSettings().value(baseKey(id), aiFindProvider(id).defaultBaseUrl).toString();
}

void AiService::setScriptedBase(const QString& base) {
  if (m_scripted)
    m_scriptedBase = base;
}

void AiService::setBaseUrl(const QString& id, const QString& url) {
  QSettings().setValue(baseKey(id), url.trimmed());
  changed();
}

// The caller must look at refusal before sending, since a refused request already carries its
// address.
AiService::Request AiService::makeRequest(const QString& id, const QString& path) const {
  QString base = baseUrl(id);
  while (base.endsWith(QLatin1Char('/')))
    base.chop(1);
  Request result;
  const QUrl url(base + path, QUrl::TolerantMode);
  QNetworkRequest& request = result.request;
  request.setUrl(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  request.setRawHeader("User-Agent", "Kestrel");
  QByteArray key = storedKey(id);
  // Checked before any header receives the key. Without a key, plain http is accepted, as local
  // servers need.
  if (!key.isEmpty() && !keepsKeyPrivate(url)) {
    wipeSecret(key);
    result.refusal = tr("API 키는 https 주소로만 보냅니다: %1").arg(baseUrl(id));
    return result;
  }
  // A redirect elsewhere would carry the key along.
  if (!key.isEmpty())
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
  if (id == QLatin1String("anthropic")) {
    request.setRawHeader("x-api-key", key);
    request.setRawHeader("anthropic-version", "2023-06-01");
  } else if (id == QLatin1String("gemini")) {
    request.setRawHeader("x-goog-api-key", key);
  } else if (!key.isEmpty()) {
    // This is a second copy of the key, so it is wiped separately from the first.
    QByteArray bearer = "Bearer " + key;
    request.setRawHeader("Authorization", bearer);
    wipeSecret(bearer);
  }
  wipeSecret(key);
  return result;
}

void AiService::setStatus(const QString& text) {
  m_status = text;
  emit statusChanged();
}

// Returns the new question's number, or 0 when it is not accepted. A null document or a running
// question is turned away silently, missing settings with a finished signal carrying the error.
int AiService::acceptQuestion(EditorDocument* doc) {
  if (!doc || busy())
    return 0;
  const bool cloud = !aiFindProvider(m_provider).local && m_provider != QLatin1String("custom");
  if (modelFor(m_provider).isEmpty() || (cloud && !hasKey(m_provider))) {
    emit finished(QString(), tr("AI 설정에서 서비스와 모델(클라우드는 API 키도)을 먼저 정해 주세요."), QString());
    return 0;
  }
  // Reset only after the busy check, because a preparation still running reads this flag and would
  // miss its stop.
  m_stopped = false;
  // Set before busyChanged, so that a listener asking busy() gets true.
  m_preparing = true;
  m_fallbackTried = false;
  m_retryCount = 0;
  m_answer.clear();
  emit busyChanged();
  setStatus(tr("문서를 읽는 중…"));
  return ++m_requestId;
}
