#pragma once
// Plays the read-aloud clips one after another and tells the controller when
// each begins and when it has played to its end. The controller calls it on
// the GUI thread and its timer runs there too: nothing else enters it.
//
// Clips are written ahead into one open stream per sample rate, so that
// consecutive sentences play without gaps; a clip has ended once the stream
// has played past its last byte, which a 15 ms poll looks at. With a
// positive time scale nothing is played: a clip lasts its duration divided
// by the scale (the scripted runs).

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

class AudioOutDevice;

class AudioOut : public QObject {
public:
  struct Clip {
    int seq = 0;
    QByteArray pcm;  // 16-bit signed little-endian mono samples
    int sampleRate = 0;
    qint64 written = 0;  // bytes of pcm handed to the stream so far
    qint64 endUSecs = -1;  // stream time at the clip's last byte; -1 until its first is written
    bool started = false;  // onStarted has been called
  };

  static constexpr int kPollIntervalMs = 15;

  explicit AudioOut(QObject* parent = nullptr);
  ~AudioOut() override;

  std::function<void(int seq)> onStarted;
  std::function<void(int seq)> onFinished;
  // The output device cannot be opened, or broke while playing; the message
  // is for the user. Without it the reader would wait for ever for clips
  // that no device takes.
  std::function<void(const QString& message)> onFailed;
  // 0 or less: real output; greater than 0: silent playback with every
  // duration divided by it.
  double timeScale = 0;

  // Takes a clip, or refuses it (clipCount does not grow) while clips of
  // another sample rate are queued or when no device opens; the caller
  // offers it again later.
  void enqueue(int seq, const QByteArray& pcm, int sampleRate);
  int clipCount() const { return int(m_clips.size()); }
  void setPaused(bool paused);
  // Drops every clip and silences the stream at once; the device stays
  // open at its rate. Qt's stream forgets what it holds only by closing, so
  // this opens it again when it still held unplayed sound.
  void reset();
  // Drops every clip but lets the stream play out what it was handed (at
  // most its buffer, AudioOutDevice::kBufferMs), so that the next clip of the same rate
  // follows in the same stream: a jump, where opening a stream again would
  // make the GUI thread wait for the sound server.
  void clear();
  // The timer's work, also done at once by enqueue: writes ahead, starts
  // and ends clips. The callbacks may call back into this object.
  void poll();

  // "소리를 낼 장치를 열 수 없습니다", translated.
  static QString deviceFailureText();

private:
  bool openDevice(int sampleRate);
  void writeAhead();
  bool headFinished(Clip& head);
  void deviceFailed();

  std::unique_ptr<AudioOutDevice> m_device;
  int m_deviceRate = 0;
  qint64 m_deviceWritten = 0;  // bytes written since the stream last started
  bool m_paused = false;
  std::deque<std::unique_ptr<Clip>> m_clips;
  QTimer m_pollTimer;
  QElapsedTimer m_clock;  // the head clip's time in silent playback
};
