#pragma once
// The tests' chat services: ai_mock_server.py started as a child, steered
// and read back through its control paths (described at the top of the
// script). Control requests are plain blocking HTTP/1.0 exchanges, so they
// never run the event loop the service's replies arrive on.

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "ai/ai_service.h"
#include "tests/test_paths.h"
#include "tests/test_time.h"

class AiMock {
public:
  // Starts the server on `host`; check ok() after.
  explicit AiMock(const QString& host = QStringLiteral("127.0.0.1")) : m_host(host) {
    m_process.setProgram(QStringLiteral("python3"));
    m_process.setArguments({TestPaths::source(QStringLiteral("app/ai/tests/ai_mock_server.py")), QStringLiteral("--host"), host});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(TestTime::ms(5000)))
      return;
    while (!m_process.canReadLine() && m_process.waitForReadyRead(TestTime::ms(5000))) {
    }
    const QByteArray line = m_process.readLine().trimmed();
    if (line.startsWith("PORT "))
      m_port = line.mid(5).toInt();
  }
  ~AiMock() {
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(TestTime::ms(3000)))
      m_process.kill();
    m_process.waitForFinished(TestTime::ms(1000));
  }
  AiMock(const AiMock&) = delete;
  AiMock& operator=(const AiMock&) = delete;

  bool ok() const { return m_port > 0; }
  QString base() const { return QStringLiteral("http://%1:%2").arg(m_host).arg(m_port); }

  // Queues behaviours for the next requests (keys in the script's header).
  void script(const QJsonArray& behaviours) {
    control("POST", "/_script", QJsonDocument(behaviours).toJson(QJsonDocument::Compact));
  }
  void script(const QJsonObject& behaviour) { script(QJsonArray{behaviour}); }
  void reset() { control("POST", "/_reset", {}); }
  // The requests served so far, oldest first.
  QJsonArray log() { return QJsonDocument::fromJson(control("GET", "/_log", {})).array(); }

private:
  QByteArray control(const QByteArray& method, const QByteArray& path, const QByteArray& body) {
    QTcpSocket socket;
    socket.connectToHost(m_host, quint16(m_port));
    if (!socket.waitForConnected(TestTime::ms(3000)))
      return {};
    socket.write(method + ' ' + path + " HTTP/1.0\r\nContent-Length: " + QByteArray::number(body.size()) +
                 "\r\n\r\n" + body);
    QByteArray reply;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(TestTime::ms(5000)))
      reply += socket.readAll();
    reply += socket.readAll();
    const qsizetype split = reply.indexOf("\r\n\r\n");
    return split < 0 ? QByteArray() : reply.mid(split + 4);
  }

  QString m_host;
  QProcess m_process;
  int m_port = 0;
};

// A loopback port nothing listens on.
inline int closedPort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost);
  return server.serverPort();
}

// The settings store of the program, one per test run (the run's XDG folders).
inline void useProgramSettings() {
  QCoreApplication::setOrganizationName(QStringLiteral("Kestrel"));
  QCoreApplication::setApplicationName(QStringLiteral("Kestrel"));
}

// Makes `id` the service's provider, served by `mock` with the model
// "model-a"; a cloud row also gets the key "key-<id>". False when the key
// could not be stored.
inline bool pointAtMock(AiService& ai, const QString& id, const AiMock& mock) {
  ai.setProvider(id);
  ai.setBaseUrl(id, mock.base());
  ai.setModelFor(id, QStringLiteral("model-a"));
  const bool cloud = !ai.isLocal(id) && id != QLatin1String("custom");
  return !cloud || ai.setApiKey(id, QStringLiteral("key-") + id);
}
