// A pack installed from archives that hold the real speech library of the
// pinned npm package, laid out as its release archive is, and model files of
// noise (the real model is not at hand): the installed library loads as the
// speech worker loads it, its runtime found beside it, and a model file
// changed or deleted afterwards is refused before the library sees it.
//
// The intact pack is never handed to the worker: the library ends the
// process on model bytes it cannot parse.

#include "file_server.h"
#include "pack_fixture.h"
#include "reader/speech_worker.h"
#include "reader/voice_pack.h"
#include "tests/test_paths.h"
#include "tests/test_time.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

#include <memory>

namespace {

const QString kRealLibraryDir = TestPaths::source(QStringLiteral("node_modules/sherpa-onnx-linux-x64"));

// Unpacking and hashing some 30 MB of libraries beside other tests.
constexpr int kInstallMs = 180000;

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class VoicePackRealLibraryTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_tmp;
  std::unique_ptr<FileServer> m_server;
  QList<VoicePack::Source> m_sources;

  // The served archives installed into the pack folder of this name; the
  // installer's error when it did not end well.
  QString install(VoicePack& pack, const QString& name) {
    pack.setDir(m_tmp.filePath(name));
    pack.setSources(m_sources);
    QSignalSpy finished(&pack, &VoicePack::finished);
    pack.install();
    if (!QTest::qWaitFor([&] { return !finished.isEmpty(); }, TestTime::ms(kInstallMs)))
      return "no end of the run";
    return finished.first().first().toBool() ? QString() : "failed: " + pack.error();
  }

 private slots:
  void initTestCase() {
    QVERIFY(m_tmp.isValid());
    const QString served = m_tmp.filePath("served");
    QVERIFY(QDir().mkpath(served));
    m_server = std::make_unique<FileServer>(served);
    // The built-in archives' names, folders and keep rules, as the release
    // publishes them.
    const QList<VoicePack::Source> builtIn = VoicePack::defaultSources();
    QCOMPARE(builtIn.size(), 2);

    QMap<QString, QByteArray> engine;
    for (const char* name : {"libsherpa-onnx-c-api.so", "libonnxruntime.so", "libsherpa-onnx-cxx-api.so"}) {
      const QByteArray bytes = readAll(kRealLibraryDir + "/" + name);
      QVERIFY2(!bytes.isEmpty(), name);
      engine["lib/" + QString::fromLatin1(name)] = bytes;
    }
    engine["LICENSE"] = "Apache License\nVersion 2.0, January 2004\n";
    QMap<QString, QByteArray> model;
    QRandomGenerator random(811);
    for (const QString& name : pack_fixture::kModelFiles) {
      QByteArray noise(64 << 10, Qt::Uninitialized);
      random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
      model[name] = noise;
    }
    const QMap<QString, QByteArray> contents[] = {engine, model};
    for (int i = 0; i < 2; ++i) {
      QString top = builtIn[i].fileName;
      top.chop(QStringLiteral(".tar.bz2").size());
      VoicePack::Source source = pack_fixture::archive(m_tmp.filePath("staging" + QString::number(i)), served,
                                                       builtIn[i].fileName, top, contents[i]);
      QCOMPARE(source.sha256.size(), 64);
      source.url = m_server->url(source.fileName);
      source.subdir = builtIn[i].subdir;
      source.keep = builtIn[i].keep;
      m_sources << source;
    }
  }

