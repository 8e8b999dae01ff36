#pragma once
// Reading the open document aloud, sentence by sentence (QML: App.reader).
// A short look-ahead of sentence pieces is synthesised by the speech worker
// on its own thread and played by the audio output; the sentence heard is
// announced as a mark on its page. Sentences come from pool tasks under a
// lease of the document, so the window never waits for text extraction.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <memory>

#include "document/pdf_document.h"
#include "sentence_seek.h"
#include "voice_pack.h"

class AudioOut;
class AudioSample;
class SpeechWorker;

class ReadAloud : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The program's reader is App.reader")
  Q_DISABLE_COPY_MOVE(ReadAloud)
  Q_PROPERTY(bool active READ active NOTIFY stateChanged FINAL)
  Q_PROPERTY(bool paused READ paused NOTIFY stateChanged FINAL)
  Q_PROPERTY(bool waiting READ waiting NOTIFY stateChanged FINAL)
  Q_PROPERTY(int page READ page NOTIFY positionChanged FINAL)
  Q_PROPERTY(int sentence READ sentence NOTIFY positionChanged FINAL)
  Q_PROPERTY(int sentenceCount READ sentenceCount NOTIFY positionChanged FINAL)
  Q_PROPERTY(QString engine READ engine WRITE setEngine NOTIFY settingsChanged FINAL)
  Q_PROPERTY(int voice READ voice WRITE setVoice NOTIFY settingsChanged FINAL)
  Q_PROPERTY(double speed READ speed WRITE setSpeed NOTIFY settingsChanged FINAL)
  Q_PROPERTY(bool systemAvailable READ systemAvailable NOTIFY settingsChanged FINAL)
  Q_PROPERTY(VoicePack* pack READ voicePack CONSTANT FINAL)
  // The natural voice's speakers by number, as the bar and the settings name them.
  Q_PROPERTY(QStringList voiceNames READ voiceNames CONSTANT FINAL)
  // Whether a recording of the natural voice ships for playSample.
  Q_PROPERTY(bool sampleAvailable READ sampleAvailable CONSTANT FINAL)
  // The document being read, null while idle: only its view shows the mark.
  Q_PROPERTY(PdfDocument* document READ document NOTIFY stateChanged FINAL)

 public:
  struct Chunk {
    int page = -1;
    int sentence = -1;
    QString text;
    int seq = 0;
    bool ready = false;
    QByteArray pcm;
    int sampleRate = 0;
    // The sentences of the chunk's page, shared with the look-ahead's copy.
    QList<PageSentence> pageSentences;
  };

  static constexpr int kLookAhead = 3;
  static constexpr int kIdleUnloadMs = 180000;

  explicit ReadAloud(QObject* parent = nullptr);
  ~ReadAloud() override;

  bool active() const { return m_active; }
  bool paused() const { return m_paused; }
  bool waiting() const { return m_active && !m_paused && m_waitingFlag; }
  int page() const { return m_spokenPage; }
  int sentence() const { return m_spokenSentence; }
  int sentenceCount() const { return int(m_spokenSentences.size()); }
  QString engine() const { return m_engine; }
  int voice() const { return m_voice; }
  double speed() const { return m_speed; }
  bool systemAvailable() const;
  static QStringList voiceNames();
  VoicePack* voicePack() const { return m_pack; }
  PdfDocument* document() const { return m_active ? m_doc.data() : nullptr; }

  void setEngine(const QString& value);
  void setVoice(int value);
  void setSpeed(double value);

  Q_INVOKABLE void start(PdfDocument* doc, int page, QPointF from = QPointF(-1, -1));
  Q_INVOKABLE void togglePause();
  Q_INVOKABLE void next();
  Q_INVOKABLE void previous();
  Q_INVOKABLE void stop();
  Q_INVOKABLE void preview(int voice);
  Q_INVOKABLE void playSample();
  static bool sampleAvailable();
  Q_INVOKABLE void removeAi();

  static QString detectLanguage(const QString& text);
  // The pieces a run's first sentence is spoken in: its head alone when it
  // is long, so that the first clip comes soon.
  static QStringList splitFirst(const QString& sentence);

  // 0 plays real audio; above 0 clips play silently, shortened by it.
  double timeScale = 0;
  // The text of the chunk that started playing last.
  QString spokenText;

 signals:
  void stateChanged();
  void positionChanged();
  void settingsChanged();
  void mark(int page, const QVariantList& rects);
  void notice(const QString& message);
  void ended();

 private:
  void restartAt(int page, int sentence);
  void restart(const sentence_seek::Request& request);
  // Ends the run; silence also cuts off what the stream still holds.
  void clearRun(bool silence);
  void fill();
  void feed();
  void walkOn();
  void seekDone(const sentence_seek::Result& result, bool walk);
  void runSeek(const sentence_seek::Request& request, bool walk);
  void requestSpeech(const Chunk& chunk, bool preview, int voice);
  void onSpoken(int seq, int generation, const QByteArray& pcm, int sampleRate, const QString& message);
  void onClipStarted(int seq);
  void onClipFinished(int seq);
  void onDeviceFailed(const QString& message);
  void setWaiting(bool waiting);
  Chunk* chunkOf(int seq);
  void useSystemVoice();
  void onWorkerReleased();

  QPointer<PdfDocument> m_doc;
  VoicePack* m_pack = nullptr;
  QThread m_thread;
  SpeechWorker* m_worker = nullptr;
  AudioOut* m_audio = nullptr;
  std::unique_ptr<AudioSample> m_sample;
  QString m_engine;
  int m_voice = 0;
  double m_speed = 1.0;
  bool m_active = false;
  bool m_paused = false;
  bool m_waitingFlag = false;
  bool m_previewing = false;
  // removeAi waits for the worker to let the library go.
  bool m_removingAi = false;
  int m_generation = 0;
  std::shared_ptr<std::atomic<int>> m_sharedGeneration;
  std::shared_ptr<std::atomic<int>> m_systemAvailable;  // -1 until the worker knows
  int m_nextSeq = 1;
  int m_fillPage = -1;
  int m_fillSentence = 0;
  QList<PageSentence> m_fillSentences;
  bool m_endReached = false;
  int m_skippedPages = 0;
  // A seek of this run is on the pool: the look-ahead waits for it.
  bool m_seeking = false;
  // Where the current run began, taken again by a setter's restart before
  // any of its sentences was heard.
  sentence_seek::Request m_runStart;
  int m_spokenPage = -1;
  int m_spokenSentence = -1;
  QList<PageSentence> m_spokenSentences;
  QList<Chunk> m_queue;
  QTimer m_idleTimer;
  QByteArray m_sampleWav;
};
