#pragma once
// Clients of the mock server for its tests: a raw socket that sends exact
// bytes, in pieces when asked, and curl as an HTTP client of its own. Both
// wait with the event loop running, since the server lives on this thread.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include "tests/test_time.h"

// One connection to the mock on 127.0.0.1, keeping every byte it receives.
class RawClient {
public:
  explicit RawClient(quint16 port) {
    QObject::connect(&m_socket, &QIODevice::readyRead, [this] { m_received += m_socket.readAll(); });
    m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
  }

  bool connected() {
    return m_socket.state() == QAbstractSocket::ConnectedState || m_socket.waitForConnected(TestTime::ms(5000));
  }
  // Writes and waits until the bytes have left for the server.
  bool send(const QByteArray& bytes) {
    m_socket.write(bytes);
    return QTest::qWaitFor([this] { return m_socket.bytesToWrite() == 0; }, TestTime::ms(5000));
  }
  // Waits until the server closed the connection.
  bool waitClosed() {
    const bool closed =
        QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, TestTime::ms(5000));
    m_received += m_socket.readAll();
    return closed;
  }
  bool open() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
  QByteArray received() const { return m_received; }

private:
  QTcpSocket m_socket;
  QByteArray m_received;
};

// Sends request on a connection of its own and returns what came back
// before the server closed it; empty when it did not close in time.
inline QByteArray exchange(quint16 port, const QByteArray& request) {
  RawClient client(port);
  if (!client.connected() || !client.send(request) || !client.waitClosed())
    return {};
  return client.received();
}

// curl's output (with -i, the reply's status line and headers first) for
// arguments after the common ones; null when curl did not end in time.
inline QByteArray curl(const QStringList& arguments) {
  QProcess process;
  QSignalSpy finished(&process, &QProcess::finished);
  process.start(QStringLiteral("curl"),
                QStringList{QStringLiteral("-s"), QStringLiteral("-i"), QStringLiteral("--noproxy"),
                            QStringLiteral("*"), QStringLiteral("--max-time"), QStringLiteral("20")} +
                    arguments);
  if (!finished.wait(TestTime::ms(15000)))
    return {};
  return process.readAllStandardOutput();
}

// A reply taken apart: its status line, its headers as "Name: value" lines
// and its body.
struct HttpReply {
  QByteArray statusLine;
  QList<QByteArray> headers;
  QByteArray body;
};

inline HttpReply parseReply(const QByteArray& bytes) {
  HttpReply reply;
  const qsizetype end = bytes.indexOf("\r\n\r\n");
  if (end < 0)
    return reply;
  QList<QByteArray> lines = bytes.left(end).split('\n');
  for (QByteArray& line : lines)
    line = line.trimmed();
  reply.statusLine = lines.takeFirst();
  reply.headers = lines;
  reply.body = bytes.mid(end + 4);
  return reply;
}
