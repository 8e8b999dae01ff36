// The pack's installation against a loopback HTTP server of the test's own:
// whole downloads, resumes answered with 206 or 200, a 503 page, a body cut
// off, a stall, a disk that refuses a write, a changed byte, an archive
// already in place, cancels. The archives are made here by tar and their
// digests by sha256sum; the server's log of requests is the reference for
// what was asked.

#include "file_server.h"
#include "pack_fixture.h"
#include "reader/voice_pack.h"
#include "tests/test_paths.h"
#include "tests/test_time.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <csignal>

namespace {

// While it lives, no file of this process grows past `bytes`: the write
// that would fails with EFBIG, SIGXFSZ being ignored.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : m_signal(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit limit = m_old;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_signal);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit m_old{};
  void (*m_signal)(int);
};

}  // namespace

class VoicePackInstallTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_tmp;
  QString m_served;
  QList<VoicePack::Source> m_sources;
  int m_packs = 0;

  // An archive of files under a top folder, made by tar into the served folder.
  VoicePack::Source archive(const QString& name, const QString& subdir, const QMap<QString, QByteArray>& files,
                            const QStringList& keep) {
    VoicePack::Source source = pack_fixture::archive(m_tmp.filePath("staging-" + name), m_served, name, "top", files);
    source.subdir = subdir;
    source.keep = keep;
    return source;
  }

  QString newPackDir() { return m_tmp.filePath(QStringLiteral("pack%1").arg(++m_packs)); }

  QList<VoicePack::Source> servedBy(const FileServer& server) const {
    QList<VoicePack::Source> sources = m_sources;
    for (VoicePack::Source& source : sources) source.url = server.url(source.fileName);
    return sources;
  }

  static bool finishes(QSignalSpy& finished, int timeoutMs = 20000) {
    return QTest::qWaitFor([&] { return finished.count() > 0; }, TestTime::ms(timeoutMs));
  }

 private slots:
  void initTestCase() {
    QVERIFY(m_tmp.isValid());
    m_served = m_tmp.filePath("served");
    QVERIFY(QDir().mkpath(m_served));
    QFile library(TestPaths::sineVoiceLibrary());
    QVERIFY(library.open(QIODevice::ReadOnly));
    m_sources << archive("engine.tar.bz2", "engine",
                         {{"lib/libsherpa-onnx-c-api.so", library.readAll()}, {"lib/libonnxruntime.so", "runtime"},
                          {"LICENSE", "licence"}, {"lib/unwanted.txt", "left out"}},
                         {"lib/libsherpa-onnx-c-api.so", "lib/libonnxruntime.so", "LICENSE"});
    QMap<QString, QByteArray> model = pack_fixture::smallModel();
    // Enough bytes bzip2 cannot shrink that a download comes in many
    // pieces and can be cut.
    QByteArray noise(3 << 20, Qt::Uninitialized);
    QRandomGenerator random(103);
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    model["voice.bin"] = noise;
    m_sources << archive("model.tar.bz2", "model", model,
                         {"*.onnx", "tts.json", "unicode_indexer.bin", "voice.bin", "LICENSE", "README.md"});
    for (const VoicePack::Source& source : std::as_const(m_sources)) {
      QCOMPARE(source.sha256.size(), 64);
      QVERIFY(source.size > 0);
    }
  }

  // A whole run: both archives fetched without a range, unpacked under their
  // plain names, the download folder gone and the marker vouching for every
  // file as sha256sum reads it.
  void installs() {
    FileServer server(m_served);
    VoicePack pack;
    pack.setDir(newPackDir());
    pack.setSources(servedBy(server));
    QVERIFY(pack.available());
    QSignalSpy finished(&pack, &VoicePack::finished);
    QList<double> progress;
    connect(&pack, &VoicePack::progressChanged, this, [&] { progress << pack.progress(); });
    pack.install();
    QVERIFY(pack.busy());
    // A second call while it runs changes nothing.
    QSignalSpy changed(&pack, &VoicePack::changed);
    pack.install();
    QCOMPARE(changed.count(), 0);
    QVERIFY(finishes(finished));
    QCOMPARE(finished.count(), 1);
    QVERIFY2(finished.first().first().toBool(), qPrintable(pack.error()));
    QCOMPARE(server.log, (QStringList{"GET /engine.tar.bz2", "GET /model.tar.bz2"}));
    QCOMPARE(pack.status(), QStringLiteral("설치를 마쳤습니다"));
    QCOMPARE(pack.progress(), 1.0);
    // Each archive's download moves it by its share of the bytes, below
    // 0.95; its unpacking above.
    for (const double value : std::as_const(progress)) QVERIFY2(value >= 0 && value <= 1, qPrintable(QString::number(value)));
    QVERIFY(progress.contains(1.0));
    QVERIFY(!QFileInfo::exists(pack.dir() + "/download"));
    QVERIFY(QFileInfo::exists(pack.dir() + "/engine/libsherpa-onnx-c-api.so"));
    QVERIFY(!QFileInfo::exists(pack.dir() + "/engine/unwanted.txt"));
    QVERIFY(pack_fixture::lookedInstalled(pack));
    QString wrong;
    const QStringList listed = pack_fixture::markerPaths(pack.dir(), &wrong);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(listed.size(), 3 + pack_fixture::kModelFiles.size());
  }

  // A body cut off leaves the bytes received in the part; the next run asks
  // for the rest, and installs whether the server answers 206 or the whole
  // archive with 200.
  void resumes_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("206") << int(FileServer::Ranges);
    QTest::newRow("200") << int(FileServer::IgnoreRanges);
  }

  void resumes() {
    QFETCH(int, mode);
    FileServer server(m_served);
    VoicePack pack;
    pack.setDir(newPackDir());
    pack.setSources(servedBy(server));
    const VoicePack::Source source = pack.sources().last();
    // The library comes whole, the model is cut off.
    server.modeFor["/model.tar.bz2"] = FileServer::CutHalfway;
    QSignalSpy finished(&pack, &VoicePack::finished);
    pack.install();
    QVERIFY(finishes(finished));
    QCOMPARE(server.log, (QStringList{"GET /engine.tar.bz2", "GET /model.tar.bz2"}));
    QVERIFY(!finished.takeFirst().first().toBool());
    QVERIFY(pack.error().startsWith(QStringLiteral("음성 파일을 받지 못했습니다. 인터넷 연결을 확인하세요. (")));
    const qint64 kept = QFileInfo(pack.archivePath(source) + ".part").size();
    QVERIFY2(kept > 0 && kept < source.size, qPrintable(QString::number(kept)));
    server.modeFor.clear();
    server.mode = FileServer::Mode(mode);
    pack.install();
    QVERIFY(finishes(finished));
    QVERIFY2(finished.first().first().toBool(), qPrintable(pack.error()));
    QCOMPARE(server.log.last(), QStringLiteral("GET /model.tar.bz2 bytes=%1-").arg(kept));
    QVERIFY(pack_fixture::lookedInstalled(pack));
  }

  // Bodies that are not the archive: a 503 page is never written into the
  // part; a stall ends in a failure, not a wait for ever.
  void refusedAndStalled_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("503") << int(FileServer::Unavailable);
    QTest::newRow("stall") << int(FileServer::Stall);
  }

  void refusedAndStalled() {
    QFETCH(int, mode);
    FileServer server(m_served);
    server.mode = FileServer::Mode(mode);
    VoicePack pack;
    pack.transferTimeoutMs = 700;
    pack.setDir(newPackDir());
    pack.setSources(servedBy(server).mid(1));
    QSignalSpy finished(&pack, &VoicePack::finished);
    pack.install();
    QVERIFY(finishes(finished, 10000));
    QCOMPARE(finished.count(), 1);
    QVERIFY(!finished.first().first().toBool());
    QVERIFY(pack.error().startsWith(QStringLiteral("음성 파일을 받지 못했습니다. 인터넷 연결을 확인하세요. (")));
    QFile part(pack.archivePath(pack.sources().first()) + ".part");
    if (part.open(QIODevice::ReadOnly)) QVERIFY(!part.readAll().contains("<html"));
    QVERIFY(!pack.busy());
  }

  // A disk that takes only the part's first 512 bytes: the run ends once,
  // with the message that names the part, and drops the download at once
  // rather than at the stall's time-out.
  void writeFailureEndsOnce() {
    FileServer server(m_served);
    server.mode = FileServer::Stall;
    VoicePack pack;
    pack.setDir(newPackDir());
    pack.setSources(servedBy(server).mid(1));
    const QString part = pack.archivePath(pack.sources().first()) + ".part";
    QSignalSpy finished(&pack, &VoicePack::finished);
    {
      const FileSizeLimit limit(512);
      pack.install();
      QVERIFY(finishes(finished, 5000));
    }
    QVERIFY(!finished.first().first().toBool());
    QCOMPARE(pack.error(), QStringLiteral("음성 파일을 저장할 수 없습니다: %1").arg(QDir::toNativeSeparators(part)));
    QTRY_COMPARE(server.aborted, 1);
    QTest::qWait(200);  // a second finished would show here
    QCOMPARE(finished.count(), 1);
    QVERIFY(!pack.busy());
    QCOMPARE(QFileInfo(part).size(), qint64(512));
  }

  // One byte unlike the published digest: the part is deleted and nothing is
  // unpacked. An archive already in place and verified is not fetched again.
  void digestDecides() {
    FileServer server(m_served);
    VoicePack pack;
    pack.setDir(newPackDir());
    QList<VoicePack::Source> sources = servedBy(server).mid(0, 1);
    sources[0].sha256[10] = sources[0].sha256[10] == 'a' ? 'b' : 'a';
    pack.setSources(sources);
    QSignalSpy finished(&pack, &VoicePack::finished);
    pack.install();
    QVERIFY(finishes(finished));
    QVERIFY(!finished.takeFirst().first().toBool());
    QCOMPARE(pack.error(), QStringLiteral("받은 음성 파일이 손상되었거나 원본과 다릅니다. 다시 시도해 주세요."));
    QVERIFY(!QFileInfo::exists(pack.archivePath(sources[0]) + ".part"));
    QVERIFY(!QFileInfo::exists(pack.dir() + "/engine"));

    pack.setSources(servedBy(server).mid(0, 1));
    QVERIFY(QFile::copy(m_served + "/engine.tar.bz2", pack.archivePath(pack.sources().first())));
    server.log.clear();
    pack.install();
    QVERIFY(finishes(finished));
    QVERIFY2(finished.first().first().toBool(), qPrintable(pack.error()));
    QCOMPARE(server.log, QStringList());
  }

  // The model's digest refused after the engine was unpacked: nothing of
  // the pack is left in place when the run ends, and the next run unpacks
  // the engine again from its kept archive without fetching it.
  void refusedRunLeavesNothingUnpacked() {
    FileServer server(m_served);
    VoicePack pack;
    pack.setDir(newPackDir());
    QList<VoicePack::Source> sources = servedBy(server);
    sources[1].sha256[10] = sources[1].sha256[10] == 'a' ? 'b' : 'a';
    pack.setSources(sources);
    QSignalSpy finished(&pack, &VoicePack::finished);
    pack.install();
    QVERIFY(finishes(finished));
    QVERIFY(!finished.takeFirst().first().toBool());
    QCOMPARE(server.log, (QStringList{"GET /engine.tar.bz2", "GET /model.tar.bz2"}));
    QVERIFY(!QFileInfo::exists(pack.enginePath()));
    QVERIFY(!QFileInfo::exists(pack.dir() + "/engine"));
    QVERIFY(!QFileInfo::exists(pack.dir() + "/model"));

    pack.setSources(servedBy(server));
    server.log.clear();
    pack.install();
    QVERIFY(finishes(finished));
    QVERIFY2(finished.first().first().toBool(), qPrintable(pack.error()));
    QCOMPARE(server.log, QStringList{"GET /model.tar.bz2"});
    QVERIFY(pack_fixture::lookedInstalled(pack));
  }

  // A cancel ends the run at once, with one finished(false), while it
  // downloads or unpacks; the server sees the download dropped.
  void cancels() {
    FileServer server(m_served);
    server.mode = FileServer::Stall;
    VoicePack pack;
    pack.setDir(newPackDir());
    pack.setSources(servedBy(server));
    QSignalSpy finished(&pack, &VoicePack::finished);
    pack.install();
    QTRY_VERIFY(pack.status().startsWith(QStringLiteral("받는 중 ")));
    pack.cancel();
    QCOMPARE(finished.count(), 1);
    QVERIFY(!finished.first().first().toBool());
    QCOMPARE(pack.status(), QStringLiteral("취소했습니다"));
    QVERIFY(pack.error().isEmpty());
    QTRY_COMPARE(server.aborted, 1);

    server.mode = FileServer::Ranges;
    finished.clear();
    connect(&pack, &VoicePack::progressChanged, this, [&] {
      if (pack.busy() && pack.status() == QStringLiteral("설치하는 중…")) pack.cancel();
    });
    pack.install();
    QVERIFY(finishes(finished));
    QTest::qWait(300);  // a second finished would show here
    QCOMPARE(finished.count(), 1);
    QVERIFY(!finished.first().first().toBool());
    QCOMPARE(pack.status(), QStringLiteral("취소했습니다"));
    // The verified archive stays for the next run, which unpacks it without a download.
    QVERIFY(QFileInfo::exists(pack.archivePath(pack.sources().first())));
  }

  // A full disk: the pack folder on a 1 MiB tmpfs of a private mount
  // namespace, this slot run again inside it. The part that does not fit
  // ends the run with the message naming it, and nothing is installed.
  void fullDisk() {
    const QString inside = qEnvironmentVariable("KESTREL_FULL_DISK");
    if (!inside.isEmpty()) {
      FileServer server(m_served);
      VoicePack pack;
      pack.setDir(inside + "/pack");
      pack.setSources(servedBy(server));
      QSignalSpy finished(&pack, &VoicePack::finished);
      pack.install();
      QVERIFY(finishes(finished));
      QCOMPARE(finished.count(), 1);
      QVERIFY(!finished.first().first().toBool());
      const QString part = pack.archivePath(pack.sources().last()) + ".part";
      QCOMPARE(pack.error(), QStringLiteral("음성 파일을 저장할 수 없습니다: %1").arg(part));
      QVERIFY(!pack.busy());
      QVERIFY(!QFileInfo::exists(pack.dir() + "/installed.txt"));
      QVERIFY(!pack_fixture::lookedInstalled(pack));
      return;
    }
    const QString mount = m_tmp.filePath("small-disk");
    QVERIFY(QDir().mkpath(mount));
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KESTREL_FULL_DISK", mount);
    child.setProcessEnvironment(environment);
    child.start("unshare", {"--user", "--map-root-user", "--mount", "sh", "-c",
                            "mount -t tmpfs -o size=1m tmpfs \"$1\" && exec \"$0\" fullDisk",
                            QCoreApplication::applicationFilePath(), mount});
    QVERIFY(child.waitForFinished(TestTime::ms(120000)));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
  }

  // Nothing to fetch: the marker is written and the run ends well at once.
  void emptyListFinishes() {
    VoicePack pack;
    pack.setDir(newPackDir());
    pack.setSources({});
    QSignalSpy finished(&pack, &VoicePack::finished);
    pack.install();
    QVERIFY(finishes(finished));
    QVERIFY(finished.first().first().toBool());
    QVERIFY(QFileInfo::exists(pack.dir() + "/installed.txt"));
  }

  // The built-in archives have no published digest here: the pack is not
  // offered, and a run fetches nothing.
  void builtInSourcesAreNotOffered() {
    VoicePack pack;
    QCOMPARE(pack.sources().size(), 2);
    QCOMPARE(pack.sources()[1].url.toString(),
             QStringLiteral("https://github.com/k2-fsa/sherpa-onnx/releases/download/tts-models/"
                            "sherpa-onnx-supertonic-3-tts-int8-2026-05-11.tar.bz2"));
    QVERIFY(!pack.available());
  }
};

QTEST_GUILESS_MAIN(VoicePackInstallTest)
#include "voice_pack_install_test.moc"
