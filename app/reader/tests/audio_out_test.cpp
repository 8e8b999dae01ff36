// The read-aloud output on a real sound server: a PulseAudio server of the
// test's own whose only output is a null sink, recorded through its monitor
// and measured with sox. KESTREL_AUDIO_SCENARIO picks the runs that need
// another server state: "no-server" (none at all) and "server-gone" (the
// server is killed while clips play; its process id in KESTREL_PULSE_PID).

#include "reader/audio_out.h"
#include "reader/audio_sample.h"
#include "tests/test_time.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>
#include <QtMath>

#include <csignal>

#include <signal.h>

namespace {

QString scenario() {
  return qEnvironmentVariable("KESTREL_AUDIO_SCENARIO");
}

// A sine of 440 Hz at a quarter of full scale: far above the -50 dB at which
// the recordings are trimmed.
QByteArray sine(int samples, int sampleRate) {
  QByteArray pcm(samples * 2, Qt::Uninitialized);
  auto* out = reinterpret_cast<qint16*>(pcm.data());
  for (int i = 0; i < samples; ++i) out[i] = qint16(8000 * qSin(2 * M_PI * 440.0 * i / sampleRate));
  return pcm;
}

QByteArray silence(int samples) {
  return QByteArray(samples * 2, '\0');
}

QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(TestTime::ms(30000)) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    qWarning() << program << arguments << "failed:" << process.readAllStandardError();
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

// A WAV file of a 440 Hz sine made by sox.
QString sineWav(const QTemporaryDir& dir, double seconds) {
  const QString path = dir.filePath("sample.wav");
  run("sox", {"-n", "-r", "22050", "-c", "1", "-b", "16", path, "synth", QString::number(seconds), "sine", "440",
              "vol", "0.25"});
  return path;
}

// One column of the server's playback streams, a stream a line, from
// `pactl list short sink-inputs`: 0 the stream's number (a stream opened
// again gets a new one), 4 its format ("s16le 1ch 22050Hz").
QStringList sinkInputColumn(int column) {
  QStringList values;
  for (const QString& line : run("pactl", {"list", "short", "sink-inputs"}).split('\n', Qt::SkipEmptyParts))
    values << line.section('\t', column, column).trimmed();
  return values;
}

QStringList playbackStreams() { return sinkInputColumn(4); }

QStringList streamIds() { return sinkInputColumn(0); }

QStringList corkedStates() {
  QStringList states;
  static const QRegularExpression corked("Corked:\\s*(\\w+)");
  for (auto it = corked.globalMatch(run("pactl", {"list", "sink-inputs"})); it.hasNext();)
    states << it.next().captured(1);
  return states;
}

// What the sink plays, as a WAV file written by parecord. The null sink
// renders, and its monitor records, only while some stream plays: a stream
// of zeros keeps it rendering, so that pauses and gaps are recorded as the
// silence they are.
class Recording {
public:
  explicit Recording(const QString& path) : m_path(path) {
    const qsizetype streams = streamIds().size();
    m_zeros.start("pacat", {"--raw", "--format=s16le", "--rate=22050", "--channels=1", "--latency-msec=10",
                            "/dev/zero"});
    // Once the stream of zeros is there, the sink still sleeps through the
    // rest of its idle block (up to 2 s, by the server's clock) before it
    // renders at the stream's latency; what it renders before that reaches
    // the monitor only in part.
    (void)QTest::qWaitFor([&] { return streamIds().size() > streams; }, TestTime::ms(10000));
    QTest::qWait(2500);
    m_recorder.start("parecord", {"--device=null.monitor", "--file-format=wav", "--format=s16le", "--rate=22050",
                                  "--channels=1", "--latency-msec=10", path});
  }
  ~Recording() {
    for (QProcess* process : {&m_recorder, &m_zeros}) {
      if (process->state() == QProcess::NotRunning) continue;
      process->kill();
      process->waitForFinished(TestTime::ms(10000));
    }
  }
  bool started() {
    return m_zeros.waitForStarted(TestTime::ms(10000)) && m_recorder.waitForStarted(TestTime::ms(10000));
  }
  // Waits until the recorder has written ms more of the sink's sound: what
  // the sink played before the call is in the file then, however late the
  // recorder reads.
  bool recordOn(int ms) {
    const qint64 from = QFileInfo(m_path).size();
    const qint64 bytes = qint64(ms) * 22050 * 2 / 1000;
    return QTest::qWaitFor([&] { return QFileInfo(m_path).size() >= from + bytes; }, TestTime::ms(10000));
  }
  // parecord writes the file's header when it ends on SIGINT.
  bool stop() {
    ::kill(pid_t(m_recorder.processId()), SIGINT);
    const bool written =
        m_recorder.waitForFinished(TestTime::ms(10000)) && m_recorder.exitStatus() == QProcess::NormalExit;
    m_zeros.kill();
    m_zeros.waitForFinished(TestTime::ms(10000));
    return written;
  }
  QString path() const { return m_path; }

private:
  QString m_path;
  QProcess m_zeros;
  QProcess m_recorder;
};

// Seconds of sound left once sox has trimmed the silence below -50 dB at both ends.
double trimmedSeconds(const QString& wav, const QString& trimmed) {
  run("sox", {wav, trimmed, "silence", "1", "0.005", "-50d", "reverse", "silence", "1", "0.005", "-50d", "reverse"});
  return run("soxi", {"-D", trimmed}).trimmed().toDouble();
}

// The 16-bit mono samples of a WAV file's data chunk.
QVector<qint16> wavSamples(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  qsizetype at = 12;
  while (at + 8 <= bytes.size()) {
    const QByteArray id = bytes.mid(at, 4);
    qint64 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
    if (id == "data") {
      // A header written before the end names no size (0 or all ones).
      if (size == 0 || size == 0xffffffff || at + 8 + size > bytes.size()) size = bytes.size() - at - 8;
      QVector<qint16> samples(size / 2);
      memcpy(samples.data(), bytes.constData() + at + 8, size_t(samples.size()) * 2);
      return samples;
    }
    at += 8 + size + (size & 1);
  }
  return {};
}

// The longest run of silence (every 5 ms window below -50 dBFS) between the
// first and the last sound, in seconds.
double longestInnerSilence(const QVector<qint16>& samples, int sampleRate) {
  const int window = sampleRate / 200;
  const double threshold = 32768.0 * qPow(10.0, -50.0 / 20.0);
  QVector<bool> loud;
  for (qsizetype start = 0; start + window <= samples.size(); start += window) {
    double sum = 0;
    for (int i = 0; i < window; ++i) sum += double(samples[start + i]) * samples[start + i];
    loud << (qSqrt(sum / window) >= threshold);
  }
  const qsizetype first = loud.indexOf(true);
  const qsizetype last = loud.lastIndexOf(true);
  qsizetype longest = 0;
  qsizetype run = 0;
  for (qsizetype i = first; first >= 0 && i <= last; ++i) {
    run = loud[i] ? 0 : run + 1;
    longest = qMax(longest, run);
  }
  return double(longest * window) / sampleRate;
}

// The callbacks in the order they came: "s3" started seq 3, "f3" finished it.
struct Events {
  QStringList calls;
  QStringList failures;
  void attach(AudioOut& out) {
    out.onStarted = [this](int seq) { calls << QString("s%1").arg(seq); };
    out.onFinished = [this](int seq) { calls << QString("f%1").arg(seq); };
    out.onFailed = [this](const QString& message) { failures << message; };
  }
};

}  // namespace

