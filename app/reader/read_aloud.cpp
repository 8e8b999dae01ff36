/*
 * Reads a document aloud: chunks of text go to a speech worker on a thread of its own, their clips
 * to the audio output, and the output's callbacks move the marked sentence and drive the queue on.
 * A run is ended through clearRun, which raises a generation number shared with the worker, so
 * that speech asked for earlier can be told from the present run's. Changes of voice, speed or
 * engine during a reading restart it at the sentence last heard. Calls into the worker are queued
 * to its thread, and its answers come back to the GUI thread as signals or queued calls.
 */
#include "read_aloud.h"

#include <QCoreApplication>
#include <QFile>
#include <QRectF>
#include <QSettings>
#include <QUrl>

#include "audio_out.h"
#include "audio_sample.h"
#include "speech_worker.h"
#include "system_voice.h"
#include "voice_pack.h"

namespace {

const QString kAi = QStringLiteral("ai");
const QString kSystem = QStringLiteral("system");
const QString kSampleResource = QStringLiteral(":/qt/qml/Kestrel/resources/voice-sample.wav");

}  // namespace

ReadAloud::ReadAloud(QObject* parent)
    : QObject(parent),
      m_pack(new VoicePack(this)),
      m_sharedGeneration(std::make_shared<std::atomic<int>>(0)),
      m_systemAvailable(std::make_shared<std::atomic<int>>(-1)) {
  m_worker = new SpeechWorker(m_sharedGeneration);
  m_audio = new AudioOut(this);
  m_worker->moveToThread(&m_thread);
  connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
  m_thread.start();

  QSettings settings;
  m_voice = qBound(0, settings.value(QStringLiteral("readVoice"), 0).toInt(), 9);
  m_speed = qMax(0.5, qMin(2.0, settings.value(QStringLiteral("readSpeed"), 1.0).toDouble()));
  m_engine = settings.value(QStringLiteral("readEngine"), kAi).toString() == kAi ? kAi : kSystem;

  m_audio->onStarted = [this](int seq) { onClipStarted(seq); };
  m_audio->onFinished = [this](int seq) { onClipFinished(seq); };
  m_audio->onFailed = [this](const QString& message) { onDeviceFailed(message); };

  m_idleTimer.setSingleShot(true);
  m_idleTimer.setInterval(kIdleUnloadMs);
  connect(&m_idleTimer, &QTimer::timeout, this, [this] {
    SpeechWorker* worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker] { worker->unload(); }, Qt::QueuedConnection);
  });

  connect(m_worker, &SpeechWorker::released, this, &ReadAloud::onWorkerReleased);
  connect(m_pack, &VoicePack::changed, this, &ReadAloud::settingsChanged);
  connect(m_pack, &VoicePack::finished, this, [this](bool ok) {
    if (ok) setEngine(kAi);
  });

  // espeak-ng is started on the worker's thread only: the GUI thread would
  // wait behind a synthesis for its process-wide lock.
  QPointer<ReadAloud> self(this);
  const std::shared_ptr<std::atomic<int>> known = m_systemAvailable;
  QMetaObject::invokeMethod(
      m_worker,
      [self, known] {
        known->store(system_voice::available() ? 1 : 0);
        // The QPointer is tested only in this second call, on the application's thread, which may
        // run after the object is gone.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
              if (self) emit self->settingsChanged();
            },
            Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
}

// The callbacks go first, so nothing the audio does while it is cleared calls into an object being
// destroyed. The wait at the end lasts until the worker's current call returns, since a QThread
// must not be destroyed while it runs.
ReadAloud::~ReadAloud() {
  m_audio->onStarted = nullptr;
  m_audio->onFinished = nullptr;
  m_audio->onFailed = nullptr;
  // The run ends without silencing: a reset would open a new stream on the
  // way out, which a hung sound server could hold up; the output closes its own.
  clearRun(false);
  m_thread.quit();
  m_thread.wait();
}

