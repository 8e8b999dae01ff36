/*
 * Sends one request at a time to the configured endpoint and turns the JSON answer into the state
 * the interface reads. Manual calls and the timer, by way of checkIfDue, meet in check; the reply
 * then passes through readBody and onReplyFinished to handleReply, which emits changed and then
 * finished. m_reply is set from request to finish and doubles as the busy mark. A success stores
 * the time from which checkIfDue measures the next one.
 */
#include "update_checker.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimer>

#include "update_schedule.h"
#include <QUrlQuery>
#include <QVersionNumber>

namespace {

// Also marks the first tick in startAutomaticChecks, so it must differ from kCheckPeriodMs.
constexpr int kFirstCheckDelayMs = 4000;
constexpr int kCheckPeriodMs = 3 * 60 * 60 * 1000;

// The service's base address with the update path appended to its own path.
QUrl endpointFrom(const QString& server) {
  QUrl url(server.trimmed());
  // Text without a scheme, such as a bare host name, parses as a path with no host and counts as
  // no server.
  if (server.trimmed().isEmpty() || !url.isValid() || url.host().isEmpty())
    return {};
  QString path = url.path();
  // Trailing slashes go first so that the join has a single one: "/base//" becomes "/base" before
  // the update path is added.
  while (path.endsWith(QLatin1Char('/')))
    path.chop(1);
  url.setPath(path + QStringLiteral("/api/update/kestrel"));
  return url;
}

}  // namespace

UpdateChecker::UpdateChecker(const QString& currentVersion, QObject* parent)
    : QObject(parent), m_currentVersion(currentVersion) {
  // QSettings finds its store by the application's organization and name, so both must be set
  // before this object is made. Later edits of these two settings reach it through setEndpoint and
  // setSite.
  const QSettings settings;
  m_endpoint = endpointFrom(settings.value(QStringLiteral("updateServer")).toString());
  setSite(QUrl(settings.value(QStringLiteral("updateSite")).toString().trimmed()));
}

void UpdateChecker::setSite(const QUrl& site) {
  const bool usable = site.isValid() && !site.host().isEmpty();
  m_site = usable ? site : QUrl();
  m_trustedHost = usable ? site.host() : QString();
  // Drops a link taken from an earlier reply, which was accepted against the previous host.
  m_downloadUrl = defaultDownloadUrl();
}

void UpdateChecker::setEndpoint(const QUrl& endpoint) {
  if (endpoint == m_endpoint)
    return;
  m_endpoint = endpoint;
  emit changed();
}

// A reply still in flight is dropped with the network object.
UpdateChecker::~UpdateChecker() = default;

QUrl UpdateChecker::defaultDownloadUrl() const {
  if (m_site.isEmpty())
    return {};
  QUrl url;
  url.setScheme(m_site.scheme());
  url.setHost(m_site.host());
  // port() is -1 when the site names none, and setPort(-1) leaves the port out.
  url.setPort(m_site.port());
  url.setPath(QStringLiteral("/programs/kestrel"));
  url.setQuery(QStringLiteral("from=app&v=") + m_currentVersion);
  url.setFragment(QStringLiteral("download"));
  return url;
}

void UpdateChecker::check(bool manual) {
  if (m_reply)
    return;  // the running check reports with its own flag
  if (m_endpoint.isEmpty()) {
    // Reports before check returns. The text itself is not shown: handleReply just tests that it
    // isn't empty and sets its own message.
    handleReply({}, QStringLiteral("no update server is configured"), manual);
    return;
  }
  QUrl url = m_endpoint;
  // Starts from the endpoint's own query, so parameters configured there are kept.
  QUrlQuery query(url);
  query.addQueryItem(QStringLiteral("version"), m_currentVersion);
  url.setQuery(query);
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Kestrel/%1").arg(m_currentVersion));
  request.setTransferTimeout(m_transferTimeoutMs);
  // A reply may not send the check to another host.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

  m_body.clear();
  m_bodyTooLarge = false;
  // Made at the first check, not at start-up.
  if (!m_network)
    m_network = new QNetworkAccessManager(this);
  m_reply = m_network->get(request);
  connect(m_reply, &QNetworkReply::readyRead, this, &UpdateChecker::readBody);
  connect(m_reply, &QNetworkReply::finished, this, [this, manual] { onReplyFinished(manual); });
  // The transfer time-out only notices a silent server; a reply that keeps
  // trickling in is ended at the same time after the request.
  QTimer::singleShot(m_transferTimeoutMs, m_reply, &QNetworkReply::abort);
  m_error.clear();
  emit changed();
}

