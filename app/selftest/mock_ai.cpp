#include "selftest/mock_ai.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr QByteArrayView kHeaderEnd = "\r\n\r\n";
constexpr QByteArrayView kLengthName = "content-length:";

// The announced body length: the last Content-Length line counts, none is 0;
// empty when a value is no plain decimal number or too large.
std::optional<qint64> bodyLength(QByteArrayView header) {
  qint64 length = 0;
  for (const QByteArrayView line : QByteArray::fromRawData(header.data(), header.size()).split('\n')) {
    if (!line.toByteArray().toLower().startsWith(kLengthName))
      continue;
    const QByteArrayView value = line.sliced(kLengthName.size()).trimmed();
    // Digits only: a sign, blanks inside or a hexadecimal prefix is refused.
    if (value.isEmpty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    bool ok = false;
    length = value.toLongLong(&ok);
    if (!ok || length > MockAi::kMaxBodyBytes)
      return std::nullopt;
  }
  return length;
}

// The second space-separated word of the request line, empty without one.
QByteArray requestTarget(QByteArrayView header) {
  const qsizetype end = header.indexOf('\n');
  QByteArrayView line = header.first(end < 0 ? header.size() : end);
  if (line.endsWith('\r'))
    line.chop(1);
  const QList<QByteArray> words = line.toByteArray().split(' ');
  return words.size() > 1 ? words[1] : QByteArray();
}

// Closes without a reply.
void drop(QTcpSocket* socket) {
  socket->abort();
  socket->deleteLater();
}

}  // namespace

// A connection's state, shared by its handlers and freed with its socket.
struct MockAi::Connection {
  QByteArray buffer;
  bool answered = false;
};

MockAi::MockAi(QObject* parent) : QTcpServer(parent) {
  connect(this, &QTcpServer::newConnection, this, &MockAi::accept);
  listen(QHostAddress::LocalHost, 0);
}

// The sockets go first, while the handlers they may still call find a whole
// server.
MockAi::~MockAi() {
  close();
  qDeleteAll(findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly));
}

QString MockAi::productSite() { return QStringLiteral("https://kestrel.example.org"); }

void MockAi::accept() {
  while (QTcpSocket* socket = nextPendingConnection()) {
    auto connection = std::make_shared<Connection>();
    // Silence for m_idleMs ends the connection: a client that never finishes
    // its request holds nothing for long.
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->start(m_idleMs);
    connect(idle, &QTimer::timeout, socket, [socket] { drop(socket); });
    connect(socket, &QIODevice::readyRead, socket, [this, socket, idle, connection] {
      idle->start();
      readRequest(socket, *connection);
    });
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
  }
}

void MockAi::readRequest(QTcpSocket* socket, Connection& connection) {
  if (connection.answered) {
    socket->readAll();  // a second request on the connection gets no answer
    return;
  }
  connection.buffer += socket->readAll();
  const qsizetype headerLength = connection.buffer.indexOf(kHeaderEnd);
  if (headerLength < 0) {
    if (connection.buffer.size() > kMaxHeaderBytes + kHeaderEnd.size() - 1)
      drop(socket);
    return;
  }
  const QByteArrayView header = QByteArrayView(connection.buffer).first(headerLength);
  const std::optional<qint64> length = headerLength > kMaxHeaderBytes ? std::nullopt : bodyLength(header);
  if (!length) {
    drop(socket);
    return;
  }
  const qsizetype bodyStart = headerLength + kHeaderEnd.size();
  if (connection.buffer.size() < bodyStart + *length)
    return;
  connection.answered = true;
  lastTarget = requestTarget(header);
  lastBody = connection.buffer.mid(bodyStart, *length);
  connection.buffer.clear();
  reply(socket, lastTarget);
}

void MockAi::reply(QTcpSocket* socket, const QByteArray& target) {
  const Reply answer = replyTo(target);
  socket->write("HTTP/1.1 " + answer.status + "\r\nContent-Type: " + answer.type +
                "\r\nContent-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" +
                answer.body);
  socket->disconnectFromHost();
}
