// The recent files: order, limits, exact identity, labels and the store
// written off the GUI thread.
#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "document/file_identity.h"
#include "document/tests/pdf_fixture.h"
#include "recent_file_pictures.h"
#include "recent_files_model.h"

namespace {

constexpr int kPathRole = Qt::UserRole + 1;
constexpr int kThumbRole = Qt::UserRole + 4;
constexpr int kOpenedRole = Qt::UserRole + 7;
constexpr int kProblemRole = Qt::UserRole + 10;

QString thumbAt(const RecentFilesModel& model, const QString& path) {
  for (int i = 0; i < model.rowCount(); ++i)
    if (model.index(i).data(kPathRole).toString() == path)
      return model.index(i).data(kThumbRole).toString();
  return QStringLiteral("(not listed)");
}

QString problemAt(const RecentFilesModel& model, const QString& path) {
  for (int i = 0; i < model.rowCount(); ++i)
    if (model.index(i).data(kPathRole).toString() == path)
      return model.index(i).data(kProblemRole).toString();
  return QStringLiteral("(not listed)");
}

// The files whose new pictures reached their rows, in order, from a spy on
// dataChanged; the rows told of a change to their files are left out.
QStringList picturesArrived(const QSignalSpy& changed) {
  QStringList paths;
  for (const QList<QVariant>& signal : changed)
    if (signal.at(2).value<QList<int>>() == QList<int>{kThumbRole})
      paths.append(signal.at(0).toModelIndex().data(kPathRole).toString());
  return paths;
}

QStringList rowPaths(const RecentFilesModel& model) {
  QStringList paths;
  for (int i = 0; i < model.rowCount(); ++i)
    paths.append(model.index(i).data(kPathRole).toString());
  return paths;
}

}  // namespace

class RecentFilesModelTest : public QObject {
  Q_OBJECT

private:
  QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/recent-XXXXXX")};

  // Gives the file a modification time a minute on, a version of its own
  // even when it was written within the same millisecond.
  static bool setModifiedLater(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
  }

  QString file(const QString& name) {
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (!f.exists() && f.open(QIODevice::WriteOnly))
      f.write("%PDF-1.4\n");
    return fileIdentity(path);
  }

private slots:
  void init() {
    QSettings().clear();
    QSettings().sync();
  }

