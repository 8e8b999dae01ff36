#pragma once
// A one-reply-per-connection HTTP server on the loopback address for tests:
// it records each request's head and answers with the reply it was given,
// after an optional delay.

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class TestHttpServer : public QTcpServer {
public:
  struct Reply {
    QByteArray status = "200 OK";
    QByteArray headers;  // extra header lines, each ending in \r\n
    QByteArray body;
    int delayMs = 0;
    int trickleMs = 0;  // when set, the body goes out a byte at a time this often
    bool hangUp = false;  // the connection is closed with no answer at all
  };

  TestHttpServer() {
    listen(QHostAddress::LocalHost);
    connect(this, &QTcpServer::newConnection, this, &TestHttpServer::accept);
  }

  QByteArray base() const { return "http://127.0.0.1:" + QByteArray::number(serverPort()); }
  void setReply(const Reply& reply) { m_reply = reply; }
  // Request heads in arrival order, each up to its blank line.
  const QList<QByteArray>& requests() const { return m_requests; }

private:
  void accept() {
    while (QTcpSocket* socket = nextPendingConnection()) {
      auto* received = new QByteArray;
      connect(socket, &QObject::destroyed, socket, [received] { delete received; });
      connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
        *received += socket->readAll();
        const qsizetype end = received->indexOf("\r\n\r\n");
        if (end < 0 || received->isEmpty())
          return;
        m_requests.append(received->left(end));
        received->clear();
        const Reply reply = m_reply;
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(reply.delayMs, socket, [guard, reply] {
          if (!guard)
            return;
          if (reply.hangUp) {
            guard->disconnectFromHost();
            return;
          }
          guard->write("HTTP/1.1 " + reply.status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                       QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n" + reply.headers + "\r\n");
          if (reply.trickleMs)
            trickle(guard, reply.body, reply.trickleMs);
          else
            finish(guard, reply.body);
        });
      });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  }

  static void finish(QTcpSocket* socket, const QByteArray& rest) {
    socket->write(rest);
    socket->disconnectFromHost();
  }

  static void trickle(QPointer<QTcpSocket> socket, QByteArray rest, int everyMs) {
    if (!socket)
      return;
    if (rest.size() <= 1) {
      finish(socket, rest);
      return;
    }
    socket->write(rest.left(1));
    QTimer::singleShot(everyMs, socket, [socket, rest, everyMs] { trickle(socket, rest.mid(1), everyMs); });
  }

  Reply m_reply;
  QList<QByteArray> m_requests;
};
