// The secret store: texts sealed and opened again (by another store too),
// every kind of damage refused, the key file's birth and modes, the key
// files it refuses to use, and processes and threads racing to make the key.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <barrier>
#include <functional>
#include <latch>
#include <thread>
#include <vector>

#include "base/secret_store.h"

namespace {

const QByteArray kName = QByteArrayLiteral("ai/key/anthropic");

mode_t modeOf(const QString& path) {
  struct stat info {};
  return lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

bool writeFile(const QString& path, const QByteArray& bytes, mode_t mode) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
         file.flush() && chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The sealed text with its decoded bytes changed by edit and encoded again.
QString reencoded(const QString& sealed, const std::function<void(QByteArray&)>& edit) {
  QByteArray blob = QByteArray::fromBase64(sealed.mid(4).toLatin1());
  edit(blob);
  return QStringLiteral("kx1:") + QString::fromLatin1(blob.toBase64());
}

}  // namespace

class SecretStoreTest : public QObject {
  Q_OBJECT

 private slots:
  void roundTrip_data();
  void roundTrip();
  void damagedTextsDoNotOpen_data();
  void damagedTextsDoNotOpen();
  void keyFileMadeBySealOnly();
  void unsafeKeyFilesRefused_data();
  void unsafeKeyFilesRefused();
  void foreignOwnerRefused_data();
  void foreignOwnerRefused();
  void racingProcessesShareOneKey();
  void racingThreadsShareOneKey();
  void wipeLeavesSharedCopies();

 private:
  QString freshKeyPath() { return m_dir.filePath(QStringLiteral("data%1/Kestrel/secret.key").arg(++m_paths)); }

  QTemporaryDir m_dir;
  int m_paths = 0;
};

void SecretStoreTest::roundTrip_data() {
  QTest::addColumn<QByteArray>("plain");
  QTest::addColumn<QByteArray>("associated");
  QByteArray everyByte(5 * 1024 + 7, Qt::Uninitialized);
  for (qsizetype i = 0; i < everyByte.size(); ++i)
    everyByte[i] = char(i * 7 % 256);
  QTest::newRow("api key") << QByteArrayLiteral("sk-ant-api03-abcdef") << kName;
  QTest::newRow("empty plain") << QByteArray() << kName;
  QTest::newRow("no associated data") << QByteArrayLiteral("secret") << QByteArray();
  QTest::newRow("non-ascii") << QStringLiteral("비밀 열쇠 🔑").toUtf8() << QStringLiteral("ai/key/로컬").toUtf8();
  QTest::newRow("5 KiB of every byte") << everyByte << kName;
}

void SecretStoreTest::roundTrip() {
  QFETCH(QByteArray, plain);
  QFETCH(QByteArray, associated);
  const QString path = freshKeyPath();
  const SecretStore store(path);
  QCOMPARE(store.keyPath(), path);
  QString error;
  const QString first = store.seal(plain, associated, &error);
  QVERIFY2(first.startsWith(QLatin1String("kx1:")), qPrintable(error));
  QCOMPARE(QByteArray::fromBase64(first.mid(4).toLatin1()).size(), 12 + plain.size() + 16);
  // A fresh nonce each time: the same plain never seals to the same text.
  const QString second = store.seal(plain, associated, &error);
  QVERIFY(!second.isEmpty());
  QVERIFY(first != second);

  QCOMPARE(store.open(first, associated, &error), plain);
  QCOMPARE(store.open(second, associated, &error), plain);
  // Another store (another run of the program) on the same key file.
  QCOMPARE(SecretStore(path).open(first, associated, &error), plain);
}

enum class Damage { OtherName, OtherKey, Nonce, Cipher, Tag, Truncated, TooShort, NoPrefix, OtherPrefix, BadBase64,
                    NonAscii, Empty };
Q_DECLARE_METATYPE(Damage)

void SecretStoreTest::damagedTextsDoNotOpen_data() {
  QTest::addColumn<Damage>("damage");
  QTest::newRow("other associated data") << Damage::OtherName;
  QTest::newRow("sealed under another key") << Damage::OtherKey;
  QTest::newRow("byte of the nonce") << Damage::Nonce;
  QTest::newRow("byte of the ciphertext") << Damage::Cipher;
  QTest::newRow("byte of the tag") << Damage::Tag;
  QTest::newRow("last byte cut") << Damage::Truncated;
  QTest::newRow("shorter than nonce and tag") << Damage::TooShort;
  QTest::newRow("no prefix") << Damage::NoPrefix;
  QTest::newRow("other prefix") << Damage::OtherPrefix;
  QTest::newRow("bad base64") << Damage::BadBase64;
  QTest::newRow("non-ascii in base64") << Damage::NonAscii;
  QTest::newRow("empty text") << Damage::Empty;
}

void SecretStoreTest::damagedTextsDoNotOpen() {
  QFETCH(Damage, damage);
  const SecretStore store(freshKeyPath());
  const QByteArray plain = QByteArrayLiteral("sk-proj-0123456789");
  const QString sealed = store.seal(plain, kName);
  QVERIFY(!sealed.isEmpty());
  const qsizetype last = 12 + plain.size() + 15;
  QString text = sealed;
  QByteArray name = kName;
  switch (damage) {
    case Damage::OtherName: name = QByteArrayLiteral("ai/key/openai"); break;
    case Damage::OtherKey: text = SecretStore(freshKeyPath()).seal(plain, kName); break;
    case Damage::Nonce: text = reencoded(sealed, [](QByteArray& b) { b[3] = char(b[3] ^ 0x01); }); break;
    case Damage::Cipher: text = reencoded(sealed, [](QByteArray& b) { b[12] = char(b[12] ^ 0x80); }); break;
    case Damage::Tag: text = reencoded(sealed, [last](QByteArray& b) { b[last] = char(b[last] ^ 0x10); }); break;
    case Damage::Truncated: text = reencoded(sealed, [](QByteArray& b) { b.chop(1); }); break;
    case Damage::TooShort: text = reencoded(sealed, [](QByteArray& b) { b.truncate(27); }); break;
    case Damage::NoPrefix: text = sealed.mid(4); break;
    case Damage::OtherPrefix: text = QStringLiteral("kx2:") + sealed.mid(4); break;
    case Damage::BadBase64: text = sealed.left(10) + QStringLiteral("!*") + sealed.mid(10); break;
    case Damage::NonAscii: text = sealed.left(10) + QStringLiteral("가") + sealed.mid(10); break;
    case Damage::Empty: text.clear(); break;
  }
  QString error;
  QVERIFY(store.open(text, name, &error).isEmpty());
  QVERIFY(!error.isEmpty());
  // The sound text still opens: nothing was spoilt by the failure.
  QCOMPARE(store.open(sealed, kName), plain);
}

void SecretStoreTest::keyFileMadeBySealOnly() {
  const QString path = freshKeyPath();
  const QString folder = QFileInfo(path).absolutePath();
  const SecretStore store(path);
  QString error;
  QVERIFY(store.open(QStringLiteral("kx1:") + QString::fromLatin1(QByteArray(40, 'x').toBase64()), kName, &error)
              .isEmpty());
  QVERIFY(error.contains(QLatin1String("no key file")));
  QVERIFY(!QFileInfo::exists(path));
  QVERIFY(!QFileInfo::exists(folder));

  QVERIFY(!store.seal("a", kName, &error).isEmpty());
  QCOMPARE(QFileInfo(path).size(), 32);
  QCOMPARE(modeOf(path), mode_t(0600));
  QCOMPARE(modeOf(folder), mode_t(0700));
  QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList{QStringLiteral("secret.key")});

