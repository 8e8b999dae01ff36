#pragma once
// One open output stream of 16-bit mono samples at one rate, written ahead
// and asked how far it has played: the sound system's side of AudioOut,
// kept here so that another system's stream can stand in its place.

#include <QtGlobal>

#include <memory>

class QAudioSink;
class QIODevice;

class AudioOutDevice {
public:
  // What the stream holds ahead of what is heard.
  static constexpr int kBufferMs = 80;

  // The default output opened at sampleRate, or null when there is none (no
  // sound server, no output device, or the stream was refused).
  static std::unique_ptr<AudioOutDevice> open(int sampleRate);
  ~AudioOutDevice();
  AudioOutDevice(const AudioOutDevice&) = delete;
  AudioOutDevice& operator=(const AudioOutDevice&) = delete;

  int sampleRate() const { return m_sampleRate; }
  // Bytes the stream takes now without blocking; 0 while paused.
  qint64 bytesFree() const;
  // Appends to the stream; returns the bytes taken, or -1 once the stream
  // has failed.
  qint64 write(const char* data, qint64 size);
  // Time played of what was written since opening or the latest drop.
  qint64 playedUSecs() const;
  // The stream broke (the server went away, a write failed): nothing more
  // will play through it.
  bool failed() const;
  void pause();
  void resume();
  // Drops everything written and not yet played; positions start again at 0.
  void drop();

private:
  AudioOutDevice(int sampleRate, std::unique_ptr<QAudioSink> sink, QIODevice* stream);

  int m_sampleRate;
  std::unique_ptr<QAudioSink> m_sink;
  QIODevice* m_stream;  // owned by m_sink
  bool m_failed = false;
};
