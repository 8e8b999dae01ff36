// The natural-voice steps. The pack is made by hand from the provided
// release (its "lib" folder's files as the engine, the folder holding
// "voice.bin" as the model) and marked as an installation marks it.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "reader/pack_files.h"
#include "reader/read_aloud.h"
#include "shell/app_controller.h"
#include "steps_ai_voice.h"
#include "steps_read_aloud.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

constexpr int kSkippedMs = 50;
constexpr int kSkippedReadMs = 10;
constexpr int kPollMs = 100;
constexpr int kLookWaitMs = 5000;
constexpr int kReadWaitMs = 60000;
constexpr int kSpokenChars = 60;
// Past its bound, so that the bound, not the step's deadline, ends the wait.
constexpr int kReadDeadlineMs = kReadWaitMs + 10000;
const QString kAi = QStringLiteral("ai");

// The first folder below source holding the file (its path relative to
// that folder); empty when none does.
QString folderHolding(const QString& source, const QString& file) {
  QDirIterator it(source, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString dir = it.next();
    if (QFileInfo::exists(QDir(dir).filePath(file)))
      return dir;
  }
  return {};
}

// Copies the plain files of from into to; a failed copy is left out.
void copyFiles(const QString& from, const QString& to) {
  if (from.isEmpty())
    return;
  for (const QFileInfo& file : QDir(from).entryInfoList(QDir::Files))
    QFile::copy(file.filePath(), QDir(to).filePath(file.fileName()));
}

// The pack folder "voices" of the output folder made from source.
QString makeVoices(Runner& run, const QString& source) {
  const QString voices = QDir(run.outDir).filePath(QStringLiteral("voices"));
  QDir(voices).removeRecursively();
  const QDir dir(voices);
  QDir().mkpath(dir.filePath(QStringLiteral("engine")));
  QDir().mkpath(dir.filePath(QStringLiteral("model")));
  copyFiles(folderHolding(source, QStringLiteral("libsherpa-onnx-c-api.so")), dir.filePath(QStringLiteral("engine")));
  copyFiles(folderHolding(source, QStringLiteral("voice.bin")), dir.filePath(QStringLiteral("model")));
  pack_files::writeMarker(voices);
  return voices;
}

}  // namespace

void appendAiVoiceSteps(Runner& run) {
  auto made = std::make_shared<bool>(false);
  run.addStep([&run, made] {
    ReadAloud& reader = readerOf(run);
    VoicePack& pack = *reader.voicePack();
    if (!*made) {
      const PdfView* view = run.view();
      // Without a document there is no view and no mark.
      run.check(!reader.active() && (!view || view->readingPage() < 0), QStringLiteral("stop clears the reading mark"));
      const QString source = qEnvironmentVariable("KESTREL_TEST_TTS_SRC");
      if (source.isEmpty() || !QFileInfo::exists(source)) {
        run.log(QStringLiteral("  AI voice: skipped (KESTREL_TEST_TTS_SRC not set: no voice model here)"));
        run.aiVoiceReady = false;
        return kSkippedMs;
      }
      // Kept for the rest of the run.
      pack.setDir(makeVoices(run, source));
      *made = true;
    }
    const auto looked = [&pack] {
      if (!pack.known() && !pack.checking())
        pack.refresh();
      return pack.known();
    };
    if (!run.boundedWait(QStringLiteral("voice pack's look at the disk"), looked, kLookWaitMs))
      return -kPollMs;
    *made = false;
    run.check(pack.installed(), QStringLiteral("AI voice folder ready for the test"));
    reader.setEngine(kAi);
    reader.setVoice(0);
    run.sentenceMarks = 0;
    reader.start(run.app->current(), 0, QPointF(-1, -1));
    run.aiVoiceReady = true;
    run.runTimer.restart();
    run.firstSoundMs = -1;
    return kPollMs;
  });
  run.addStep([&run] {
    if (!run.aiVoiceReady)
      return kSkippedReadMs;
    ReadAloud& reader = readerOf(run);
    if (run.firstSoundMs < 0 && run.sentenceMarks > 0)
      run.firstSoundMs = run.runTimer.elapsed();
    if (reader.sentence() <= 1 && run.runTimer.elapsed() < kReadWaitMs && reader.engine() == kAi)
      return -kPollMs;
    run.check(reader.engine() == kAi && reader.sentence() > 1,
              QStringLiteral("AI voice reads (first sound after %1 ms, sentence %2 after %3 ms)")
                  .arg(run.firstSoundMs)
                  .arg(reader.sentence() + 1)
                  .arg(run.runTimer.elapsed()));
    run.log(QStringLiteral("  AI voice spoke: %1").arg(reader.spokenText.left(kSpokenChars)));
    reader.stop();
    reader.setEngine(QStringLiteral("system"));
    return kPollMs;
  }, kReadDeadlineMs);
}

}  // namespace SelfTest
