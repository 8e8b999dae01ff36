#pragma once
// A loopback HTTP/1.1 server with canned replies, standing in for the outside
// services during scripted runs: the assistant's four chat protocols, their
// model lists and errors, the update-information service and plain file
// downloads. One request per connection; every reply closes it. Lives on the
// GUI thread; steps change its fields between requests.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

class MockAi : public QTcpServer {
  Q_OBJECT

public:
  // Limits of one request: a larger header or body, or a length that is
  // negative or no number, closes the connection without a reply, as does a
  // connection idle this long.
  static constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
  static constexpr qint64 kMaxBodyBytes = 16 * 1024 * 1024;
  static constexpr int kIdleMs = 30000;

  // Listens on 127.0.0.1 at a port the system picks (serverPort(), 0 when
  // listening failed).
  explicit MockAi(QObject* parent = nullptr);
  ~MockAi() override;

  // The site the update reply's addresses point at; the update steps make
  // it the checker's trusted site.
  static QString productSite();

  // How long a connection may stay silent (kIdleMs unless a test shortens
  // it); applies to connections accepted afterwards.
  void setIdleTimeout(int ms) { m_idleMs = ms; }

  QByteArray lastTarget;
  QByteArray lastBody;
  int busyLeft = 1;
  QString latestVersion = QStringLiteral("9.9.9");
  QString openUrlOverride;
  QByteArray lastUpdateQuery;
  QHash<QByteArray, QByteArray> files;
  QStringList answerChunks{QStringLiteral("요약: "), QStringLiteral("이 문서는 "),
                           QStringLiteral("테스트 문서입니다 [p.1].")};

private:
  struct Reply {
    QByteArray status = "200 OK";
    QByteArray type = "text/event-stream";
    QByteArray body;
  };
  struct Connection;

  void accept();
  // Reads what arrived; answers once the request is whole, closes without a
  // reply when it breaks a limit.
  void readRequest(QTcpSocket* socket, Connection& connection);
  // Answers one whole request (lastTarget, lastBody) and closes.
  void reply(QTcpSocket* socket, const QByteArray& target);
  // The first rule that fits the request (mock_ai_replies.cpp).
  Reply replyTo(const QByteArray& target);
  QByteArray updateReply(const QByteArray& target);
  QByteArray messagesStream() const;
  QByteArray generateContentStream() const;
  QByteArray localChatLines() const;
  QByteArray chatCompletionStream() const;

  int m_idleMs = kIdleMs;
};
