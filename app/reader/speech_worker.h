#pragma once
// The speech worker: one text in, one clip of 16-bit mono samples out, on
// a thread of its own. The natural voice comes from the voice pack's speech
// library, loaded at run time; the system voice from espeak-ng. Requests
// arrive as queued calls handled in order; each is answered through the
// reply that came with it, except one of a run no longer current.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class SpeechWorker : public QObject {
  Q_OBJECT

 public:
  // (seq, generation, pcm, sampleRate, message): a clip, or no samples and
  // the reason. Called on the worker thread; it must only post.
  using Reply = std::function<void(int, int, QByteArray, int, QString)>;

  explicit SpeechWorker(std::shared_ptr<std::atomic<int>> generation);
  ~SpeechWorker() override;
  Q_DISABLE_COPY_MOVE(SpeechWorker)

  // engine "ai" speaks with the natural voice, anything else with the
  // system voice.
  void speak(int seq, int generation, const QString& text, const QString& language, const QString& engine, int voice,
             double speed, const QString& libraryPath, const QString& modelDir, const Reply& reply);
  // Releases the synthesiser and the speech library.
  void unload();
  // The same, then released(): the library's folder may go once it comes.
  void release();

  // Samples limited to -1..1, times 32767, truncated.
  static QByteArray floatToPcm16(const float* samples, int count);
  // The clip with the silence around the speech trimmed (30 ms kept before,
  // 60 ms after) and the pause the text's end asks for appended.
  static QByteArray shapeClip(const QByteArray& pcm, int sampleRate, const QString& text, double speed);
  // The synthesiser's threads: half the machine's, 2 to 4.
  static int threadCount();

 signals:
  void released();

 private:
  bool loadAi(const QString& libraryPath, const QString& modelDir, QString* message);
  QByteArray synthesizeAi(const QString& text, const QString& language, int voice, double speed,
                          const QString& libraryPath, const QString& modelDir, int* sampleRate, QString* message);
  QByteArray synthesizeSystem(const QString& text, const QString& language, double speed, int* sampleRate,
                              QString* message);

  using CreateTts = void* (*)(const void*);
  using DestroyTts = void (*)(void*);
  using Generate = const void* (*)(void*, const char*, const void*, void*, void*);
  using DestroyAudio = void (*)(const void*);

  std::shared_ptr<std::atomic<int>> m_generation;
  void* m_library = nullptr;
  void* m_tts = nullptr;
  DestroyTts m_destroyTts = nullptr;
  Generate m_generateAudio = nullptr;
  DestroyAudio m_destroyAudio = nullptr;
};
