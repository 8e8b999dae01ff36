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

}  // namespace

std::unique_ptr<AudioOutDevice> AudioOutDevice::open(int sampleRate) {
  if (sampleRate <= 0) return nullptr;
  // Asked first: Qt's stream would wait for ever for a server without an
  // output to make it ready.
  const QAudioDevice output = QMediaDevices::defaultAudioOutput();
  if (output.isNull()) return nullptr;
  auto sink = std::make_unique<QAudioSink>(output, monoInt16(sampleRate));
  QIODevice* stream = sink->start();
  if (!stream || broken(*sink)) return nullptr;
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
  return m_sink->processedUSecs();
}

bool AudioOutDevice::failed() const {
  return m_failed || broken(*m_sink);
}

void AudioOutDevice::pause() {
  m_sink->suspend();
}

void AudioOutDevice::resume() {
  m_sink->resume();
}

void AudioOutDevice::drop() {
  if (failed()) return;
  // The sink drops its queue only by closing its stream; a new stream
  // starts at position 0, as the queue's positions do after a drop.
  const bool suspended = m_sink->state() == QAudio::SuspendedState;
  m_sink->reset();
  m_stream = m_sink->start();
  if (!m_stream || broken(*m_sink)) {
    m_failed = true;
    return;
  }
  if (suspended) m_sink->suspend();
}
