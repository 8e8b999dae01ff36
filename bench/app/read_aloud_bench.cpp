// Read-aloud harness (not a test): the real main window at 1280 x 800 under
// X with App.reader speaking through espeak-ng onto a sound server's null
// sink (run it under app/reader/tests/with_pulseaudio.sh):
// - the start: from `start(doc, 0)` to the first sentence heard (the
//   reader's positionChanged with a page, which comes as the audio output
//   takes the first clip and starts it), on tracemonkey.pdf and on the
//   Korean korean.pdf, each freshly opened; beside `espeak-ng -v VOICE
//   --stdout` of the same first piece (goal 150 ms); the first start of the
//   process, which opens the audio stream, is given apart;
// - the gaps between clips while tracemonkey's first page is read for
//   --seconds of real-time audio: the null sink's monitor is recorded, every
//   clip the reader played is made again as the speech worker makes it
//   (espeak-ng's samples shaped by SpeechWorker::shapeClip), and each one's
//   place in the recording is found by correlation; a gap is the time from
//   one clip's last sample to the next one's first (goal 30 ms). Beside it
//   the same from the reader's signals: the time between two sentences
//   announced less the first one's clips;
// - a start on a 2000-page document without text (one picture a page,
//   written at run time): from the call to the notice "읽을 글자가
//   없습니다 …" (goal 3 s);
// - every frame's interval between swaps and the GUI thread's share of it,
//   from before each start to the end of each run (goal none over 16 ms);
// - the audio stream's opening alone (AudioOutDevice::open), which the
//   output does on the GUI thread at the first clip.
//
// Prints "measure, value, goal" TSV rows to standard output, the medians of
// the runs last; with HARNESS_EVENTS=1 the intervals over 16 ms and their
// events on standard error.
//
// Usage: read_aloud_bench [--runs N] [--seconds 20]
//   e.g. bash app/tests/run_isolated.sh xvfb-run -a -s "-screen 0 1280x800x24"
//          bash app/reader/tests/with_pulseaudio.sh build/release/bench/read_aloud_bench
//        (one command line)

#include <QDir>
#include <QPair>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QBuffer>
#include <QMediaDevices>
#include <QAudioDevice>
#include <QProcess>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "corpus_files.h"
#include "editor/editor_document.h"
#include "document_window.h"
#include "event_timing.h"
#include "frame_recording.h"
#include "harness_figures.h"
#include "plain_pdf.h"
#include "reader/audio_out_device.h"
#include "reader/read_aloud.h"
#include "reader/speech_worker.h"
#include "reader/system_voice.h"
#include "shell/program_shell.h"
#include "swap_frames.h"
#include "swap_timer.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

harness::TimedEventsApplication<QGuiApplication>* timedApp = nullptr;

constexpr double kFrameBudgetMs = 16.0;
constexpr int kTimeoutMs = 60000;
constexpr int kRate = 22050;  // the recording's, and espeak-ng's

using harness::maximum;
using harness::percentile;
using harness::row;

// A sentence the reader announced, when and what it spoke.
struct Heard {
  double atMs;
  int page;
  int sentence;
  QString text;
};

// The reader's announcements on one clock: the sentences heard and the
// notices.
class ReaderLog {
 public:
  explicit ReaderLog(ReadAloud& reader) : m_reader(reader) {
    m_clock.start();
    m_connections << QObject::connect(&reader, &ReadAloud::positionChanged, [this] {
      if (m_reader.page() >= 0)
        heard.append({nowMs(), m_reader.page(), m_reader.sentence(), m_reader.spokenText});
    });
    m_connections << QObject::connect(&reader, &ReadAloud::notice, [this](const QString& message) {
      notices.append({nowMs(), message});
    });
  }
  ~ReaderLog() {
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
      QObject::disconnect(connection);
  }
  ReaderLog(const ReaderLog&) = delete;
  ReaderLog& operator=(const ReaderLog&) = delete;

