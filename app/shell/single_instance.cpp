/*
 * A starting process tries the lock file: the holder listens on the socket, and another start
 * connects there, writes its paths and closes. The server gathers the bytes of each connection
 * until the sender disconnects and only then splits them into paths. The end of the connection is
 * the only mark of a message's end, so sender and receiver must both keep to one message per
 * connection.
 */
#include "single_instance.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr char kMarker = '\x01';
constexpr auto kRetryPause = std::chrono::milliseconds(20);

using Clock = std::chrono::steady_clock;

// Never below 0, because poll() takes a negative timeout as waiting without end.
int remainingMs(Clock::time_point deadline) {
  return int(std::max<qint64>(
      0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
}

// A connected socket to the path, or -1.
int connectTo(const QByteArray& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Leaves room for the closing zero: with the 108 bytes Linux has here, a path of 107 fits and
  // one of 108 is refused.
  if (size_t(path.size()) >= sizeof address.sun_path)
    return -1;
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool writeAll(int fd, const QByteArray& bytes, Clock::time_point deadline) {
  const int flags = fcntl(fd, F_GETFL);
  // Non-blocking, so that a receiver that stops reading cannot hold send() past the deadline.
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  qsizetype written = 0;
  while (written < bytes.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE would end the
    // process.
    const ssize_t n = send(fd, bytes.constData() + written, size_t(bytes.size() - written), MSG_NOSIGNAL);
    if (n > 0) {
      written += n;
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
      return false;
    // A full buffer or an interrupted call waits here for room. A poll() that times out leads to
    // one more send(), and then the spent deadline ends the loop.
    pollfd wait{fd, POLLOUT, 0};
    if (remainingMs(deadline) == 0 || poll(&wait, 1, remainingMs(deadline)) < 0)
      return false;
  }
  return true;
}

}  // namespace

QString singleInstanceName() {
  return QStringLiteral("Kestrel-single-instance-%1").arg(getuid());
}

QString privateRuntimeFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  struct stat info {};
  // lstat() does not follow a symbolic link, so a link in the folder's place fails the directory
  // test below.
  if (folder.isEmpty() || lstat(QFile::encodeName(folder).constData(), &info) != 0)
    return {};
  // Mode 0700 passes; 0750 leaves 050 under the mask and is refused.
  if (!S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 077) != 0)
    return {};
  return folder;
}

SingleInstancePaths singleInstancePaths() {
  const QString folder = privateRuntimeFolder();
  if (folder.isEmpty())
    return {};
  const QString base = folder + QLatin1Char('/') + singleInstanceName();
  return {base, base + QStringLiteral(".lock")};
}

QByteArray handOffMessage(const QStringList& paths) {
  // The marker stands in for an empty list because the server ignores a connection that sent
  // nothing.
  if (paths.isEmpty())
    return QByteArray(1, kMarker);
  return paths.join(QLatin1Char('\n')).toUtf8();
}

QStringList handOffPaths(const QByteArray& message) {
  QStringList paths;
  for (const QString& part : QString::fromUtf8(message).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    if (part != QLatin1Char(kMarker))
      paths << part;
  return paths;
}

bool handOff(const QString& socketPath, const QByteArray& message, int budgetMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(budgetMs);
  const QByteArray path = QFile::encodeName(socketPath);
  // Tries at least once, even with a budget of 0. Only connecting is repeated; a write that fails
  // ends the hand-off.
  for (;;) {
    const int fd = connectTo(path);
    if (fd >= 0) {
      const bool sent = writeAll(fd, message, deadline);
      close(fd);
      return sent;
    }
    // Gives up when the next pause would use up what is left.
    if (remainingMs(deadline) <= kRetryPause.count())
      return false;
    std::this_thread::sleep_for(kRetryPause);
  }
}

InstanceLock::~InstanceLock() {
  if (m_fd >= 0)
    close(m_fd);
}

bool InstanceLock::tryAcquire(const QString& lockPath) {
  // A second call keeps the descriptor already held.
  if (m_fd >= 0)
    return true;
  // Close-on-exec keeps the lock out of programs started from here, which could otherwise hold it
  // after this process ends.
  const int fd = open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  m_fd = fd;
  return true;
}

SingleInstanceServer::SingleInstanceServer(QObject* parent) : QObject(parent), m_server(new QLocalServer(this)) {
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceServer::acceptPending);
}

SingleInstanceServer::~SingleInstanceServer() = default;

bool SingleInstanceServer::listen(const QString& socketPath) {
  QLocalServer::removeServer(socketPath);
  if (!m_server->listen(socketPath))
    return false;
  // Qt makes the socket 0700; a socket needs no execute bit.
  chmod(QFile::encodeName(socketPath).constData(), 0600);
  return true;
}

void SingleInstanceServer::acceptPending() {
  // One signal may stand for several waiting connections, so the queue is emptied.
  while (QLocalSocket* socket = m_server->nextPendingConnection())
    take(socket);
}

void SingleInstanceServer::take(QLocalSocket* socket) {
  // The message is whole only when the sender has disconnected.
  auto message = std::make_shared<QByteArray>();
  auto* limit = new QTimer(socket);
  limit->setSingleShot(true);
  // Signals are cut before abort(), which would otherwise emit disconnected() and run finish on a
  // refused message.
  const auto drop = [socket, message] {
    message->clear();
    socket->disconnect();
    socket->abort();
    socket->deleteLater();
  };
  const auto readMore = [socket, message, drop] {
    *message += socket->readAll();
    if (message->size() > maxMessageBytes) {
      drop();
      return false;
    }
    return true;
  };
  // Reads what arrived with the disconnection, then reports. The timer is stopped so that it
  // cannot drop the socket before its deferred deletion.
  const auto finish = [this, socket, message, readMore, limit] {
    if (!readMore())
      return;
    limit->stop();
    socket->disconnect();
    socket->deleteLater();
    if (!message->isEmpty())
      emit pathsReceived(handOffPaths(*message));
  };
  connect(limit, &QTimer::timeout, socket, drop);
  connect(socket, &QLocalSocket::readyRead, socket, readMore);
  connect(socket, &QLocalSocket::disconnected, socket, finish);
  limit->start(readLimitMs);
  // Bytes, or even the disconnection, may have come before the signals were connected, so both are
  // checked by hand. If readMore has just dropped the socket, finish finds the cleared message and
  // emits nothing.
  if (socket->bytesAvailable() > 0)
    readMore();
  if (socket->state() == QLocalSocket::UnconnectedState)
    finish();
}
