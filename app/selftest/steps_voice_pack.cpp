// The voice pack steps. The archives hold the members the pack keeps under
// the names it installs here (the speech libraries, "*.bin", "tts.json");
// tar runs beside the event loop, which the steps return to while it works.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <memory>

#include "mock_ai.h"
#include "reader/voice_pack.h"
#include "steps_voice_pack.h"

namespace SelfTest {

namespace {

constexpr int kPollMs = 100;
constexpr int kInstallPollMs = 200;
constexpr int kStartedMs = 300;
constexpr int kDoneMs = 50;
constexpr int kTarBoundMs = 30000;
constexpr int kInstallBoundMs = 60000;
constexpr int kLookBoundMs = 5000;
// Past the bounds of its waits, so that they, not the step's deadline, end it.
constexpr int kStepDeadlineMs = kInstallBoundMs + kLookBoundMs + 5000;
const QString kTar = QStringLiteral("/usr/bin/tar");
const QString kDigestRefused = QStringLiteral("받은 음성 파일이 손상되었거나 원본과 다릅니다. 다시 시도해 주세요.");

struct ArchiveFile {
  const char* path;
  QByteArray bytes;
};

const QList<ArchiveFile>& archiveFiles() {
  static const QList<ArchiveFile> files{{"eng-root/lib/libsherpa-onnx-c-api.so", QByteArray(4000, 'e')},
                                        {"eng-root/lib/libonnxruntime.so", QByteArray(3000, 'o')},
                                        {"model-root/voice.bin", QByteArray(2000, 'v')},
                                        {"model-root/tts.json", QByteArray("{}")}};
  return files;
}

// The two tar processes a download step runs, children of the runner.
struct Archiving {
  QList<QProcess*> tars;
  bool started = false;
};

QDir downloadDir(Runner& run) { return QDir(QDir(run.outDir).filePath(QStringLiteral("voice-dl"))); }

void startArchives(Runner& run, Archiving& archiving) {
  const QDir dir = downloadDir(run);
  QDir(dir.path()).removeRecursively();
  QDir().mkpath(dir.filePath(QStringLiteral("eng-root/lib")));
  QDir().mkpath(dir.filePath(QStringLiteral("model-root")));
  for (const ArchiveFile& file : archiveFiles())
    if (QFile out(dir.filePath(QString::fromLatin1(file.path))); out.open(QIODevice::WriteOnly))
      out.write(file.bytes);
  for (const auto& [archive, root] : {std::pair{"eng.tar.bz2", "eng-root"}, std::pair{"model.tar.bz2", "model-root"}}) {
    auto* tar = new QProcess(&run);
    tar->start(kTar, {QStringLiteral("-cjf"), dir.filePath(QString::fromLatin1(archive)), QStringLiteral("-C"),
                      dir.path(), QString::fromLatin1(root)});
    archiving.tars.append(tar);
  }
  archiving.started = true;
}

VoicePack::Source sourceFor(const QByteArray& bytes, const QString& base, const QString& name, const QString& subdir,
                            const QStringList& keep) {
  VoicePack::Source source;
  source.fileName = name;
  source.url = QUrl(base + QLatin1Char('/') + name);
  source.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
  source.size = bytes.size();
  source.subdir = subdir;
  source.keep = keep;
  return source;
}

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The installation begun, its result cleared; at its end downloadResult is
// 1 (done) or 2 (failed).
void install(Runner& run) {
  run.downloadResult = 0;
  run.voicePack->install();
}

// Waits for the installation's end; one past the bound is cancelled and
// counts as failed.
std::optional<bool> installEnded(Runner& run, const QString& label) {
  const std::optional<bool> ended = run.boundedWait(label, [&run] { return run.downloadResult != 0; }, kInstallBoundMs);
  if (ended && !*ended) {
    run.voicePack->cancel();
    run.downloadResult = 2;
  }
  return ended;
}

void serveAndInstall(Runner& run) {
  const QDir dir = downloadDir(run);
  const QByteArray engine = readAll(dir.filePath(QStringLiteral("eng.tar.bz2")));
  const QByteArray model = readAll(dir.filePath(QStringLiteral("model.tar.bz2")));
  run.voiceMock = run.startMock();
  run.voiceMock->files.insert("/eng.tar.bz2", engine);
  run.voiceMock->files.insert("/model.tar.bz2", model);
  const QString base = QStringLiteral("http://127.0.0.1:%1").arg(run.voiceMock->serverPort());
  run.voicePack = new VoicePack(&run);
  run.voicePack->setDir(dir.filePath(QStringLiteral("installed")));
  run.voiceSources = {
      sourceFor(engine, base, QStringLiteral("eng.tar.bz2"), QStringLiteral("engine"),
                {QStringLiteral("lib/libsherpa-onnx-c-api.so"), QStringLiteral("lib/libonnxruntime.so")}),
      sourceFor(model, base, QStringLiteral("model.tar.bz2"), QStringLiteral("model"),
                {QStringLiteral("*.bin"), QStringLiteral("tts.json")})};
  run.voicePack->setSources(run.voiceSources);
  QObject::connect(run.voicePack, &VoicePack::finished, &run, [&run](bool ok) { run.downloadResult = ok ? 1 : 2; });
  install(run);
}

}  // namespace

void appendVoicePackSteps(Runner& run, SharedRecords&) {
  auto archiving = std::make_shared<Archiving>();
  run.addStep([&run, archiving] {
    if (!archiving->started)
      startArchives(run, *archiving);
    const auto done = [archiving] {
      return std::all_of(archiving->tars.begin(), archiving->tars.end(),
                         [](QProcess* tar) { return tar->state() == QProcess::NotRunning; });
    };
    const std::optional<bool> made = run.boundedWait(QStringLiteral("voice archives made by tar"), done, kTarBoundMs);
    if (!made)
      return -kPollMs;
    for (QProcess* tar : archiving->tars) {
      tar->kill();
      tar->deleteLater();
    }
    *archiving = Archiving{};
    serveAndInstall(run);
    return kStartedMs;
  });
  run.addStep([&run] {
    if (!run.voicePack) {
      run.check(false, QStringLiteral("voice download + verify + install (no pack)"));
      return kStartedMs;
    }
    // The pack reads as not installed until its look at the disk after the
    // installation ended.
    const std::optional<bool> ended = installEnded(run, QStringLiteral("voice pack installation"));
    if (!ended)
      return -kInstallPollMs;
    const auto looked = [&run] {
      if (!run.voicePack->known() && !run.voicePack->checking())
        run.voicePack->refresh();
      return run.voicePack->known();
    };
    // The runner's bound counts from the installation's first wait.
    if (*ended && !run.boundedWait(QStringLiteral("voice pack's look at the disk"), looked, kInstallBoundMs + kLookBoundMs))
      return -kPollMs;
    const QString error = run.voicePack->error();
    run.check(run.downloadResult == 1 && run.voicePack->installed() && QFile::exists(run.voicePack->enginePath()),
              QStringLiteral("voice download + verify + install (%1)").arg(error.isEmpty() ? QStringLiteral("ok") : error));
    run.voicePack->remove();
    QList<VoicePack::Source> spoiled = run.voiceSources;
    if (spoiled.size() > 1)
      spoiled[1].sha256 = QByteArray(64, '0');
    run.voicePack->setSources(spoiled);
    install(run);
    return kStartedMs;
  }, kStepDeadlineMs);
  run.addStep([&run] {
    if (!run.voicePack) {
      run.check(false, QStringLiteral("tampered download refused: no pack"));
      return kDoneMs;
    }
    const std::optional<bool> ended = installEnded(run, QStringLiteral("tampered voice pack installation"));
    if (!ended)
      return -kInstallPollMs;
    const QString error = run.voicePack->error();
    const bool installed = run.voicePack->installed();
    const bool engineLeft = QFile::exists(run.voicePack->enginePath());
    if (run.downloadResult != 2 || installed || engineLeft)
      run.log(QStringLiteral("  tampered download: result %1, installed %2, engine library left %3")
                  .arg(run.downloadResult)
                  .arg(int(installed))
                  .arg(int(engineLeft)));
    run.check(run.downloadResult == 2 && !installed && error == kDigestRefused && !engineLeft,
              QStringLiteral("tampered download refused: %1").arg(error));
    return kDoneMs;
  }, kStepDeadlineMs);
}

}  // namespace SelfTest
