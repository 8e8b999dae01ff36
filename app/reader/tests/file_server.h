#pragma once
// A loopback HTTP server of the tests' own that serves the files of one
// folder, so the pack's downloads run the same code path as with the
// release site, including its failures.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// Serves files from a folder. Each request is logged as "GET /name" with
// " bytes=N-" when it asked for a range; `mode` says how it is answered.
class FileServer : public QObject {
 public:
  enum Mode { Ranges, IgnoreRanges, Unavailable, CutHalfway, Stall };

  explicit FileServer(const QString& folder) : m_folder(folder) {
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
    m_server.listen(QHostAddress::LocalHost);
  }

  QUrl url(const QString& name) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(name));
  }

  Mode mode = Ranges;
  // A mode of its own for some paths ("/model.tar.bz2").
  QHash<QByteArray, Mode> modeFor;
  QStringList log;
  int aborted = 0;

 private:
  void answer(QTcpSocket* socket) {
    QByteArray& request = m_requests[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n")) return;
    const QList<QByteArray> lines = request.split('\n');
    const QByteArray path = lines.first().split(' ').value(1);
    qint64 from = -1;
    for (const QByteArray& line : lines)
      if (line.toLower().startsWith("range: bytes=")) from = line.mid(13).trimmed().chopped(1).toLongLong();
    log << QStringLiteral("GET %1%2").arg(QString::fromLatin1(path), from >= 0 ? QStringLiteral(" bytes=%1-").arg(from) : QString());
    connect(socket, &QTcpSocket::disconnected, this, [this] { ++aborted; });
    const Mode mode = modeFor.value(path, this->mode);
    QFile file(m_folder + QString::fromLatin1(path));
    const QByteArray body = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (mode == Unavailable) {
      const QByteArray page = "<html><body>busy, try later</body></html>";
      socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/html\r\nContent-Length: " +
                    QByteArray::number(page.size()) + "\r\nConnection: close\r\n\r\n" + page);
      socket->disconnectFromHost();
      return;
    }
    const bool partial = mode == Ranges && from > 0 && from < body.size();
    const QByteArray sent = partial ? body.mid(from) : body;
    QByteArray head = partial ? "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + QByteArray::number(from) + '-' +
                                    QByteArray::number(body.size() - 1) + '/' + QByteArray::number(body.size()) + "\r\n"
                              : QByteArray("HTTP/1.1 200 OK\r\n");
    head += "Content-Length: " + QByteArray::number(sent.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(head);
    if (mode == CutHalfway) {
      socket->write(sent.left(sent.size() / 2));
      socket->flush();
      socket->disconnectFromHost();
    } else if (mode == Stall) {
      socket->write(sent.left(1000));
    } else {
      socket->write(sent);
      socket->disconnectFromHost();
    }
  }

  QString m_folder;
  QTcpServer m_server;
  QHash<QTcpSocket*, QByteArray> m_requests;
};
