// The records an earlier run left, on the real controller and engine: which
// a scan offers (decided by who holds a record's lock, a child process
// standing in for another running window), in which order, which it
// deletes, which ids restore and discard refuse, and two windows offered
// the same record.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "pages/document_pages.h"
#include "shell/app_controller.h"
#include "shell/recovery_manager.h"
#include "tests/test_time.h"

namespace {

QString recoveryPath(const QString& name) { return RecoveryManager::directory() + "/" + name; }

QString newId() { return QUuid::createUuid().toString(QUuid::Id128); }

// A record as a run that ended abnormally leaves it: a copy of two pages
// and its record (its text as given, when given).
void plant(const QString& id, const QString& time, bool withCopy = true, const QByteArray& text = {}) {
  QDir().mkpath(RecoveryManager::directory());
  QJsonObject record{{"version", 1}, {"id", id}, {"original", "/home/u/" + id.left(4) + ".pdf"},
                     {"name", id.left(4) + ".pdf"}, {"page", 2}, {"zoom", 1.5}, {"pid", 1},
                     {"encrypted", false}, {"pages", 2}};
  if (!time.isEmpty())
    record["time"] = time;
  QFile json(recoveryPath(id + ".json"));
  QVERIFY(json.open(QIODevice::WriteOnly));
  json.write(text.isNull() ? QJsonDocument(record).toJson() : text);
  if (withCopy)
    QVERIFY(!writeFile(QDir(RecoveryManager::directory()), id + ".pdf",
                       pdfWithPages({"0 0 595 842", "0 0 595 842"})).isEmpty());
}

bool lockIsFree(const QString& id) {
  const int fd = ::open(QFile::encodeName(recoveryPath(id + ".lock")).constData(), O_RDWR | O_CREAT, 0600);
  const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (fd >= 0)
    ::close(fd);
  return free;
}

// The restored document's own next copy (which replaces the file it was
// read from), then its save to its original.
void autosaveThenSave(AppController& app, EditorDocument* doc) {
  RecoveryManager* recovery = app.recovery();
  QSignalSpy written(recovery, &RecoveryManager::written);
  QVERIFY(recovery->autosaveNow(doc));
  QVERIFY(written.wait(TestTime::ms(20000)));
  QVERIFY(written.first().at(1).toBool());
  QSignalSpy finished(&app, &AppController::saveFinished);
  QVERIFY(app.saveCurrent());
  QVERIFY(finished.wait(TestTime::ms(20000)));
  QVERIFY(finished.first().at(1).toBool());
}

QStringList idsOf(const QVariantList& pending) {
  QStringList ids;
  for (const QVariant& entry : pending)
    ids.append(entry.toMap().value("id").toString());
  return ids;
}

}  // namespace

class RecoveryScanTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    QSettings().clear();
    QDir(RecoveryManager::directory()).removeRecursively();
    QDir(RecoveryManager::directory() + "/..").removeRecursively();
  }

  // Offered exactly when no running process holds the record's lock.
  void offeredByLock_data() {
    QTest::addColumn<QString>("holder");
    QTest::addColumn<bool>("listed");
    QTest::newRow("held by a running child") << "running" << false;
    QTest::newRow("held by a child that ended") << "ended" << true;
    QTest::newRow("never locked") << "none" << true;
  }
  void offeredByLock() {
    QFETCH(QString, holder);
    QFETCH(bool, listed);
    const QString id = newId();
    plant(id, "2026-03-01T08:15:00Z");
    QProcess child;
    if (holder != "none") {
      // A running holder outlasts the case: it is killed at its end.
      const QString seconds = holder == "running" ? QString::number(TestTime::ms(60000) / 1000.0) : "0";
      child.start("flock", {"-x", recoveryPath(id + ".lock"), "sleep", seconds});
      QVERIFY(child.waitForStarted(TestTime::ms(30000)));
      if (holder == "running")
        QTRY_VERIFY(!lockIsFree(id));
      else
        QVERIFY(child.waitForFinished(TestTime::ms(30000)));
    }
    AppController app;
    QSignalSpy available(app.recovery(), &RecoveryManager::available);
    app.recovery()->check();
    QCOMPARE(idsOf(app.recovery()->pending()), listed ? QStringList{id} : QStringList{});
    QCOMPARE(available.count(), listed ? 1 : 0);
    // A record that is not offered is left as it was.
    QVERIFY(QFile::exists(recoveryPath(id + ".json")) && QFile::exists(recoveryPath(id + ".pdf")));
    if (listed) {
      const QVariantMap entry = app.recovery()->pending().first().toMap();
      QCOMPARE(entry["name"].toString(), id.left(4) + ".pdf");
      QCOMPARE(entry["pages"].toInt(), 2);
      QCOMPARE(entry["size"].toLongLong(), QFileInfo(recoveryPath(id + ".pdf")).size());
      const QDateTime time = entry["time"].toDateTime();
      QCOMPARE(time.timeSpec(), Qt::LocalTime);
      QCOMPARE(time, QDateTime(QDate(2026, 3, 1), QTime(8, 15), Qt::UTC));
    }
    if (child.state() != QProcess::NotRunning) {
      child.kill();
      child.waitForFinished(TestTime::ms(30000));
    }
  }

  // This run's own record, written for an open document, is never offered
  // nor touched.
  void ownRecordIsNotListed() {
    AppController app;
    QTemporaryDir dir;
    QVERIFY(app.openPath(writeFile(QDir(dir.path()), "a.pdf", pdfWithPages({"0 0 595 842"}))));
    QVERIFY(app.current()->pages()->rotatePages({0}, 90));
    QSignalSpy written(app.recovery(), &RecoveryManager::written);
    QVERIFY(app.recovery()->autosaveNow(app.current()));
    QVERIFY(written.wait(TestTime::ms(20000)));
    const QString id = app.recovery()->idOf(app.current());
    QCOMPARE(app.recovery()->scan(), QVariantList());
    QCOMPARE(QDir(RecoveryManager::directory()).entryList(QDir::Files).size(), 3);
    // Nor by another window of this run: the lock stays with the writer.
    AppController other;
    QCOMPARE(other.recovery()->scan(), QVariantList());
    QVERIFY(!lockIsFree(id));
  }

  // A record without a copy, or one that is not a JSON object, is deleted
  // with what belongs to it (its lock file too); the good one stays, its
  // lock file made by the scan's look at it.
  void brokenRecordsAreDeleted() {
    const QString noCopy = newId();
    const QString notObject = newId();
    const QString good = newId();
    plant(noCopy, "2026-03-01T08:15:00Z", false);
    plant(notObject, "2026-03-01T08:15:00Z", true, "[1, 2]");
    plant(good, "2026-03-01T08:15:00Z");
    QVERIFY(lockIsFree(noCopy));
    AppController app;
    QCOMPARE(idsOf(app.recovery()->scan()), QStringList{good});
    QStringList left = QDir(RecoveryManager::directory()).entryList(QDir::Files, QDir::Name);
    QStringList expected{good + ".json", good + ".lock", good + ".pdf"};
    expected.sort();
    QCOMPARE(left, expected);
  }

  void newestFirst() {
    const QStringList ids{newId(), newId(), newId(), newId()};
    plant(ids[0], "2026-03-01T09:00:00Z");
    plant(ids[1], "2026-03-01T11:00:00Z");
    plant(ids[2], "");
    plant(ids[3], "2026-03-01T10:00:00Z");
    AppController app;
    QCOMPARE(idsOf(app.recovery()->scan()), QStringList({ids[1], ids[3], ids[0], ids[2]}));
  }

  // Only a record id of the folder is discarded or restored; nothing
  // outside the folder, and no record of this run, is touched.
  void refusedIds_data() {
    QTest::addColumn<QString>("id");
    QTest::newRow("a folder up") << "../x";
    QTest::newRow("upper case") << "OWNID";
    QTest::newRow("31 digits") << "0123456789abcdef0123456789abcde";
    QTest::newRow("own record") << "ownid";
    QTest::newRow("empty") << "";
  }
  void refusedIds() {
    QFETCH(QString, id);
    AppController app;
    RecoveryManager* recovery = app.recovery();
    QTemporaryDir dir;
    QVERIFY(app.openPath(writeFile(QDir(dir.path()), "a.pdf", pdfWithPages({"0 0 595 842"}))));
    QVERIFY(app.current()->pages()->rotatePages({0}, 90));
    QSignalSpy written(recovery, &RecoveryManager::written);
    QVERIFY(recovery->autosaveNow(app.current()));
    QVERIFY(written.wait(TestTime::ms(20000)));
    const QString own = recovery->idOf(app.current());
    if (id == "ownid")
      id = own;
    else if (id == "OWNID")
      id = own.toUpper();
    const QString outside = RecoveryManager::directory() + "/../x";
    for (const char* suffix : {".pdf", ".json", ".lock", ".pdf.part"})
      QVERIFY(!writeFile(QDir(), outside + suffix, "kept").isEmpty());
    const QStringList before = QDir(RecoveryManager::directory()).entryList(QDir::Files);
    QSignalSpy errors(recovery, &RecoveryManager::errorMessage);
    recovery->discard(id);
    QCOMPARE(recovery->restore(id), 2);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.first().first().toString(), QStringLiteral("복구 정보를 찾을 수 없습니다."));
    recovery->discardAll();
    QCOMPARE(QDir(RecoveryManager::directory()).entryList(QDir::Files), before);
    QCOMPARE(before.size(), 3);
    for (const char* suffix : {".pdf", ".json", ".lock", ".pdf.part"})
      QVERIFY(QFile::exists(outside + suffix));
    QCOMPARE(app.count(), 1);
  }

  // Two windows offered the same record: the first restores it and holds
  // it; the second is refused and no longer offers it.
  void twoWindows() {
    const QString id = newId();
    plant(id, "2026-03-01T08:15:00Z");
    AppController a;
    AppController b;
    QCOMPARE(idsOf(a.recovery()->scan()), QStringList{id});
    QCOMPARE(idsOf(b.recovery()->scan()), QStringList{id});
    QSignalSpy restored(a.recovery(), &RecoveryManager::restored);
    QCOMPARE(a.recovery()->restore(id), 0);
    QCOMPARE(restored.count(), 1);
    QCOMPARE(restored.first().at(1).toInt(), 2);
    QCOMPARE(restored.first().at(2).toDouble(), 1.5);
    EditorDocument* doc = a.current();
    QCOMPARE(restored.first().at(0).value<EditorDocument*>(), doc);
    QVERIFY(doc->modified());
    QCOMPARE(doc->filePath(), "/home/u/" + id.left(4) + ".pdf");
    QCOMPARE(a.recovery()->idOf(doc), id);
    QCOMPARE(a.recovery()->pending(), QVariantList());
    QFile json(recoveryPath(id + ".json"));
    QVERIFY(json.open(QIODevice::ReadOnly));
    QCOMPARE(qint64(QJsonDocument::fromJson(json.readAll()).object()["pid"].toInteger()),
             QCoreApplication::applicationPid());

    QSignalSpy errors(b.recovery(), &RecoveryManager::errorMessage);
    QCOMPARE(b.recovery()->restore(id), 2);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(b.recovery()->pending(), QVariantList());
    QCOMPARE(b.count(), 0);
    b.recovery()->discard(id);
    QVERIFY(QFile::exists(recoveryPath(id + ".pdf")) && QFile::exists(recoveryPath(id + ".json")));
    // Closing the restored document ends its protection.
    a.closeDocument(0, true);
    QTRY_VERIFY(!QFile::exists(recoveryPath(id + ".json")));
    QVERIFY(!QFile::exists(recoveryPath(id + ".pdf")));
  }

  // A run killed after an autosave: while it lives its record is not
  // offered; once SIGKILL ends it, the record restores the edit it had
  // copied, onto the original path.
  void killedRun() {
    if (qEnvironmentVariableIsSet("KESTREL_RECOVERY_CHILD")) {
      editAndWait(qEnvironmentVariable("KESTREL_RECOVERY_CHILD"));
      return;
    }
    QTemporaryDir dir;
    const QString path = writeFile(QDir(dir.path()), "report.pdf",
                                   pdfWithPages({"0 0 595 842", "0 0 595 842", "0 0 595 842"}));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KESTREL_RECOVERY_CHILD", path);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"killedRun"});
    QByteArray said;
    QTRY_VERIFY2_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains("copied"), said.constData(), 30000);
    AppController app;
    RecoveryManager* recovery = app.recovery();
    QCOMPARE(recovery->scan(), QVariantList());
    child.kill();
    QVERIFY(child.waitForFinished(TestTime::ms(30000)));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    const QVariantList pending = recovery->scan();
    QCOMPARE(pending.size(), 1);
    QCOMPARE(pending.first().toMap()["name"].toString(), QStringLiteral("report.pdf"));
    QCOMPARE(pending.first().toMap()["pages"].toInt(), 3);
    QCOMPARE(recovery->restore(pending.first().toMap()["id"].toString()), 0);
    EditorDocument* doc = app.current();
    QCOMPARE(doc->filePath(), path);
    QVERIFY(doc->modified());
    // Its next copy replaces the one it was read from.
    QVERIFY(doc->pages()->rotatePages({2}, 90));
    autosaveThenSave(app, doc);
    QVERIFY(qpdfChecks(path));
    const QByteArray qdf = runTool("qpdf", {"--qdf", "--object-streams=disable", path, "-"});
    QCOMPARE(qdf.count("/Rotate 90"), 3);
    // Saved: nothing is left to offer.
    QCOMPARE(QDir(RecoveryManager::directory()).entryList(QDir::Files), QStringList());
  }

  // A copy large enough to be read in blocks, restored and its pages not
  // yet read: its own next autosave replaces the file it was read from,
  // and the save still finds every page's bytes in the copy as it was.
  void largeCopyOutlivesItsFile() {
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", "",
                              "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    QByteArray kids;
    constexpr int kPages = 40;
    for (int page = 1; page <= kPages; ++page) {
      // Comments pad each page to 8 KB: 320 KB in all, read in 64 KB blocks.
      const QByteArray ops = "BT /F1 12 Tf 72 720 Td (Marker " + QByteArray::number(page) + ") Tj ET\n" +
                             QByteArray(8000, '%') + "\n";
      objects << "<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "\nendstream";
      objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
                 "/Contents " + QByteArray::number(objects.size()) + " 0 R >>";
      kids += QByteArray::number(objects.size()) + " 0 R ";
    }
    objects[1] = "<< /Type /Pages /Count " + QByteArray::number(kPages) + " /Kids [" + kids + "] >>";
    QTemporaryDir dir;
    const QString path = writeFile(QDir(dir.path()), "scan.pdf", pdfWithPages({"0 0 595 842"}));
    const QString id = newId();
    plant(id, "2026-03-01T08:15:00Z", false,
          QJsonDocument(QJsonObject{{"version", 1}, {"id", id}, {"original", path}, {"name", "scan.pdf"},
                                    {"time", "2026-03-01T08:15:00Z"}, {"pages", kPages}})
              .toJson());
    QVERIFY(!writeFile(QDir(RecoveryManager::directory()), id + ".pdf", pdfFromObjects(objects)).isEmpty());
    AppController app;
    RecoveryManager* recovery = app.recovery();
    QCOMPARE(recovery->scan().size(), 1);
    QCOMPARE(recovery->restore(id), 0);
    EditorDocument* doc = app.current();
    QCOMPARE(doc->filePath(), path);
    QVERIFY(doc->pages()->rotatePages({0}, 90));
    autosaveThenSave(app, doc);
    QVERIFY(qpdfChecks(path));
    const QByteArray text = runTool("pdftotext", {path, "-"});
    for (int page = 1; page <= kPages; ++page)
      QVERIFY2(text.contains("Marker " + QByteArray::number(page) + "\n"), qPrintable(QString::number(page)));
  }

  void discardDeletesTheRecord() {
    const QString first = newId();
    const QString second = newId();
    const QString third = newId();
    plant(first, "2026-03-01T09:00:00Z");
    plant(second, "2026-03-01T10:00:00Z");
    plant(third, "2026-03-01T11:00:00Z");
    AppController app;
    RecoveryManager* recovery = app.recovery();
    QCOMPARE(recovery->scan().size(), 3);
    QSignalSpy changed(recovery, &RecoveryManager::pendingChanged);
    recovery->discard(second);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(idsOf(recovery->pending()), QStringList({third, first}));
    QVERIFY(!QFile::exists(recoveryPath(second + ".json")) && !QFile::exists(recoveryPath(second + ".pdf")));
    recovery->discardAll();
    QCOMPARE(changed.count(), 2);
    QCOMPARE(recovery->pending(), QVariantList());
    QCOMPARE(QDir(RecoveryManager::directory()).entryList(QDir::Files), QStringList());
  }

  void restoreFailures() {
    const QString gone = newId();
    const QString damaged = newId();
    plant(gone, "2026-03-01T09:00:00Z");
    plant(damaged, "2026-03-01T10:00:00Z");
    QVERIFY(!writeFile(QDir(RecoveryManager::directory()), damaged + ".pdf", "not a pdf at all").isEmpty());
    AppController app;
    RecoveryManager* recovery = app.recovery();
    QCOMPARE(recovery->scan().size(), 2);
    QVERIFY(QFile::remove(recoveryPath(gone + ".json")));
    QSignalSpy errors(recovery, &RecoveryManager::errorMessage);
    QCOMPARE(recovery->restore(gone), 2);
    QCOMPARE(errors.takeFirst().first().toString(), QStringLiteral("복구 정보를 찾을 수 없습니다."));
    QCOMPARE(recovery->restore(damaged), 2);
    QVERIFY(errors.takeFirst().first().toString().startsWith("'" + damaged.left(4) + ".pdf'을(를) 복구하지 못했습니다.\n"));
    QCOMPARE(recovery->pending().size(), 2);
    QVERIFY(QFile::exists(recoveryPath(damaged + ".json")));
    QCOMPARE(app.count(), 0);
  }

private:
  // The child: pages 1 and 2 turned and copied, then a wait for the kill.
  static void editAndWait(const QString& path) {
    AppController app;
    QVERIFY(app.openPath(path));
    QVERIFY(app.current()->pages()->rotatePages({0, 1}, 90));
    QSignalSpy written(app.recovery(), &RecoveryManager::written);
    QVERIFY(app.recovery()->autosaveNow(app.current()));
    QVERIFY(written.wait(TestTime::ms(20000)));
    QVERIFY(written.first().at(1).toBool());
    std::fputs("copied\n", stdout);
    std::fflush(stdout);
    QTest::qWait(TestTime::ms(60000));  // the other side kills it long before
  }
};

QTEST_MAIN(RecoveryScanTest)
#include "recovery_scan_test.moc"