class AudioOutTest : public QObject {
  Q_OBJECT

private:
  bool needServer() {
    if (!scenario().isEmpty()) {
      QTest::qSkip("needs the null sink", __FILE__, __LINE__);
      return false;
    }
    return true;
  }

  // The null sink renders in blocks of up to 2 s until a stream asks for
  // less: a first clip through a new stream (each test's own) waits up to
  // that long. A short silent clip played first through the same output
  // takes that wait, so that the measured clips play in real time.
  void warmUp(AudioOut& out, Events& events) {
    out.enqueue(-1, silence(2205), 22050);
    QTRY_VERIFY_WITH_TIMEOUT(events.calls.contains("f-1"), 10000);
    events.calls.clear();
  }

private slots:
  void silentPlaybackLastsScaledDuration() {
    AudioOut out;
    Events events;
    events.attach(out);
    out.timeScale = 25;
    QElapsedTimer clock;
    clock.start();
    out.enqueue(7, silence(22050), 22050);
    QCOMPARE(events.calls, QStringList{"s7"});
    QCOMPARE(out.clipCount(), 1);
    qint64 endedAt = -1;
    out.onFinished = [&](int seq) {
      events.calls << QString("f%1").arg(seq);
      endedAt = clock.elapsed();
    };
    // Polls before the end neither end the clip nor start it again. A poll
    // that a slow machine makes after the end may end it, which the end's
    // time below checks.
    for (int i = 0; i < 20 && clock.elapsed() < 30; ++i) out.poll();
    if (endedAt < 0) QCOMPARE(events.calls, QStringList{"s7"});
    QTRY_COMPARE_WITH_TIMEOUT(events.calls, (QStringList{"s7", "f7"}), 5000);
    qInfo("a 1 s clip at time scale 25 ended after %lld ms", endedAt);
    QVERIFY2(endedAt >= 40, qPrintable(QString::number(endedAt)));
    QCOMPARE(out.clipCount(), 0);
    QVERIFY(events.failures.isEmpty());
  }

