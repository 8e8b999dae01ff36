#include "audio_out_device.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

namespace {

QAudioFormat monoInt16(int sampleRate) {
  QAudioFormat format;
  format.setSampleRate(sampleRate);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  return format;
}

bool broken(const QAudioSink& sink) {
  switch (sink.error()) {
    case QAudio::OpenError:
    case QAudio::IOError:
    case QAudio::FatalError:
      return true;
    case QAudio::NoError:
    case QAudio::UnderrunError:
      break;
  }
  // A started push stream is active, idle or suspended; stopped means the
  // sound system closed it (its server went away).
  return sink.state() == QAudio::StoppedState;
}

// A stream of its own on the default output, started, or null.
std::unique_ptr<QAudioSink> startSink(int sampleRate, QIODevice** stream) {
  // Asked first: Qt's stream would wait for ever for a server without an
  // output to make it ready.
  const QAudioDevice output = QMediaDevices::defaultAudioOutput();
  if (output.isNull()) return nullptr;
  auto sink = std::make_unique<QAudioSink>(output, monoInt16(sampleRate));
  // Left to itself the stream takes the sound server's latency, which any
  // other low-latency stream on the sink lowers to a few milliseconds: fed
  // every poll, it would then run dry between polls and stutter. 80 ms is
  // five polls, and no clip is shorter (each ends with its pause), so the
  // server always has enough to start playing.
  sink->setBufferSize(qsizetype(sampleRate) * 2 * AudioOutDevice::kBufferMs / 1000);
  *stream = sink->start();
  if (!*stream || broken(*sink)) return nullptr;
  return sink;
}

}  // namespace

std::unique_ptr<AudioOutDevice> AudioOutDevice::open(int sampleRate) {
  if (sampleRate <= 0) return nullptr;
  QIODevice* stream = nullptr;
  std::unique_ptr<QAudioSink> sink = startSink(sampleRate, &stream);
  if (!sink) return nullptr;
  return std::unique_ptr<AudioOutDevice>(new AudioOutDevice(sampleRate, std::move(sink), stream));
}

AudioOutDevice::AudioOutDevice(int sampleRate, std::unique_ptr<QAudioSink> sink, QIODevice* stream)
    : m_sampleRate(sampleRate), m_sink(std::move(sink)), m_stream(stream) {}

AudioOutDevice::~AudioOutDevice() = default;

qint64 AudioOutDevice::bytesFree() const {
  return failed() ? 0 : m_sink->bytesFree();
}

qint64 AudioOutDevice::write(const char* data, qint64 size) {
  if (failed()) return -1;
  const qint64 taken = m_stream->write(data, size);
  if (taken < 0 || broken(*m_sink)) {
    m_failed = true;
    return -1;
  }
  return taken;
}

qint64 AudioOutDevice::playedUSecs() const {
  return m_sink ? m_sink->processedUSecs() : 0;
}

bool AudioOutDevice::failed() const {
  return m_failed || !m_sink || broken(*m_sink);
}

void AudioOutDevice::pause() {
  if (m_sink) m_sink->suspend();
}

void AudioOutDevice::resume() {
  if (m_sink) m_sink->resume();
}

void AudioOutDevice::drop() {
  if (failed()) return;
  // The sink drops its queue only by closing its stream, and a sink
  // stopped and started again this way stutters after some of them: a new
  // one takes its place, at position 0 as the queue's positions are after
  // a drop. Qt's sink runs the event loop while it closes, so the old one
  // is closed once the new one stands in its place.
  const bool suspended = m_sink->state() == QAudio::SuspendedState;
  std::unique_ptr<QAudioSink> old = std::move(m_sink);
  QIODevice* stream = nullptr;
  m_sink = startSink(m_sampleRate, &stream);
  m_stream = stream;
  if (!m_sink)
    m_failed = true;
  else if (suspended)
    m_sink->suspend();
  old->reset();
  old.reset();
}