bool ReadAloud::systemAvailable() const { return m_systemAvailable->load() == 1; }

QStringList ReadAloud::voiceNames() {
  return {tr("여성 1"), tr("여성 2"), tr("여성 3"), tr("여성 4"), tr("여성 5"),
          tr("남성 1"), tr("남성 2"), tr("남성 3"), tr("남성 4"), tr("남성 5")};
}

// Unlike setEngine this writes nothing to the settings, so the stored choice is read again the
// next time a ReadAloud is made, and it does not restart a reading.
void ReadAloud::useSystemVoice() {
  if (m_engine == kSystem) return;
  m_engine = kSystem;
  emit settingsChanged();
}

void ReadAloud::setEngine(const QString& value) {
  const QString engine = value == kAi ? kAi : kSystem;
  if (engine == m_engine) return;
  m_engine = engine;
  QSettings().setValue(QStringLiteral("readEngine"), engine);
  emit settingsChanged();
  // A preview is active too, but has no place in a document to restart from.
  if (m_active && !m_previewing)
    restart(m_spokenPage >= 0 ? sentence_seek::Request{m_spokenPage, qMax(m_spokenSentence, 0)} : m_runStart);
}

void ReadAloud::setSpeed(double value) {
  const double speed = qMax(0.5, qMin(2.0, value));
  if (qFuzzyCompare(speed, m_speed)) return;
  m_speed = speed;
  QSettings().setValue(QStringLiteral("readSpeed"), speed);
  emit settingsChanged();
  // Before any sentence of the run was heard the run starts again where it
  // was asked to, not at the document's beginning.
  if (m_active && !m_previewing)
    restart(m_spokenPage >= 0 ? sentence_seek::Request{m_spokenPage, qMax(m_spokenSentence, 0)} : m_runStart);
}

void ReadAloud::setVoice(int value) {
  const int voice = qBound(0, value, 9);
  if (voice == m_voice) return;
  m_voice = voice;
  QSettings().setValue(QStringLiteral("readVoice"), voice);
  emit settingsChanged();
  if (m_active && !m_previewing && m_engine == kAi)
    restart(m_spokenPage >= 0 ? sentence_seek::Request{m_spokenPage, qMax(m_spokenSentence, 0)} : m_runStart);
}

void ReadAloud::start(PdfDocument* doc, int page, QPointF from) {
  if (!doc || doc->pageCount() <= 0) return;
  // A pack not looked at yet is left to the worker, which checks it before
  // loading and goes on with the system voice when it fails.
  if (m_engine == kAi && !m_pack->installed() && m_pack->known()) useSystemVoice();
  m_previewing = false;
  if (m_doc != doc) {
    // Otherwise the end of the earlier document would still stop the reading of this one.
    if (m_doc) disconnect(m_doc, &QObject::destroyed, this, nullptr);
    m_doc = doc;
    // Nothing of the other document's position is kept: its sentences
    // would be marked on this one's view, and a speed change before the
    // first clip would restart there.
    m_spokenPage = -1;
    m_spokenSentence = -1;
    m_spokenSentences.clear();
    emit positionChanged();
    // A closed document ends its reading.
    connect(doc, &QObject::destroyed, this, [this] {
      if (m_active && !m_previewing) stop();
    });
  }
  sentence_seek::Request request;
  request.page = qBound(0, page, doc->pageCount() - 1);
  request.from = from.x() >= 0 ? from : QPointF(-1, -1);
  restart(request);
}

void ReadAloud::togglePause() {
  if (!m_active) return;
  m_paused = !m_paused;
  m_audio->setPaused(m_paused);
  emit stateChanged();
}

void ReadAloud::next() {
  if (!m_active || m_previewing || m_spokenPage < 0) return;
  restartAt(m_spokenPage, m_spokenSentence + 1);
}