  void silentPauseTimesTheClipAgain() {
    AudioOut out;
    Events events;
    events.attach(out);
    out.timeScale = 10;  // 100 ms
    out.enqueue(1, silence(22050), 22050);
    // The clip's clock runs, but only a poll can end the clip, and none runs
    // without the event loop: the pause comes before the end however long
    // the sleep takes.
    QThread::msleep(70);
    out.setPaused(true);
    QTest::qWait(100);  // paused: an end would show here
    QCOMPARE(events.calls, QStringList{"s1"});
    QElapsedTimer clock;
    clock.start();
    out.setPaused(false);
    QTRY_COMPARE_WITH_TIMEOUT(events.calls, (QStringList{"s1", "f1"}), 5000);
    QVERIFY2(clock.elapsed() >= 100, qPrintable(QString::number(clock.elapsed())));
  }

  // The controller feeds the next clip from onFinished and may stop
  // everything from onStarted: both run inside the poll.
  void callbacksReenter() {
    AudioOut out;
    Events events;
    events.attach(out);
    out.timeScale = 100;
    out.onFinished = [&](int seq) {
      events.calls << QString("f%1").arg(seq);
      if (seq < 3) out.enqueue(seq + 1, silence(2205), 22050);
    };
    out.enqueue(1, silence(2205), 22050);
    QTRY_COMPARE_WITH_TIMEOUT(events.calls, (QStringList{"s1", "f1", "s2", "f2", "s3", "f3"}), 5000);
    out.onStarted = [&](int seq) {
      events.calls << QString("s%1").arg(seq);
      out.reset();
    };
    events.calls.clear();
    out.enqueue(9, silence(2205), 22050);
    QCOMPARE(events.calls, QStringList{"s9"});
    QCOMPARE(out.clipCount(), 0);
  }

