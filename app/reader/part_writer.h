#pragma once
// A download's bytes written into its part file and hashed off the thread
// that reads the network, in the order they came, so that neither a slow
// disk nor the digest holds it up. The writing and the hashing each have a
// thread, since either alone is about as fast as a local network. The
// threads tell of their progress through a callback, once until the next
// take().

#include "sha256_stream.h"

#include <QByteArray>
#include <QFuture>
#include <QPromise>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class PartWriter {
 public:
  struct State {
    qint64 partBytes = 0;  // the part's length so far
    qint64 pending = 0;    // handed to add() and not yet both written and hashed
    bool failed = false;   // the file could not be cut or written: nothing more is
    bool closed = false;   // the threads are done and the file is closed
    QByteArray digest;     // once closed after finish(): the whole part's, in hex
  };

  // Takes the open part `fd` and writes into it from byte `from` on, the
  // file cut there first when `from` is 0; `digest` holds the bytes before
  // `from`. `notice` is called on the writer's threads.
  PartWriter(int fd, qint64 from, std::shared_ptr<Sha256Stream> digest, std::function<void()> notice);
  // Stops, then waits for the threads, which are at most one piece from their end.
  ~PartWriter();
  PartWriter(const PartWriter&) = delete;
  PartWriter& operator=(const PartWriter&) = delete;

  // Queued after the pieces before it; nothing after finish(), stop() or a failure.
  void add(const QByteArray& piece);
  qint64 pending() const;
  // After the last piece: the file is closed and the digest taken.
  void finish();
  // The queued pieces are dropped, the file closed; no notice follows.
  void stop();
  // The state now; the next change is told again.
  State take();
  // Finishes once the file is closed and the threads touch nothing more.
  QFuture<void> ended() const { return m_ended; }

 private:
  // The pieces one thread has still to do; both see the same pieces in the
  // same order, sharing their bytes.
  struct Lane {
    std::deque<QByteArray> queue;
    qint64 pending = 0;
    std::thread thread;
  };

  void writeAll();
  void hashAll();
  // Runs `step` on each piece of the lane until it is finished, stopped or
  // something failed.
  void drain(Lane& lane, const std::function<bool(const QByteArray&)>& step);
  // The lane's thread is done; the last one closes the writer's state.
  void laneEnded(std::unique_lock<std::mutex>& lock);
  void tell(std::unique_lock<std::mutex>& lock);
  bool cut();
  bool write(const QByteArray& piece, qint64 at);
  State stateLocked() const;

  const int m_fd;
  const std::shared_ptr<Sha256Stream> m_digest;
  const std::function<void()> m_notice;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  Lane m_disk;
  Lane m_hash;
  State m_state;
  int m_lanesLeft = 2;
  bool m_finishing = false;
  bool m_stopped = false;
  bool m_told = false;
  QPromise<void> m_promise;
  QFuture<void> m_ended;
};