  double nowMs() const { return double(m_clock.nsecsElapsed()) / 1e6; }

  QList<Heard> heard;
  QList<QPair<double, QString>> notices;

 private:
  ReadAloud& m_reader;
  QElapsedTimer m_clock;
  QList<QMetaObject::Connection> m_connections;
};

// What the null sink plays, as raw 16-bit mono samples at kRate: a stream
// of zeros keeps the sink rendering, so that a gap is recorded as the
// silence it is; the sink renders at the zeros' latency only after its idle
// block, hence the wait before the recorder starts.
class MonitorRecording {
 public:
  explicit MonitorRecording(const QString& path) : m_path(path) {
    const QStringList raw{QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                          QStringLiteral("--rate=%1").arg(kRate), QStringLiteral("--channels=1"),
                          QStringLiteral("--latency-msec=10")};
    m_zeros.start(QStringLiteral("pacat"), raw + QStringList{QStringLiteral("/dev/zero")});
    harness::spin([] { return false; }, 2500);
    m_recorder.setStandardOutputFile(path);
    m_recorder.start(QStringLiteral("parec"), raw + QStringList{QStringLiteral("--device=null.monitor")});
    m_started = m_zeros.waitForStarted(10000) && m_recorder.waitForStarted(10000);
    harness::spin([] { return false; }, 300);
  }
  ~MonitorRecording() { stop(); }
  MonitorRecording(const MonitorRecording&) = delete;
  MonitorRecording& operator=(const MonitorRecording&) = delete;

  bool started() const { return m_started; }

  // The samples recorded so far; the recording ends.
  QList<qint16> stop() {
    for (QProcess* process : {&m_recorder, &m_zeros}) {
      if (process->state() == QProcess::NotRunning)
        continue;
      process->kill();
      process->waitForFinished(10000);
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
      return {};
    const QByteArray bytes = file.readAll();
    QList<qint16> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.constData(), size_t(samples.size()) * 2);
    return samples;
  }

 private:
  QString m_path;
  QProcess m_zeros;
  QProcess m_recorder;
  bool m_started = false;
};

QList<qint16> samplesOf(const QByteArray& pcm) {
  QList<qint16> samples(pcm.size() / 2);
  std::memcpy(samples.data(), pcm.constData(), size_t(samples.size()) * 2);
  return samples;
}

// A clip as the speech worker makes it with the system voice.
QList<qint16> clipOf(const QString& text, double speed) {
  int sampleRate = 0;
  const QByteArray pcm = system_voice::speak(text, ReadAloud::detectLanguage(text), speed, &sampleRate);
  if (pcm.isEmpty() || sampleRate != kRate)
    return {};
  return samplesOf(SpeechWorker::shapeClip(pcm, sampleRate, text, speed));
}

qsizetype firstLoud(const QList<qint16>& samples) {
  for (qsizetype i = 0; i < samples.size(); ++i)
    if (std::abs(int(samples[i])) >= 1000)
      return i;
  return -1;
}

qsizetype lastLoud(const QList<qint16>& samples) {
  for (qsizetype i = samples.size() - 1; i >= 0; --i)
    if (std::abs(int(samples[i])) >= 1000)
      return i;
  return -1;
}

// Where a clip's sample 0 lies in the recording, searched from `earliest`
// to `latest`, by the normalised correlation of its samples from `offset`
// on (100 ms of them); the score goes to *score (1 is a perfect match).
qsizetype placeClip(const QList<qint16>& recording, const QList<qint16>& clip, qsizetype offset,
                    qsizetype earliest, qsizetype latest, double* score) {
  *score = 0;
  const qsizetype length = std::min<qsizetype>(kRate / 10, clip.size() - offset);
  double templateEnergy = 0;
  for (qsizetype k = 0; k < length; ++k)
    templateEnergy += double(clip[offset + k]) * clip[offset + k];
  qsizetype best = -1;
  for (qsizetype start = std::max<qsizetype>(earliest, 0); start <= latest; ++start) {
    const qsizetype at = start + offset;
    if (at + length > recording.size())
      break;
    double dot = 0, energy = 0;
    for (qsizetype k = 0; k < length; ++k) {
      const double r = recording[at + k];
      dot += r * clip[offset + k];
      energy += r * r;
    }
    const double value = energy > 0 ? dot / std::sqrt(energy * templateEnergy) : 0;
    if (value > *score) {
      *score = value;
      best = start;
    }
  }
  return best;
}

