// The tour's start without a window: its sample folder is inside the output
// folder and starts empty, a link named like the old shared temporary folder
// is left alone with what it points at, and a folder the guard refuses runs
// nothing.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "selftest/run_folder.h"
#include "selftest/runner.h"
#include "selftest/showcase.h"

namespace {

bool writeText(const QString& path, const QByteArray& text) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

}  // namespace

class ShowcaseStartTest : public QObject {
  Q_OBJECT

 private slots:
  void samplesInsideTheOutputFolder() {
    QTemporaryDir target;
    QVERIFY(writeText(target.filePath("keep.txt"), "someone else's"));
    const QString link = QDir::temp().filePath("Kestrel-showcase");
    const bool planted = !QFileInfo::exists(link) && QFile::link(target.path(), link);
    QTemporaryDir out;
    // An earlier tour's samples and marker.
    QVERIFY(writeText(out.filePath(SelfTest::kRunMarker), ""));
    QVERIFY(QDir().mkpath(out.filePath("samples")));
    QVERIFY(writeText(out.filePath("samples/old.pdf"), "%PDF-"));

    Runner* run = SelfTest::showcase(nullptr, nullptr, out.path());
    QVERIFY(run);
    QCOMPARE(run->steps.size(), 84);
    QVERIFY(QFileInfo(out.filePath("samples")).isDir());
    QVERIFY(QDir(out.filePath("samples")).isEmpty());
    QVERIFY(QFile::exists(target.filePath("keep.txt")));
    QVERIFY(QFile::exists(out.filePath("showcase.txt")));
    if (planted)
      QFile::remove(link);
  }

  // A samples link in the output folder is not followed, and the tour says so.
  void linkedSamplesFolderRefused() {
    QTemporaryDir target;
    QVERIFY(writeText(target.filePath("keep.txt"), "kept"));
    QTemporaryDir out;
    QVERIFY(writeText(out.filePath(SelfTest::kRunMarker), ""));
    QVERIFY(QFile::link(target.path(), out.filePath("samples")));
    Runner* run = SelfTest::showcase(nullptr, nullptr, out.path());
    QVERIFY(run);
    QVERIFY(QFile::exists(target.filePath("keep.txt")));
    QCOMPARE(run->failures, 1);
  }

  void refusedFolderRunsNothing() {
    QTemporaryDir out;
    QVERIFY(writeText(out.filePath("mine.txt"), "a user's file"));
    QCOMPARE(SelfTest::showcase(nullptr, nullptr, out.path()), nullptr);
    QVERIFY(!QFile::exists(out.filePath("showcase.txt")));
  }
};

QTEST_GUILESS_MAIN(ShowcaseStartTest)
#include "showcase_start_test.moc"