  void fortyFirstFilePushesOutTheOldest() {
    RecentFilesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int i = 0; i < 41; ++i)
      model.touch(file(QStringLiteral("f%1.pdf").arg(i)), i + 1, 100 + i);
    QCOMPARE(model.count(), 40);
    QCOMPARE(rowPaths(model).constFirst(), file(QStringLiteral("f40.pdf")));
    QVERIFY(!rowPaths(model).contains(file(QStringLiteral("f0.pdf"))));
    model.waitForSaved();
    QCOMPARE(QSettings().value(QStringLiteral("recent/size")).toInt(), 40);
  }

  void pinnedFilesStayInFront() {
    RecentFilesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (const char* name : {"a", "b", "c", "d", "e"})
      model.touch(file(QLatin1String(name) + QStringLiteral(".pdf")), 1, 1);
    // Newest first: e d c b a. Pin a, c and e.
    for (const char* name : {"a", "c", "e"})
      model.togglePin(file(QLatin1String(name) + QStringLiteral(".pdf")));
    QCOMPARE(rowPaths(model), (QStringList{file("e.pdf"), file("c.pdf"), file("a.pdf"), file("d.pdf"), file("b.pdf")}));
    // An unpinned file goes right behind the three pinned ones, a pinned one
    // to the front.
    model.touch(file("b.pdf"), 1, 1);
    QCOMPARE(rowPaths(model).at(3), file("b.pdf"));
    model.touch(file("a.pdf"), 1, 1);
    QCOMPARE(rowPaths(model).at(0), file("a.pdf"));
    QSignalSpy counted(&model, &RecentFilesModel::countChanged);
    model.clear();
    QCOMPARE(model.count(), 3);
    QCOMPARE(counted.count(), 1);
    QCOMPARE(rowPaths(model), (QStringList{file("a.pdf"), file("e.pdf"), file("c.pdf")}));
  }

  void fortyPinnedFilesKeepTheirPlaces() {
    RecentFilesModel model;
    for (int i = 0; i < 40; ++i) {
      model.touch(file(QStringLiteral("p%1.pdf").arg(i)), 1, 1);
      model.togglePin(file(QStringLiteral("p%1.pdf").arg(i)));
    }
    const QStringList pinned = rowPaths(model);
    model.touch(file("new.pdf"), 1, 1);
    QCOMPARE(rowPaths(model), pinned);
  }

  void identityIsTheExactCanonicalPath() {
    RecentFilesModel model;
    model.touch(file("a.pdf"), 3, 10);
    // Another name for the same file refreshes its entry.
    model.touch(m_dir.filePath(QStringLiteral("x/../a.pdf")), 4, 11);
    QCOMPARE(model.count(), 1);
    QCOMPARE(model.entry(file("a.pdf")).pages, 4);
    // Another letter case is another file.
    model.touch(file("A.pdf"), 5, 12);
    QCOMPARE(model.count(), 2);
    QCOMPARE(model.entry(file("a.pdf")).pages, 4);
    QCOMPARE(model.entry(file("A.pdf")).pages, 5);
    model.rememberPosition(file("A.pdf"), 2, 1.5);
    QCOMPARE(model.entry(file("a.pdf")).page, 0);
    QCOMPARE(model.entry(file("A.pdf")).page, 2);
    QCOMPARE(model.entry(m_dir.filePath("missing.pdf")).path, QString());
    QVERIFY(RecentFilesModel::thumbnailPath(file("a.pdf")) != RecentFilesModel::thumbnailPath(file("A.pdf")));
    // remove and togglePin compare the argument exactly.
    QSignalSpy counted(&model, &RecentFilesModel::countChanged);
    model.remove(file("a.pdf").toUpper());
    model.togglePin(file("a.pdf").toUpper());
    QCOMPARE(model.count(), 2);
    QCOMPARE(counted.count(), 0);
    QVERIFY(!model.entry(file("a.pdf")).pinned);
  }

  void storedThumbnailReachesItsCard() {
    RecentFilesModel model;
    model.touch(file("t.pdf"), 1, 1);
    model.touch(file("T.pdf"), 1, 1);
    QCOMPARE(model.index(0).data(kThumbRole).toString(), QString());
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QImage image(36, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    model.storeThumbnail(file("t.pdf"), recentFilePictures::versionOf(file("t.pdf")), image);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
    QCOMPARE(changed.at(0).at(2).value<QList<int>>(), QList<int>{kThumbRole});
    QVERIFY(model.index(1).data(kThumbRole).toString().startsWith(
        QUrl::fromLocalFile(RecentFilesModel::thumbnailPath(file("t.pdf"))).toString() + QLatin1Char('?')));
    QCOMPARE(model.index(0).data(kThumbRole).toString(), QString());
  }

  void nullImageStoresNothing() {
    RecentFilesModel model;
    model.touch(file("null.pdf"), 1, 1);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.storeThumbnail(file("null.pdf"), recentFilePictures::versionOf(file("null.pdf")), QImage());
    QVERIFY(!QFile::exists(RecentFilesModel::thumbnailPath(file("null.pdf"))));
    QCOMPARE(changed.count(), 0);
  }

  // Two renders of a file that changed between them may end in either
  // order: the older version's picture, written last, must not replace the
  // newer one's.
  void pictureOfAnOlderVersionIsNotKept() {
    RecentFilesModel model;
    const QString path = file("changing.pdf");
    model.touch(path, 1, 1);
    const QString older = recentFilePictures::versionOf(path);
    QVERIFY(setModifiedLater(path));
    const QString newer = recentFilePictures::versionOf(path);
    QVERIFY(newer != older);
    QImage image(36, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.storeThumbnail(path, newer, image);
    QVERIFY(!recentFilePictures::store(path, older, image));
    QVERIFY(!QFile::exists(recentFilePictures::pathOf(path, older)));
    QVERIFY(QFile::exists(recentFilePictures::pathOf(path, newer)));
    QCOMPARE(changed.count(), 1);
  }

  // Cards ask for their pictures: each version of a file is drawn once, in
  // the background, one at a time in the order asked; a file that needs a
  // password or is broken leaves its card empty and is not tried again this
  // run until it changes.
  void thumbnailsDrawnOncePerVersion() {
    const QDir dir(m_dir.path());
    const QString good = fileIdentity(writeFile(dir, "good.pdf", pdfWithPages({"0 0 612 792"})));
    const QString later = fileIdentity(writeFile(dir, "later.pdf", pdfWithPages({"0 0 612 792"})));
    const QString locked = fileIdentity(dir.filePath("locked.pdf"));
    const QString broken = fileIdentity(dir.filePath("broken.pdf"));
    QVERIFY(QFile::copy(corpusFile("pdfminer/encryption/aes-128.pdf"), locked));
    QVERIFY(QFile::copy(corpusFile("openpreserve/pdf-handbuilt-test-corpus/minimal_test.pdf"), broken));
    RecentFilesModel model;
    for (const QString& path : {later, good, broken, locked})
      model.touch(path, 1, 1);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    for (const QString& path : {locked, broken, good})
      QCOMPARE(thumbAt(model, path), QString());
    // The good file was asked last: once it arrives the other two are done.
    QTRY_COMPARE_WITH_TIMEOUT(picturesArrived(changed), QStringList{good}, 20000);
    const QFileInfo stored(RecentFilesModel::thumbnailPath(good));
    QCOMPARE(thumbAt(model, good), QUrl::fromLocalFile(stored.filePath()).toString() + QLatin1Char('?') +
                                       QString::number(stored.lastModified().toSecsSinceEpoch()));
    QCOMPARE(QImage(stored.filePath()).size(), QSize(360, 466));
    for (const QString& path : {locked, broken})
      QVERIFY(!QFile::exists(RecentFilesModel::thumbnailPath(path)));

    // Asked again, the same versions are not tried again: later's picture
    // comes next.
    for (const QString& path : {locked, broken, later})
      QCOMPARE(thumbAt(model, path), QString());
    QTRY_COMPARE_WITH_TIMEOUT(picturesArrived(changed), (QStringList{good, later}), 20000);
    for (const QString& path : {locked, broken}) {
      QVERIFY(!QFile::exists(RecentFilesModel::thumbnailPath(path)));
      QCOMPARE(thumbAt(model, path), QString());
    }

    // Good files copied over them are new versions, drawn when asked for.
    for (const QString& path : {locked, broken}) {
      QVERIFY(QFile::remove(path));
      QVERIFY(QFile::copy(good, path));
      QCOMPARE(thumbAt(model, path), QString());
    }
    QTRY_COMPARE_WITH_TIMEOUT(picturesArrived(changed), (QStringList{good, later, locked, broken}), 20000);
    for (const QString& path : {locked, broken})
      QCOMPARE(QImage(RecentFilesModel::thumbnailPath(path)).size(), QSize(360, 466));
  }

  // A card never shows the picture of an earlier version of its file: once
  // the file changes on disk its row is told, shows no picture, and gets one
  // of the new version, which replaces the earlier one in the cache.
  void pictureFollowsTheFile() {
    const QDir dir(m_dir.path());
    const QString path = fileIdentity(writeFile(dir, "edited.pdf", pdfWithPages({"0 0 612 792"})));
    RecentFilesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.touch(path, 1, 1);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QCOMPARE(thumbAt(model, path), QString());
    QTRY_COMPARE_WITH_TIMEOUT(picturesArrived(changed), QStringList{path}, 20000);
    const QString before = RecentFilesModel::thumbnailPath(path);
    QVERIFY(thumbAt(model, path).startsWith(QUrl::fromLocalFile(before).toString()));

    // Saved by another program as a landscape page, through a rename as
    // editors save.
    changed.clear();
    QVERIFY(!writeFile(dir, "edited.pdf.new", pdfWithPages({"0 0 792 612"})).isEmpty());
    QVERIFY(::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()) == 0);
    QTRY_VERIFY(!changed.isEmpty());
    QCOMPARE(changed.first().at(0).toModelIndex().data(kPathRole).toString(), path);
    QCOMPARE(thumbAt(model, path), QString());
    QTRY_COMPARE_WITH_TIMEOUT(picturesArrived(changed), QStringList{path}, 20000);
    const QString after = RecentFilesModel::thumbnailPath(path);
    QVERIFY(after != before);
    QVERIFY(thumbAt(model, path).startsWith(QUrl::fromLocalFile(after).toString()));
    QCOMPARE(QImage(after).size(), QSize(360, 278));
    QVERIFY(!QFile::exists(before));

    // Still watched after the rename: changed in place, it is told again.
    changed.clear();
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    file.write("\n% appended\n");
    file.close();
    QTRY_VERIFY(!changed.isEmpty());
    QCOMPARE(thumbAt(model, path), QString());
    QTRY_COMPARE_WITH_TIMEOUT(picturesArrived(changed), QStringList{path}, 20000);

    // Removed with its picture and listed again, it is drawn again.
    model.remove(path);
    model.touch(path, 1, 1);
    changed.clear();
    QCOMPARE(thumbAt(model, path), QString());
    QTRY_COMPARE_WITH_TIMEOUT(picturesArrived(changed), QStringList{path}, 20000);
  }

  // The card says why its file cannot be opened: gone, or found not to open
  // when its picture was to be drawn. A password is no such reason.
  void cardSaysWhyItsFileDoesNotOpen_data() {
    QTest::addColumn<QByteArray>("bytes");  // null: the file is removed
    QTest::addColumn<QString>("problem");
    QTest::newRow("gone") << QByteArray() << QStringLiteral("파일을 찾을 수 없습니다");
    QTest::newRow("cut off") << truncatedPdf() << QStringLiteral("열 수 없는 파일입니다");
    QTest::newRow("not a PDF file") << QByteArray("%PDF-1.4\n%%EOF\n") << QStringLiteral("열 수 없는 파일입니다");
    QFile locked(corpusFile("pdfminer/encryption/aes-128.pdf"));
    QVERIFY(locked.open(QIODevice::ReadOnly));
    QTest::newRow("locked") << locked.readAll() << QString();
    QTest::newRow("sound") << pdfWithPages({"0 0 612 792"}) << QString();
  }
  void cardSaysWhyItsFileDoesNotOpen() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    const QDir dir(m_dir.path());
    const QString path = fileIdentity(writeFile(dir, "listed.pdf", pdfWithPages({"0 0 612 792"})));
    RecentFilesModel model;
    model.touch(path, 1, 1);
    QCOMPARE(problemAt(model, path), QString());
    QVERIFY(QFile::remove(path));
    if (!bytes.isNull())
      QVERIFY(!writeFile(dir, "listed.pdf", bytes).isEmpty());
    // Pictures are drawn one at a time in the order asked: once the marker's
    // arrives, the listed file has been tried.
    const QString marker = fileIdentity(writeFile(dir, "marker.pdf", pdfWithPages({"0 0 612 792"})));
    model.touch(marker, 1, 1);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    thumbAt(model, path);
    thumbAt(model, marker);
    QTRY_VERIFY_WITH_TIMEOUT(picturesArrived(changed).contains(marker), 20000);
    QCOMPARE(problemAt(model, path), problem);
    // Changed again, the file is asked about anew.
    if (!problem.isEmpty() && !bytes.isNull()) {
      QVERIFY(!writeFile(dir, "listed.pdf", pdfWithPages({"0 0 612 792"})).isEmpty());
      QVERIFY(setModifiedLater(path));
      QCOMPARE(problemAt(model, path), QString());
    }
  }

  // A file that leaves the list leaves no picture in the cache: removed,
  // cleared away or pushed out by the forty-first.
  void filesLeavingTheListTakeTheirPictures() {
    RecentFilesModel model;
    QImage image(36, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    const auto listWithPicture = [&](const QString& path) {
      model.touch(path, 1, 1);
      model.storeThumbnail(path, recentFilePictures::versionOf(path), image);
      return RecentFilesModel::thumbnailPath(path);
    };
    const QString removed = listWithPicture(file("removed.pdf"));
    const QString pinned = listWithPicture(file("pinned.pdf"));
    model.togglePin(file("pinned.pdf"));
    const QString cleared = listWithPicture(file("cleared.pdf"));
    for (const QString& picture : {removed, pinned, cleared})
      QVERIFY(QFile::exists(picture));
    model.remove(file("removed.pdf"));
    QVERIFY(!QFile::exists(removed));
    model.clear();
    QVERIFY(!QFile::exists(cleared));
    QVERIFY(QFile::exists(pinned));
    const QString oldest = listWithPicture(file("oldest.pdf"));
    // With the pinned file, forty.
    for (int i = 0; i < 38; ++i)
      model.touch(file(QStringLiteral("n%1.pdf").arg(i)), 1, 1);
    QCOMPARE(model.count(), 40);
    QVERIFY(QFile::exists(oldest));
    model.touch(file("n38.pdf"), 1, 1);
    QVERIFY(model.entry(file("oldest.pdf")).path.isEmpty());
    QVERIFY(!QFile::exists(oldest));
    QVERIFY(QFile::exists(pinned));
  }

  void openedLabels_data() {
    QTest::addColumn<qint64>("secondsAgo");
    QTest::addColumn<QString>("label");
    const QDateTime now = QDateTime::currentDateTime();
    QTest::newRow("59 s") << qint64(59) << QStringLiteral("방금 전");
    QTest::newRow("60 s") << qint64(60) << QStringLiteral("1분 전");
    QTest::newRow("3599 s") << qint64(3599) << QStringLiteral("59분 전");
    QTest::newRow("86399 s") << qint64(86399) << QStringLiteral("23시간 전");
    QTest::newRow("6 days 23 h") << qint64(604799) << QStringLiteral("6일 전");
    QTest::newRow("7 days") << qint64(604800)
                            << QLocale().toString(now.addSecs(-604800).date(), QLocale::ShortFormat);
    QTest::newRow("in the future") << qint64(-3600) << QStringLiteral("방금 전");
  }
  void openedLabels() {
    QFETCH(qint64, secondsAgo);
    QFETCH(QString, label);
    const QDateTime now = QDateTime::currentDateTime();
    QCOMPARE(RecentFilesModel::openedLabel(now.addSecs(-secondsAgo), now), label);
    QCOMPARE(RecentFilesModel::openedLabel(QDateTime(), now), QStringLiteral("방금 전"));
  }

  void storeFollowsTheModelInOrder() {
    QList<RecentFilesModel::Entry> shown;
    {
      RecentFilesModel model;
      for (int i = 0; i < 100; ++i) {
        const QString path = file(QStringLiteral("s%1.pdf").arg(i % 13));
        model.touch(path, i, 1000 + i);
        if (i % 7 == 0)
          model.togglePin(path);
        model.rememberPosition(path, i % 5, 1.25);
      }
      for (int i = 0; i < model.count(); ++i)
        shown.append(model.entry(model.index(i).data(kPathRole).toString()));
    }  // waits for the queued writes
    QSettings settings;
    QCOMPARE(settings.beginReadArray(QStringLiteral("recent")), int(shown.size()));
    for (int i = 0; i < shown.size(); ++i) {
      settings.setArrayIndex(i);
      QCOMPARE(settings.value("path").toString(), shown.at(i).path);
      QCOMPARE(settings.value("page").toInt(), shown.at(i).page);
      QCOMPARE(settings.value("pages").toInt(), shown.at(i).pages);
      QCOMPARE(settings.value("zoom").toDouble(), shown.at(i).zoom);
      QCOMPARE(settings.value("size").toLongLong(), shown.at(i).size);
      QCOMPARE(settings.value("opened").toDateTime(), shown.at(i).opened);
      QCOMPARE(settings.value("pinned").toBool(), shown.at(i).pinned);
    }
    settings.endArray();
    // A new model reads the same rows back.
    const RecentFilesModel reloaded;
    QCOMPARE(reloaded.count(), int(shown.size()));
    for (int i = 0; i < shown.size(); ++i)
      QCOMPARE(reloaded.index(i).data(kPathRole).toString(), shown.at(i).path);
  }

  void loadSkipsGoneAndScratchFilesAndKeepsForty() {
    const bool madeFolder = QDir(QDir::tempPath()).mkdir(QStringLiteral("kestrel_selftest"));
    const QString scratch = QDir::tempPath() + QStringLiteral("/kestrel_selftest/recent-load.pdf");
    QFile(scratch).open(QIODevice::WriteOnly);
    {
      QSettings settings;
      settings.beginWriteArray(QStringLiteral("recent"));
      int i = 0;
      const auto write = [&](const QString& path, int age) {
        settings.setArrayIndex(i++);
        settings.setValue("path", path);
        settings.setValue("opened", QDateTime::currentDateTime().addSecs(-age));
      };
      write(scratch, 0);
      write(m_dir.filePath("gone.pdf"), 0);
      for (int n = 0; n < 45; ++n)
        write(file(QStringLiteral("l%1.pdf").arg(n)), 45 - n);
      settings.endArray();
    }
    const RecentFilesModel model;
    QFile::remove(scratch);
    if (madeFolder)
      QDir(QDir::tempPath()).rmdir(QStringLiteral("kestrel_selftest"));
    QCOMPARE(model.count(), 40);
    QCOMPARE(model.index(0).data(kPathRole).toString(), file("l44.pdf"));
    QCOMPARE(model.index(39).data(kPathRole).toString(), file("l5.pdf"));
    QCOMPARE(model.index(0).data(kOpenedRole).toString(), QStringLiteral("방금 전"));
  }
};

QTEST_GUILESS_MAIN(RecentFilesModelTest)
#include "recent_files_model_test.moc"