// The clips found one after another in the recording: the gaps between
// consecutive ones in ms, each placement's correlation score, and how far
// each clip's end lies from its start plus its length (samples the
// recording lost or a clip made again longer or shorter than the
// reader's; a few tenths of a millisecond when neither).
struct Placement {
  QList<double> gaps;
  QList<double> scores;
  QList<double> driftMs;
};

// Each clip's start is found from its first 100 ms of sound and its end
// from its last 100 ms, so that a gap is measured between two places a
// fraction of a second apart in the recording.
Placement placeClips(const QList<qint16>& recording, const QList<QList<qint16>>& clips) {
  Placement placement;
  const qsizetype sound = firstLoud(recording);
  if (sound < 0 || clips.isEmpty())
    return placement;
  qsizetype end = -1;
  for (qsizetype i = 0; i < clips.size(); ++i) {
    const QList<qint16>& clip = clips[i];
    const qsizetype onset = firstLoud(clip);
    const qsizetype tail = std::max<qsizetype>(lastLoud(clip) - kRate / 10 + 1, 0);
    if (onset < 0)
      break;
    double score = 0;
    // The first clip is the recording's first sound; a later one starts
    // from 20 ms before the end of the one before (resampling blurs the
    // edges) to 1.5 s after it.
    const qsizetype start = i == 0 ? placeClip(recording, clip, onset, sound - onset - kRate / 20,
                                               sound - onset + kRate / 20, &score)
                                   : placeClip(recording, clip, onset, end - kRate / 50, end + kRate * 3 / 2, &score);
    if (start < 0)
      break;
    placement.scores << score;
    if (i > 0)
      placement.gaps << double(start - end) * 1000.0 / kRate;
    // The last clip was cut short by the stop: its end is not looked for.
    if (i + 1 == clips.size())
      break;
    const qsizetype tailStart =
        placeClip(recording, clip, tail, start - kRate / 10, start + kRate / 10, &score);
    if (tailStart < 0)
      break;
    placement.scores << score;
    end = tailStart + clip.size();
    placement.driftMs << double(tailStart - start) * 1000.0 / kRate;
  }
  return placement;
}

QString joined(const QList<double>& values, int decimals) {
  QStringList texts;
  for (const double value : values)
    texts << QString::number(value, 'f', decimals);
  return texts.join(QLatin1Char(' '));
}

