/*
 * Runs espeak-ng in synchronous mode, so that a text's samples are complete when the synthesis
 * call returns. speak() starts the engine on first use, sets voice and rate, then hands its own
 * buffer along as user data, which the callback fills piece by piece. The start's outcome and the
 * current voice are kept between calls under one lock.
 */
#include "system_voice.h"

#include <espeak-ng/speak_lib.h>

#include <QtGlobal>

#include <cmath>
#include <mutex>

namespace system_voice {
namespace {

std::mutex g_lock;
int g_sampleRate = 0;  // > 0 once espeak-ng has started
bool g_tried = false;
QByteArray g_voice;  // the voice last set

int collect(short* wav, int count, espeak_EVENT* events) {
  // Each sample is 2 bytes, so 100 samples append 200. espeak-ng marks the end with a null wav;
  // returning 0 lets synthesis go on.
  if (wav && count > 0 && events)
    static_cast<QByteArray*>(events->user_data)
        ->append(reinterpret_cast<const char*>(wav), static_cast<qsizetype>(count) * 2);
  return 0;
}

// With g_lock held.
bool start() {
  if (!g_tried) {
    // Set before the attempt, so a failed start is not repeated.
    g_tried = true;
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (rate > 0) {
      espeak_SetSynthCallback(collect);
      g_sampleRate = rate;
    }
  }
  return g_sampleRate > 0;
}

}  // namespace

bool available() {
  std::lock_guard<std::mutex> hold(g_lock);
  return start();
}

const char* voiceFor(const QString& language) {
  static const struct {
    const char* code;
    const char* voice;
  } voices[] = {{"ko", "ko"}, {"ja", "ja"}, {"zh", "cmn"}, {"ru", "ru"}, {"el", "el"}, {"ar", "ar"}, {"hi", "hi"}};
  for (const auto& v : voices)
    if (language == QLatin1String(v.code))
      return v.voice;
  return "en";
}

int rateFor(double speed) {
  // Speed 1.5 gives 262.5, rounded to 263; speed 3 gives 525, held to 450.
  return qBound(int(espeakRATE_MINIMUM), static_cast<int>(std::lround(espeakRATE_NORMAL * speed)),
                int(espeakRATE_MAXIMUM));
}

QByteArray speak(const QString& text, const QString& language, double speed, int* sampleRate) {
  std::lock_guard<std::mutex> hold(g_lock);
  *sampleRate = 0;
  if (!start())
    return {};
  const QByteArray voice = voiceFor(language);
  // g_voice changes only on success, so a voice that failed is tried again on the next call.
  if (voice != g_voice && espeak_SetVoiceByName(voice.constData()) == EE_OK)
    g_voice = voice;
  espeak_SetParameter(espeakRATE, rateFor(speed), 0);
  QByteArray pcm;
  const QByteArray utf8 = text.toUtf8();
  if (espeak_Synth(utf8.constData(), static_cast<size_t>(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                   nullptr, &pcm) != EE_OK)
    return {};
  *sampleRate = g_sampleRate;
  return pcm;
}

}  // namespace system_voice
