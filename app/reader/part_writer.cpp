#include "part_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

PartWriter::PartWriter(int fd, qint64 from, std::shared_ptr<Sha256Stream> digest, std::function<void()> notice)
    : m_fd(fd), m_digest(std::move(digest)), m_notice(std::move(notice)) {
  m_state.partBytes = from;
  m_promise.start();
  m_ended = m_promise.future();
  m_disk.thread = std::thread([this] { writeAll(); });
  m_hash.thread = std::thread([this] { hashAll(); });
}

PartWriter::~PartWriter() {
  stop();
  m_disk.thread.join();
  m_hash.thread.join();
}

void PartWriter::add(const QByteArray& piece) {
  if (piece.isEmpty()) return;
  {
    const std::lock_guard lock(m_mutex);
    if (m_finishing || m_stopped || m_state.failed) return;
    for (Lane* lane : {&m_disk, &m_hash}) {
      lane->queue.push_back(piece);
      lane->pending += piece.size();
    }
  }
  m_wake.notify_all();
}

qint64 PartWriter::pending() const {
  const std::lock_guard lock(m_mutex);
  return stateLocked().pending;
}

void PartWriter::finish() {
  {
    const std::lock_guard lock(m_mutex);
    m_finishing = true;
  }
  m_wake.notify_all();
}

void PartWriter::stop() {
  {
    const std::lock_guard lock(m_mutex);
    m_stopped = true;
    for (Lane* lane : {&m_disk, &m_hash}) {
      for (const QByteArray& piece : lane->queue) lane->pending -= piece.size();
      lane->queue.clear();
    }
  }
  m_wake.notify_all();
}

PartWriter::State PartWriter::take() {
  const std::lock_guard lock(m_mutex);
  m_told = false;
  return stateLocked();
}

PartWriter::State PartWriter::stateLocked() const {
  State state = m_state;
  // The lanes share their pieces: the one further behind holds them all.
  state.pending = std::max(m_disk.pending, m_hash.pending);
  return state;
}

void PartWriter::writeAll() {
  // Only this thread moves partBytes, so it reads it without the lock.
  if (m_state.partBytes == 0 && !cut()) {
    std::unique_lock lock(m_mutex);
    m_state.failed = true;
    m_wake.notify_all();
    tell(lock);
  } else {
    drain(m_disk, [this](const QByteArray& piece) { return write(piece, m_state.partBytes); });
  }
  // Closed here, not on the caller's thread: the kernel may flush the file's
  // pages on its close.
  ::close(m_fd);
  std::unique_lock lock(m_mutex);
  laneEnded(lock);
}

void PartWriter::hashAll() {
  // A digest that cannot go on gives none, which no published one matches.
  drain(m_hash, [this](const QByteArray& piece) {
    m_digest->add(piece.constData(), piece.size());
    return true;
  });
  std::unique_lock lock(m_mutex);
  laneEnded(lock);
}

void PartWriter::drain(Lane& lane, const std::function<bool(const QByteArray&)>& step) {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [&] { return m_stopped || m_state.failed || m_finishing || !lane.queue.empty(); });
    if (m_stopped || m_state.failed || lane.queue.empty()) break;
    const QByteArray piece = std::move(lane.queue.front());
    lane.queue.pop_front();
    lock.unlock();
    const bool done = step(piece);
    lock.lock();
    lane.pending -= piece.size();
    if (!done) {
      m_state.failed = true;
      m_wake.notify_all();
    } else if (&lane == &m_disk) {
      m_state.partBytes += piece.size();
    }
    tell(lock);
  }
  // What is left after a failure is never written.
  lane.queue.clear();
  lane.pending = 0;
}

void PartWriter::laneEnded(std::unique_lock<std::mutex>& lock) {
  if (--m_lanesLeft > 0) return;
  const bool whole = m_finishing && !m_stopped && !m_state.failed;
  lock.unlock();
  const QByteArray digest = whole ? m_digest->hex() : QByteArray();
  lock.lock();
  m_state.digest = digest;
  m_state.closed = true;
  tell(lock);
  lock.unlock();
  m_promise.finish();
}

void PartWriter::tell(std::unique_lock<std::mutex>& lock) {
  // One notice stands for every change until it is taken.
  if (m_told || m_stopped) return;
  m_told = true;
  lock.unlock();
  m_notice();
  lock.lock();
}

bool PartWriter::cut() {
  // A fresh part is left as it is: cutting a file to nothing, even one
  // already empty, makes ext4 flush it when it is closed.
  struct stat st;
  if (::fstat(m_fd, &st) != 0) return false;
  return st.st_size == 0 || ::ftruncate(m_fd, 0) == 0;
}

bool PartWriter::write(const QByteArray& piece, qint64 at) {
  qint64 done = 0;
  while (done < piece.size()) {
    const ssize_t wrote = ::pwrite(m_fd, piece.constData() + done, size_t(piece.size() - done), off_t(at + done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += wrote;
  }
  return true;
}
