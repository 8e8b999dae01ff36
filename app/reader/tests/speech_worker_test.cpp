// The speech worker on its own thread: the records it hands the speech
// library (our sine voice, which writes them down), the real library's loading
// and refusals, the clip's shaping, its failures, a run no longer current,
// and the system voice against the espeak-ng program.

#include "pack_fixture.h"
#include "reader/speech_worker.h"
#include "tests/test_paths.h"
#include "tests/test_time.h"

#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdint>
#include <cstring>

#include <dlfcn.h>

namespace {

const QString kRealLibraryDir = TestPaths::source(QStringLiteral("node_modules/sherpa-onnx-linux-x64"));

struct Answer {
  int seq, generation;
  QByteArray pcm;
  int sampleRate;
  QString message;
};

QByteArray loud(int before, int length, int after, std::int16_t level) {
  QByteArray pcm((before + length + after) * 2, '\0');
  auto* s = reinterpret_cast<std::int16_t*>(pcm.data());
  for (int i = before; i < before + length; ++i)
    s[i] = (i % 2) ? level : static_cast<std::int16_t>(-level);
  return pcm;
}

QByteArray wav(const QByteArray& pcm, int rate) {
  QByteArray h("RIFF");
  const auto u32 = [&](std::uint32_t v) { h.append(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&](std::uint16_t v) { h.append(reinterpret_cast<const char*>(&v), 2); };
  u32(36 + static_cast<std::uint32_t>(pcm.size()));
  h += "WAVEfmt ";
  u32(16), u16(1), u16(1), u32(static_cast<std::uint32_t>(rate)), u32(static_cast<std::uint32_t>(rate) * 2), u16(2),
      u16(16);
  h += "data";
  u32(static_cast<std::uint32_t>(pcm.size()));
  return h + pcm;
}

}  // namespace

class SpeechWorkerTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_tmp;
  QString m_log;
  QThread m_thread;
  std::shared_ptr<std::atomic<int>> m_generation = std::make_shared<std::atomic<int>>(1);
  SpeechWorker* m_worker = nullptr;
  QList<Answer> m_answers;

  // Posts one request as the reader does and waits for its answer (or, with
  // expectAnswer false, for the worker to have handled it).
  Answer ask(const QString& text, const QString& language, const QString& engine, const QString& dir,
             double speed = 1.0, int voice = 0, int generation = -1, bool expectAnswer = true) {
    const int before = m_answers.size();
    const int gen = generation < 0 ? m_generation->load() : generation;
    QPointer<SpeechWorkerTest> self(this);
    QMetaObject::invokeMethod(
        m_worker,
        [=, this] {
          m_worker->speak(before + 1, gen, text, language, engine, voice, speed,
                          dir + "/engine/libsherpa-onnx-c-api.so", dir + "/model",
                          [self](int seq, int g, QByteArray pcm, int rate, QString message) {
                            QMetaObject::invokeMethod(self, [=] {
                              if (self)
                                self->m_answers.append({seq, g, pcm, rate, message});
                            });
                          });
        },
        Qt::QueuedConnection);
    if (!expectAnswer) {
      QMetaObject::invokeMethod(
          m_worker, [] {}, Qt::BlockingQueuedConnection);
      QCoreApplication::processEvents();
      return {};
    }
    if (!QTest::qWaitFor([&] { return m_answers.size() > before; }, TestTime::ms(60000)))
      return {-1, -1, {}, 0, "no answer"};
    return m_answers.last();
  }

  QStringList logLines() {
    QFile f(m_log);
    if (!f.open(QIODevice::ReadOnly))
      return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    lines.removeAll(QString());
    return lines;
  }

  void clearLog() { QFile::remove(m_log); }

  void unload() {
    QMetaObject::invokeMethod(
        m_worker, [this] { m_worker->unload(); }, Qt::BlockingQueuedConnection);
  }

  QString pack(const QString& name, const QString& library, const QMap<QString, QByteArray>& model,
               bool marker = true) {
    const QString dir = m_tmp.path() + "/" + name;
    QMap<QString, QString> engine{{"libsherpa-onnx-c-api.so", library}};
    if (library == kRealLibraryDir + "/libsherpa-onnx-c-api.so")
      engine.insert("libonnxruntime.so", kRealLibraryDir + "/libonnxruntime.so");
    return pack_fixture::make(dir, engine, model, marker) ? dir : QString();
  }

