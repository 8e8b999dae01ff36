// Favourite pages, reading positions and the session of AppController.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "document/file_identity.h"
#include "models/recent_files_model.h"
#include "shell/app_controller.h"
#include "shell/session_paths.h"

// The tests share one temporary folder, whose files stay from test to test, while the settings
// start empty each time. Favourites, recent files and the session pass through those settings, so
// a second controller in the same test sees what the first one stored.
class FavoritesSessionTest : public QObject {
  Q_OBJECT

private:
  // The X's are replaced by random characters. The name begins with "favorites-", so files in here
  // are not taken for the scratch files that the session leaves out.
  QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/favorites-XXXXXX")};

  // Returns the path and creates the file only if it is missing, so several tests can ask for the
  // same name. The content is just a PDF header line, enough for tests that need a file to exist
  // but not to open.
  QString file(const QString& name) const {
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (!f.exists() && f.open(QIODevice::WriteOnly))
      f.write("%PDF-1.4\n");
    return path;
  }

  // The index must be inside the list, since at() does not allow any other.
  static QString nameAt(const AppController& app, int index) {
    return app.favorites().at(index).toMap().value(QStringLiteral("name")).toString();
  }

private slots:
  // Runs before each test function and each data row, so favourites always start at index 0.
  void init() { QSettings().clear(); }

  void addingNamesAndRenames() {
    AppController app;
    QSignalSpy changed(&app, &AppController::favoritesChanged);
    const QString report = file(QStringLiteral("Report.pdf"));
    // The return value is the index at which the favourite now stands, or -1 if nothing was
    // stored.
    QCOMPARE(app.addFavorite(report, 4), 0);
    // Pages count from 0 inside and from 1 in the label: page 4 is shown as 5, after the file name
    // without its suffix.
    QCOMPARE(nameAt(app, 0), QStringLiteral("Report · 5쪽"));
    QCOMPARE(app.favorites().at(0).toMap().value(QStringLiteral("page")).toInt(), 4);
    QVERIFY(QDateTime::fromString(app.favorites().at(0).toMap().value(QStringLiteral("added")).toString(),
                                  Qt::ISODate).isValid());
    // A second favourite goes in front and is new at index 0.
    QCOMPARE(app.addFavorite(file(QStringLiteral("Other.pdf")), 0, QStringLiteral("  Cover  ")), 0);
    // The blanks around the given name are cut off.
    QCOMPARE(nameAt(app, 0), QStringLiteral("Cover"));
    // The same page again renames it in place; a blank name restores the
    // default label.
    QCOMPARE(app.addFavorite(report, 4, QStringLiteral("Summary")), 1);
    QCOMPARE(app.favorites().size(), 2);
    QCOMPARE(nameAt(app, 1), QStringLiteral("Summary"));
    QCOMPARE(app.addFavorite(report, 4, QStringLiteral("   ")), 1);
    QCOMPARE(nameAt(app, 1), QStringLiteral("Report · 5쪽"));
    // Two additions and two renames, each with one signal.
    QCOMPARE(changed.count(), 4);
    // Nothing is added without a path or with a negative page.
    QCOMPARE(app.addFavorite(QString(), 1), -1);
    QCOMPARE(app.addFavorite(report, -1), -1);
    QCOMPARE(changed.count(), 4);

    app.renameFavorite(1, QStringLiteral(" Totals "));
    QCOMPARE(nameAt(app, 1), QStringLiteral("Totals"));
    // A blank name, an index past the end and a negative one. Here a blank name changes nothing,
    // while in addFavorite it brings back the default label.
    for (const auto& [index, name] : {std::pair{1, "  "}, std::pair{2, "x"}, std::pair{-1, "x"}})
      app.renameFavorite(index, QLatin1String(name));
    app.removeFavorite(2);
    // Four from before and one for " Totals "; the three renames and the removal at index 2 were
    // ignored.
    QCOMPARE(changed.count(), 5);
    QCOMPARE(nameAt(app, 1), QStringLiteral("Totals"));
    app.removeFavorite(0);
    QCOMPARE(app.favorites().size(), 1);
    QCOMPARE(changed.count(), 6);
  }