void ReadAloud::previous() {
  if (!m_active || m_previewing || !m_doc || m_spokenPage < 0) return;
  if (m_spokenSentence > 0) {
    restartAt(m_spokenPage, m_spokenSentence - 1);
    return;
  }
  // The sentence before the page's first lies on an earlier page, whose sentences are not held
  // here, so the seek is asked to go backward from this page. From sentence 3, by contrast, the
  // step above is simply to 2.
  sentence_seek::Request request;
  request.page = m_spokenPage;
  request.backward = true;
  restart(request);
}

void ReadAloud::stop() {
  if (m_sample) m_sample->stop();
  clearRun(true);
  // Read before the flags are cleared: stop() is also called with nothing running, as by
  // playSample(), and stateChanged would then tell of no change. The signals come last, when the
  // state they tell of is complete.
  const bool wasActive = m_active;
  m_active = m_paused = m_waitingFlag = m_previewing = false;
  m_audio->setPaused(false);
  m_spokenPage = m_spokenSentence = -1;
  m_spokenSentences.clear();
  m_idleTimer.start();
  emit mark(-1, {});
  if (wasActive) emit stateChanged();
  emit positionChanged();
}

void ReadAloud::preview(int voice) {
  if (!m_pack->installed()) return;
  stop();
  // stop() has just started the idle timer, which could otherwise have the worker unload during
  // the preview.
  m_idleTimer.stop();
  m_previewing = true;
  m_active = true;
  m_audio->timeScale = timeScale;
  Chunk chunk;
  chunk.text = tr("안녕하세요. 이 목소리로 문서를 읽어 드릴게요.");
  chunk.seq = m_nextSeq++;
  // The voice is passed for this clip alone; m_voice and the settings stay as they are.
  requestSpeech(chunk, true, qBound(0, voice, 9));
  m_queue.append(chunk);
  emit stateChanged();
}

bool ReadAloud::sampleAvailable() { return QFile::exists(kSampleResource); }

void ReadAloud::playSample() {
  stop();
  if (m_sampleWav.isEmpty()) {
    QFile file(kSampleResource);
    if (file.open(QIODevice::ReadOnly)) m_sampleWav = file.readAll();
  }
  if (m_sampleWav.isEmpty() || timeScale > 0) return;
  if (!m_sample) m_sample = std::make_unique<AudioSample>();
  // The resource path begins with ":", so the prefix gives "qrc:/qt/qml/...", the form a QUrl
  // needs.
  m_sample->play(QUrl(QStringLiteral("qrc") + kSampleResource));
}

void ReadAloud::removeAi() {
  stop();
  m_idleTimer.stop();
  // The library must be unloaded before its folder goes, and the worker may
  // be in the middle of a synthesis: the folder goes when it answers. Till
  // then the pack reads as not installed, so nothing loads it again.
  m_pack->beginRemoval();
  m_removingAi = true;
  SpeechWorker* worker = m_worker;
  QMetaObject::invokeMethod(
      worker, [worker] { worker->release(); }, Qt::QueuedConnection);
  useSystemVoice();
}

void ReadAloud::onWorkerReleased() {
  if (!m_removingAi) return;
  m_removingAi = false;
  m_pack->remove();
}

void ReadAloud::clearRun(bool silence) {
  // The number is raised and published first, so the worker can see that its work is out of date
  // while the rest is still being cleared.
  ++m_generation;
  m_sharedGeneration->store(m_generation);
  if (silence)
    m_audio->reset();
  else
    m_audio->clear();
  m_queue.clear();
  m_seeking = false;
}

void ReadAloud::setWaiting(bool waiting) {
  if (waiting == m_waitingFlag) return;
  m_waitingFlag = waiting;
  emit stateChanged();
}

ReadAloud::Chunk* ReadAloud::chunkOf(int seq) {
  for (Chunk& chunk : m_queue)
    if (chunk.seq == seq) return &chunk;
  return nullptr;
}

