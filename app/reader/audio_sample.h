#pragma once
// Plays one short sound file (the voice sample) through the default output,
// asynchronously, on the GUI thread; a new sound replaces the one playing.

#include <QUrl>

#include <memory>

class QSoundEffect;

class AudioSample {
public:
  AudioSample();
  ~AudioSample();
  AudioSample(const AudioSample&) = delete;
  AudioSample& operator=(const AudioSample&) = delete;

  // A WAV file, from the resources (qrc:) or a local file; starts as soon as
  // it is loaded. Without an output device nothing plays.
  void play(const QUrl& wav);
  void stop();
  bool isPlaying() const;

private:
  std::unique_ptr<QSoundEffect> m_effect;
};