  void favoriteIndexByIdentity_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("index");
    QTest::newRow("same path") << "Report.pdf" << 4 << 0;
    // No folder x exists, so the path matches only if "x/.." is resolved in the text of the path
    // and not looked up on disk.
    QTest::newRow("through another folder") << "x/../Report.pdf" << 4 << 0;
    QTest::newRow("through a link") << "link.pdf" << 4 << 0;
    // On a file system that tells letter case apart this is a second file, which the test creates.
    QTest::newRow("another letter case") << "report.pdf" << 4 << -1;
    QTest::newRow("another page") << "Report.pdf" << 3 << -1;
  }
  void favoriteIndexByIdentity() {
    QFETCH(QString, path);
    QFETCH(int, page);
    QFETCH(int, index);
    AppController app;
    const QString report = file(QStringLiteral("Report.pdf"));
    // Both spellings exist, so the row compares two real files and not a file with a missing one.
    file(QStringLiteral("report.pdf"));
    // The folder outlives the row, so the link made for the first row serves the later ones too.
    QFile::link(report, m_dir.filePath(QStringLiteral("link.pdf")));
    // Holds in every row because init() empties the settings before each.
    QCOMPARE(app.addFavorite(report, 4), 0);
    QCOMPARE(app.favoriteIndex(m_dir.filePath(path), page), index);
  }

  // The panel's order: the file's own favourites by page, then the others
  // as stored (newest first); a file differing only in letter case is
  // another file.
  void favoriteRowsGroupTheFileFirst() {
    AppController app;
    const QString mine = file(QStringLiteral("A.pdf"));
    const QString other = file(QStringLiteral("other.pdf"));
    const QString lower = file(QStringLiteral("a.pdf"));
    app.addFavorite(lower, 1);
    app.addFavorite(other, 4);
    app.addFavorite(mine, 9);
    app.addFavorite(mine, 2);
    // Stored newest first: (A, 2) (A, 9) (other, 4) (a, 1).
    struct Expected { int index; int page; bool here; const char* fileName; };
    // The index is the place in the stored list, not the row in the panel, so it can be handed to
    // calls such as openFavorite.
    const Expected expected[] = {{0, 2, true, "A.pdf"}, {1, 9, true, "A.pdf"}, {2, 4, false, "other.pdf"},
                                 {3, 1, false, "a.pdf"}};
    // The panel's file is given by a roundabout path, so the grouping must compare files and not
    // strings.
    const QVariantList rows = app.favoriteRows(m_dir.filePath(QStringLiteral("x/../A.pdf")));
    QCOMPARE(rows.size(), int(std::size(expected)));
    for (int i = 0; i < rows.size(); ++i) {
      const QVariantMap row = rows.at(i).toMap();
      QCOMPARE(row.value(QStringLiteral("index")).toInt(), expected[i].index);
      QCOMPARE(row.value(QStringLiteral("page")).toInt(), expected[i].page);
      QCOMPARE(row.value(QStringLiteral("here")).toBool(), expected[i].here);
      QCOMPARE(row.value(QStringLiteral("fileName")).toString(), QLatin1String(expected[i].fileName));
      // The name must come from the same stored entry that the row's index points to.
      QCOMPARE(row.value(QStringLiteral("name")).toString(), nameAt(app, expected[i].index));
    }
    // Without a file every favourite is another file's; a stored path with
    // backslashes is named by its last part.
    QSettings().setValue(QStringLiteral("favorites"),
                         QVariantList{QVariantMap{{QStringLiteral("path"), QStringLiteral("C:\\d\\Report.pdf")},
                                                  {QStringLiteral("page"), 0},
                                                  {QStringLiteral("name"), QStringLiteral("r")}}});
    // The list was written past the controller, so this also shows that favourites are read from
    // the settings at each call.
    const QVariantMap only = app.favoriteRows(QString()).at(0).toMap();
    QCOMPARE(only.value(QStringLiteral("here")).toBool(), false);
    QCOMPARE(only.value(QStringLiteral("fileName")).toString(), QStringLiteral("Report.pdf"));
  }

  void positionsComeFromTheRecentFiles() {
    AppController app;
    const QString book = file(QStringLiteral("book.pdf"));
    // The entry is made first; the position is then stored with it.
    app.recentFiles()->touch(book, 20, 100);
    app.recentFiles()->rememberPosition(book, 7, 1.5);
    const QVariantMap expected{{QStringLiteral("page"), 7}, {QStringLiteral("zoom"), 1.5}};
    QCOMPARE(app.lastPosition(m_dir.filePath(QStringLiteral("x/../book.pdf"))), expected);
    const QVariantMap none{{QStringLiteral("page"), 0}, {QStringLiteral("zoom"), 0.0}};
    // Only the letter case differs, so it is another file. Page 0 with zoom 0.0 stands for no
    // known position.
    QCOMPARE(app.lastPosition(m_dir.filePath(QStringLiteral("Book.pdf"))), none);
    // Without a document the call is ignored, and the position stored before remains.
    app.rememberPosition(nullptr, 3, 2.0);
    QCOMPARE(app.lastPosition(book), expected);
  }

  void favoriteOfAFileThatCannotOpen() {
    AppController app;
    const QString gone = m_dir.filePath(QStringLiteral("gone.pdf"));
    // file() creates the file, so it exists while it is entered in the recent files; it is removed
    // only afterwards.
    app.recentFiles()->touch(file(QStringLiteral("gone.pdf")), 9, 1);
    app.recentFiles()->rememberPosition(gone, 2, 1.0);
    QFile::remove(gone);
    // A favourite is accepted although its file is no longer on disk.
    QCOMPARE(app.addFavorite(gone, 6), 0);
    QSignalSpy jumps(&app, &AppController::jumpRequested);
    QVERIFY(!app.openFavorite(0));
    // There is only one favourite, so index 1 is past the end.
    QVERIFY(!app.openFavorite(1));
    QCOMPARE(jumps.count(), 0);
    // The failed open takes back its pending jump (the recent files answer,
    // not the favourite's page 6); the favourite stays.
    QCOMPARE(app.lastPosition(gone).value(QStringLiteral("page")).toInt(), app.recentFiles()->entry(gone).page);
    QCOMPARE(app.favorites().size(), 1);
  }

  void sessionSkipsGoneAndScratchFiles() {
    const QString kept = file(QStringLiteral("kept.pdf"));
    // Remembers whether the folder was made here. One that was there before is left in place at
    // the end.
    const bool madeFolder = QDir(QDir::tempPath()).mkdir(QStringLiteral("kestreltest"));
    const QString scratchFile = QDir::tempPath() + QStringLiteral("/kestrel_session_test.pdf");
    const QString inScratchFolder = QDir::tempPath() + QStringLiteral("/kestreltest/session_test.pdf");
    // Differs from the scratch name only in its capital K and must be kept, so the name is
    // compared with regard to case.
    const QString otherCase = QDir::tempPath() + QStringLiteral("/Kestrel_session_test.pdf");
    for (const QString& path : {scratchFile, inScratchFolder, otherCase})
      QFile(path).open(QIODevice::WriteOnly);
    const QStringList restored =
        restorableSessionPaths({scratchFile, kept, m_dir.filePath(QStringLiteral("gone.pdf")), inScratchFolder, otherCase});
    // Removed before the comparison, because a failing QCOMPARE leaves the function at once and
    // the files would stay behind.
    for (const QString& path : {scratchFile, inScratchFolder, otherCase})
      QFile::remove(path);
    if (madeFolder)
      QDir(QDir::tempPath()).rmdir(QStringLiteral("kestreltest"));
    // The two kept paths come back in the order given.
    QCOMPARE(restored, (QStringList{kept, otherCase}));
  }

  // With real tabs: a favourite of an open file jumps in its tab; of a
  // closed one, the file opens and its first position query takes the page,
  // once. The session reopens its files with the stored index clamped.
  void favoritesAndSessionWithOpenTabs() {
    const QString a = m_dir.filePath(QStringLiteral("fa.pdf"));
    const QString b = m_dir.filePath(QStringLiteral("fb.pdf"));
    {
      AppController app;
      QVERIFY(app.createBlankPdf(QUrl::fromLocalFile(a), 8));
      QVERIFY(app.createBlankPdf(QUrl::fromLocalFile(b), 8));
      // Leaves only the first file open, so one favourite points to an open file and the other to
      // a closed one.
      app.closeDocument(1, true);
      QCOMPARE(app.count(), 1);
      QCOMPARE(app.addFavorite(a, 3), 0);
      QCOMPARE(app.addFavorite(b, 5), 0);  // newest first: b 0, a 1
      QSignalSpy jumps(&app, &AppController::jumpRequested);
      // Index 1 is the open file: its tab is asked to jump to page 3.
      QVERIFY(app.openFavorite(1));
      QCOMPARE(jumps.count(), 1);
      QCOMPARE(jumps.constFirst().constFirst().toInt(), 3);
      QVERIFY(app.openFavorite(0));
      QCOMPARE(app.count(), 2);
      // Still one: the newly opened file gets no jump signal, its page waits for the first
      // lastPosition call.
      QCOMPARE(jumps.count(), 1);
      // The order of these two lines matters. The first query uses up the waiting page 5, and the
      // second gets the recent files' answer again.
      QCOMPARE(app.lastPosition(b).value(QStringLiteral("page")).toInt(), 5);
      QCOMPARE(app.lastPosition(b).value(QStringLiteral("page")).toInt(), app.recentFiles()->entry(b).page);
      app.saveSession();
      QCOMPARE(app.setting(QStringLiteral("session")).toStringList().size(), 2);
      // Written after saveSession, which stores an index of its own. With two files 5 is too large
      // and has to end up as 1.
      app.setSetting(QStringLiteral("sessionIndex"), 5);
    }
    // The first controller ended with the block above, so this one knows the session only from the
    // settings, as after a new start.
    AppController app;
    app.restoreLastSession();
    QCOMPARE(app.count(), 2);
    QCOMPARE(app.currentIndex(), 1);
  }

  void sessionWithNothingOpen() {
    AppController app;
    app.saveSession();
    QCOMPARE(app.setting(QStringLiteral("session")).toStringList(), QStringList());
    // With no tab open the stored index is -1 and the list is empty.
    QCOMPARE(app.setting(QStringLiteral("sessionIndex")).toInt(), -1);
    // A stored session whose only file is missing, with an index that fits nothing: restoring must
    // open no tab and cope with the empty result.
    app.setSetting(QStringLiteral("session"), QStringList{m_dir.filePath(QStringLiteral("gone.pdf"))});
    app.setSetting(QStringLiteral("sessionIndex"), 5);
    app.restoreLastSession();
    QCOMPARE(app.count(), 0);
  }
};

QTEST_MAIN(FavoritesSessionTest)
#include "favorites_session_test.moc"
