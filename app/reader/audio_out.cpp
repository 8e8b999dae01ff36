#include "audio_out.h"

#include "audio_out_device.h"

#include <QCoreApplication>

namespace {

constexpr qint64 kBytesPerSample = 2;

qint64 usecsOf(qint64 bytes, int sampleRate) {
  return bytes * 1000000 / (kBytesPerSample * sampleRate);
}

}  // namespace

AudioOut::AudioOut(QObject* parent) : QObject(parent) {
  m_pollTimer.setInterval(kPollIntervalMs);
  QObject::connect(&m_pollTimer, &QTimer::timeout, this, [this] { poll(); });
}

AudioOut::~AudioOut() {
  // Closing the stream drops what it holds: no reset of it first.
  m_pollTimer.stop();
  m_clips.clear();
  m_device.reset();
}

QString AudioOut::deviceFailureText() {
  return QCoreApplication::translate("AudioOut", "소리를 낼 장치를 열 수 없습니다");
}

void AudioOut::enqueue(int seq, const QByteArray& pcm, int sampleRate) {
  if (sampleRate <= 0) return;
  if (timeScale <= 0 && (!m_device || m_device->failed() || m_deviceRate != sampleRate)) {
    // A new rate waits until the queue has drained.
    if (!m_clips.empty()) return;
    if (!openDevice(sampleRate)) {
      if (onFailed) onFailed(deviceFailureText());
      return;
    }
  }
  auto clip = std::make_unique<Clip>();
  clip->seq = seq;
  clip->pcm = pcm;
  clip->sampleRate = sampleRate;
  m_clips.push_back(std::move(clip));
  m_pollTimer.start();
  poll();
}

bool AudioOut::openDevice(int sampleRate) {
  m_device.reset();
  m_deviceRate = 0;
  m_deviceWritten = 0;
  m_device = AudioOutDevice::open(sampleRate);
  if (!m_device) return false;
  m_deviceRate = sampleRate;
  if (m_paused) m_device->pause();
  return true;
}

void AudioOut::setPaused(bool paused) {
  m_paused = paused;
  if (m_device) {
    if (paused)
      m_device->pause();
    else
      m_device->resume();
  }
  // In silent playback a clip times its full duration again after a pause.
  if (paused) m_clock.invalidate();
}

void AudioOut::reset() {
  // Only a stream still holding unplayed sound needs dropping: a new stream
  // starts late on some servers.
  bool unplayed = false;
  for (const auto& clip : m_clips) unplayed = unplayed || clip->written > 0;
  // Cleared first: the drop runs the event loop, where a poll must find
  // nothing left to write.
  m_clips.clear();
  m_clock.invalidate();
  m_pollTimer.stop();
  if (unplayed && m_device && !m_device->failed()) {
    m_device->drop();
    m_deviceWritten = 0;
  }
}

void AudioOut::clear() {
  // What the stream took stays counted in m_deviceWritten: the next clip's
  // end lies behind it.
  m_clips.clear();
  m_clock.invalidate();
  m_pollTimer.stop();
}

void AudioOut::writeAhead() {
  if (!m_device || m_device->failed()) return;
  for (const auto& clip : m_clips) {
    const qint64 size = clip->pcm.size();
    if (clip->written >= size) continue;
    const qint64 room = m_device->bytesFree();
    if (room <= 0) return;
    if (clip->written == 0) {
      // The clip's bytes follow one another in the stream from here on.
      clip->endUSecs = usecsOf(m_deviceWritten + size, clip->sampleRate);
    }
    const qint64 taken = m_device->write(clip->pcm.constData() + clip->written, qMin(room, size - clip->written));
    if (taken < 0) return;
    clip->written += taken;
    m_deviceWritten += taken;
    if (clip->written < size) return;
  }
}

bool AudioOut::headFinished(Clip& head) {
  if (timeScale > 0) {
    if (m_paused) return false;
    if (!m_clock.isValid()) {
      m_clock.start();
      return false;
    }
    const double durationMs = double(head.pcm.size()) * 0.5 / head.sampleRate * 1000.0 / timeScale;
    return double(m_clock.elapsed()) >= durationMs;
  }
  // Without a working device a clip cannot be heard: it counts as played,
  // so that reading moves on instead of waiting for ever.
  if (!m_device) return true;
  if (head.written < head.pcm.size()) return false;
  return head.pcm.isEmpty() || m_device->playedUSecs() >= head.endUSecs;
}

void AudioOut::deviceFailed() {
  m_device.reset();
  m_deviceRate = 0;
  m_deviceWritten = 0;
  if (onFailed) onFailed(deviceFailureText());
}

void AudioOut::poll() {
  if (timeScale <= 0 && m_device) {
    writeAhead();
    if (m_device->failed()) deviceFailed();
  }
  // The callbacks may enqueue or reset: the head is looked at afresh each time.
  while (!m_clips.empty()) {
    Clip& head = *m_clips.front();
    if (!head.started) {
      head.started = true;
      const int seq = head.seq;
      if (onStarted) onStarted(seq);
      if (m_clips.empty() || m_clips.front().get() != &head) continue;
    }
    if (!headFinished(head)) break;
    const int seq = head.seq;
    m_clips.pop_front();
    m_clock.invalidate();
    if (onFinished) onFinished(seq);
  }
  if (m_clips.empty()) m_pollTimer.stop();
}
