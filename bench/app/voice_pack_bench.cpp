// Voice pack harness (not a test), offscreen:
// - unpacking a 42 MB .tar.bz2 (64 MB out) with TarBz2::extract beside
//   `tar -xjf` and `bzip2 -dc` of the same archive (goals 1.1x and 1.15x),
//   with the resident memory the call adds at its peak (goal: its two
//   buffers, 320 KiB, + 2 MiB);
// - downloading 128 MiB from a loopback server (python's http.server)
//   through VoicePack::install, from the call to the start of the unpacking,
//   beside `curl -o` of the same file (goal 1.2x), with the resident
//   memory it adds at its peak (goal: the reply's read buffer, 256 KiB,
//   and the writer's backlog, 512 KiB, + 2 MiB);
// - verifying the archive already in the download folder, from the call to
//   the start of the unpacking, beside `sha256sum` (goal 1.5x);
// - a whole installation of the 42 MB archive;
// with the GUI thread's longest stall in each (goal under 16 ms).
//
// Prints "measure, value, goal" TSV rows, medians of the runs.
// Usage: voice_pack_bench [--runs N]

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <cstdio>

#include "../peak_memory.h"
#include "frame_recording.h"
#include "harness_figures.h"
#include "reader/tar_bz2.h"
#include "reader/voice_pack.h"

namespace {

using harness::percentile;
using harness::row;

bool writeBytes(const QString& path, qint64 bytes, bool noise) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QRandomGenerator random(42);
  QByteArray block(1 << 20, Qt::Uninitialized);
  const QByteArray words = "the quick brown voice reads every page aloud, sentence by sentence; ";
  for (qint64 done = 0; done < bytes; done += block.size()) {
    if (noise)
      random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
    else
      for (int i = 0; i < block.size(); ++i) block[i] = words[(i * 7 + int(done / 4096)) % words.size()];
    if (file.write(block.constData(), qMin<qint64>(block.size(), bytes - done)) < 0) return false;
  }
  return true;
}

QByteArray sha256Of(const QString& path) {
  QByteArray out;
  harness::toolMs(QStringLiteral("sha256sum"), {path}, &out);
  return out.left(64);
}

int freePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  return probe.serverPort();
}

// One run of install() from its call until `until` holds; the GUI thread's
// longest stall meanwhile goes to *stallMs. The run is then cancelled.
double installUntil(VoicePack& pack, const std::function<bool()>& until, double* stallMs) {
  harness::StallMeter stall;
  QElapsedTimer clock;
  clock.start();
  stall.start();
  pack.install();
  const bool done = harness::spin(until, 600000);
  const double ms = double(clock.nsecsElapsed()) / 1e6;
  stall.stop();
  *stallMs = stall.longest();
  pack.cancel();
  return done ? ms : -1;
}

struct Figures {
  QList<double> values;
  void print(const char* measure, const char* goal) const {
    if (!values.isEmpty()) row(measure, percentile(values, 0.5), goal);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = harness::option("--runs", QStringLiteral("3")).toInt();
  QTemporaryDir folder;
  const QString served = folder.filePath(QStringLiteral("served"));
  const QString staging = folder.filePath(QStringLiteral("staging/top"));
  QDir().mkpath(served);
  QDir().mkpath(staging);
  // 42 MB bzip2 cannot shrink and 22 MB it can: some 42 MB of archive.
  if (!writeBytes(staging + QStringLiteral("/voice.bin"), qint64(42) << 20, true) ||
      !writeBytes(staging + QStringLiteral("/tts.json"), qint64(22) << 20, false) ||
      !writeBytes(served + QStringLiteral("/big.tar.bz2"), qint64(128) << 20, true)) {
    std::fprintf(stderr, "voice_pack_bench: cannot write the data\n");
    return 1;
  }
  const QString archive = served + QStringLiteral("/model.tar.bz2");
  if (harness::toolMs(QStringLiteral("tar"), {QStringLiteral("-cjf"), archive, QStringLiteral("-C"),
                                              folder.filePath(QStringLiteral("staging")), QStringLiteral("top")}) < 0) {
    std::fprintf(stderr, "voice_pack_bench: tar failed\n");
    return 1;
  }
  std::printf("measure\tvalue\tgoal\n");
  row("archive MB", double(QFileInfo(archive).size()) / 1e6, "");

  // Unpacking alone.
  Figures ours, tarMs, bzip2Ms, peakMiB;
  const auto keepAll = [](const QString&) { return true; };
  for (int run = 0; run < runs; ++run) {
    const QString out = folder.filePath(QStringLiteral("out%1").arg(run));
    double ms = -1;
    peakMiB.values << kx_bench::peak_mib([&] {
      ms = harness::timedMs([&] {
        QString error;
        return TarBz2::extract(archive, out, keepAll, &error, {}, nullptr);
      });
    });
    ours.values << ms;
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    tarMs.values << harness::toolMs(QStringLiteral("tar"), {QStringLiteral("-xjf"), archive, QStringLiteral("-C"), out});
    QDir(out).removeRecursively();
    bzip2Ms.values << harness::toolMs(QStringLiteral("sh"),
                                      {QStringLiteral("-c"), QStringLiteral("bzip2 -dc \"$0\" > /dev/null"), archive});
  }
  const double unpack = percentile(ours.values, 0.5);
  ours.print("unpack: TarBz2::extract ms", "");
  tarMs.print("unpack: tar -xjf ms", "");
  bzip2Ms.print("unpack: bzip2 -dc ms", "");
  row("unpack: beside tar -xjf", unpack / percentile(tarMs.values, 0.5), "<= 1.1");
  row("unpack: beside bzip2 -dc", unpack / percentile(bzip2Ms.values, 0.5), "<= 1.15");
  peakMiB.print("unpack: peak memory added MiB", "<= 2.3");

  // The loopback server: python's, an independent program.
  const int port = freePort();
  QProcess server;
  server.setWorkingDirectory(served);
  server.start(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(port),
                                          QStringLiteral("--bind"), QStringLiteral("127.0.0.1")});
  server.waitForStarted();
  harness::spin([] { return false; }, 1000);
  const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(port);

