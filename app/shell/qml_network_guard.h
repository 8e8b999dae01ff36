#pragma once
// The QML engine's network managers, which fetch nothing from a network: no
// interface file needs one (the services talk through managers of their
// own), and a text shown as Markdown or rich text fetches the pictures it
// names while it is drawn, so a document's hidden text could otherwise send
// what the window shows to any address.

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>

class QUrl;

// Resources, local files and data URLs; image providers never reach a
// network manager.
bool qmlMayFetch(const QUrl& url);

// Answers every other request at once with ContentAccessDenied, sending
// nothing.
class GuardedNetworkAccessManager : public QNetworkAccessManager {
  Q_OBJECT

public:
  using QNetworkAccessManager::QNetworkAccessManager;

protected:
  QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                               QIODevice* outgoingData) override;
};

// Set on the engine before anything loads, and kept until the engine is
// gone (the engine does not own it); create may run on the engine's loader
// threads, so it keeps no state.
class QmlNetworkGuard : public QQmlNetworkAccessManagerFactory {
public:
  QNetworkAccessManager* create(QObject* parent) override;
};