  void newRateWaitsForTheDrain() {
    if (!needServer()) return;
    AudioOut out;
    Events events;
    events.attach(out);
    out.enqueue(1, sine(4410, 22050), 22050);
    QCOMPARE(out.clipCount(), 1);
    QCOMPARE(playbackStreams(), QStringList{"s16le 1ch 22050Hz"});
    out.enqueue(2, sine(4800, 24000), 24000);
    QCOMPARE(out.clipCount(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(events.calls, (QStringList{"s1", "f1"}), 10000);
    out.enqueue(2, sine(4800, 24000), 24000);
    QCOMPARE(out.clipCount(), 1);
    QCOMPARE(playbackStreams(), QStringList{"s16le 1ch 24000Hz"});
    QTRY_COMPARE_WITH_TIMEOUT(events.calls, (QStringList{"s1", "f1", "s2", "f2"}), 10000);
    QVERIFY(events.failures.isEmpty());
  }

  // Clips of one rate share one stream, which stays open between them and
  // across a reset.
  void oneStreamForEveryClip() {
    if (!needServer()) return;
    AudioOut out;
    Events events;
    events.attach(out);
    for (int seq = 0; seq < 4; ++seq) out.enqueue(seq, sine(2205, 22050), 22050);
    QCOMPARE(out.clipCount(), 4);
    QCOMPARE(playbackStreams(), QStringList{"s16le 1ch 22050Hz"});
    QTRY_COMPARE_WITH_TIMEOUT(events.calls.size(), 8, 10000);
    QCOMPARE(events.calls, (QStringList{"s0", "f0", "s1", "f1", "s2", "f2", "s3", "f3"}));
    out.enqueue(4, sine(22050, 22050), 22050);
    out.reset();
    QCOMPARE(out.clipCount(), 0);
    QCOMPARE(playbackStreams(), QStringList{"s16le 1ch 22050Hz"});
    QTest::qWait(300);  // an end would show here
    QCOMPARE(events.calls.last(), QString("s4"));
    // After the reset the stream plays the next clip.
    out.enqueue(5, sine(2205, 22050), 22050);
    QTRY_COMPARE_WITH_TIMEOUT(events.calls.last(), QString("f5"), 10000);
    QCOMPARE(playbackStreams(), QStringList{"s16le 1ch 22050Hz"});
  }

  void pausedBeforeTheFirstClip() {
    if (!needServer()) return;
    AudioOut out;
    Events events;
    events.attach(out);
    out.setPaused(true);
    out.enqueue(1, sine(2205, 22050), 22050);
    QCOMPARE(corkedStates(), QStringList{"yes"});
    QTest::qWait(2500);  // past the null sink's first block, 25 times the clip
    QCOMPARE(events.calls, QStringList{"s1"});
    out.setPaused(false);
    QCOMPARE(corkedStates(), QStringList{"no"});
    QTRY_COMPARE_WITH_TIMEOUT(events.calls, (QStringList{"s1", "f1"}), 10000);
  }

  void recordingLastsTheClips() {
    if (!needServer()) return;
    QTemporaryDir dir;
    Recording recording(dir.filePath("clips.wav"));
    QVERIFY(recording.started());
    AudioOut out;
    Events events;
    events.attach(out);
    warmUp(out, events);
    // As the controller does: each clip offered as soon as it is made.
    const int lengths[] = {8820, 15435, 11025, 4410};  // 0.4, 0.7, 0.5 and 0.2 s
    int samples = 0;
    for (int seq = 0; seq < 4; ++seq) {
      out.enqueue(seq, sine(lengths[seq], 22050), 22050);
      samples += lengths[seq];
    }
    QCOMPARE(out.clipCount(), 4);
    QTRY_COMPARE_WITH_TIMEOUT(events.calls.size(), 8, 15000);
    QCOMPARE(events.calls, (QStringList{"s0", "f0", "s1", "f1", "s2", "f2", "s3", "f3"}));
    QVERIFY(recording.recordOn(300));  // the sink's last block reaches the recording
    QVERIFY(recording.stop());
    const double expected = double(samples) / 22050;
    const double heard = trimmedSeconds(recording.path(), dir.filePath("trimmed.wav"));
    qInfo("heard %.3f s of clips lasting %.3f s", heard, expected);
    QVERIFY2(qAbs(heard - expected) <= 0.1 * expected,
             qPrintable(QString("heard %1 s of %2 s").arg(heard).arg(expected)));
    QVERIFY2(longestInnerSilence(wavSamples(recording.path()), 22050) < 0.05, "a gap between the clips");
  }

  // Every stop of a reading drops what the stream holds: after a dozen of
  // them clips still play in real time, without stutter.
  void clipsPlayInTimeAfterManyResets() {
    if (!needServer()) return;
    AudioOut out;
    Events events;
    events.attach(out);
    warmUp(out, events);
    for (int i = 0; i < 12; ++i) {
      out.enqueue(i, sine(11025, 22050), 22050);
      QTest::qWait(60);  // part of the clip is written before the reset
      out.reset();
    }
    QTemporaryDir dir;
    Recording recording(dir.filePath("after.wav"));
    QVERIFY(recording.started());
    events.calls.clear();
    out.enqueue(20, sine(11025, 22050), 22050);
    out.enqueue(21, sine(11025, 22050), 22050);
    QTRY_COMPARE_WITH_TIMEOUT(events.calls.size(), 4, 10000);
    QVERIFY(recording.recordOn(300));
    QVERIFY(recording.stop());
    const double heard = trimmedSeconds(recording.path(), dir.filePath("trimmed.wav"));
    qInfo("heard %.3f s of two clips lasting 1 s after 12 resets", heard);
    QVERIFY2(qAbs(heard - 1.0) <= 0.1, qPrintable(QString("heard %1 s").arg(heard)));
    QVERIFY2(longestInnerSilence(wavSamples(recording.path()), 22050) < 0.05, "a gap in the sound");
  }

  void pauseRecordsSilence() {
    if (!needServer()) return;
    QTemporaryDir dir;
    Recording recording(dir.filePath("pause.wav"));
    QVERIFY(recording.started());
    AudioOut out;
    Events events;
    events.attach(out);
    warmUp(out, events);
    out.enqueue(1, sine(22050, 22050), 22050);
    QTest::qWait(400);  // the clip plays 0.4 s of its 1 s
    out.setPaused(true);
    // The pause as long as it really was: a loaded machine may resume late.
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(1000);  // paused: an end would show here
    QCOMPARE(events.calls, QStringList{"s1"});
    const double paused = clock.elapsed() / 1000.0;
    out.setPaused(false);
    QTRY_COMPARE_WITH_TIMEOUT(events.calls, (QStringList{"s1", "f1"}), 10000);
    QVERIFY(recording.recordOn(300));
    QVERIFY(recording.stop());
    const double gap = longestInnerSilence(wavSamples(recording.path()), 22050);
    qInfo("a pause of %.3f s recorded as %.3f s of silence", paused, gap);
    QVERIFY2(qAbs(gap - paused) <= 0.1, qPrintable(QString("silence of %1 s for %2 s").arg(gap).arg(paused)));
    const double heard = trimmedSeconds(recording.path(), dir.filePath("trimmed.wav"));
    qInfo("heard %.3f s with the pause", heard);
    QVERIFY2(qAbs(heard - (1.0 + paused)) <= 0.2, qPrintable(QString("heard %1 s").arg(heard)));
  }

  // A reset silences the clip being heard at once, without playing out what
  // the stream had buffered.
  void resetSilencesAtOnce() {
    if (!needServer()) return;
    QTemporaryDir dir;
    Recording recording(dir.filePath("reset.wav"));
    QVERIFY(recording.started());
    AudioOut out;
    Events events;
    events.attach(out);
    warmUp(out, events);
    // The clip's time before the reset as it really was: a loaded machine
    // may reset late.
    QElapsedTimer clock;
    clock.start();
    out.enqueue(1, sine(2 * 22050, 22050), 22050);
    out.enqueue(2, sine(22050, 22050), 22050);
    QTest::qWait(500);  // the clip plays 0.5 s of its 2 s
    out.reset();
    const double played = clock.elapsed() / 1000.0;
    QTest::qWait(1000);  // an end would show here, and any sound in the recording
    QCOMPARE(events.calls, QStringList{"s1"});
    QVERIFY(recording.stop());
    const double heard = trimmedSeconds(recording.path(), dir.filePath("trimmed.wav"));
    qInfo("heard %.3f s of a clip reset after %.3f s", heard, played);
    // What the stream held at the reset (its 80 ms buffer) is not heard.
    QVERIFY2(heard >= played - 0.25 && heard <= played + 0.05,
             qPrintable(QString("heard %1 s of %2 s").arg(heard).arg(played)));
  }

  // A jump drops the clips but keeps the stream, which plays out the little
  // it holds before the next clip of the same rate.
  void clearKeepsTheStream() {
    if (!needServer()) return;
    AudioOut out;
    Events events;
    events.attach(out);
    warmUp(out, events);
    const QStringList before = streamIds();
    QCOMPARE(before.size(), 1);
    out.enqueue(1, sine(22050, 22050), 22050);
    QTest::qWait(300);  // the clip plays 0.3 s of its 1 s
    out.clear();
    QCOMPARE(out.clipCount(), 0);
    out.enqueue(2, sine(2205, 22050), 22050);
    QTRY_COMPARE_WITH_TIMEOUT(events.calls, (QStringList{"s1", "s2", "f2"}), 5000);
    QCOMPARE(streamIds(), before);
    QVERIFY(events.failures.isEmpty());
  }

  void samplePlaysAndStops() {
    if (!needServer()) return;
    QTemporaryDir dir;
    const QUrl wav = QUrl::fromLocalFile(sineWav(dir, 0.5));
    AudioSample sample;
    QVERIFY(!sample.isPlaying());
    sample.play(wav);
    QTRY_VERIFY_WITH_TIMEOUT(sample.isPlaying(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(playbackStreams(), QStringList{"s16le 1ch 22050Hz"}, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!sample.isPlaying(), 10000);
    sample.play(wav);
    QTRY_VERIFY_WITH_TIMEOUT(sample.isPlaying(), 5000);
    sample.stop();
    QVERIFY(!sample.isPlaying());
    // Played again after a stop, from the start.
    sample.play(wav);
    QTRY_VERIFY_WITH_TIMEOUT(sample.isPlaying(), 5000);
  }

  void noServerGivesTheNotice() {
    if (scenario() != "no-server") QSKIP("runs without a sound server (KESTREL_AUDIO_SCENARIO=no-server)");
    AudioOut out;
    Events events;
    events.attach(out);
    QElapsedTimer clock;
    clock.start();
    out.enqueue(1, sine(2205, 22050), 22050);
    QTRY_COMPARE_WITH_TIMEOUT(events.failures, QStringList{"소리를 낼 장치를 열 수 없습니다"}, 1000);
    qInfo("the notice came after %lld ms", clock.elapsed());
    QVERIFY2(clock.elapsed() < TestTime::ms(1000), qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(out.clipCount(), 0);
    QVERIFY(events.calls.isEmpty());
    // Each offer tries again, and says so again.
    out.enqueue(1, sine(2205, 22050), 22050);
    QCOMPARE(events.failures.size(), 2);
    QCOMPARE(out.clipCount(), 0);
    // Silent playback needs no device.
    out.timeScale = 25;
    out.enqueue(2, sine(2205, 22050), 22050);
    QTRY_COMPARE_WITH_TIMEOUT(events.calls, (QStringList{"s2", "f2"}), 5000);
    QCOMPARE(events.failures.size(), 2);
    // The sample plays nothing, and nothing waits for it.
    QTemporaryDir dir;
    AudioSample sample;
    clock.restart();
    sample.play(QUrl::fromLocalFile(sineWav(dir, 0.5)));
    QTest::qWait(200);  // a playing sample would show here
    QVERIFY(!sample.isPlaying());
    sample.stop();
    QVERIFY(clock.elapsed() < TestTime::ms(1000));
  }

  void serverGoneCountsClipsAsPlayed() {
    if (scenario() != "server-gone") QSKIP("kills its server (KESTREL_AUDIO_SCENARIO=server-gone)");
    const qint64 server = qEnvironmentVariableIntValue("KESTREL_PULSE_PID");
    QVERIFY(server > 0);
    AudioOut out;
    Events events;
    events.attach(out);
    for (int seq = 1; seq <= 3; ++seq) out.enqueue(seq, sine(22050, 22050), 22050);
    QCOMPARE(out.clipCount(), 3);
    QCOMPARE(events.calls, QStringList{"s1"});
    QTest::qWait(200);  // the first clip plays 0.2 s of its 1 s
    QCOMPARE(::kill(pid_t(server), SIGKILL), 0);
    QElapsedTimer clock;
    clock.start();
    QTRY_COMPARE_WITH_TIMEOUT(events.failures, QStringList{"소리를 낼 장치를 열 수 없습니다"}, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(events.calls, (QStringList{"s1", "f1", "s2", "f2", "s3", "f3"}), 5000);
    qInfo("the notice and the clips' ends came %lld ms after the server was killed", clock.elapsed());
    QVERIFY2(clock.elapsed() < TestTime::ms(1000), qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(out.clipCount(), 0);
    out.enqueue(4, sine(2205, 22050), 22050);
    QCOMPARE(out.clipCount(), 0);
    QCOMPARE(events.failures.size(), 2);
  }
};

QTEST_GUILESS_MAIN(AudioOutTest)
#include "audio_out_test.moc"
