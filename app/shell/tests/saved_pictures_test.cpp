// The saved signature pictures: the newest three kept without repeats,
// forgetting, the file of their own closed to others (never the settings
// file), text that is not a list of URLs, and places that are not safe.

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "images/saved_pictures.h"
#include "shell/app_controller.h"

namespace {

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
  QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

}  // namespace

class SavedPicturesTest : public QObject {
  Q_OBJECT

private slots:
  // Each test has a data folder of its own.
  void init() {
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->filePath(QStringLiteral("data"))));
    m_file = m_home->filePath(QStringLiteral("data/Kestrel/signatures.json"));
    QCOMPARE(savedPicturesPath(), m_file);
  }

  // Steps are "+url" (remember) and "-url" (forget); each step's answer is
  // what is stored, and a new program reads it back.
  void rememberAndForget_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("saved");
    QTest::newRow("newest first") << QStringList{"+a", "+b"} << QStringList{"b", "a"};
    QTest::newRow("four keep the newest three") << QStringList{"+a", "+b", "+c", "+d"} << QStringList{"d", "c", "b"};
    QTest::newRow("a repeat moves first") << QStringList{"+a", "+b", "+c", "+a"} << QStringList{"a", "c", "b"};
    QTest::newRow("the first again stays single") << QStringList{"+a", "+b", "+b"} << QStringList{"b", "a"};
    QTest::newRow("forget one") << QStringList{"+a", "+b", "+c", "-b"} << QStringList{"c", "a"};
    QTest::newRow("forget an unsaved one") << QStringList{"+a", "+b", "-z"} << QStringList{"b", "a"};
    QTest::newRow("forget the last one") << QStringList{"+a", "-a"} << QStringList{};
    QTest::newRow("forget with nothing saved") << QStringList{"-a"} << QStringList{};
    QTest::newRow("a forgotten one remembered again") << QStringList{"+a", "+b", "-a", "+a"} << QStringList{"a", "b"};
  }
  void rememberAndForget() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, saved);
    AppController app;
    QVERIFY(app.savedPictures().isEmpty());
    for (const QString& step : steps) {
      const QString url = QStringLiteral("data:image/png;base64,") + step.mid(1);
      const QStringList answer = step.startsWith(QLatin1Char('+')) ? app.rememberPicture(url) : app.forgetPicture(url);
      QCOMPARE(app.savedPictures(), answer);
    }
    QStringList expected;
    for (const QString& name : std::as_const(saved))
      expected.append(QStringLiteral("data:image/png;base64,") + name);
    QCOMPARE(app.savedPictures(), expected);
    QVERIFY(QFileInfo::exists(m_file));
    AppController later;
    QCOMPARE(later.savedPictures(), expected);
  }

  // Only the user may read the file, from its first byte on; the settings
  // never hold the pictures; no temporary file is left beside it.
  void fileOfItsOwn() {
    AppController app;
    const QString picture = QStringLiteral("file:///home/someone/seal-photo-7f3a.png");
    app.rememberPicture(picture);
    struct stat info {};
    QCOMPARE(lstat(QFile::encodeName(m_file).constData(), &info), 0);
    QVERIFY(S_ISREG(info.st_mode));
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
    QVERIFY(readAll(m_file).contains("seal-photo-7f3a"));
    QVERIFY(!readAll(app.settingsFileName()).contains("seal-photo-7f3a"));
    QCOMPARE(QDir(QFileInfo(m_file).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("signatures.json")});

    // A file opened up by hand is closed again by the next write.
    QVERIFY(QFile::setPermissions(m_file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    app.rememberPicture(QStringLiteral("data:image/png;base64,b"));
    QCOMPARE(lstat(QFile::encodeName(m_file).constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
  }

  void fileText_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("saved");
    QTest::newRow("not JSON") << QByteArray("[\"a\", ") << QStringList{};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("an object") << QByteArray(R"({"signatures": ["a"]})") << QStringList{};
    QTest::newRow("a string") << QByteArray(R"("a")") << QStringList{};
    QTest::newRow("strings among other values")
        << QByteArray(R"([1, "a", null, ["b"], "", {"c": 1}, "d", true])") << QStringList{"a", "d"};
    QTest::newRow("repeats and more than three, as edited by hand")
        << QByteArray(R"(["a", "a", "b", "c", "d"])") << QStringList{"a", "b", "c"};
  }
  // Whatever is not a list of strings reads as nothing, without harm, and
  // the next remember writes a proper list over it.
  void fileText() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, saved);
    writeFile(m_file, text);
    QCOMPARE(savedPicturesFromJson(text), saved);
    AppController app;
    QCOMPARE(app.savedPictures(), saved);
    QStringList after = saved;
    after.prepend(QStringLiteral("z"));
    QCOMPARE(app.rememberPicture(QStringLiteral("z")), after.mid(0, 3));
    QCOMPARE(savedPicturesFromJson(readAll(m_file)), after.mid(0, 3));
  }

  // A link in the file's or the folder's place is not followed, neither to
  // read nor to write; nor is a folder others may write to used.
  void unsafePlaces_data() {
    QTest::addColumn<QString>("place");
    QTest::newRow("the file is a link") << "file link";
    QTest::newRow("the folder is a link") << "folder link";
    QTest::newRow("the folder is open to all") << "open folder";
    QTest::newRow("the file is another user's") << "foreign file";
  }
  void unsafePlaces() {
    QFETCH(QString, place);
    const QString elsewhere = m_home->filePath(QStringLiteral("elsewhere/signatures.json"));
    const QByteArray planted = R"(["data:image/png;base64,planted"])";
    writeFile(elsewhere, planted);
    const QString folder = QFileInfo(m_file).absolutePath();
    if (place == QLatin1String("file link")) {
      QDir().mkpath(folder);
      QVERIFY(QFile::link(elsewhere, m_file));
    } else if (place == QLatin1String("folder link")) {
      QDir().mkpath(QFileInfo(folder).absolutePath());
      QVERIFY(QFile::link(QFileInfo(elsewhere).absolutePath(), folder));
    } else if (place == QLatin1String("open folder")) {
      writeFile(m_file, planted);
      QCOMPARE(chmod(QFile::encodeName(folder).constData(), 0777), 0);
    } else {
      if (geteuid() != 0)
        QSKIP("only the superuser can give a file to another user");
      writeFile(m_file, planted);
      QCOMPARE(chown(QFile::encodeName(m_file).constData(), 54321, 54321), 0);
    }
    AppController app;
    QVERIFY(app.savedPictures().isEmpty());
    app.rememberPicture(QStringLiteral("data:image/png;base64,new"));
    QVERIFY(app.savedPictures().isEmpty());
    QCOMPARE(readAll(elsewhere), planted);
    if (place == QLatin1String("open folder") || place == QLatin1String("foreign file"))
      QCOMPARE(readAll(m_file), planted);
  }

private:
  std::unique_ptr<QTemporaryDir> m_home;
  QString m_file;
};

QTEST_MAIN(SavedPicturesTest)
#include "saved_pictures_test.moc"