  // The program's data folder made open to read by someone else's mkpath
  // is closed when the key is born in it.
  const QString shared = freshKeyPath();
  const QString sharedFolder = QFileInfo(shared).absolutePath();
  QVERIFY(QDir().mkpath(sharedFolder));
  QVERIFY(chmod(QFile::encodeName(sharedFolder).constData(), 0755) == 0);
  QVERIFY(!SecretStore(shared).seal("a", kName, &error).isEmpty());
  QCOMPARE(modeOf(sharedFolder), mode_t(0700));
  QCOMPARE(modeOf(shared), mode_t(0600));
}

enum class Unsafe { OthersRead, GroupWrite, Symlink, Short, Long, Folder, Pipe, FolderWritable };
Q_DECLARE_METATYPE(Unsafe)

void SecretStoreTest::unsafeKeyFilesRefused_data() {
  QTest::addColumn<Unsafe>("unsafe");
  QTest::addColumn<QString>("reason");
  QTest::newRow("others may read") << Unsafe::OthersRead << QStringLiteral("open to other users");
  QTest::newRow("group may write") << Unsafe::GroupWrite << QStringLiteral("open to other users");
  QTest::newRow("symlink to a sound key") << Unsafe::Symlink << QStringLiteral("symbolic link");
  QTest::newRow("31 bytes") << Unsafe::Short << QStringLiteral("not 32 bytes");
  QTest::newRow("33 bytes") << Unsafe::Long << QStringLiteral("not 32 bytes");
  QTest::newRow("a folder") << Unsafe::Folder << QStringLiteral("not a regular file");
  QTest::newRow("a pipe") << Unsafe::Pipe << QStringLiteral("not a regular file");
  QTest::newRow("folder writable by others") << Unsafe::FolderWritable << QStringLiteral("may write in");
}

