/*
 * Turns one piece of text into a 16-bit mono clip with the natural or the system voice, trims its
 * silence, adds a pause and hands it to the reply callback. The synthesiser and its library stay
 * loaded between requests until unload.
 */
#include "speech_worker.h"

#include "system_voice.h"

#include <QCoreApplication>
#include <QThread>

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

SpeechWorker::SpeechWorker(std::shared_ptr<std::atomic<int>> generation) : m_generation(std::move(generation)) {}

SpeechWorker::~SpeechWorker() { unload(); }

// Half the processor's threads, kept between 2 and 4: 2 give 2, 6 give 3, 12 give 4.
int SpeechWorker::threadCount() { return std::clamp(QThread::idealThreadCount() / 2, 2, 4); }

void SpeechWorker::speak(int seq, int generation, const QString& text, const QString& language, const QString& engine,
                         int voice, double speed, const QString& libraryPath, const QString& modelDir,
                         const Reply& reply) {
  // A request of an earlier run is dropped before any synthesis.
  if (generation != m_generation->load())
    return;
  int sampleRate = 0;
  QString message;
  // The voice number is forced into 0 to 9 before it reaches the synthesiser.
  QByteArray pcm = engine == QLatin1String("ai") ? synthesizeAi(text, language, std::clamp(voice, 0, 9), speed,
                                                                libraryPath, modelDir, &sampleRate, &message)
                                                 : synthesizeSystem(text, language, speed, &sampleRate, &message);
  // An empty clip stays empty, since that is how the receiver of the reply recognises a failure.
  if (!pcm.isEmpty())
    pcm = shapeClip(pcm, sampleRate, text, speed);
  reply(seq, generation, pcm, sampleRate, message);
}

// The synthesiser is destroyed while its library is still loaded, as its code must be there to
// run. Clearing both pointers makes a second call harmless, such as the destructor's after
// release.
void SpeechWorker::unload() {
  if (m_tts)
    m_destroyTts(m_tts);
  m_tts = nullptr;
  if (m_library)
    ::dlclose(m_library);
  m_library = nullptr;
}

void SpeechWorker::release() {
  unload();
  emit released();
}

QByteArray SpeechWorker::synthesizeSystem(const QString& text, const QString& language, double speed, int* sampleRate,
                                          QString* message) {
  if (!system_voice::available()) {
    *message = QCoreApplication::translate("ReadAloud", "시스템 음성을 사용할 수 없습니다.");
    return {};
  }
  QByteArray pcm = system_voice::speak(text, language, speed, sampleRate);
  // A clip without a positive sample rate counts as a failure too, because trimming and pause
  // lengths are worked out from the rate.
  if (pcm.isEmpty() || *sampleRate <= 0) {
    *message = QCoreApplication::translate("ReadAloud", "시스템 음성으로 읽지 못했습니다.");
    return {};
  }
  return pcm;
}

QByteArray SpeechWorker::floatToPcm16(const float* samples, int count) {
  QByteArray pcm(static_cast<qsizetype>(std::max(count, 0)) * 2, Qt::Uninitialized);
  auto* out = reinterpret_cast<std::int16_t*>(pcm.data());
  // Samples are limited to -1..1 before scaling, so a value beyond that cannot overflow 16 bits:
  // 1.5 becomes 32767 and 0.5 becomes 16383.
  for (int i = 0; i < count; ++i)
    out[i] = static_cast<std::int16_t>(std::max(std::min(samples[i], 1.0f), -1.0f) * 32767.0f);
  return pcm;
}

namespace {

// The pause after a text: long after a sentence's end, even behind
// closing quotes and brackets, short after anything else.
double pauseAfter(const QString& text) {
  static const char16_t closing[] = u"\"')]\u201D\u2019\u300D\uFF09";
  static const char16_t ends[] = u".!?\u3002\uFF01\uFF1F\u2026";
  // Goes backward over spaces and closing marks to the character that decides: a text ending in a
  // full stop and a closing quote gets 0.32 s, one ending in a comma 0.08 s.
  for (qsizetype i = text.size() - 1; i >= 0; --i) {
    const QChar c = text.at(i);
    if (c.isSpace() || std::char_traits<char16_t>::find(closing, std::size(closing) - 1, c.unicode()))
      continue;
    return std::char_traits<char16_t>::find(ends, std::size(ends) - 1, c.unicode()) ? 0.32 : 0.08;
  }
  return 0.08;
}

}  // namespace

QByteArray SpeechWorker::shapeClip(const QByteArray& pcm, int sampleRate, const QString& text, double speed) {
  const qsizetype n = pcm.size() / 2;
  if (n <= 0)
    return pcm;
  std::vector<std::int16_t> s(static_cast<std::size_t>(n));
  std::memcpy(s.data(), pcm.constData(), s.size() * 2);
  int peak = 0;
  for (const std::int16_t v : s)
    peak = std::max(peak, std::abs(int(v)));
  // A wholly silent clip has no speech to trim around and is returned as it is, without an added
  // pause.
  if (peak == 0)
    return pcm;
  // Loudness is relative to the clip's peak, with a floor of 80 against faint noise: a peak of
  // 12000 gives 200, a peak of 3000 gives 80 rather than 50.
  const int threshold = std::max(peak / 60, 80);
  const auto loud = [&](qsizetype i) { return std::abs(int(s[static_cast<std::size_t>(i)])) >= threshold; };
  qsizetype first = 0;
  while (first < n && !loud(first))
    ++first;
  qsizetype last = n - 1;
  while (last > first && !loud(last))
    --last;
  // Some quiet is kept round the speech so that soft sounds are not cut: at 24000 Hz, 720 samples
  // before and 1440 after, held within the clip.
  const qsizetype start = std::max<qsizetype>(first - static_cast<qsizetype>(sampleRate * 0.03), 0);
  const qsizetype end = std::min<qsizetype>(last + static_cast<qsizetype>(sampleRate * 0.06), n - 1);
  // The pause shrinks as speech gets faster: at 24000 Hz a sentence's end gets 7680 samples at
  // speed 1 and 3840 at speed 2. Speeds under 0.5 count as 0.5.
  const auto pause = static_cast<qsizetype>(pauseAfter(text) / std::max(speed, 0.5) * sampleRate);
  QByteArray out = pcm.mid(start * 2, (end - start + 1) * 2);
  out.append(QByteArray(pause * 2, '\0'));
  return out;
}