// The buffer and sink latency the sound server gives for this process's
// stream, in ms, from `pactl list sink-inputs`; -1 when not found.
QPair<double, double> streamLatencyMs() {
  QByteArray listing;
  if (harness::toolMs(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")}, &listing) < 0)
    return {-1, -1};
  const QByteArray binary = "application.process.binary = \"" +
                            QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '"';
  for (const QByteArray& input : listing.split('#')) {
    if (!input.contains(binary))
      continue;
    const auto usecs = [&](const QByteArray& key) {
      const qsizetype at = input.indexOf(key);
      return at < 0 ? -1.0 : input.mid(at + key.size()).trimmed().split(' ').first().toDouble() / 1000.0;
    };
    return {usecs("Buffer Latency:"), usecs("Sink Latency:")};
  }
  return {-1, -1};
}

double clipMs(const QList<qint16>& clip) { return double(clip.size()) * 1000.0 / kRate; }

// The reader's first piece of `sentence` and the rest: the run's first
// sentence is spoken in the pieces splitFirst gives, every other whole.
QStringList piecesOf(const QString& sentence, bool first) {
  return first ? ReadAloud::splitFirst(sentence) : QStringList{sentence};
}

// Every page an A4 scan without a text layer: one grey picture of lines
// (shared by the pages, so 2000 pages stay small).
bool writeTextlessBook(const QString& path, int pages) {
  QImage picture(1240, 1754, QImage::Format_RGB32);
  picture.fill(QColor(238, 236, 230));
  QPainter painter(&picture);
  for (int y = 160; y < 1600; y += 36)
    painter.fillRect(120, y, 1000 - (y * 7) % 300, 14, QColor(60, 60, 60));
  painter.end();
  QBuffer jpeg;
  jpeg.open(QIODevice::WriteOnly);
  if (!picture.save(&jpeg, "JPEG", 70))
    return false;
  PlainPdf pdf;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  const int image = pdf.addStream(
      "/Type /XObject /Subtype /Image /Width 1240 /Height 1754 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
      "/Filter /DCTDecode",
      jpeg.data());
  const int content = pdf.addStream({}, "q 595 0 0 842 0 0 cm /Im0 Do Q");
  QByteArray kids;
  for (int page = 0; page < pages; ++page)
    kids += PlainPdf::ref(pdf.add("<< /Type /Page /Parent " + PlainPdf::ref(tree) +
                                  " /MediaBox [0 0 595 842] /Resources << /XObject << /Im0 " +
                                  PlainPdf::ref(image) + " >> >> /Contents " + PlainPdf::ref(content) + " >>")) +
            ' ';
  pdf.put(tree, "<< /Type /Pages /Count " + QByteArray::number(pages) + " /Kids [" + kids + "] >>");
  pdf.put(catalog, "<< /Type /Catalog /Pages " + PlainPdf::ref(tree) + " >>");
  return pdf.write(path, catalog);
}

// The frames recorded while `work` runs, printed under `prefix`; their
// count over budget and longest interval to *over and *longest.
template <typename Work>
void framed(QQuickWindow* window, const QByteArray& prefix, int run, int* over, double* longest, Work work) {
  SwapTimer timer(window);
  SwapTimings timings;
  timer.record(&timings);
  keepFraming(window, 200);
  work();
  keepFraming(window, 200);
  timer.record(nullptr);
  std::printf("# run %d, %s\n", run, prefix.constData());
  harness::printSwapFrames(*timedApp, prefix, timings, QStringLiteral("run %1, %2").arg(run).arg(
                                                           QString::fromUtf8(prefix)),
                           kFrameBudgetMs);
  *over = harness::countOver(timings.intervals, kFrameBudgetMs);
  *longest = maximum(timings.intervals);
}

// Frames asked for until done() or the time-out; false on time-out.
template <typename Done>
bool framingUntil(QQuickWindow* window, Done done, int timeoutMs) {
  return harness::spin([&] {
    window->update();
    return done();
  }, timeoutMs);
}

// The median of each run's values, with the smallest and the largest.
struct Spread {
  QList<double> values;
  void print(const QByteArray& measure, const char* goal) const { harness::printSpread(measure, values, goal); }
};

struct FrameSpread {
  Spread over;
  Spread longest;
  void add(int overCount, double longestMs) {
    over.values << overCount;
    longest.values << longestMs;
  }
  void print(const QByteArray& prefix) const {
    over.print(prefix + ": frames over 16 ms", "0");
    longest.print(prefix + ": longest interval ms", "<= 16");
  }
};

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  harness::TimedEventsApplication<QGuiApplication> app(argc, argv);
  timedApp = &app;
  sceneGraphLikeTheProgram();
  const int runs = harness::option("--runs", QStringLiteral("3")).toInt();
  const double seconds = harness::option("--seconds", QStringLiteral("20")).toDouble();
  if (QMediaDevices::defaultAudioOutput().isNull()) {
    std::fprintf(stderr, "read_aloud_bench: no audio output; run it under app/reader/tests/with_pulseaudio.sh\n");
    return 1;
  }
  QTemporaryDir folder;
  const QString tracemonkey = harness::corpusFile(QStringLiteral("pdfjs/tracemonkey.pdf"));
  const QString korean = harness::corpusFile(QStringLiteral("pdfcpu/samples/form/demo/korean.pdf"));
  const QString textless = folder.filePath(QStringLiteral("textless.pdf"));
  if (!writeTextlessBook(textless, 2000)) {
    std::fprintf(stderr, "read_aloud_bench: cannot write the 2000-page document\n");
    return 1;
  }

  ProgramShell shell(QStringLiteral("ko"), nullptr);
  if (!showDocumentWindow(shell, QSize(1280, 800), tracemonkey)) {
    std::fprintf(stderr, "read_aloud_bench: no window or no document\n");
    return 1;
  }
  QQuickWindow* window = shell.window();
  ReadAloud& reader = *shell.controller.reader();
  // The pack is not installed in a fresh settings folder: the system voice.
  reader.setEngine(QStringLiteral("system"));
  framingUntil(window, [&] { return reader.systemAvailable(); }, kTimeoutMs);
  std::printf("measure\tvalue\tgoal\n");
  row("system voice available", reader.systemAvailable() ? 1 : 0, "1", 0);

  // The start, each document opened afresh; the process's first start
  // opens the audio stream.
  struct StartCase {
    const char* name;
    QString path;
    Spread ms;
    Spread cliMs;
    Spread synthMs;
    FrameSpread frames;
    QString firstPiece;
  };
  StartCase starts[] = {{"tracemonkey", tracemonkey, {}, {}, {}, {}, {}}, {"korean", korean, {}, {}, {}, {}, {}}};
  double firstOfProcessMs = -1;
  for (int run = 1; run <= runs; ++run) {
    for (StartCase& c : starts) {
      reopenDocument(shell, c.path);
      EditorDocument* doc = shell.controller.current();
      ReaderLog log(reader);
      double ms = -1;
      int over = 0;
      double longest = 0;
      framed(window, QByteArray("start ") + c.name, run, &over, &longest, [&] {
        QElapsedTimer clock;
        clock.start();
        reader.start(doc, 0);
        if (framingUntil(window, [&] { return !log.heard.isEmpty(); }, kTimeoutMs))
          ms = double(clock.nsecsElapsed()) / 1e6;
        keepFraming(window, 500);
        reader.stop();
      });
      c.frames.add(over, longest);
      if (log.heard.isEmpty()) {
        std::fprintf(stderr, "read_aloud_bench: nothing heard of %s\n", c.name);
        continue;
      }
      c.firstPiece = log.heard.first().text;
      std::printf("# %s: first piece \"%s\"\n", c.name, qPrintable(c.firstPiece));
      row((QByteArray("start ") + c.name + ": to first sentence heard ms").constData(), ms, "<= 150");
      if (firstOfProcessMs < 0) {
        firstOfProcessMs = ms;
      } else {
        c.ms.values << ms;
      }
      const char* voice = system_voice::voiceFor(ReadAloud::detectLanguage(c.firstPiece));
      const double cliMs = harness::toolMs(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QLatin1String(voice),
                                                                          QStringLiteral("--stdout"), c.firstPiece});
      row((QByteArray("start ") + c.name + ": espeak-ng -v " + voice + " --stdout ms").constData(), cliMs, "");
      c.cliMs.values << cliMs;
      // The same piece spoken in this process, the voice set afresh as at
      // a run's first clip after another language: the synthesis alone.
      int rate = 0;
      const QString language = ReadAloud::detectLanguage(c.firstPiece);
      system_voice::speak(QStringLiteral("a"), language == QLatin1String("ko") ? QStringLiteral("en")
                                                                                : QStringLiteral("ko"), 1.0, &rate);
      const double synthMs = harness::timedMs([&] {
        system_voice::speak(c.firstPiece, language, reader.speed(), &rate);
      });
      row((QByteArray("start ") + c.name + ": espeak-ng in this process ms").constData(), synthMs, "");
      c.synthMs.values << synthMs;
      keepFraming(window, 300);
    }
  }

  // The gaps while tracemonkey's first page is read.
  Spread recordedMedian, recordedMax, signalMedian, signalMax, clipsPlaced, bufferLatencyMs;
  FrameSpread readingFrames;
  for (int run = 1; run <= runs; ++run) {
    reopenDocument(shell, tracemonkey);
    EditorDocument* doc = shell.controller.current();
    const QList<PageSentence> sentences = doc->textPages().pageSentences(0);
    MonitorRecording recording(folder.filePath(QStringLiteral("monitor-%1.raw").arg(run)));
    if (!recording.started())
      std::fprintf(stderr, "read_aloud_bench: the null sink's monitor is not recorded\n");
    ReaderLog log(reader);
    int over = 0;
    double longest = 0;
    double startedMs = 0;
    QPair<double, double> latency{-1, -1};
    framed(window, "reading", run, &over, &longest, [&] {
      startedMs = log.nowMs();
      reader.start(doc, 0);
      framingUntil(window, [&] { return !log.heard.isEmpty(); }, kTimeoutMs);
      const double from = log.nowMs();
      framingUntil(window, [&] { return log.nowMs() - from >= 2000; }, kTimeoutMs);
      latency = streamLatencyMs();
      framingUntil(window, [&] { return log.nowMs() - from >= seconds * 1000 || !reader.active(); },
                   int(seconds * 1000) + kTimeoutMs);
      reader.stop();
    });
    readingFrames.add(over, longest);
    const QList<qint16> recorded = recording.stop();
    // The clips the reader started: its pieces up to the last sentence it
    // announced, on the first page.
    QList<QList<qint16>> clips;
    QList<double> sentenceMs;  // every announced sentence's clips, in ms
    int lastHeard = -1;
    for (const Heard& heard : std::as_const(log.heard))
      if (heard.page == 0)
        lastHeard = std::max(lastHeard, heard.sentence);
    bool matches = true;
    for (int s = 0; s <= lastHeard && s < sentences.size(); ++s) {
      double ms = 0;
      const QStringList pieces = piecesOf(sentences[s].text, s == 0);
      for (const QString& piece : pieces) {
        clips << clipOf(piece, reader.speed());
        ms += clipMs(clips.last());
      }
      sentenceMs << ms;
      for (const Heard& heard : std::as_const(log.heard))
        if (heard.page == 0 && heard.sentence == s && heard.text != pieces.first())
          matches = false;
    }
    row("reading: sentences heard", double(log.heard.size()), "", 0);
    row("reading: clips made again match the pieces heard", matches ? 1 : 0, "1", 0);
    const Placement placed = placeClips(recorded, clips);
    const QList<double>& gaps = placed.gaps;
    row("reading: recorded seconds", double(recorded.size()) / kRate, "");
    row("reading: clips placed in the recording", double(gaps.size() + (gaps.isEmpty() ? 0 : 1)), "", 0);
    row("reading: lowest correlation of a placed clip", placed.scores.isEmpty() ? -1 : *std::min_element(
                                                              placed.scores.begin(), placed.scores.end()), "");
    row("reading: recorded gap median ms", percentile(gaps, 0.5), "");
    row("reading: recorded gap max ms", maximum(gaps), "<= 30");
    if (!gaps.isEmpty()) {
      recordedMedian.values << percentile(gaps, 0.5);
      recordedMax.values << maximum(gaps);
      clipsPlaced.values << double(gaps.size() + 1);
    }
    std::printf("# recorded gaps ms: %s\n# correlation of each start and end: %s\n# end less start plus "
                "length ms: %s\n",
                qPrintable(joined(gaps, 1)), qPrintable(joined(placed.scores, 2)),
                qPrintable(joined(placed.driftMs, 2)));
    QList<double> drift;
    for (const double ms : placed.driftMs)
      drift << std::abs(ms);
    row("reading: largest end less start plus length ms", maximum(drift), "");
    if (!log.heard.isEmpty())
      row("reading: start to first sentence heard ms", log.heard.first().atMs - startedMs, "<= 150");
    // The stream's latency as the server gives it: the sound of a clip
    // started comes out about that much later.
    row("reading: stream buffer latency ms", latency.first, "");
    row("reading: stream sink latency ms", latency.second, "");
    bufferLatencyMs.values << latency.first;
    // From the signals: one sentence's announcement to the next, less its
    // clips (the 15 ms poll of the output is in it).
    QList<double> fromSignals;
    for (qsizetype i = 1; i < log.heard.size(); ++i) {
      const Heard& a = log.heard[i - 1];
      const Heard& b = log.heard[i];
      if (a.page == 0 && b.page == 0 && b.sentence == a.sentence + 1 && a.sentence < sentenceMs.size())
        fromSignals << b.atMs - a.atMs - sentenceMs[a.sentence];
    }
    std::printf("# gaps from the signals ms: %s\n", qPrintable(joined(fromSignals, 1)));
    row("reading: gap from the signals median ms", percentile(fromSignals, 0.5), "");
    row("reading: gap from the signals max ms", maximum(fromSignals), "");
    if (!fromSignals.isEmpty()) {
      signalMedian.values << percentile(fromSignals, 0.5);
      signalMax.values << maximum(fromSignals);
    }
    keepFraming(window, 300);
  }

  // A start on 2000 pages without text.
  Spread noticeMs;
  FrameSpread textlessFrames;
  for (int run = 1; run <= runs; ++run) {
    // Each run reads the pages afresh.
    reopenDocument(shell, textless);
    EditorDocument* doc = shell.controller.current();
    ReaderLog log(reader);
    double ms = -1;
    int over = 0;
    double longest = 0;
    framed(window, "textless start", run, &over, &longest, [&] {
      const double startedMs = log.nowMs();
      reader.start(doc, 0);
      if (framingUntil(window, [&] { return !log.notices.isEmpty(); }, kTimeoutMs))
        ms = log.notices.first().first - startedMs;
      keepFraming(window, 300);
      reader.stop();
    });
    textlessFrames.add(over, longest);
    std::printf("# notice: \"%s\"\n", log.notices.isEmpty() ? "" : qPrintable(log.notices.first().second));
    row("textless start: to the notice ms", ms, "<= 3000");
    noticeMs.values << ms;
  }

  // The audio stream's opening, as the output does it at the first clip.
  Spread openMs;
  for (int run = 1; run <= runs; ++run) {
    QElapsedTimer clock;
    clock.start();
    const std::unique_ptr<AudioOutDevice> device = AudioOutDevice::open(kRate);
    openMs.values << (device ? double(clock.nsecsElapsed()) / 1e6 : -1);
  }

  std::printf("# medians of %d runs\n", runs);
  row("start: first of the process (tracemonkey, stream opened) ms", firstOfProcessMs, "<= 150");
  for (const StartCase& c : starts) {
    const QByteArray name = QByteArray("start ") + c.name;
    c.ms.print(name + ": to first sentence heard ms", "<= 150");
    c.cliMs.print(name + ": espeak-ng ms", "");
    c.synthMs.print(name + ": espeak-ng in this process ms", "");
    c.frames.print(name);
  }
  recordedMedian.print("reading: recorded gap median ms", "");
  recordedMax.print("reading: recorded gap max ms", "<= 30");
  signalMedian.print("reading: gap from the signals median ms", "");
  signalMax.print("reading: gap from the signals max ms", "");
  clipsPlaced.print("reading: clips placed", "");
  bufferLatencyMs.print("reading: stream buffer latency ms", "");
  readingFrames.print("reading");
  noticeMs.print("textless start: to the notice ms", "<= 3000");
  textlessFrames.print("textless start");
  openMs.print("audio stream open ms", "");
  return 0;
}