void SecretStoreTest::unsafeKeyFilesRefused() {
  QFETCH(Unsafe, unsafe);
  QFETCH(QString, reason);
  const QString path = freshKeyPath();
  const QByteArray file = QFile::encodeName(path);
  const SecretStore store(path);
  const QString sealed = store.seal("sk-secret", kName);
  QVERIFY(!sealed.isEmpty());
  QFile key(path);
  QVERIFY(key.open(QIODevice::ReadOnly));
  const QByteArray keyBytes = key.readAll();
  key.close();
  const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere%1.key").arg(m_paths));
  switch (unsafe) {
    case Unsafe::OthersRead: QVERIFY(chmod(file.constData(), 0644) == 0); break;
    case Unsafe::GroupWrite: QVERIFY(chmod(file.constData(), 0620) == 0); break;
    case Unsafe::Symlink:
      QVERIFY(writeFile(elsewhere, keyBytes, 0600));
      QVERIFY(QFile::remove(path));
      QVERIFY(QFile::link(elsewhere, path));
      break;
    case Unsafe::Short: QVERIFY(writeFile(path, keyBytes.left(31), 0600)); break;
    case Unsafe::Long: QVERIFY(writeFile(path, keyBytes + 'x', 0600)); break;
    case Unsafe::Folder: QVERIFY(QFile::remove(path) && mkdir(file.constData(), 0700) == 0); break;
    case Unsafe::Pipe: QVERIFY(QFile::remove(path) && mkfifo(file.constData(), 0600) == 0); break;
    case Unsafe::FolderWritable:
      QVERIFY(chmod(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), 0777) == 0);
      break;
  }
  const mode_t before = modeOf(path);
  QString error;
  QVERIFY(store.open(sealed, kName, &error).isEmpty());
  QVERIFY2(error.contains(reason), qPrintable(error));
  error.clear();
  QVERIFY(store.seal("more", kName, &error).isEmpty());
  QVERIFY2(error.contains(reason), qPrintable(error));
  // What stands there is left as it was, not replaced by a new key.
  QCOMPARE(modeOf(path), before);
  QCOMPARE(QFileInfo(path).isSymLink(), unsafe == Unsafe::Symlink);
}

void SecretStoreTest::foreignOwnerRefused_data() {
  QTest::addColumn<bool>("folder");
  QTest::newRow("key file") << false;
  QTest::newRow("its folder") << true;
}

void SecretStoreTest::foreignOwnerRefused() {
  QFETCH(bool, folder);
  if (geteuid() != 0)
    QSKIP("giving a file to another user needs root");
  const QString path = freshKeyPath();
  const SecretStore store(path);
  const QString sealed = store.seal("sk-secret", kName);
  QVERIFY(!sealed.isEmpty());
  const QString given = folder ? QFileInfo(path).absolutePath() : path;
  QVERIFY(chown(QFile::encodeName(given).constData(), 65534, 65534) == 0);
  QString error;
  QVERIFY(store.open(sealed, kName, &error).isEmpty());
  QVERIFY2(error.contains(QLatin1String("belongs to another user")), qPrintable(error));
  QVERIFY(store.seal("more", kName).isEmpty());
}

void SecretStoreTest::racingProcessesShareOneKey() {
  constexpr int kChildren = 8;
  for (int round = 0; round < 4; ++round) {
    const QString path = freshKeyPath();
    const QString out = m_dir.filePath(QStringLiteral("sealed%1-").arg(m_paths));
    // The children wait on the pipe until it closes, then start together.
    int gate[2];
    QVERIFY(pipe(gate) == 0);
    pid_t children[kChildren];
    for (int i = 0; i < kChildren; ++i) {
      children[i] = fork();
      QVERIFY(children[i] >= 0);
      if (children[i] == 0) {
        ::close(gate[1]);
        char byte;
        (void)!::read(gate[0], &byte, 1);
        const QString sealed = SecretStore(path).seal(QByteArray::number(i), kName);
        QFile file(out + QString::number(i));
        const bool written = !sealed.isEmpty() && file.open(QIODevice::WriteOnly) &&
                             file.write(sealed.toLatin1()) == sealed.size() && file.flush();
        _exit(written ? 0 : 1);
      }
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (pid_t child : children) {
      int status = 0;
      QCOMPARE(waitpid(child, &status, 0), child);
      QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const SecretStore store(path);
    for (int i = 0; i < kChildren; ++i) {
      QFile file(out + QString::number(i));
      QVERIFY(file.open(QIODevice::ReadOnly));
      QString error;
      QCOMPARE(store.open(QString::fromLatin1(file.readAll()), kName, &error), QByteArray::number(i));
    }
    // No temporary file of a loser is left behind.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("secret.key")});
  }
}

void SecretStoreTest::racingThreadsShareOneKey() {
  constexpr int kThreads = 16;
  const QString path = freshKeyPath();
  QString sealed[kThreads];
  QByteArray opened[kThreads];
  std::latch ready(kThreads);
  std::barrier allSealed(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      ready.arrive_and_wait();
      sealed[i] = SecretStore(path).seal(QByteArray::number(i), kName);
      allSealed.arrive_and_wait();
      // Each text opens in another thread's store, so all used one key.
      opened[i] = SecretStore(path).open(sealed[(i + 1) % kThreads], kName);
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  for (int i = 0; i < kThreads; ++i)
    QCOMPARE(opened[i], QByteArray::number((i + 1) % kThreads));
}

void SecretStoreTest::wipeLeavesSharedCopies() {
  QByteArray mine = QByteArrayLiteral("sk-ant-api03-shared");
  mine.detach();
  const QByteArray theirs = mine;
  wipeSecret(mine);
  QVERIFY(mine.isEmpty());
  QCOMPARE(theirs, QByteArrayLiteral("sk-ant-api03-shared"));
}

QTEST_GUILESS_MAIN(SecretStoreTest)
#include "secret_store_test.moc"