void UpdateChecker::readBody() {
  if (!m_reply || m_bodyTooLarge)
    return;
  m_body += m_reply->readAll();
  if (m_body.size() > kMaxReplyBytes) {
    // Set before the abort, which can emit finished at once and so enter onReplyFinished from
    // here. m_reply may be null afterwards, so nothing here may use it after that call.
    m_bodyTooLarge = true;
    m_body.clear();
    m_reply->abort();
  }
}

void UpdateChecker::onReplyFinished(bool manual) {
  QNetworkReply* reply = m_reply;
  if (!reply)
    return;
  // Takes bytes not read yet and may itself find the body too large, hence the test of
  // m_bodyTooLarge comes after it.
  readBody();
  // Cleared before handleReply emits, so that slots see checking as false and can start another
  // check. The reply is deleted later because its own signal is still running.
  m_reply = nullptr;
  reply->deleteLater();
  if (m_bodyTooLarge) {
    handleReply({}, {}, manual);  // an oversized reply reads as unreadable
    return;
  }
  const QString transportError = reply->error() != QNetworkReply::NoError ? reply->errorString() : QString();
  handleReply(m_body, transportError, manual);
}

void UpdateChecker::handleReply(const QByteArray& body, const QString& transportError, bool manual) {
  const QJsonObject reply = QJsonDocument::fromJson(body).object();
  const QString latest = reply.value(QStringLiteral("latestVersion")).toString();
  // Empty or malformed JSON gives an empty object and so no version. A failure keeps the version,
  // notes and link of an earlier success, and the stored check time too, so the next timer tick
  // can try again.
  if (!transportError.isEmpty() || latest.isEmpty()) {
    m_error =
        transportError.isEmpty() ? tr("업데이트 정보를 읽지 못했습니다.") : tr("업데이트 서버에 연결하지 못했습니다.");
    emit changed();
    emit finished(manual);
    return;
  }
  m_latestVersion = latest;
  m_notes = reply.value(QStringLiteral("notes")).toString();
  const QJsonValue announced = reply.value(QStringLiteral("updateAvailable"));
  // The service's own boolean wins. Without one the versions are compared by number, so 1.10 is
  // newer than 1.9.
  m_available = announced.isBool() ? announced.toBool()
                                   : QVersionNumber::compare(QVersionNumber::fromString(latest),
                                                             QVersionNumber::fromString(m_currentVersion)) > 0;
  const QUrl link(reply.value(QStringLiteral("openUrl")).toString());
  m_downloadUrl = acceptsLink(link) ? link : defaultDownloadUrl();
  m_error.clear();
  QSettings().setValue(QStringLiteral("lastUpdateCheck"), QDateTime::currentDateTime().toString(Qt::ISODate));
  emit changed();
  emit finished(manual);
}

bool UpdateChecker::acceptsLink(const QUrl& url) const {
  if (m_trustedHost.isEmpty() || !url.isValid() || url.scheme() != QLatin1String("https"))
    return false;
  const QString host = url.host();
  // The added dot limits the match to real subdomains: for a host "a.test", "dl.a.test" passes and
  // "xa.test" does not.
  return host == m_trustedHost || host.endsWith(QLatin1Char('.') + m_trustedHost);
}

void UpdateChecker::openDownloadPage() {
  if (m_downloadUrl.isEmpty())
    return;  // no product site configured
  if (m_openUrlHandler)
    m_openUrlHandler(m_downloadUrl);
  else
    QDesktopServices::openUrl(m_downloadUrl);
}

bool UpdateChecker::checkIfDue(bool forced) {
  if (m_endpoint.isEmpty())
    return false;  // no server configured: no automatic check
  const QSettings settings;
  if (!updateCheckDue(settings.value(QStringLiteral("checkUpdates"), true).toBool(), m_reply != nullptr,
                      settings.value(QStringLiteral("updateIntervalDays"), 1).toInt(),
                      settings.value(QStringLiteral("lastUpdateCheck")).toString(), QDateTime::currentDateTime(),
                      forced))
    return false;
  check(false);
  return true;
}

void UpdateChecker::startAutomaticChecks() {
  auto* timer = new QTimer(this);
  timer->setSingleShot(false);
  connect(timer, &QTimer::timeout, this, [this, timer] {
    // The interval is still the starting delay on the first tick alone; it must be read before
    // setInterval replaces it.
    const bool first = timer->interval() == kFirstCheckDelayMs;
    timer->setInterval(kCheckPeriodMs);
    checkIfDue(first);
  });
  timer->start(kFirstCheckDelayMs);
}
