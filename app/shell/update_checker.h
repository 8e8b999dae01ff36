#pragma once
// Asks the update-information service whether a newer version exists and
// keeps the answer for the interface (QML's singleton Updater). It never
// downloads anything: it only opens the download page in the browser.
//
// The service's address ("updateServer") and the product's site
// ("updateSite", whose host is the only place a reply may send the user)
// are settings, empty by default: then no automatic check runs and a manual
// one fails at once.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

class UpdateChecker : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(UpdateChecker)
  Q_PROPERTY(bool checking READ checking NOTIFY changed)
  Q_PROPERTY(bool available READ available NOTIFY changed)
  Q_PROPERTY(QString currentVersion READ currentVersion CONSTANT)
  Q_PROPERTY(QString latestVersion READ latestVersion NOTIFY changed)
  Q_PROPERTY(QString notes READ notes NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  // The host of the update-information service; empty when none is set.
  Q_PROPERTY(QString serverHost READ serverHost NOTIFY changed)

public:
  // Replies larger than this are refused as unreadable.
  static constexpr qint64 kMaxReplyBytes = 64 * 1024;
  static constexpr int kDefaultTransferTimeoutMs = 10000;

  explicit UpdateChecker(const QString& currentVersion, QObject* parent = nullptr);
  ~UpdateChecker() override;

  bool checking() const { return m_reply != nullptr; }
  bool available() const { return m_available; }
  QString currentVersion() const { return m_currentVersion; }
  QString latestVersion() const { return m_latestVersion; }
  QString notes() const { return m_notes; }
  QString error() const { return m_error; }

  Q_INVOKABLE void check(bool manual = false);
  Q_INVOKABLE void openDownloadPage();

  // The address asked; empty when no update server is configured.
  QUrl endpoint() const { return m_endpoint; }
  void setEndpoint(const QUrl& endpoint);
  QString serverHost() const { return m_endpoint.host(); }
  // The product site (the setting "updateSite" at construction); one
  // without a host counts as none.
  void setSite(const QUrl& site);
  // The product site's host; empty when no site is configured.
  QString trustedHost() const { return m_trustedHost; }
  QUrl defaultDownloadUrl() const;
  QUrl downloadUrl() const { return m_downloadUrl; }
  // Replaces the desktop's URL opener (scripted runs capture the URL).
  void setOpenUrlHandler(std::function<void(const QUrl&)> handler) { m_openUrlHandler = std::move(handler); }
  int transferTimeout() const { return m_transferTimeoutMs; }
  void setTransferTimeout(int ms) { m_transferTimeoutMs = ms; }

  // The automatic schedule's step: starts an automatic check when a server
  // is configured and updateCheckDue says so over the stored settings;
  // forced is the first check after start. True when it started one.
  bool checkIfDue(bool forced = false);
  // Runs checkIfDue 4 s from now (forced) and then every 3 hours.
  void startAutomaticChecks();

signals:
  void changed();
  void finished(bool manual);

private:
  void readBody();
  void onReplyFinished(bool manual);
  void handleReply(const QByteArray& body, const QString& transportError, bool manual);
  bool acceptsLink(const QUrl& url) const;

  QNetworkAccessManager* m_network = nullptr;
  QNetworkReply* m_reply = nullptr;
  QByteArray m_body;
  bool m_bodyTooLarge = false;
  QUrl m_endpoint;
  QUrl m_site;
  QString m_trustedHost;
  QString m_currentVersion;
  QString m_latestVersion;
  QString m_notes;
  QString m_error;
  QUrl m_downloadUrl;
  std::function<void(const QUrl&)> m_openUrlHandler;
  bool m_available = false;
  int m_transferTimeoutMs = kDefaultTransferTimeoutMs;
};
