/*
 * Plays a sound through one QSoundEffect, made at the first play that finds an output and kept
 * after it, so playing the same source again does not load it anew.
 */
#include "audio_sample.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>

AudioSample::AudioSample() = default;

AudioSample::~AudioSample() = default;

void AudioSample::play(const QUrl& wav) {
  stop();
  // Without an output the effect's stream would never become ready.
  if (QMediaDevices::defaultAudioOutput().isNull()) return;
  if (!m_effect) m_effect = std::make_unique<QSoundEffect>();
  if (m_effect->source() != wav) m_effect->setSource(wav);
  m_effect->play();
}

void AudioSample::stop() {
  if (m_effect) m_effect->stop();
}

bool AudioSample::isPlaying() const {
  return m_effect && m_effect->isPlaying();
}
