// Autosave on the real controller and engine: what a record holds, the
// modes of the folder and its files, when a copy is written, when the files
// go again, the settings, an encrypted document's copy, and a full disk
// (and a run killed on it).

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "pages/document_pages.h"
#include "shell/app_controller.h"
#include "shell/recovery_manager.h"
#include "tests/test_time.h"

namespace {

QJsonObject readJson(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

mode_t modeOf(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

QStringList recoveryFiles() {
  return QDir(RecoveryManager::directory()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList recordFiles(const QString& id) {
  return {id + ".json", id + ".lock", id + ".pdf"};
}

}  // namespace

class RecoveryRecordsTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    QSettings().clear();
    QDir(RecoveryManager::directory()).removeRecursively();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
  }

  // One edit with the threshold at 1: the copy is the document as edited,
  // and its record says what it is, by whom and when.
  void recordOfAnEdit() {
    AppController app;
    RecoveryManager* recovery = app.recovery();
    recovery->setEdits(1);
    const QString path = writeFile(QDir(m_dir->path()), "three.pdf",
                                   pdfWithPages({"0 0 595 842", "0 0 595 842", "0 0 595 842"}));
    QVERIFY(app.openPath(path));
    EditorDocument* doc = app.current();
    const QString id = recovery->idOf(doc);
    QVERIFY(RecoveryManager::isRecordId(id));
    QSignalSpy written(recovery, &RecoveryManager::written);
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    QVERIFY(doc->pages()->rotatePages({1}, 90));
    QVERIFY(recovery->writing(doc));
    QVERIFY(written.wait(TestTime::ms(20000)));
    QCOMPARE(written.first().at(0).value<EditorDocument*>(), doc);
    QVERIFY(written.first().at(1).toBool());
    const QString copy = written.first().at(2).toString();
    QCOMPARE(copy, RecoveryManager::directory() + "/" + id + ".pdf");
    QCOMPARE(recoveryFiles(), recordFiles(id));

    const QJsonObject record = readJson(RecoveryManager::directory() + "/" + id + ".json");
    QCOMPARE(record.keys(), QStringList({"encrypted", "id", "name", "original", "page", "pages", "pid", "time",
                                         "version", "zoom"}));
    QCOMPARE(record["version"].toInt(), 1);
    QCOMPARE(record["id"].toString(), id);
    QCOMPARE(record["original"].toString(), path);
    QCOMPARE(record["name"].toString(), QStringLiteral("three.pdf"));
    QCOMPARE(record["pages"].toInt(), 3);
    QCOMPARE(record["encrypted"].toBool(), false);
    QCOMPARE(qint64(record["pid"].toInteger()), QCoreApplication::applicationPid());
    const QString time = record["time"].toString();
    QVERIFY2(time.endsWith('Z'), qPrintable(time));
    const QDateTime when = QDateTime::fromString(time, Qt::ISODate);
    QCOMPARE(when.timeSpec(), Qt::UTC);
    QVERIFY(when >= before && when <= QDateTime::currentDateTimeUtc());

    // The second page, turned, and only it.
    QCOMPARE(qpdfPageCount(copy), 3);
    QVERIFY(qpdfChecks(copy));
    const QByteArray qdf = runTool("qpdf", {"--qdf", "--object-streams=disable", copy, "-"});
    QCOMPARE(qdf.count("/Rotate 90"), 1);

    QCOMPARE(modeOf(RecoveryManager::directory()), mode_t(0700));
    for (const QString& name : recordFiles(id))
      QCOMPARE(modeOf(RecoveryManager::directory() + "/" + name), mode_t(0600));
  }

  // Nothing is written for an opened document that was not changed.
  void unchangedDocumentHasNoFiles() {
    AppController app;
    QVERIFY(app.openPath(writeFile(QDir(m_dir->path()), "a.pdf", pdfWithPages({"0 0 595 842"}))));
    QVERIFY(!app.recovery()->autosaveNow(app.current()));
    app.recovery()->setMinutes(1);
    QTest::qWait(50);  // a quiet spell: nothing may be written
    QCOMPARE(recoveryFiles(), QStringList());
  }

  // Every way a document stops needing protection takes all its files.
  void filesGoWithTheNeed_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("saved") << "save";
    QTest::newRow("closed") << "close";
    QTest::newRow("quit") << "quit";
  }
  void filesGoWithTheNeed() {
    QFETCH(QString, how);
    auto app = std::make_unique<AppController>();
    QVERIFY(app->openPath(writeFile(QDir(m_dir->path()), "a.pdf", pdfWithPages({"0 0 595 842"}))));
    EditorDocument* doc = app->current();
    QVERIFY(doc->pages()->rotatePages({0}, 90));
    QSignalSpy written(app->recovery(), &RecoveryManager::written);
    QVERIFY(app->recovery()->autosaveNow(doc));
    QVERIFY(written.wait(TestTime::ms(20000)));
    QCOMPARE(recoveryFiles().size(), 3);
    if (how == "save") {
      QSignalSpy finished(app.get(), &AppController::saveFinished);
      QVERIFY(app->saveCurrent());
      QVERIFY(finished.wait(TestTime::ms(20000)));
      QCOMPARE(recoveryFiles(), QStringList());
    } else if (how == "close") {
      app->closeDocument(0, true);
      QTRY_COMPARE(recoveryFiles(), QStringList());
    } else {
      app.reset();
      QCOMPARE(recoveryFiles(), QStringList());
    }
  }

  // Quitting while a copy is being written waits for it, then deletes it.
  void quitDuringACopy() {
    auto app = std::make_unique<AppController>();
    QVERIFY(app->openPath(writeFile(QDir(m_dir->path()), "a.pdf", pdfWithPages({"0 0 595 842"}))));
    QVERIFY(app->current()->pages()->rotatePages({0}, 90));
    QVERIFY(app->recovery()->autosaveNow(app->current()));
    QVERIFY(!app->recovery()->autosaveNow(app->current()));
    app.reset();
    QCOMPARE(recoveryFiles(), QStringList());
  }

  // With the threshold at 20, the twentieth change starts the copy; an
  // undo counts.
  void copyOnTheTwentiethChange() {
    AppController app;
    RecoveryManager* recovery = app.recovery();
    QCOMPARE(recovery->edits(), 20);
    QVERIFY(app.openPath(writeFile(QDir(m_dir->path()), "a.pdf", pdfWithPages({"0 0 595 842"}))));
    EditorDocument* doc = app.current();
    QSignalSpy written(recovery, &RecoveryManager::written);
    for (int change = 1; change < 20; ++change) {
      if (change == 10)
        doc->undo();
      else
        QVERIFY(doc->pages()->rotatePages({0}, 90));
      QVERIFY2(!recovery->writing(doc), qPrintable(QString::number(change)));
    }
    QCOMPARE(written.count(), 0);
    QVERIFY(doc->pages()->rotatePages({0}, 90));
    QVERIFY(recovery->writing(doc));
    QVERIFY(written.wait(TestTime::ms(20000)));
    QVERIFY(written.first().at(1).toBool());
  }

  void settingsAreClamped_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("given");
    QTest::addColumn<bool>("throughSetter");
    QTest::addColumn<int>("read");
    QTest::newRow("edits 0") << "autosaveEdits" << 0 << true << 1;
    QTest::newRow("edits 20000") << "autosaveEdits" << 20000 << true << 10000;
    QTest::newRow("minutes 500") << "autosaveMinutes" << 500 << true << 120;
    QTest::newRow("stored minutes -5") << "autosaveMinutes" << -5 << false << 1;
    QTest::newRow("stored edits 0") << "autosaveEdits" << 0 << false << 1;
  }
  void settingsAreClamped() {
    QFETCH(QString, key);
    QFETCH(int, given);
    QFETCH(bool, throughSetter);
    QFETCH(int, read);
    AppController app;
    RecoveryManager* recovery = app.recovery();
    const bool minutes = key == "autosaveMinutes";
    QSignalSpy changed(recovery, &RecoveryManager::settingsChanged);
    if (!throughSetter)
      QSettings().setValue(key, given);
    else if (minutes)
      recovery->setMinutes(given);
    else
      recovery->setEdits(given);
    QCOMPARE(changed.count(), throughSetter ? 1 : 0);
    QCOMPARE(minutes ? recovery->minutes() : recovery->edits(), read);
    if (throughSetter)
      QCOMPARE(QSettings().value(key).toInt(), read);
  }