  // The run ends well with only the kept members, each as the package has
  // it, and the marker vouching for every file as sha256sum reads it. The
  // library then loads as the worker loads it, resolving its entry points
  // and its runtime from beside it, not from the package.
  void installedLibraryLoads() {
    VoicePack pack;
    const QString error = install(pack, "pack");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(m_server->log, (QStringList{"GET /" + m_sources[0].fileName, "GET /" + m_sources[1].fileName}));
    QCOMPARE(QDir(pack.dir() + "/engine").entryList(QDir::Files, QDir::Name),
             (QStringList{"LICENSE", "libonnxruntime.so", "libsherpa-onnx-c-api.so"}));
    for (const char* name : {"libsherpa-onnx-c-api.so", "libonnxruntime.so"})
      QVERIFY2(readAll(pack.dir() + "/engine/" + name) == readAll(kRealLibraryDir + "/" + name), name);
    QString wrong;
    QStringList expected{"engine/LICENSE", "engine/libonnxruntime.so", "engine/libsherpa-onnx-c-api.so"};
    for (const QString& name : pack_fixture::kModelFiles)
      expected << "model/" + name;
    expected.sort();
    const QStringList listed = pack_fixture::markerPaths(pack.dir(), &wrong);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(listed, expected);
    QVERIFY(pack_fixture::lookedInstalled(pack));

    // Held mapped (RTLD_NODELETE) after the handle is closed, so that the
    // one-time allocations the library never frees are named by the leak
    // checker, which suppresses them as another project's, rather than
    // reported from an unloaded module.
    QCOMPARE(pack.enginePath(), pack.dir() + "/engine/libsherpa-onnx-c-api.so");
    void* library = ::dlopen(QFile::encodeName(pack.enginePath()).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    QVERIFY2(library, ::dlerror());
    for (const char* entry : {"SherpaOnnxCreateOfflineTts", "SherpaOnnxDestroyOfflineTts",
                              "SherpaOnnxOfflineTtsGenerateWithConfig", "SherpaOnnxDestroyOfflineTtsGeneratedAudio"})
      QVERIFY2(::dlsym(library, entry), entry);
    ::dlclose(library);
    QVERIFY(pack_fixture::mapped(pack.dir() + "/engine/libonnxruntime.so"));
    QVERIFY(!pack_fixture::mapped(kRealLibraryDir + "/libonnxruntime.so"));
    QVERIFY(!pack_fixture::mapped(kRealLibraryDir + "/libsherpa-onnx-c-api.so"));
  }

  // A model file damaged after the installation: the pack no longer reads
  // as installed, and the worker refuses it without loading the library,
  // which would have ended the process on the noise.
  void damagedModelIsRefused_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("one byte changed") << "vocoder.int8.onnx" << false;
    QTest::newRow("deleted") << "text_encoder.int8.onnx" << true;
  }

  void damagedModelIsRefused() {
    QFETCH(QString, file);
    QFETCH(bool, deleted);
    VoicePack pack;
    const QString error = install(pack, QTest::currentDataTag());
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(pack_fixture::lookedInstalled(pack));
    const QString path = pack.modelDir() + "/" + file;
    QVERIFY(deleted ? QFile::remove(path) : pack_fixture::flipByte(path, 4096));
    QVERIFY(!pack_fixture::lookedInstalled(pack));

    // Called on this thread: a refusal needs no thread of its own.
    SpeechWorker worker(std::make_shared<std::atomic<int>>(1));
    int answers = 0;
    QByteArray pcm;
    QString message;
    worker.speak(1, 1, "안녕하세요.", "ko", "ai", 0, 1.0, pack.enginePath(), pack.modelDir(),
                 [&](int, int, QByteArray clip, int, QString why) {
                   ++answers;
                   pcm = clip;
                   message = why;
                 });
    QCOMPARE(answers, 1);
    QVERIFY(pcm.isEmpty());
    QCOMPARE(message, QStringLiteral("AI 음성 파일이 손상되었습니다. 설정에서 음성을 지우고 다시 받아 주세요."));
    QVERIFY(!pack_fixture::mapped(pack.enginePath()));
    QVERIFY(!pack_fixture::mapped(pack.dir() + "/engine/libonnxruntime.so"));
  }
};

QTEST_GUILESS_MAIN(VoicePackRealLibraryTest)
#include "voice_pack_real_library_test.moc"
