// The tour's planted recovery records on the real controller: the scan
// offers both, named, with their pages and times; the copies and records are
// private to their user; discarding the two ids leaves nothing of them; a
// source that cannot be read writes no record.

#include "selftest/showcase_records.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "document/tests/pdf_fixture.h"
#include "shell/app_controller.h"
#include "shell/recovery_manager.h"

using namespace SelfTest::Showcase;

namespace {

// Keeps only the nine permission bits, so the file type never enters a comparison. A failed stat
// gives -1, which equals no mode, so a missing file fails the check too.
int modeOf(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// An id not found gives an empty map, whose name then reads as an empty string and fails the
// caller's first comparison.
QVariantMap entryOf(const QVariantList& entries, const QString& id) {
  for (const QVariant& entry : entries)
    if (entry.toMap().value("id").toString() == id)
      return entry.toMap();
  return {};
}

}  // namespace

class ShowcaseRecordsTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test function. The checks for an empty scan and an empty directory hold only
  // if no earlier records remain.
  void init() {
    QSettings().clear();
    QDir(RecoveryManager::directory()).removeRecursively();
  }

  void plantedScannedDiscarded() {
    QTemporaryDir dir;
    const QString contract = writeFile(QDir(dir.path()), "contract.pdf", pdfWithPages({"0 0 595 842", "0 0 595 842"}));
    const QString quote = writeFile(QDir(dir.path()), "quote.pdf", pdfWithPages({"0 0 595 842"}));
    // One instant serves both planting and the age check below, so the time the test itself takes
    // doesn't count.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QStringList ids = plantTourRecords(contract, quote, now);
    QCOMPARE(ids.size(), 2);
    for (const QString& id : ids)
      QVERIFY2(RecoveryManager::isRecordId(id), qPrintable(id));
    QVERIFY(ids.at(0) != ids.at(1));

    AppController app;
    const QVariantList found = app.recovery()->scan();
    // In the order of the ids: contract first, then quote. The page counts are those of the two
    // fixtures, the minutes each record's age at now.
    const struct {
      QString name;
      QString original;
      int pages;
      int minutes;
    } expected[] = {{"계약서.pdf", kRecordHome + "/Documents/계약서.pdf", 2, 4},
                    {"견적서.pdf", kRecordHome + "/Desktop/견적서.pdf", 1, 9}};
    for (int i = 0; i < 2; ++i) {
      const QVariantMap entry = entryOf(found, ids.at(i));
      QCOMPARE(entry.value("name").toString(), expected[i].name);
      QCOMPARE(entry.value("original").toString(), expected[i].original);
      QCOMPARE(entry.value("pages").toInt(), expected[i].pages);
      QCOMPARE(entry.value("encrypted").toBool(), false);
      // ISO text keeps whole seconds.
      const qint64 ago = entry.value("time").toDateTime().secsTo(now);
      // For the 4-minute record this accepts 240 to 241 seconds. Dropping a fraction only moves
      // the stored time back, so the slack is on the upper side alone.
      QVERIFY2(ago >= expected[i].minutes * 60 && ago <= expected[i].minutes * 60 + 1,
               qPrintable(QString::number(ago)));
      for (const char* suffix : {".pdf", ".json"})
        QCOMPARE(modeOf(RecoveryManager::directory() + "/" + ids.at(i) + suffix), 0600);
    }
    QCOMPARE(modeOf(RecoveryManager::directory()), 0700);

    // Both are discarded before any file is looked for, so the checks see the final state.
    for (const QString& id : ids)
      app.recovery()->discard(id);
    for (const QString& id : ids)
      for (const char* suffix : {".pdf", ".json"})
        QVERIFY(!QFile::exists(RecoveryManager::directory() + "/" + id + suffix));
    QVERIFY(app.recovery()->scan().isEmpty());
  }

  void unreadableSourceWritesNothing() {
    const QStringList ids =
        plantTourRecords("/nonexistent/contract.pdf", "/nonexistent/quote.pdf", QDateTime::currentDateTimeUtc());
    // A failed source still holds its place in the list, as an empty id.
    QCOMPARE(ids, QStringList({QString(), QString()}));
    // The copies are looked for as well as the records. A directory that was never created also
    // lists as empty.
    QVERIFY(QDir(RecoveryManager::directory()).entryList({"*.json", "*.pdf"}, QDir::Files).isEmpty());
  }
};

QTEST_MAIN(ShowcaseRecordsTest)
#include "showcase_records_test.moc"