  static double seconds(const Answer& a) { return a.sampleRate > 0 ? a.pcm.size() / 2.0 / a.sampleRate : 0; }

 private slots:
  void initTestCase() {
    QVERIFY(m_tmp.isValid());
    m_log = m_tmp.path() + "/voice_calls.log";
    qputenv("KESTREL_SINE_VOICE_LOG", QFile::encodeName(m_log));
    m_worker = new SpeechWorker(m_generation);
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
  }

  void cleanupTestCase() {
    m_thread.quit();
    m_thread.wait();
  }

  void init() {
    unload();
    clearLog();
  }

  void recordsHandedToTheLibrary() {
    const QString dir = pack("records", TestPaths::sineVoiceLibrary(), pack_fixture::smallModel());
    QVERIFY(!dir.isEmpty());
    const Answer a = ask("안녕하세요.", "ko", "ai", dir, 1.5, 3);
    QVERIFY2(!a.pcm.isEmpty(), qPrintable(a.message));
    QCOMPARE(a.sampleRate, 24000);
    QVERIFY(a.message.isEmpty());
    // A preview's voice beyond the ten is the last one; the synthesiser is made once.
    QVERIFY(!ask("둘째", "ja", "ai", dir, 0.5, 12).pcm.isEmpty());

    QStringList expected{"loaded", QString("create threads=%1 provider=cpu zero-elsewhere=1")
                                       .arg(std::clamp(QThread::idealThreadCount() / 2, 2, 4))};
    for (const char* name : {"duration_predictor.int8.onnx", "text_encoder.int8.onnx", "vector_estimator.int8.onnx",
                             "vocoder.int8.onnx", "tts.json", "unicode_indexer.bin", "voice.bin"})
      expected << "file=" + dir + "/model/" + name;
    expected << "generate tts=1 text=안녕하세요. f0=0.2 speed=1.5 speaker=3 f40=4 extra={\"lang\": \"ko\"} callback=0 "
                "zero-elsewhere=1"
             << "destroy-audio"
             << "generate tts=1 text=둘째 f0=0.2 speed=0.5 speaker=9 f40=4 extra={\"lang\": \"ja\"} callback=0 "
                "zero-elsewhere=1"
             << "destroy-audio";
    QCOMPARE(logLines(), expected);
    unload();
    QCOMPARE(logLines().last(), QStringLiteral("destroy-tts"));
    QVERIFY(!pack_fixture::mapped(dir + "/engine/libsherpa-onnx-c-api.so"));
  }

  void floatToPcm16() {
    const float in[] = {1.5f, -1.5f, 0.5f, -0.5f, 1.0f, 0.0f};
    const std::int16_t out[] = {32767, -32767, 16383, -16383, 32767, 0};
    const QByteArray pcm = SpeechWorker::floatToPcm16(in, 6);
    QCOMPARE(pcm.size(), 12);
    QCOMPARE(std::memcmp(pcm.constData(), out, sizeof out), 0);
  }