  VoicePack::Source big;
  big.fileName = QStringLiteral("big.tar.bz2");
  big.url = QUrl(base + big.fileName);
  big.size = QFileInfo(served + QStringLiteral("/big.tar.bz2")).size();
  big.sha256 = sha256Of(served + QStringLiteral("/big.tar.bz2"));
  big.subdir = QStringLiteral("model");
  big.keep = {QStringLiteral("*")};
  VoicePack::Source model = big;
  model.fileName = QStringLiteral("model.tar.bz2");
  model.url = QUrl(base + model.fileName);
  model.size = QFileInfo(archive).size();
  model.sha256 = sha256Of(archive);
  model.keep = {QStringLiteral("voice.bin"), QStringLiteral("tts.json")};

  Figures downloadMs, curlMs, downloadStall, downloadPeakMiB, verifyMs, shaMs, verifyStall, installMs, installStall;
  for (int run = 0; run < runs; ++run) {
    VoicePack pack;
    pack.setDir(folder.filePath(QStringLiteral("pack%1").arg(run)));
    const auto unpacking = [&] { return pack.status() == QStringLiteral("설치하는 중…") || !pack.busy(); };

    pack.setSources({big});
    double stall = 0;
    downloadPeakMiB.values << kx_bench::peak_mib([&] { downloadMs.values << installUntil(pack, unpacking, &stall); });
    downloadStall.values << stall;
    curlMs.values << harness::toolMs(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"),
                                                              QStringLiteral("/dev/null"), big.url.toString()});

    // The archive already downloaded: verified in place.
    pack.setSources({model});
    QDir().mkpath(pack.dir() + QStringLiteral("/download"));
    QFile::copy(archive, pack.archivePath(model));
    verifyMs.values << installUntil(pack, unpacking, &stall);
    verifyStall.values << stall;
    shaMs.values << harness::toolMs(QStringLiteral("sha256sum"), {archive});

    // A whole installation of it.
    bool ended = false;
    const QMetaObject::Connection connection =
        QObject::connect(&pack, &VoicePack::finished, [&](bool) { ended = true; });
    installMs.values << installUntil(pack, [&] { return ended; }, &stall);
    installStall.values << stall;
    QObject::disconnect(connection);
    if (pack.status() != QStringLiteral("설치를 마쳤습니다"))
      std::fprintf(stderr, "voice_pack_bench: the installation ended with \"%s\"\n", qPrintable(pack.status()));
  }
  server.kill();
  server.waitForFinished();

  downloadMs.print("download 128 MiB: install to unpacking ms", "");
  curlMs.print("download 128 MiB: curl -o ms", "");
  row("download: beside curl", percentile(downloadMs.values, 0.5) / percentile(curlMs.values, 0.5), "<= 1.2");
  downloadStall.print("download: GUI thread longest stall ms", "< 16");
  downloadPeakMiB.print("download: peak memory added MiB", "<= 2.75");
  verifyMs.print("verify in place: install to unpacking ms", "");
  shaMs.print("verify in place: sha256sum ms", "");
  row("verify: beside sha256sum", percentile(verifyMs.values, 0.5) / percentile(shaMs.values, 0.5), "<= 1.5");
  verifyStall.print("verify: GUI thread longest stall ms", "< 16");
  installMs.print("install of the archive in place ms", "");
  installStall.print("install: GUI thread longest stall ms", "< 16");
  return 0;
}
