// A package that is abandoned or has a failed step never replaces a file and
// leaves nothing beside it; a finished one replaces the target whole,
// keeping who may read it. Read back by unzip.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "writers/office_zip.h"
#include "writers/tests/office_readback.h"

class OfficeZipTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

private slots:
  void onlyAFinishedPackageReplacesTheTarget_data() {
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("ending");  // "finish", "abandon", "failed step"
    for (bool existing : {false, true})
      for (const char* ending : {"finish", "abandon", "failed step"})
        QTest::addRow("%s, %s", existing ? "existing target" : "new target", ending) << existing << ending;
  }

  void onlyAFinishedPackageReplacesTheTarget() {
    QFETCH(bool, existing);
    QFETCH(QString, ending);
    const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
    QVERIFY(QDir().mkpath(folder));
    const QString target = QDir(folder).filePath(QStringLiteral("package.zip"));
    const QByteArray before = "the user's own file";
    if (existing) {
      QFile file(target);
      QVERIFY(file.open(QIODevice::WriteOnly) && file.write(before) == before.size());
      file.close();
      QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    }
    QString error;
    bool finished = false;
    {
      OfficeZip zip;
      QVERIFY(zip.open(target));
      zip.add(QStringLiteral("mimetype"), "application/test", false);
      if (ending == QLatin1String("failed step"))
        zip.add(QString(), "an entry without a name");
      zip.add(QStringLiteral("content.xml"), "<a/>");
      if (ending != QLatin1String("abandon"))
        finished = zip.finish(&error);
    }
    QCOMPARE(finished, ending == QLatin1String("finish"));
    QCOMPARE(error.isEmpty(), ending != QLatin1String("failed step"));
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, (existing || finished) ? QStringList{"package.zip"} : QStringList());
    if (finished) {
      QVERIFY(unzipChecks(target));
      if (existing)
        // Owner, group and others as they were: read and write for the owner.
        QCOMPARE(int(QFile::permissions(target) & 0x7077), int(QFile::ReadOwner | QFile::WriteOwner));
    } else if (existing) {
      QFile file(target);
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), before);
    }
  }
};

QTEST_GUILESS_MAIN(OfficeZipTest)
#include "office_zip_test.moc"
