// Opening files into tabs with the real engine: which paths name an open
// file, what a failed open says and leaves alone, passwords asked again,
// blank PDF files checked with pdfinfo and qpdf, a second start's file, and
// a launch file opened before the window.

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>
#include <thread>

#include "document/file_identity.h"
#include "document/tests/pdf_fixture.h"
#include "models/recent_files_model.h"
#include "shell/app_controller.h"
#include "shell/program_shell.h"
#include "shell/single_instance.h"
#include "view/render_queue.h"
#include "view/tile_geometry.h"

namespace {

// The reason shown under the file's name when no page can be read. Two tests share it: one
// compares the whole message, the other only its ending.
const QString kNoPage = QStringLiteral(
    "파일이 손상되어 읽을 수 있는 페이지가 없습니다. 내려받기나 복사가 끝나지 않은 파일일 수 있습니다.");

}  // namespace

// Each test builds its own AppController, so no tab carries over from one row to the next. The
// files in m_dir do carry over, so a test that writes there must choose a name that no other test
// relies on.
class OpenDocumentsTest : public QObject {
  Q_OBJECT

private slots:
  // Runs once before the other tests and makes the files they open by name. A test that changed
  // one of these files would change what later tests see.
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QDir dir(m_dir.path());
    // a.pdf and A.pdf are two files only where the file system tells letter case apart. The "other
    // letter case" row needs that.
    for (const char* name : {"a.pdf", "A.pdf", "b.pdf"})
      QVERIFY(!writeFile(dir, QLatin1String(name), pdfWithPages({"0 0 595.28 841.89"})).isEmpty());
    QVERIFY(dir.mkdir(QStringLiteral("x")));
    QVERIFY(dir.mkdir(QStringLiteral("folder.pdf")));
    // The link's target is an absolute path, so it resolves whatever the current folder is.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("a.pdf")), dir.filePath(QStringLiteral("link.pdf"))));
    QVERIFY(!writeFile(dir, QStringLiteral("page.pdf"), "<!DOCTYPE html><html></html>\n").isEmpty());
    // Just the eight bytes of the PNG signature with no image after them: the file starts like a
    // picture but cannot be decoded.
    QVERIFY(!writeFile(dir, QStringLiteral("scan.png"), "\x89PNG\r\n\x1a\n").isEmpty());
    QVERIFY(!writeFile(dir, QStringLiteral("cut.pdf"), truncatedPdf()).isEmpty());
    // Tests pass bare names such as "a.pdf", which resolve against the current folder. Checks that
    // expect a full path build it from m_dir.
    QVERIFY(QDir::setCurrent(m_dir.path()));
  }

  // The third path names an open file (its tab becomes current) or a new one.
  void samePathFindsItsTab_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    // By the time the third path is opened, a.pdf is tab 0 and b.pdf is tab 1. Finding a.pdf again
    // therefore keeps the count at 2 and makes tab 0 current, while a file not yet open becomes
    // tab 2 of 3.
    QTest::newRow("through x/..") << "./x/../a.pdf" << 2 << 0;
    QTest::newRow("a link to the open file") << "link.pdf" << 2 << 0;
    QTest::newRow("absolute") << m_dir.filePath(QStringLiteral("b.pdf")) << 2 << 1;
    QTest::newRow("other letter case: another file") << "A.pdf" << 3 << 2;
  }
  void samePathFindsItsTab() {
    QFETCH(QString, path);
    QFETCH(int, count);
    QFETCH(int, current);
    AppController app;
    QVERIFY(app.openPath(QStringLiteral("a.pdf")));
    QVERIFY(app.openPath(QStringLiteral("b.pdf")));
    QVERIFY(app.openPath(path));
    QCOMPARE(app.count(), count);
    QCOMPARE(app.currentIndex(), current);
    QVERIFY(app.isOpenPath(path));
    // With the current document left out of the search, no other tab may hold the file. Together
    // with the line before, this shows that exactly the current tab has it.
    QVERIFY(!app.isOpenPath(path, app.current()));
  }

  void failedOpenChangesNoTab_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");  // exact, or the start when it ends in "\n"
    const QString missing = m_dir.filePath(QStringLiteral("missing.pdf"));
    // The file is opened by its bare name, but the message gives the absolute path. It has no
    // second line, so it is compared whole.
    QTest::newRow("missing") << "missing.pdf" << QStringLiteral("파일을 찾을 수 없습니다: %1").arg(missing);
    QTest::newRow("a folder named .pdf") << "folder.pdf" << "'folder.pdf'을(를) 열 수 없습니다.\n";
    QTest::newRow("a web page") << "page.pdf" << "'page.pdf'을(를) 열 수 없습니다.\n";
    // Ends in the reason rather than in a line break, so this row too is compared exactly. The two
    // rows before it only require that some reason follows the first line.
    QTest::newRow("cut off: no page to read")
        << "cut.pdf" << QStringLiteral("'cut.pdf'을(를) 열 수 없습니다.\n%1").arg(kNoPage);
  }
  void failedOpenChangesNoTab() {
    QFETCH(QString, path);
    QFETCH(QString, message);
    AppController app;
    QVERIFY(app.openPath(QStringLiteral("a.pdf")));
    // The spies are attached after a.pdf has opened, so its own signals are not counted and the
    // zeros below speak for the failed open alone.
    QSignalSpy errors(&app, &AppController::errorMessage);
    QSignalSpy documents(&app, &AppController::documentsChanged);
    QSignalSpy current(&app, &AppController::currentChanged);
    QVERIFY(!app.openPath(path));
    QCOMPARE(errors.size(), 1);
    const QString said = errors.first().first().toString();
    if (message.endsWith(QLatin1Char('\n')))
      QVERIFY2(said.startsWith(message) && said.size() > message.size(), qPrintable(said));
    else
      QCOMPARE(said, message);
    QCOMPARE(app.count(), 1);
    QCOMPARE(app.currentIndex(), 0);
    QCOMPARE(documents.size(), 0);
    QCOMPARE(current.size(), 0);
    // Counts documents owned by the controller whether or not they have a tab, so one made for the
    // failed attempt and left behind would show up here.
    QCOMPARE(app.findChildren<EditorDocument*>().size(), 1);
  }

  // A picture's pages are built away from the window: openPath returns at
  // once and the tab, or the message, follows; asked again meanwhile, it
  // still opens once.
  void picturesOpenInTheBackground() {
    const QDir dir(m_dir.path());
    QImage picture(480, 240, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString photo = dir.filePath(QStringLiteral("photo.png"));
    QVERIFY(picture.save(photo));
    AppController app;
    QSignalSpy errors(&app, &AppController::errorMessage);
    QVERIFY(app.openPath(photo));
    QVERIFY(app.openPath(photo));
    // Checked before the event loop has run again: both calls have already returned true, yet
    // there is no tab.
    QCOMPARE(app.count(), 0);
    QTRY_COMPARE(app.count(), 1);
    QCOMPARE(app.current()->fileName(), QStringLiteral("photo.png"));
    QCOMPARE(app.current()->pageCount(), 1);
    QVERIFY(!app.current()->isPdf());
    QVERIFY(app.openPath(photo));
    QCOMPARE(app.count(), 1);

    // True here means only that the work has started. Unlike a broken PDF, for which openPath
    // returns false, a broken picture is reported later through errorMessage.
    QVERIFY(app.openPath(QStringLiteral("scan.png")));
    QTRY_COMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toString(), QStringLiteral("'scan.png'을(를) 열 수 없습니다.\n이미지를 열 수 없습니다."));
    QCOMPARE(app.count(), 1);
    QCOMPARE(app.findChildren<EditorDocument*>().size(), 1);
    QTest::qWait(50);  // a quiet spell: no second tab or message may come
    QCOMPARE(errors.size(), 1);
    QCOMPARE(app.count(), 1);
  }

  // However it comes to be opened, a file that does not open gives its
  // message, no tab, and leaves the recent files with its card's picture; a
  // file that asks for its password stays listed.
  void failedOpenLeavesTheRecentFiles_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QByteArray>("bytes");  // what the listed file becomes
    QTest::addColumn<bool>("pinned");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QString>("problem");  // what a pinned card says
    QTest::newRow("opened") << "open" << truncatedPdf() << false << false << QString();
    QTest::newRow("restored with the session") << "session" << truncatedPdf() << false << false << QString();
    QTest::newRow("handed over by a second start") << "second start" << truncatedPdf() << false << false << QString();
    // A null byte array means the file is removed and not written again, which is different from a
    // file with broken contents.
    QTest::newRow("gone") << "open" << QByteArray() << false << false << QString();
    QFile locked(corpusFile(QStringLiteral("pdfminer/encryption/aes-128.pdf")));
    QVERIFY(locked.open(QIODevice::ReadOnly));
    // The bytes replace a file that was listed while it was still readable. Being asked for a
    // password does not count as a failed open, so the entry is expected to stay.
    QTest::newRow("asks for its password") << "open" << locked.readAll() << false << true << QString();
    // A file the user pinned stays, saying why it does not open: a
    // half-copied one, or one on a drive unplugged since.
    QTest::newRow("pinned") << "open" << truncatedPdf() << true << true << QStringLiteral("열 수 없는 파일입니다");
    QTest::newRow("pinned and gone") << "open" << QByteArray() << true << true
                                     << QStringLiteral("파일을 찾을 수 없습니다");
  }
  void failedOpenLeavesTheRecentFiles() {
    QFETCH(QString, way);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, pinned);
    QFETCH(bool, listed);
    QFETCH(QString, problem);
    // Not under the test's own name: a session skips the scratch folders of
    // scripted runs, "/tmp/kestrel_*".
    const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/listed-XXXXXX"));
    const QDir dir(folder.path());
    const QString path = writeFile(dir, QStringLiteral("listed.pdf"), pdfWithPages({"0 0 595.28 841.89"}));
    auto server = std::make_unique<SingleInstanceServer>();
    const QString socket = dir.filePath(QStringLiteral("listed.sock"));
    QVERIFY(server->listen(socket));
    // The server is already listening when the shell takes ownership of it. From here on, files
    // handed over through the socket reach shell.controller.
    ProgramShell shell(QStringLiteral("ko"), std::move(server));
    AppController& app = shell.controller;
    RecentFilesModel* recent = app.recentFiles();
    QVERIFY(app.openPath(path));
    // Taken while the original file is in place, because the picture's path depends on the file's
    // modification time. Asked for after the file is replaced, it could name a different picture.
    const QString picture = RecentFilesModel::thumbnailPath(path);
    // The picture is stored some time after openPath returns. Removing the file before it exists
    // would leave nothing for the last check to see disappear.
    QTRY_VERIFY(QFile::exists(picture));
    if (pinned)
      recent->togglePin(fileIdentity(path));
    // Saved while the tab is still open, so that the session holds this path for the row that
    // restores it.
    app.saveSession();
    app.closeDocument(0, true);
    QVERIFY(QFile::remove(path));
    if (!bytes.isNull())
      QVERIFY(!writeFile(dir, QStringLiteral("listed.pdf"), bytes).isEmpty());
    // Closing the tab and replacing the file must not remove the picture by themselves; otherwise
    // its absence at the end would prove nothing about the failed open.
    QVERIFY(QFile::exists(picture));

    QSignalSpy errors(&app, &AppController::errorMessage);
    if (way == QLatin1String("session")) {
      app.restoreLastSession();
    } else if (way == QLatin1String("second start")) {
      bool sent = false;
      // The sender needs its own thread because this one has to keep its event loop turning,
      // inside QTRY_COMPARE, to receive the file. The flag is read only after join, so the two
      // threads never touch it at the same time.
      std::thread second([&] { sent = handOff(socket, handOffMessage({path}), 5000); });
      QTRY_COMPARE(errors.size(), 1);
      second.join();
      QVERIFY(sent);
    } else {
      QVERIFY(!app.openPath(path));
    }
    QCOMPARE(app.count(), 0);
    // An entry with an empty path stands for a file that is not in the list.
    QCOMPARE(recent->entry(path).path.isEmpty(), !listed);
    if (pinned) {
      // The list is searched by fileIdentity, the same key used to pin the file, and not by the
      // path as it was typed.
      const QModelIndexList cards =
          recent->match(recent->index(0), recent->roleNames().key("path"), fileIdentity(path), 1, Qt::MatchExactly);
      QCOMPARE(cards.size(), 1);
      // The reason may reach the card after openPath has returned, so it is waited for.
      QTRY_COMPARE(cards.first().data(recent->roleNames().key("problem")).toString(), problem);
    }
    // The checks below are for files that leave the list. Rows that stay listed, pinned or waiting
    // for a password, end here.
    if (listed)
      return;
    QCOMPARE(errors.size(), 1);
    const QString said = errors.first().first().toString();
    QVERIFY2(said.contains(QStringLiteral("listed.pdf")), qPrintable(said));
    // A file that is gone gets the one-line "not found" message, so the reason about unreadable
    // pages is expected only when broken bytes were written.
    QVERIFY2(bytes.isNull() || said.endsWith(kNoPage), qPrintable(said));
    QVERIFY(!QFile::exists(picture));
  }

  void wrongPasswordIsAskedAgain() {
    const QString path = m_dir.filePath(QStringLiteral("locked.pdf"));
    // qpdf takes the user password, the owner password and the key length in that order, so "u" is
    // the password that opens the file below.
    QVERIFY(!runTool(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("u"), QStringLiteral("o"),
                                              QStringLiteral("256"), QStringLiteral("--"),
                                              m_dir.filePath(QStringLiteral("b.pdf")), path})
                 .isNull());
    AppController app;
    QSignalSpy asked(&app, &AppController::passwordRequired);
    QVERIFY(!app.openPath(path));
    QVERIFY(!app.openPath(path, QStringLiteral("wrong")));
    QCOMPARE(asked.size(), 2);
    // The flag tells a first request from a repeated one: false when no password was given, true
    // after "wrong" was refused.
    QCOMPARE(asked.at(0), (QVariantList{path, false}));
    QCOMPARE(asked.at(1), (QVariantList{path, true}));
    QCOMPARE(app.count(), 0);
    QVERIFY(app.openPath(path, QStringLiteral("u")));
    QVERIFY(app.current()->encrypted());
  }

  void blankPdf_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("written");
    QTest::addColumn<QString>("size");
    // The page count is held between 1 and 500, so 0 gives one page and 1000 gives 500. The size
    // is A4 in points, and landscape swaps its two sides.
    QTest::newRow("0 pages: one") << 0 << false << 1 << "595.28 x 841.89 pts";
    QTest::newRow("1000 pages: 500") << 1000 << false << 500 << "595.28 x 841.89 pts";
    QTest::newRow("landscape") << 2 << true << 2 << "841.89 x 595.28 pts";
  }
  void blankPdf() {
    QFETCH(int, pages);
    QFETCH(bool, landscape);
    QFETCH(int, written);
    QFETCH(QString, size);
    // The name includes the row's values, so each row creates a file of its own.
    const QString path = m_dir.filePath(QStringLiteral("blank %1 %2.pdf").arg(pages).arg(landscape));
    AppController app;
    QVERIFY(app.createBlankPdf(QUrl::fromLocalFile(path), pages, landscape));
    QCOMPARE(app.count(), 1);
    QCOMPARE(app.current()->pageCount(), written);
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {path}));
    // The line break after the number makes the match exact: without it, an expected 1 would also
    // accept 10.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\n").arg(written))), qPrintable(info));
    // The size contains dots, which a regular expression would otherwise match with any character.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+%1").arg(QRegularExpression::escape(size)))),
             qPrintable(info));
    QVERIFY(!runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}).isNull());
  }

  void blankPdfUnwritableOpensNothing() {
    AppController app;
    QSignalSpy errors(&app, &AppController::errorMessage);
    // The folder "none" does not exist, so the file cannot be created. The caller learns this from
    // the return value alone, as no errorMessage is sent.
    QVERIFY(!app.createBlankPdf(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("none/x.pdf")))));
    QCOMPARE(app.count(), 0);
    QCOMPARE(errors.size(), 0);
  }

  // A second start hands its file to the running program, which opens a tab.
  void secondStartOpensATab() {
    auto server = std::make_unique<SingleInstanceServer>();
    const QString socket = m_dir.filePath(QStringLiteral("instance.sock"));
    QVERIFY(server->listen(socket));
    ProgramShell shell(QStringLiteral("ko"), std::move(server));
    QVERIFY(shell.controller.openPath(QStringLiteral("a.pdf")));
    bool sent = false;
    std::thread second([&] { sent = handOff(socket, handOffMessage({m_dir.filePath(QStringLiteral("b.pdf"))}), 5000); });
    // Waiting here runs the event loop that receives the file, so it has to come before join. One
    // tab was open already, hence 2.
    QTRY_COMPARE(shell.controller.count(), 2);
    second.join();
    QVERIFY(sent);
    QCOMPARE(shell.controller.current()->fileName(), QStringLiteral("b.pdf"));
  }

  // Opening a file stores its first page as its card's picture, unless one
  // of the file as it is now is stored; the pictures of earlier versions go.
  void openingStoresTheThumbnail_data() {
    QTest::addColumn<QString>("stored");  // "", "this version", "an earlier version"
    QTest::addColumn<bool>("rewritten");
    QTest::newRow("none stored") << "" << true;
    QTest::newRow("one of this version") << "this version" << false;
    // As a file copied over the listed one keeps its own older time.
    QTest::newRow("one of an earlier version") << "an earlier version" << true;
  }
  // A one-pixel marker stands in for a stored picture. Afterwards its size shows whether openPath
  // kept it or drew a new one.
  void openingStoresTheThumbnail() {
    QFETCH(QString, stored);
    QFETCH(bool, rewritten);
    const QString pdf = writeFile(QDir(m_dir.path()), QStringLiteral("thumb %1.pdf").arg(QTest::currentDataTag()),
                                  pdfWithPages({"0 0 612 792"}));
    const QDateTime fileTime = QDateTime::currentDateTime().addSecs(-3600);
    // For the earlier version the file is first dated 50 minutes after fileTime, which is still 10
    // minutes in the past. Setting it back to fileTime below makes the current version the older
    // of the two, so a check for "newer than the picture" would miss the change.
    QVERIFY(setModified(pdf, stored == QLatin1String("an earlier version") ? fileTime.addSecs(3000) : fileTime));
    QImage marker(1, 1, QImage::Format_RGB32);
    marker.fill(Qt::red);
    const QString earlier = RecentFilesModel::thumbnailPath(pdf);
    if (!stored.isEmpty())
      QVERIFY(marker.save(earlier, "PNG"));
    QVERIFY(setModified(pdf, fileTime));
    const QString thumbnail = RecentFilesModel::thumbnailPath(pdf);
    // The same modification time gives the same picture path and a different time gives another,
    // so a picture of an earlier version is never found under the current path.
    QCOMPARE(thumbnail == earlier, stored != QLatin1String("an earlier version"));
    AppController app;
    QVERIFY(app.openPath(pdf));
    QThreadPool::globalInstance()->waitForDone();
    if (rewritten) {
      // The page is 612 by 792 points. At a width of 360 its height is 360 * 792 / 612 = 465.9,
      // rounded to 466.
      QTRY_COMPARE(QImage(thumbnail).size(), QSize(360, 466));
      // When the paths differ, the marker belongs to the earlier version and must be gone. When
      // they are equal, the new picture lies at that same path.
      QCOMPARE(QFile::exists(earlier), thumbnail == earlier);
    } else {
      // Delivers whatever the finished background work has queued, so that a late overwrite of the
      // marker would be seen by the check below.
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
      QCOMPARE(QImage(thumbnail).size(), QSize(1, 1));
    }
  }

  void tabRows() {
    AppController app;
    auto* tabs = qobject_cast<QAbstractListModel*>(app.tabs());
    QVERIFY(tabs);
    QSignalSpy changed(tabs, &QAbstractItemModel::dataChanged);
    QVERIFY(app.openPath(QStringLiteral("a.pdf")));
    const QModelIndex row = tabs->index(0);
    const QHash<int, QByteArray> roles = tabs->roleNames();
    QCOMPARE(roles.value(Qt::UserRole + 1), QByteArray("document"));
    QCOMPARE(tabs->data(row, roles.key("document")).value<EditorDocument*>(), app.current());
    // The tab's name drops the extension, while fileName() keeps it.
    QCOMPARE(tabs->data(row, roles.key("name")).toString(), QStringLiteral("a"));
    QCOMPARE(tabs->data(row, roles.key("path")).toString(), m_dir.filePath(QStringLiteral("a.pdf")));
    QCOMPARE(tabs->data(row, roles.key("modified")).toBool(), false);
    // There is only one row, so index(1) is invalid and data() must answer with an empty value.
    QVERIFY(!tabs->data(tabs->index(1), roles.key("name")).isValid());
    QVERIFY(!tabs->data(row, Qt::DisplayRole).isValid());
    // The model is a flat list: a row has no children.
    QCOMPARE(tabs->rowCount(row), 0);
    QVERIFY(app.current()->setMetadata({{QStringLiteral("title"), QStringLiteral("X")}}));
    QVERIFY(changed.size() >= 1);
    QCOMPARE(tabs->data(row, roles.key("modified")).toBool(), true);
  }

  // Whether documents are about to open, decided before the interface loads.
  void launchingFiles_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("session");
    QTest::addColumn<bool>("restore");
    QTest::addColumn<bool>("launching");
    const QString a = m_dir.filePath(QStringLiteral("a.pdf"));
    const QString gone = m_dir.filePath(QStringLiteral("gone.pdf"));
    // One existing file among those given is enough, even when a missing one comes first.
    QTest::newRow("an existing file") << QStringList{gone, a} << QStringList{} << true << true;
    // Files given at launch take the place of the session even when none of them exists: a.pdf
    // could be restored here, and the answer is still false.
    QTest::newRow("only missing files") << QStringList{gone} << QStringList{a} << true << false;
    QTest::newRow("no files, a session to restore") << QStringList{} << QStringList{gone, a} << true << true;
    QTest::newRow("no files, session not restored") << QStringList{} << QStringList{a} << false << false;
    QTest::newRow("no files, session of missing files") << QStringList{} << QStringList{gone} << true << false;
  }
  void launchingFiles() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, session);
    QFETCH(bool, restore);
    QFETCH(bool, launching);
    AppController app;
    // Written straight into the settings, because a session saved from open tabs could not list a
    // file that never existed.
    app.setSetting(QStringLiteral("session"), session);
    app.setRestoreSession(restore);
    app.setLaunchFiles(files);
    QCOMPARE(app.launchingFiles(), launching);
  }

  // A launch file opened ahead renders its first page's image at once, and
  // the tab opened for it later is that document, parsed once; another
  // file opened meanwhile does not take it.
  void openedAheadBecomesItsTab() {
    AppController app;
    app.openAhead(QStringLiteral("a.pdf"));
    // The document has no tab yet, so it can be reached only as a child of the controller.
    const QList<EditorDocument*> ahead = app.findChildren<EditorDocument*>();
    QCOMPARE(ahead.size(), 1);
    EditorDocument* const doc = ahead.first();
    const double scale = tiles::previewScale(doc->pageSize(0));
    // The image is looked up by key, so document, page, revision and scale must all equal those
    // openAhead rendered with. A different scale would never be found and the wait below would run
    // out.
    const TileKey preview = tiles::key(doc->docId(), 0, doc->pageRevision(0), scale, -1, -1, false);
    QTRY_VERIFY_WITH_TIMEOUT(!RenderQueue::instance()->find(preview).isNull(), 20000);
    QCOMPARE(RenderQueue::instance()->find(preview).size(), tiles::previewRect(doc->pageSize(0), scale).size());
    QCOMPARE(app.count(), 0);

    QVERIFY(app.openPath(QStringLiteral("b.pdf")));
    QVERIFY(app.current() != doc);
    // openAhead was given the bare name and this is the absolute path: the document is matched by
    // the file it came from, not by the spelling.
    QVERIFY(app.openPath(m_dir.filePath(QStringLiteral("a.pdf"))));
    QCOMPARE(app.count(), 2);
    QCOMPARE(app.current(), doc);
    // One document each for a.pdf and b.pdf. Parsing a.pdf a second time would make it three.
    QCOMPARE(app.findChildren<EditorDocument*>().size(), 2);
  }

  // A file that needs a password, fails or is not a PDF is left to openPath,
  // which says why as it would without the open ahead.
  void openAheadLeavesTheRestToOpenPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("askedPassword");
    QTest::newRow("encrypted") << "locked-ahead.pdf" << true;
    QTest::newRow("cut off") << "cut.pdf" << false;
    QTest::newRow("missing") << "missing.pdf" << false;
    QTest::newRow("a folder named .pdf") << "folder.pdf" << false;
  }
  void openAheadLeavesTheRestToOpenPath() {
    QFETCH(QString, path);
    QFETCH(bool, askedPassword);
    const QString locked = m_dir.filePath(QStringLiteral("locked-ahead.pdf"));
    // Made by the first row that runs and reused by the others, so each row also works when run
    // alone.
    if (!QFile::exists(locked))
      QVERIFY(!runTool(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("u"), QStringLiteral("o"),
                                                QStringLiteral("256"), QStringLiteral("--"),
                                                m_dir.filePath(QStringLiteral("a.pdf")), locked})
                   .isNull());
    AppController app;
    app.openAhead(path);
    QCOMPARE(app.findChildren<EditorDocument*>().size(), 0);
    // Attached after openAhead, so the counts below are those of openPath alone: either one
    // password request or one error, not both.
    QSignalSpy asked(&app, &AppController::passwordRequired);
    QSignalSpy errors(&app, &AppController::errorMessage);
    QVERIFY(!app.openPath(path));
    QCOMPARE(asked.size(), askedPassword ? 1 : 0);
    QCOMPARE(errors.size(), askedPassword ? 0 : 1);
  }

private:
  // Setting the time needs an open file. ReadWrite keeps its contents, whereas WriteOnly alone
  // would empty it.
  static bool setModified(const QString& path, const QDateTime& time) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
  }

  // The folder is deleted along with the test object, so it outlives every test that uses it.
  QTemporaryDir m_dir;
};

// The class declares Q_OBJECT in a .cpp file, so the moc output has to be included here, after the
// class is complete.
QTEST_MAIN(OpenDocumentsTest)
#include "open_documents_test.moc"