  // Autosave switched off: no copies, and the change still counts once it
  // is on again.
  void switchedOff() {
    AppController app;
    RecoveryManager* recovery = app.recovery();
    recovery->setEdits(2);
    recovery->setEnabled(false);
    QVERIFY(app.openPath(writeFile(QDir(m_dir->path()), "a.pdf", pdfWithPages({"0 0 595 842"}))));
    EditorDocument* doc = app.current();
    QVERIFY(doc->pages()->rotatePages({0}, 90));
    QVERIFY(doc->pages()->rotatePages({0}, 90));
    QVERIFY(!recovery->writing(doc));
    QVERIFY(!recovery->autosaveNow(doc));
    recovery->setEnabled(true);
    QVERIFY(doc->pages()->rotatePages({0}, 90));
    QVERIFY(recovery->writing(doc));
    QSignalSpy written(recovery, &RecoveryManager::written);
    QVERIFY(written.wait(TestTime::ms(20000)));
  }

  // An AES-256 document's copy stays AES-256, and a later run restores it
  // only with its password.
  void encryptedCopy() {
    const QString plain = writeFile(QDir(m_dir->path()), "plain.pdf", pdfWithPages({"0 0 595 842", "0 0 595 842"}));
    const QString path = m_dir->filePath("secret.pdf");
    QVERIFY(!runTool("qpdf", {"--encrypt", "u", "o", "256", "--", plain, path}).isNull());
    QString id;
    QTemporaryDir kept;
    {
      AppController app;
      QVERIFY(app.openPath(path, "u"));
      EditorDocument* doc = app.current();
      QVERIFY(doc->encrypted());
      QVERIFY(doc->pages()->rotatePages({0}, 90));
      QSignalSpy written(app.recovery(), &RecoveryManager::written);
      QVERIFY(app.recovery()->autosaveNow(doc));
      QVERIFY(written.wait(TestTime::ms(20000)));
      QVERIFY(written.first().at(1).toBool());
      id = app.recovery()->idOf(doc);
      const QString copy = written.first().at(2).toString();
      const QByteArray shown = runTool("qpdf", {"--show-encryption", "--password=u", copy});
      QVERIFY2(shown.contains("AESv3"), shown.constData());
      QVERIFY(readJson(RecoveryManager::directory() + "/" + id + ".json")["encrypted"].toBool());
      // What a crash would leave: the copy and its record.
      for (const char* suffix : {".pdf", ".json"})
        QVERIFY(QFile::copy(RecoveryManager::directory() + "/" + id + suffix, kept.filePath(id + suffix)));
    }
    for (const char* suffix : {".pdf", ".json"})
      QVERIFY(QFile::copy(kept.filePath(id + suffix), RecoveryManager::directory() + "/" + id + suffix));
    AppController app;
    RecoveryManager* recovery = app.recovery();
    QCOMPARE(recovery->scan().size(), 1);
    QCOMPARE(recovery->restore(id, ""), 1);
    QCOMPARE(recovery->restore(id, "wrong"), 1);
    QCOMPARE(recovery->pending().size(), 1);
    QCOMPARE(app.count(), 0);
    QCOMPARE(recovery->restore(id, "u"), 0);
    QCOMPARE(recovery->pending().size(), 0);
    QCOMPARE(app.current()->filePath(), path);
    QVERIFY(app.current()->modified());
    QCOMPARE(app.current()->pageCount(), 2);
  }

