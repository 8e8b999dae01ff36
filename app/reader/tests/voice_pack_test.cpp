// The voice pack's folder, whether a pack on disk counts as installed, its
// size, and its removal after the speech library let go of it.

#include "pack_fixture.h"
#include "reader/speech_worker.h"
#include "reader/voice_pack.h"
#include "tests/test_paths.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

#include <functional>

// Builds small packs on disk under one temporary folder and holds VoicePack's answers against what
// is really there. A pack's state comes from a look on the thread pool that ends in changed(), so
// tests wait for that look before reading installed() or diskBytes(). Damage is done only to a
// pack that first read as installed, so a refusal can be laid to the damage. The removal test also
// runs a SpeechWorker on its own thread, since the library must be unmapped before the folder
// goes.
class VoicePackTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_tmp;

  // A complete pack with our sine voice as its library.
  QString makePack(const QString& name) {
    const QString dir = m_tmp.path() + "/" + name;
    // An empty name tells the caller that the pack could not be made; tests check for it before
    // going on.
    if (!pack_fixture::make(dir, {{"libsherpa-onnx-c-api.so", TestPaths::sineVoiceLibrary()}},
                            pack_fixture::smallModel()))
      return {};
    return dir;
  }

  // Counts the marker as well as the engine and model files, as the look's own sum does, so the
  // two can be compared exactly.
  static qlonglong bytesUnder(const QString& dir) {
    qlonglong sum = 0;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
      sum += QFileInfo(it.next()).size();
    return sum;
  }

 private slots:
  void folderChoice() {
    // The variable is read when a VoicePack is constructed, so each value needs a new object.
    // Cleaning resolves ".." but leaves a relative path relative: "x/a/../b" becomes "x/b".
    qputenv("KESTREL_VOICE_DIR", "x/a/../b");
    QCOMPARE(VoicePack().dir(), QStringLiteral("x/b"));
    qputenv("KESTREL_VOICE_DIR", "/tmp/목소리//voices/");
    QCOMPARE(VoicePack().dir(), QStringLiteral("/tmp/목소리/voices"));
    qunsetenv("KESTREL_VOICE_DIR");
    VoicePack pack;
    // Holds only when XDG_DATA_HOME is set, to an absolute path already in clean form; makeDir()
    // below really creates the folder there.
    QCOMPARE(pack.dir(), qEnvironmentVariable("XDG_DATA_HOME") + "/Kestrel/voices");
    QCOMPARE(pack.enginePath(), pack.dir() + "/engine/libsherpa-onnx-c-api.so");
    QCOMPARE(pack.modelDir(), pack.dir() + "/model");
    QCOMPARE(pack.archivePath({"a.tar.bz2", {}, {}, 0, {}, {}}), pack.dir() + "/download/a.tar.bz2");
    // Made for the user alone, even under a looser umask.
    const mode_t old = ::umask(0);
    const bool made = pack.makeDir();
    ::umask(old);
    // Checked only once the umask is back: a failing QVERIFY returns at once and would leave it at
    // 0 for the tests that follow.
    QVERIFY(made);
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(pack.dir()).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0700));
    QVERIFY(!pack_fixture::lookedInstalled(pack));
    QCOMPARE(pack.diskBytes(), 0);
  }

  // The look reads every file of the pack: a read never waits for it, but
  // answers what is known and tells the look's answer by changed().
  void installedIsLookedAtOffTheCallersThread() {
    const QString dir = makePack("looked");
    QVERIFY(!dir.isEmpty());
    VoicePack pack;
    QSignalSpy changed(&pack, &VoicePack::changed);
    pack.setDir(dir);
    // setDir() emits changed() itself; dropping that one leaves the count below to the look alone.
    changed.clear();
    QVERIFY(!pack.known());
    // This read starts the look, which known() does not do, so checking() can hold only after it.
    QVERIFY(!pack.installed());
    QVERIFY(pack.checking());
    QTRY_COMPARE(changed.count(), 1);
    QVERIFY(pack.known());
    QVERIFY(pack.installed());
    QCOMPARE(pack.diskBytes(), bytesUnder(dir));
    // Looks that find the same answer tell nothing.
    QVERIFY(pack_fixture::lookedInstalled(pack));
    // Each read of installed() or diskBytes() asks for another look, yet changed() is emitted only
    // when the answer differs or was not known before.
    QCOMPARE(changed.count(), 1);
    // A folder without its files is known at once, with no look.
    QTRY_VERIFY(!pack.checking());
    // setDir() does not stop a look already running, hence the wait before it.
    pack.setDir(m_tmp.path() + "/nothing here");
    QVERIFY(pack.known());
    QVERIFY(!pack.installed());
    QVERIFY(!pack.checking());
  }

  // Each row holds a function that damages the pack at the given path and returns whether it
  // managed to, so a failed setup is not taken for a refusal.
  void installedNeedsEveryFileVouchedFor_data() {
    QTest::addColumn<std::function<bool(const QString&)>>("apply");
    using F = std::function<bool(const QString&)>;
    const auto chmodAdd = [](const QString& path, mode_t bits) {
      struct stat st;
      return ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
             ::chmod(QFile::encodeName(path).constData(), st.st_mode | bits) == 0;
    };
    QTest::newRow("no voice.bin") << F([](const QString& d) { return QFile::remove(d + "/model/voice.bin"); });
    QTest::newRow("no library") << F(
        [](const QString& d) { return QFile::remove(d + "/engine/libsherpa-onnx-c-api.so"); });
    QTest::newRow("no marker") << F([](const QString& d) { return QFile::remove(d + "/installed.txt"); });
    // The rows above remove a file that present() seeks, so they are refused without a look. From
    // here on those three files remain, and only the look can refuse the pack.
    QTest::newRow("group-writable pack folder") << F([=](const QString& d) { return chmodAdd(d, S_IWGRP); });
    QTest::newRow("group-writable model folder")
        << F([=](const QString& d) { return chmodAdd(d + "/model", S_IWGRP); });
    QTest::newRow("other-writable library")
        << F([=](const QString& d) { return chmodAdd(d + "/engine/libsherpa-onnx-c-api.so", S_IWOTH); });
    QTest::newRow("digest unlike the marker's")
        << F([](const QString& d) { return pack_fixture::flipByte(d + "/model/vocoder.int8.onnx", 3); });
    QTest::newRow("size unlike the marker's") << F([](const QString& d) {
      QFile f(d + "/model/tts.json");
      return f.open(QIODevice::Append) && f.write("x") == 1;
    });
    QTest::newRow("unlisted file") << F(
        [](const QString& d) { return pack_fixture::writeFile(d + "/engine/libextra.so", "x"); });
    // QFile::link() takes the target first: tts.json becomes a symbolic link to README.md.
    QTest::newRow("link for a listed file") << F([](const QString& d) {
      return QFile::remove(d + "/model/tts.json") && QFile::link(d + "/model/README.md", d + "/model/tts.json");
    });
    QTest::newRow("other first line") << F([](const QString& d) {
      QFile f(d + "/installed.txt");
      if (!f.open(QIODevice::ReadOnly))
        return false;
      QByteArray text = f.readAll();
      f.close();
      // Must match the version in the marker: with no match the text is written back unchanged and
      // the pack still reads as installed.
      text.replace("1.13.8", "1.13.9");
      return pack_fixture::writeFile(d + "/installed.txt", text);
    });
  }

  void installedNeedsEveryFileVouchedFor() {
    QFETCH(std::function<bool(const QString&)>, apply);
    // The row's name becomes the folder's, so no row meets another's damage.
    const QString dir = makePack(QTest::currentDataTag());
    QVERIFY(!dir.isEmpty());
    VoicePack pack;
    pack.setDir(dir);
    QVERIFY(pack_fixture::lookedInstalled(pack));
    QCOMPARE(pack.diskBytes(), bytesUnder(dir));
    // Looked at again after the damage: digests read before must not stand
    // for files changed since.
    QVERIFY(apply(dir));
    QVERIFY(!pack_fixture::lookedInstalled(pack));
    // The size is summed only for a pack that passed, so a refused one reads 0 though most of its
    // files are still there.
    QCOMPARE(pack.diskBytes(), 0);
  }

  void removeAfterTheLibraryIsReleased() {
    const QString dir = makePack("remove");
    QVERIFY(!dir.isEmpty());
    VoicePack pack;
    pack.setDir(dir);
    QVERIFY(pack_fixture::lookedInstalled(pack));

    QThread thread;
    auto generation = std::make_shared<std::atomic<int>>(1);
    // Made without a parent, as moveToThread() requires; the thread's finished() signal has it
    // deleted.
    auto* worker = new SpeechWorker(generation);
    worker->moveToThread(&thread);
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    thread.start();
    QString message;
    QByteArray pcm;
    // Blocks until the call has run on the worker's thread, which makes it sound to capture locals
    // by reference and to read pcm and message right after.
    QMetaObject::invokeMethod(
        worker,
        [&] {
          worker->speak(1, 1, "hello", "en", "ai", 0, 1.0, pack.enginePath(), pack.modelDir(),
                        [&](int, int, QByteArray p, int, QString m) { pcm = p, message = m; });
        },
        Qt::BlockingQueuedConnection);
    QVERIFY2(!pcm.isEmpty(), qPrintable(message));
    QVERIFY(pack_fixture::mapped(pack.enginePath()));

    // The reader's removal: the worker lets the library go, then the folder goes.
    QMetaObject::invokeMethod(
        worker, [&] { worker->unload(); }, Qt::BlockingQueuedConnection);
    // remove() does not unload the library itself, so the order of these two steps is the caller's
    // to keep.
    QVERIFY(!pack_fixture::mapped(pack.enginePath()));
    QSignalSpy changed(&pack, &VoicePack::changed);
    pack.remove();
    QCOMPARE(changed.count(), 1);
    QVERIFY(!QFileInfo::exists(dir));
    // beginRemoval() was not called here: the answer is false because the files are gone.
    QVERIFY(!pack.installed());
    QCOMPARE(pack.diskBytes(), 0);
    thread.quit();
    thread.wait();
  }
};

QTEST_GUILESS_MAIN(VoicePackTest)
#include "voice_pack_test.moc"