  void shapeClip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("speed");
    QTest::addColumn<int>("pause");
    QTest::newRow("full stop") << "끝." << 1.0 << 7056;
    QTest::newRow("word") << "끝" << 1.0 << 1764;
    QTest::newRow("full stop, x2") << "끝." << 2.0 << 3528;
    QTest::newRow("word, x2") << "끝" << 2.0 << 882;
    QTest::newRow("full stop, x0.5") << "끝." << 0.5 << 14112;
    QTest::newRow("word, x0.5") << "끝" << 0.5 << 3528;
    QTest::newRow("stop behind a closing quote") << "그는 말했다.” " << 1.0 << 7056;
    QTest::newRow("ellipsis behind a bracket") << "그리고…)" << 1.0 << 7056;
    QTest::newRow("comma") << "그리고," << 1.0 << 1764;
    QTest::newRow("digit") << "제 3" << 1.0 << 1764;
    QTest::newRow("only closing marks") << " \"') " << 1.0 << 1764;
  }

  void shapeClip() {
    QFETCH(QString, text);
    QFETCH(double, speed);
    QFETCH(int, pause);
    // Loud from 5000 to 15000, quiet noise before it that is trimmed too.
    QByteArray pcm = loud(5000, 10001, 15000, 12000);
    auto* s = reinterpret_cast<std::int16_t*>(pcm.data());
    for (int i = 1000; i < 2000; ++i)
      s[i] = 150;  // below 12000 / 60
    const QByteArray out = SpeechWorker::shapeClip(pcm, 22050, text, speed);
    // Samples 4339 .. 16323 (661 before the first loud one, 1323 after the last).
    const int kept = 16323 - 4339 + 1;
    QCOMPARE(out.size() / 2, kept + pause);
    QCOMPARE(out.left(kept * 2), pcm.mid(4339 * 2, kept * 2));
    QCOMPARE(out.mid(kept * 2), QByteArray(pause * 2, '\0'));
  }

  void shapeClipLeavesSilenceAlone() {
    const QByteArray silence(4000, '\0');
    QCOMPARE(SpeechWorker::shapeClip(silence, 22050, "끝.", 1.0), silence);
    QCOMPARE(SpeechWorker::shapeClip({}, 22050, "끝.", 1.0), QByteArray());
  }

  void failures() {
    const QString cantLoad = "AI 음성 엔진을 불러오지 못했습니다.";
    const QString version = "AI 음성 엔진의 버전이 맞지 않습니다.";
    const QString damaged = "AI 음성 파일이 손상되었습니다. 설정에서 음성을 지우고 다시 받아 주세요.";
    const QString unread = "이 문장을 읽지 못했습니다.";
    const QString real = kRealLibraryDir + "/libsherpa-onnx-c-api.so";
    QMap<QString, QByteArray> noise;
    for (const QString& name : pack_fixture::kModelFiles) {
      QByteArray bytes(4096, '\0');
      for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7919 + name.size() * 31) & 0xff);
      noise.insert(name, bytes);
    }
    struct Case {
      const char* name;
      QString dir;
      QString message;
      bool sineVoiceLoaded;  // our sine voice's code ran in the process
    };
    const QString garbage = m_tmp.path() + "/garbage.so";
    QVERIFY(pack_fixture::writeFile(garbage, QByteArray(8192, 'x')));
    const QString changedSineVoice = pack("changed model byte", TestPaths::sineVoiceLibrary(), pack_fixture::smallModel());
    QVERIFY(pack_fixture::flipByte(changedSineVoice + "/model/vector_estimator.int8.onnx"));
    // Bytes the real library would end the process on.
    const QString changedReal = pack("changed model byte, real library", real, noise);
    QVERIFY(pack_fixture::flipByte(changedReal + "/model/voice.bin", 100));
    const QString openSineVoice = pack("group-writable model", TestPaths::sineVoiceLibrary(), pack_fixture::smallModel());
    QVERIFY(QFile::setPermissions(openSineVoice + "/model", QFile::permissions(openSineVoice + "/model") | QFile::WriteGroup));
    // The real library keeps one-time allocations it never frees; held
    // mapped after the worker lets it go, they are named by the leak
    // checker (and suppressed there as another project's) rather than
    // reported from an unloaded module.
    const QString realPack = pack("real, no model", real, {});
    QVERIFY(::dlopen(QFile::encodeName(realPack + "/engine/libsherpa-onnx-c-api.so").constData(),
                     RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
    const Case cases[] = {
        {"no pack folder", m_tmp.path() + "/none", cantLoad, false},
        {"library of no library's bytes", pack("garbage library", garbage, pack_fixture::smallModel()), cantLoad,
         false},
        {"no marker", pack("no marker", TestPaths::sineVoiceLibrary(), pack_fixture::smallModel(), false), damaged,
         false},
        {"an entry point missing", pack("old library", TestPaths::sineVoiceLibraryOld(), pack_fixture::smallModel()),
         version, true},
        {"the real library without model files", realPack, damaged, false},
        {"our sine voice without model files", pack("sine voice, no model", TestPaths::sineVoiceLibrary(), {}), damaged, true},
        {"changed model byte", changedSineVoice, damaged, false},
        {"changed model byte, real library", changedReal, damaged, false},
        {"group-writable model folder", openSineVoice, damaged, false},
    };
    for (const Case& c : cases) {
      QVERIFY2(!c.dir.isEmpty(), c.name);
      clearLog();
      const Answer a = ask("hello", "en", "ai", c.dir);
      QVERIFY2(a.pcm.isEmpty() && a.sampleRate == 0, c.name);
      QVERIFY2(a.message == c.message, qPrintable(QString(c.name) + ": " + a.message));
      QVERIFY2(logLines().contains("loaded") == c.sineVoiceLoaded, c.name);
      // A failed load leaves nothing of ours loaded.
      if (c.sineVoiceLoaded)
        QVERIFY2(!pack_fixture::mapped(c.dir + "/engine/libsherpa-onnx-c-api.so"), c.name);
    }

    // A text the library gives no audio for, or no samples.
    const QString good = pack("good", TestPaths::sineVoiceLibrary(), pack_fixture::smallModel());
    for (const char* text : {"nothing", "zero"}) {
      clearLog();
      const Answer a = ask(text, "en", "ai", good);
      QCOMPARE(a.message, unread);
      QVERIFY(a.pcm.isEmpty());
      QCOMPARE(logLines().count("destroy-audio"), QString(text) == "zero" ? 1 : 0);
    }
    // After a failed load the next request loads again.
    unload();
    const QString later = m_tmp.path() + "/later";
    QCOMPARE(ask("hello", "en", "ai", later).message, cantLoad);
    QVERIFY(QDir().rename(good, later));
    QVERIFY(!ask("hello", "en", "ai", later).pcm.isEmpty());
    // The files are checked at each load: a pack damaged while the
    // library was released is refused at the next one, before loading.
    QVERIFY(pack_fixture::flipByte(later + "/model/tts.json"));
    QVERIFY(!ask("hello", "en", "ai", later).pcm.isEmpty());
    unload();
    clearLog();
    QCOMPARE(ask("hello", "en", "ai", later).message, damaged);
    QVERIFY(logLines().isEmpty());
  }

  void staleGenerationGetsNoReply() {
    const QString dir = pack("stale", TestPaths::sineVoiceLibrary(), pack_fixture::smallModel());
    m_generation->store(5);
    const int before = m_answers.size();
    ask("earlier run", "en", "ai", dir, 1.0, 0, 4, false);
    ask("earlier run", "en", "system", dir, 1.0, 0, 4, false);
    const Answer a = ask("current run", "en", "ai", dir, 1.0, 0, 5);
    QCOMPARE(m_answers.size(), before + 1);
    QCOMPARE(a.generation, 5);
    QVERIFY(!a.pcm.isEmpty());
    QVERIFY(!logLines().join('\n').contains("earlier"));
    m_generation->store(1);
  }

  void systemVoice_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("espeakVoice");
    QTest::newRow("ko") << "안녕하세요. 이 문서를 읽어 드릴게요."
                        << "ko"
                        << "ko";
    QTest::newRow("en") << "The quick brown fox jumps over the lazy dog."
                        << "en"
                        << "en";
  }

  void systemVoice() {
    QFETCH(QString, text);
    QFETCH(QString, language);
    QFETCH(QString, espeakVoice);
    const Answer a = ask(text, language, "system", m_tmp.path());
    QVERIFY2(!a.pcm.isEmpty(), qPrintable(a.message));
    QCOMPARE(a.sampleRate, 22050);
    // As long as the espeak-ng program says it, within a quarter.
    const QString reference = m_tmp.path() + "/reference.wav";
    QCOMPARE(QProcess::execute("espeak-ng", {"-v", espeakVoice, "-w", reference, text}), 0);
    const double expected = (QFileInfo(reference).size() - 44) / 2.0 / 22050;
    QVERIFY2(std::abs(seconds(a) - expected) <= 0.25 * expected,
             qPrintable(QString("%1 s against %2 s").arg(seconds(a)).arg(expected)));
    // Loud enough to be speech.
    const QString ours = m_tmp.path() + "/ours.wav";
    QVERIFY(pack_fixture::writeFile(ours, wav(a.pcm, a.sampleRate)));
    QProcess sox;
    sox.start("sox", {ours, "-n", "stats"});
    QVERIFY(sox.waitForFinished(TestTime::ms(30000)));
    const QRegularExpressionMatch rms =
        QRegularExpression(R"(RMS lev dB\s+(-?[0-9.]+))").match(QString::fromUtf8(sox.readAllStandardError()));
    QVERIFY(rms.hasMatch());
    QVERIFY2(rms.captured(1).toDouble() > -35, qPrintable(rms.captured(1)));
    // Twice as fast is at most 0.6 times as long.
    const Answer fast = ask(text, language, "system", m_tmp.path(), 2.0);
    QVERIFY2(seconds(fast) <= 0.6 * seconds(a),
             qPrintable(QString("%1 s against %2 s").arg(seconds(fast)).arg(seconds(a))));
  }
};

QTEST_GUILESS_MAIN(SpeechWorkerTest)
#include "speech_worker_test.moc"