void ReadAloud::onClipStarted(int seq) {
  const Chunk* chunk = chunkOf(seq);
  if (!chunk || chunk->page < 0) return;
  if (chunk->page != m_spokenPage) m_spokenSentences = chunk->pageSentences;
  // Two clips in a row of one sentence leave the mark alone, so listeners are not told twice of
  // the same place.
  const bool moved = chunk->page != m_spokenPage || chunk->sentence != m_spokenSentence;
  m_spokenPage = chunk->page;
  m_spokenSentence = chunk->sentence;
  spokenText = chunk->text;
  if (moved && m_spokenSentence < m_spokenSentences.size()) {
    QVariantList rects;
    for (const QRectF& box : m_spokenSentences[m_spokenSentence].boxes) rects.append(box);
    emit mark(m_spokenPage, rects);
    emit positionChanged();
  }
  setWaiting(false);
}

void ReadAloud::onClipFinished(int seq) {
  if (!m_active) return;
  // Only the head is removed, and only by its own number: a late report from an earlier run takes
  // nothing away.
  if (!m_queue.isEmpty() && m_queue.first().seq == seq) m_queue.removeFirst();
  if (m_previewing) {
    if (m_queue.isEmpty()) stop();
    return;
  }
  fill();
  feed();
  // An empty queue alone is no end, as the next sentences may still be sought; m_endReached must
  // hold too. m_active is tested again because fill() and feed() come between. stop() runs before
  // ended(), so a listener finds the reading already over and may start a new one.
  if (m_active && m_queue.isEmpty() && m_endReached) {
    stop();
    emit ended();
  }
}

void ReadAloud::onDeviceFailed(const QString& message) {
  // Without a device no clip would ever start: the reading would wait for
  // ever.
  if (!m_active) return;
  emit notice(message);
  stop();
}

QString ReadAloud::detectLanguage(const QString& text) {
  // Counts UTF-16 units by script. Digits, spaces and punctuation below U+0250 count for nothing,
  // while accented letters such as é count as Latin.
  int hangul = 0, kana = 0, cjk = 0, cyrillic = 0, greek = 0, arabic = 0, devanagari = 0, latin = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 0xAC00 && u <= 0xD7A3) || (u >= 0x3130 && u <= 0x318F))
      ++hangul;
    else if (u >= 0x3040 && u <= 0x30FF)
      ++kana;
    else if (u >= 0x4E00 && u <= 0x9FFF)
      ++cjk;
    else if (u >= 0x0400 && u <= 0x04FF)
      ++cyrillic;
    else if (u >= 0x0370 && u <= 0x03FF)
      ++greek;
    else if (u >= 0x0600 && u <= 0x06FF)
      ++arabic;
    else if (u >= 0x0900 && u <= 0x097F)
      ++devanagari;
    else if (u < 0x0250 && c.isLetter())
      ++latin;
  }
  if (text.isEmpty()) return QStringLiteral("ko");
  // Korean text often holds Latin words, so a third is enough: 10 Hangul with 30 Latin letters
  // give ko, while with 31 the later tests decide.
  if (hangul >= 1 && 3 * hangul >= latin) return QStringLiteral("ko");
  // Japanese mixes kana with Chinese characters, so one kana decides before those are looked at:
  // 東京へ is ja, 東京 is zh.
  if (kana >= 1) return QStringLiteral("ja");
  if (cjk >= 1) return QStringLiteral("zh");
  // From here on a script must outnumber Latin: 5 Cyrillic and 5 Latin letters give en.
  if (cyrillic > latin) return QStringLiteral("ru");
  if (greek > latin) return QStringLiteral("el");
  if (arabic > latin) return QStringLiteral("ar");
  if (devanagari > latin) return QStringLiteral("hi");
  if (latin >= 1) return QStringLiteral("en");
  return QStringLiteral("ko");
}