  // A full disk: a 2 MiB tmpfs of a private mount namespace as the state
  // folder, the test itself run again inside it.
  void diskFull() {
    if (qEnvironmentVariableIsSet("KESTREL_FULL_DISK")) {
      fillAndRecover();
      return;
    }
    const QString mount = m_dir->filePath("state");
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    runOnSmallDisk(&child, mount, "diskFull", "1");
    if (QTest::currentTestFailed())
      return;
    // Each failed copy told on standard error.
    const QRegularExpression told("^autosave of " + QRegularExpression::escape(mount) +
                                      "/[^ ]+/recovery/[0-9a-f]{32}\\.pdf failed: .+$",
                                  QRegularExpression::MultilineOption);
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    QCOMPARE(errors.count(told), 5);
  }

  // Killed while the disk is full: the copy that could not be written
  // leaves the one before it, which the next run offers and restores.
  void killedWhileDiskFull() {
    if (qEnvironmentVariable("KESTREL_FULL_DISK") == "writer") {
      copyFillAndWait(qEnvironmentVariable("KESTREL_FULL_DISK_FILE"));
      return;
    }
    if (qEnvironmentVariable("KESTREL_FULL_DISK") == "killed") {
      killWriterAndRestore();
      return;
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    runOnSmallDisk(&child, m_dir->filePath("state"), "killedWhileDiskFull", "killed");
  }

private:
  // Runs this test's slot again with a 2 MiB tmpfs, in a private mount
  // namespace, as the state folder; KESTREL_FULL_DISK tells it which side
  // it is.
  static void runOnSmallDisk(QProcess* child, const QString& mount, const QString& slot, const QString& mode) {
    QVERIFY(QDir().mkpath(mount));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KESTREL_FULL_DISK", mode);
    environment.insert("XDG_STATE_HOME", mount);
    child->setProcessEnvironment(environment);
    child->start("unshare", {"--user", "--map-root-user", "--mount", "sh", "-c",
                             "mount -t tmpfs -o size=2m tmpfs \"$1\" && exec \"$0\" \"$2\"",
                             QCoreApplication::applicationFilePath(), mount, slot});
    QVERIFY(child->waitForFinished(TestTime::ms(120000)));
    QCOMPARE(child->exitStatus(), QProcess::NormalExit);
    QCOMPARE(child->exitCode(), 0);
  }

  // Fills what is left of the disk.
  static void fillDisk(const QString& filler) {
    QFile file(filler);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(65536, 'x');
    while (file.write(block) > 0) {
    }
    const QByteArray byte(1, 'x');
    while (file.write(byte) > 0) {
    }
  }

  // The run to be killed: the first page turned and copied; when told,
  // the disk filled, the second page turned and its copy failed; then a
  // wait for the kill.
  static void copyFillAndWait(const QString& path) {
    AppController app;
    RecoveryManager* recovery = app.recovery();
    recovery->setEdits(10000);
    QVERIFY(app.openPath(path));
    EditorDocument* doc = app.current();
    QSignalSpy written(recovery, &RecoveryManager::written);
    QVERIFY(doc->pages()->rotatePages({0}, 90));
    QVERIFY(recovery->autosaveNow(doc));
    QVERIFY(written.wait(TestTime::ms(20000)));
    QVERIFY(written.takeFirst().at(1).toBool());
    std::fputs("copied\n", stdout);
    std::fflush(stdout);
    // Until the other side has taken note of the copy.
    QFile input;
    QVERIFY(input.open(stdin, QIODevice::ReadOnly));
    input.readLine();
    fillDisk(qEnvironmentVariable("XDG_STATE_HOME") + "/filler");
    QVERIFY(doc->pages()->rotatePages({1}, 90));
    QVERIFY(recovery->autosaveNow(doc));
    QVERIFY(written.wait(TestTime::ms(20000)));
    QVERIFY(!written.takeFirst().at(1).toBool());
    std::fputs("full\n", stdout);
    std::fflush(stdout);
    QTest::qWait(TestTime::ms(60000));  // the other side kills it long before
  }

  // Inside the namespace: the writer killed with SIGKILL on the full disk;
  // its earlier copy, as it was, is offered and restored (the disk still
  // full), and saved onto the original.
  void killWriterAndRestore() {
    const QString path = writeFile(QDir(m_dir->path()), "a.pdf", pdfWithPages({"0 0 595 842", "0 0 595 842"}));
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KESTREL_FULL_DISK", "writer");
    environment.insert("KESTREL_FULL_DISK_FILE", path);
    writer.setProcessEnvironment(environment);
    writer.start(QCoreApplication::applicationFilePath(), {"killedWhileDiskFull"});
    QByteArray said;
    // Waited for only while the writer runs: a failed one ends at once.
    const auto told = [&](const char* word) {
      said += writer.readAllStandardOutput();
      return said.contains(word) || writer.state() == QProcess::NotRunning;
    };
    QTRY_VERIFY_WITH_TIMEOUT(told("copied"), 30000);
    QVERIFY2(said.contains("copied"), said.constData());
    const QStringList records = QDir(RecoveryManager::directory()).entryList({"*.json"}, QDir::Files);
    QCOMPARE(records.size(), 1);
    const QString id = records.first().chopped(5);
    const QString copy = RecoveryManager::directory() + "/" + id + ".pdf";
    const QString json = RecoveryManager::directory() + "/" + id + ".json";
    const QByteArray copyDigest = fileDigest(copy);
    const QByteArray jsonDigest = fileDigest(json);
    writer.write("fill\n");
    QTRY_VERIFY_WITH_TIMEOUT(told("full"), 30000);
    QVERIFY2(said.contains("full"), said.constData());
    writer.kill();
    QVERIFY(writer.waitForFinished(TestTime::ms(30000)));
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
    QCOMPARE(fileDigest(copy), copyDigest);
    QCOMPARE(fileDigest(json), jsonDigest);

    AppController app;
    RecoveryManager* recovery = app.recovery();
    const QVariantList pending = recovery->scan();
    QCOMPARE(pending.size(), 1);
    QCOMPARE(pending.first().toMap()["id"].toString(), id);
    QCOMPARE(pending.first().toMap()["pages"].toInt(), 2);
    QCOMPARE(recovery->restore(id), 0);
    EditorDocument* doc = app.current();
    QCOMPARE(doc->filePath(), path);
    QVERIFY(doc->modified());
    QSignalSpy finished(&app, &AppController::saveFinished);
    QVERIFY(app.saveCurrent());
    QVERIFY(finished.wait(TestTime::ms(20000)));
    QVERIFY(finished.first().at(1).toBool());
    QVERIFY(qpdfChecks(path));
    // The first page turned, as the earlier copy had it; not the second.
    const QByteArray qdf = runTool("qpdf", {"--qdf", "--object-streams=disable", path, "-"});
    QCOMPARE(qdf.count("/Rotate 90"), 1);
    QCOMPARE(qpdfPageCount(path), 2);
  }

  // Inside the namespace: after one good copy the disk fills; five failed
  // copies leave the good one and its record as they were, and once space
  // is free the next tick writes, with no edit in between.
  void fillAndRecover() {
    AppController app;
    RecoveryManager* recovery = app.recovery();
    recovery->setEdits(10000);
    QVERIFY(app.openPath(writeFile(QDir(m_dir->path()), "a.pdf", pdfWithPages({"0 0 595 842", "0 0 595 842"}))));
    EditorDocument* doc = app.current();
    const QString id = recovery->idOf(doc);
    const QString copy = RecoveryManager::directory() + "/" + id + ".pdf";
    const QString json = RecoveryManager::directory() + "/" + id + ".json";
    QSignalSpy written(recovery, &RecoveryManager::written);
    QVERIFY(doc->pages()->rotatePages({0}, 90));
    QVERIFY(recovery->autosaveNow(doc));
    QVERIFY(written.wait(TestTime::ms(20000)));
    QVERIFY(written.takeFirst().at(1).toBool());
    const QByteArray copyDigest = fileDigest(copy);
    const QByteArray jsonDigest = fileDigest(json);
    const QJsonObject record = readJson(json);

    const QString filler = qEnvironmentVariable("XDG_STATE_HOME") + "/filler";
    fillDisk(filler);
    for (int attempt = 0; attempt < 5; ++attempt) {
      QTest::qWait(1100);  // a new second: a rewritten record would show
      QVERIFY(doc->pages()->rotatePages({1}, 90));
      QVERIFY(recovery->autosaveNow(doc));
      QVERIFY(written.wait(TestTime::ms(20000)));
      QVERIFY2(!written.takeFirst().at(1).toBool(), qPrintable(QString::number(attempt)));
      QCOMPARE(fileDigest(copy), copyDigest);
      QCOMPARE(fileDigest(json), jsonDigest);
      QCOMPARE(QDir(RecoveryManager::directory()).entryList(QDir::Files | QDir::Hidden),
               QStringList({id + ".json", id + ".lock", id + ".pdf"}));
    }
    // The record still tells the copy that is there.
    QCOMPARE(record["pages"].toInt(), 2);
    QVERIFY(qpdfChecks(copy));

    QVERIFY(QFile::remove(filler));
    recovery->autosaveDirty();
    QVERIFY(recovery->writing(doc));
    QVERIFY(written.wait(TestTime::ms(20000)));
    QVERIFY(written.takeFirst().at(1).toBool());
    QVERIFY(fileDigest(copy) != copyDigest);
    QVERIFY(readJson(json)["time"].toString() > record["time"].toString());
    const QByteArray qdf = runTool("qpdf", {"--qdf", "--object-streams=disable", copy, "-"});
    // The first page turned once, the second five times.
    QCOMPARE(qdf.count("/Rotate 90"), 2);
  }

  std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(RecoveryRecordsTest)
#include "recovery_records_test.moc"
