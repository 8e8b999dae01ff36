#pragma once
// One instance per user: a second start hands its paths to the running
// instance over a local socket in the user's runtime folder and ends. A lock
// file beside the socket decides which instance serves, so a start never
// removes the socket of a live instance, and a user-id name keeps other
// users out (the runtime folder is the user's own, 0700).

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// "Kestrel-single-instance-<uid>".
QString singleInstanceName();

// The user's runtime folder when it is a folder of this user that no one
// else may enter (made 0700 when missing); empty otherwise.
QString privateRuntimeFolder();

// The message of a second start: the paths joined by line feeds in UTF-8,
// or the single byte 01 when there are none.
QByteArray handOffMessage(const QStringList& paths);
// The paths of a message: split at line feeds, empty parts and the marker
// dropped, each part used as it is.
QStringList handOffPaths(const QByteArray& message);

// Sends the message to the socket and disconnects, retrying the connection
// until the budget runs out (a serving instance may still be starting).
// True when the whole message was written.
bool handOff(const QString& socketPath, const QByteArray& message, int budgetMs);

// The lock that decides who serves: held (an advisory lock on an open file)
// until the process ends.
class InstanceLock {
public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock when no other process holds it.
  bool tryAcquire(const QString& lockPath);
  bool held() const { return m_fd >= 0; }

private:
  int m_fd = -1;
};

// The serving side: reads each connection to its end, then reports the
// paths. A connection that sends more than maxMessageBytes or stays open
// longer than readLimitMs is dropped unread, so a partial path never opens.
class SingleInstanceServer : public QObject {
  Q_OBJECT

public:
  static constexpr qsizetype maxMessageBytes = 64 * 1024;
  static constexpr int readLimitMs = 2000;

  explicit SingleInstanceServer(QObject* parent = nullptr);
  ~SingleInstanceServer() override;

  // Removes a stale socket of that path and listens there, the socket
  // readable and writable by the user only. Only the lock's holder calls it.
  bool listen(const QString& socketPath);

signals:
  // A second start's paths; empty when it sent none (it asks to be shown).
  void pathsReceived(const QStringList& paths);

private:
  void acceptPending();
  void take(QLocalSocket* socket);

  QLocalServer* m_server;
};

// Where this user's instance listens and locks; empty without a private
// runtime folder.
struct SingleInstancePaths {
  QString socket;
  QString lock;
};
SingleInstancePaths singleInstancePaths();
