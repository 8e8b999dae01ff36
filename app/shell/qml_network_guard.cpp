/*
 * Sorts the QML engine's requests by URL scheme alone: those that pass go to Qt's own
 * implementation, and the rest get a reply that is finished with an error on construction and
 * signals it from the event loop.
 */
#include "qml_network_guard.h"

#include <QMetaObject>
#include <QNetworkReply>
#include <QUrl>

namespace {

// A reply already finished with the refusal; its signals follow once the
// caller has connected to them.
class RefusedReply final : public QNetworkReply {
public:
  RefusedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, QObject* parent)
      : QNetworkReply(parent) {
    setRequest(request);
    setUrl(request.url());
    setOperation(operation);
    open(QIODevice::ReadOnly);
    setError(ContentAccessDenied,
             QStringLiteral("The interface fetches nothing from a network: %1").arg(request.url().scheme()));
    setFinished(true);
    // Bound to this reply, so deleting it first drops the queued call and neither signal is sent.
    QMetaObject::invokeMethod(
        this,
        [this] {
          emit errorOccurred(ContentAccessDenied);
          emit finished();
        },
        Qt::QueuedConnection);
  }

  void abort() override {}
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return 0; }

protected:
  qint64 readData(char*, qint64) override { return -1; }
};

}  // namespace

// QUrl keeps schemes in lower case, so "QRC:/a.png" passes too; a relative or empty URL has no
// scheme and is refused.
bool qmlMayFetch(const QUrl& url) {
  const QString scheme = url.scheme();
  return scheme == QLatin1String("qrc") || scheme == QLatin1String("file") || scheme == QLatin1String("data");
}

QNetworkReply* GuardedNetworkAccessManager::createRequest(Operation operation, const QNetworkRequest& request,
                                                          QIODevice* outgoingData) {
  if (qmlMayFetch(request.url()))
    return QNetworkAccessManager::createRequest(operation, request, outgoingData);
  // The manager is the parent, so a reply its caller never deletes goes with the manager.
  auto* reply = new RefusedReply(operation, request, this);
  connect(reply, &QNetworkReply::finished, this, [this, reply] { emit finished(reply); });
  return reply;
}

// Each call makes a separate manager, owned by parent.
QNetworkAccessManager* QmlNetworkGuard::create(QObject* parent) {
  return new GuardedNetworkAccessManager(parent);
}
