// The desktop as the controller reaches it, checked with the desktop's own
// tools: xdg-mime and desktop-file-validate read the default-program entry,
// the thumbnailer file is looked at on disk, a stand-in file manager on a
// private session bus receives ShowItems, zbarimg reads the QR pictures.

#include <kxengine.h>

#include <QClipboard>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>
#include <pwd.h>
#include <unistd.h>

#include "base/program_object.h"
#include "images/tests/png_address_image.h"
#include "shell/app_controller.h"
#include "tests/test_paths.h"
#include "tests/test_time.h"

// Links the statically built QML module into this binary. The `import Kestrel` in
// startPageMenuShowsTheFileInItsFolder finds its types through it.
Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

// The result of one finished command. The code starts at -1, so a default Run can't be taken for a
// success.
struct Run {
  int code = -1;
  QString output;
  QString errors;
};

// Runs a tool to its end and blocks meanwhile. A program that can't be started or runs past the
// limit gives the default Run, and a crash gives -1 too, so a test that checks for 0 covers all
// three. Both outputs are trimmed, which lets callers compare them without the tool's final
// newline.
Run run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(TestTime::ms(30000)))
    return {};
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
          QString::fromUtf8(process.readAllStandardError()).trimmed()};
}

// Makes the missing parent folders first, so a test can write straight into a fresh temporary
// folder, and replaces what the file held before.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// A missing file and an empty one both read as empty bytes, so a test that cares about the
// difference asks QFile::exists as well.
QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets environment variables for one scope and puts the old values back.
class ScopedEnvironment {
public:
  // A null value unsets the variable, while an empty but non-null one sets it to nothing. Only the
  // first call for a name saves the old value: after USER is set to "kim" and then unset, the
  // destructor still brings back what stood there before "kim".
  void set(const char* name, const QString& value) {
    if (!m_saved.contains(name))
      m_saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value.toLocal8Bit());
  }
  // Variables that were absent are unset again, not left as empty strings.
  ~ScopedEnvironment() {
    for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it)
      it.value() ? qputenv(it.key().constData(), *it.value()) : qunsetenv(it.key().constData());
  }

private:
  // Old values by variable name. nullopt means the variable didn't exist, which is different from
  // one that held an empty value.
  QHash<QByteArray, std::optional<QByteArray>> m_saved;
};

// The stand-in file manager, running until the object ends.
struct StandInFileManager {
  QProcess process;

  bool start() {
    process.start(TestPaths::standInFileManager());
    return process.waitForReadyRead(TestTime::ms(10000)) && process.readLine().trimmed() == "ready";
  }
  // Returns one line per call. The buffer is looked at first because waitForReadyRead waits for
  // new data and would miss a line that has already arrived. After a timeout the result is a null
  // string, which fails the caller's comparison.
  QString nextItems() {
    if (!process.canReadLine() && !process.waitForReadyRead(TestTime::ms(10000)))
      return {};
    return QString::fromUtf8(process.readLine()).trimmed();
  }
  // Ends the program by closing its standard input and kills it if it is still there after the
  // wait. Tests call this early when they need the bus without a file manager; the destructor then
  // finds nothing running and does no more.
  void stop() {
    process.closeWriteChannel();
    if (!process.waitForFinished(TestTime::ms(5000)))
      process.kill();
  }
  ~StandInFileManager() {
    if (process.state() != QProcess::NotRunning)
      stop();
  }
};

// Takes the URLs QDesktopServices would open.
class UrlCatcher : public QObject {
  Q_OBJECT
public:
  // In the order they were requested, so the first entry tells which request opened something
  // first.
  QList<QUrl> opened;
public slots:
  // QDesktopServices finds this by the name given to setUrlHandler, so it has to stay an invokable
  // method called "open" that takes one QUrl.
  void open(const QUrl& url) { opened.append(url); }
};

// Appended directly to the value of XDG_DATA_HOME, hence the leading slash.
const QString kThumbnailerPath = QStringLiteral("/thumbnailers/kestrel.thumbnailer");

}  // namespace

// The tests share one process, so its environment, default locale, clipboard and data folder carry
// over from one to the next. Those that change environment variables do so through
// ScopedEnvironment, declared before the controller so that the controller is gone by the time the
// old values return.
class DesktopIntegrationTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
    // Only the presence of the variable is checked. The tests write below this folder and remove
    // its thumbnailers folder with all its contents, so it has to be a scratch folder and not the
    // user's own.
    QVERIFY2(qEnvironmentVariableIsSet("XDG_DATA_HOME"), "run with private XDG folders");
    // Fixes the separators that smallQueries expects, such as the comma in "1,023 bytes", whatever
    // the machine's locale is.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }

  void makeDefaultPdfAppIsWhatXdgMimeReports() {
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
      QSKIP("xdg-mime is not installed (scripts/setup.sh installs it)");
    // Only the test's folders: no system default can answer for it.
    QTemporaryDir none;
    ScopedEnvironment environment;
    environment.set("XDG_CONFIG_DIRS", none.path());
    environment.set("XDG_DATA_DIRS", none.path());
    // Null unsets it, so no desktop's own mimeapps file takes part in the answer.
    environment.set("XDG_CURRENT_DESKTOP", QString());
    AppController app;
    QVERIFY(!app.defaultPdfApp());
    // The spy has to exist before the call, or a signal sent early would be missed.
    QSignalSpy changed(&app, &AppController::defaultAppChanged);
    app.makeDefaultPdfApp();
    // On success the signal comes later, from the event loop, once the work in the background is
    // done; wait() runs that loop.
    QVERIFY(changed.wait(TestTime::ms(30000)));
    QCOMPARE(changed.count(), 1);

    // The tool gives the answer independently of the controller, so an error shared by the
    // controller's writing and reading would still show.
    QCOMPARE(run(QStringLiteral("xdg-mime"), {"query", "default", "application/pdf"}).output,
             QStringLiteral("kestrel.desktop"));
    // The same controller said no a moment ago, so the answer isn't fixed when the object is made.
    QVERIFY(app.defaultPdfApp());
    const QString entry = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/kestrel.desktop");
    // The validator can print warnings and still exit with 0, so the entry passes only if both
    // outputs are empty as well.
    const Run validated = run(QStringLiteral("desktop-file-validate"), {entry});
    QVERIFY2(validated.code == 0 && validated.output.isEmpty() && validated.errors.isEmpty(),
             qPrintable(validated.output + validated.errors));
    // The newlines on both sides make this a match of the whole line: the full path of the running
    // program, then %F and nothing more.
    QVERIFY2(readFile(entry).contains("\nExec=" + QCoreApplication::applicationFilePath().toUtf8() + " %F\n"),
             readFile(entry).constData());
    // Counted again because defaultPdfApp() was called in between: asking must not itself report a
    // change.
    QCOMPARE(changed.count(), 1);
  }

  void anEntryThatCannotBeWrittenChangesNoDefault() {
    QTemporaryDir data;
    ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", data.path());
    // A plain file stands where the folder belongs, so nothing can be created below it. Unlike
    // removed write permission, this also holds when the tests run as root.
    writeFile(data.filePath(QStringLiteral("applications")), "not a folder");
    AppController app;
    QSignalSpy changed(&app, &AppController::defaultAppChanged);
    // The expected warning is also a demand: the test fails if the message never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^default PDF program: the desktop entry was not written"));
    app.makeDefaultPdfApp();
    // At once: no xdg-mime was started to be waited for.
    QCOMPARE(changed.count(), 1);
    QVERIFY(!app.defaultPdfApp());
  }

  // The user's choice as the desktop finds it, with no process started.
  void defaultPdfAppReadsMimeAppsInOrder_data() {
    QTest::addColumn<QString>("desktop");  // XDG_CURRENT_DESKTOP
    // A flat list, path then text, so its length is even. Paths are relative to the test's root
    // folder.
    QTest::addColumn<QStringList>("files");  // folder|text pairs: config, sysconfig, data, sysdata
    QTest::addColumn<bool>("ours");
    const QString ours = QStringLiteral("[Default Applications]\napplication/pdf=kestrel.desktop\n");
    const QString other = QStringLiteral("[Default Applications]\napplication/pdf=other.desktop;\n");
    QTest::newRow("no file lists the type") << "" << QStringList{} << false;
    QTest::newRow("the user's configuration") << "" << QStringList{"config/mimeapps.list", ours} << true;
    // other.desktop is installed under sysdata, so the first file settles the matter and the
    // second, which names our entry, doesn't count.
    QTest::newRow("the user's configuration beats the applications folder")
        << "" << QStringList{"config/mimeapps.list", other, "data/applications/mimeapps.list", ours} << false;
    // The variable is a colon-separated list. X-Test has no file here, so the second name is
    // tried, in lower case: gnome-mimeapps.list.
    QTest::newRow("the desktop's own file beats the plain one")
        << "X-Test:GNOME"
        << QStringList{"config/gnome-mimeapps.list", ours, "config/mimeapps.list", other} << true;
    QTest::newRow("another desktop's file is not read")
        << "KDE" << QStringList{"config/gnome-mimeapps.list", ours, "config/mimeapps.list", other} << false;
    // gone.desktop is not among the entries the test installs, so the next name in the same line
    // wins.
    QTest::newRow("an entry not installed is passed over")
        << ""
        << QStringList{"config/mimeapps.list", "[Default Applications]\napplication/pdf=gone.desktop;kestrel.desktop;\n"}
        << true;
    QTest::newRow("a file naming only missing entries defers to the next")
        << ""
        << QStringList{"config/mimeapps.list", "[Default Applications]\napplication/pdf=gone.desktop\n",
                       "sysconfig/mimeapps.list", ours}
        << true;
    // In a desktop file's id a dash can stand for a subfolder: vendor-view.desktop is
    // vendor/view.desktop. It therefore counts as installed and, being first, beats our entry.
    QTest::newRow("an entry in a vendor's subfolder is installed")
        << ""
        << QStringList{"config/mimeapps.list",
                       "[Default Applications]\napplication/pdf=vendor-view.desktop;kestrel.desktop\n"}
        << false;
    QTest::newRow("the system's applications folder, last")
        << "" << QStringList{"sysdata/applications/mimeapps.list", ours} << true;
    // The group matters: an added association says the program can open the type, not that it is
    // the chosen one.
    QTest::newRow("an added association is no default")
        << "" << QStringList{"config/mimeapps.list", "[Added Associations]\napplication/pdf=kestrel.desktop;\n"}
        << false;
    QTest::newRow("another type's default")
        << "" << QStringList{"config/mimeapps.list", "[Default Applications]\napplication/epub+zip=kestrel.desktop\n"}
        << false;
  }
  void defaultPdfAppReadsMimeAppsInOrder() {
    QFETCH(QString, desktop);
    QFETCH(QStringList, files);
    QFETCH(bool, ours);
    QTemporaryDir root;
    ScopedEnvironment environment;
    // All four locations are redirected, so no mimeapps.list or desktop entry of the machine can
    // change a row's result.
    environment.set("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")));
    environment.set("XDG_CONFIG_DIRS", root.filePath(QStringLiteral("sysconfig")));
    environment.set("XDG_DATA_HOME", root.filePath(QStringLiteral("data")));
    environment.set("XDG_DATA_DIRS", root.filePath(QStringLiteral("sysdata")));
    // The empty column becomes a null string, which unsets the variable instead of leaving it
    // empty.
    environment.set("XDG_CURRENT_DESKTOP", desktop.isEmpty() ? QString() : desktop);
    // Only these three count as installed, in every row. They are spread over the user's and the
    // system's data folder, so the lookup has to search both.
    for (const char* installed : {"data/applications/kestrel.desktop", "sysdata/applications/other.desktop",
                                  "sysdata/applications/vendor/view.desktop"})
      writeFile(root.filePath(QLatin1String(installed)), "[Desktop Entry]\n");
    // Takes two elements at a time; the bound i + 1 keeps the text's index inside the list.
    for (qsizetype i = 0; i + 1 < files.size(); i += 2)
      writeFile(root.filePath(files[i]), files[i + 1].toUtf8());
    AppController app;
    QCOMPARE(app.defaultPdfApp(), ours);
  }

  void thumbnailSwitchWritesAndRemovesOnlyOurFile() {
    const QString file = qEnvironmentVariable("XDG_DATA_HOME") + kThumbnailerPath;
    AppController app;
    QSignalSpy settings(&app, &AppController::settingsChanged);
    // Holds only while no earlier test has left a thumbnailer file in the shared data folder.
    QVERIFY(!app.explorerThumbnails());

    app.setExplorerThumbnails(true);
    QVERIFY(QFile::exists(file));
    // The file must name the helper by its full path beside the running program.
    QVERIFY(readFile(file).contains(QDir(QCoreApplication::applicationDirPath()).filePath("KestrelThumb").toUtf8()));
    QVERIFY(app.explorerThumbnails());
    app.setExplorerThumbnails(false);
    QVERIFY(!QFile::exists(file));
    QVERIFY(!app.explorerThumbnails());

    // Another program's entry under our file name. The controller has to tell them apart by
    // content: the switch reads as off, and turning it off leaves these bytes as they are.
    const QByteArray another =
        "[Thumbnailer Entry]\nExec=/usr/bin/other-thumbnailer %i %o\nMimeType=application/pdf;\n";
    writeFile(file, another);
    QVERIFY(!app.explorerThumbnails());
    app.setExplorerThumbnails(false);
    QCOMPARE(readFile(file), another);
    QVERIFY(!app.explorerThumbnails());
    QFile::remove(file);

    // A folder that cannot be made: the warning, and the switch stays off.
    const QString folder = QFileInfo(file).absolutePath();
    QVERIFY(QDir(folder).removeRecursively());
    // A plain file in the folder's place makes the registration fail.
    writeFile(folder, "not a folder");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^explorer thumbnails: register failed \\(.+\\)$"));
    app.setExplorerThumbnails(true);
    QVERIFY(!app.explorerThumbnails());
    // One signal for each of the four calls above, on, off, off with another's file, and the
    // failed on, so also where the state stayed the same.
    QCOMPARE(settings.count(), 4);
    // At this point the path is a plain file. Removing it lets the folder be made again later.
    QFile::remove(folder);
  }

  void showInFolderAsksTheFileManagerElseOpensTheFolder() {
    // Two folders, so a caught URL shows which of the two requests it belongs to.
    QTemporaryDir shown, opened;
    UrlCatcher catcher;
    // From here on file URLs go to the catcher, and no real program is opened by the test.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    AppController app;

    StandInFileManager manager;
    QVERIFY(manager.start());
    // The file is never created; its name has a space to check that the URL is percent-encoded.
    app.showInFolder(shown.filePath(QStringLiteral("a b.pdf")));
    QCOMPARE(manager.nextItems(), QStringLiteral("file://") + shown.path() + QStringLiteral("/a%20b.pdf"));
    manager.stop();

    // The file manager's answer came first: had it also opened its folder,
    // that would be the first URL here.
    app.showInFolder(opened.filePath(QStringLiteral("c.pdf")));
    QTRY_COMPARE_WITH_TIMEOUT(catcher.opened.size(), 1, 10000);
    // The fallback opens the folder that holds the file, not the file itself.
    QCOMPARE(catcher.opened.first(), QUrl::fromLocalFile(opened.path()));
    // The catcher is a local object, so the handler is taken away before it ends.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  }

  // The start page's recent-file menu hands its file to the file manager.
  void startPageMenuShowsTheFileInItsFolder() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recent.pdf"));
    AppController app;
    // The QML side gets its controller from here, so it must be set before the page is created.
    ProgramObject<AppController>::set(&app);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import Kestrel\nStartPage { width: 800; height: 600 }", QUrl());
    // create() hands the new object to the caller, so the test owns the page and can end it before
    // the controller.
    std::unique_ptr<QObject> page(component.create());
    QVERIFY2(page, qPrintable(component.errorString()));
    QObject* menu = page->findChild<QObject*>(QStringLiteral("recentMenu"));
    QVERIFY(menu);
    // Set by hand in place of opening the menu on an entry of the list.
    menu->setProperty("path", path);
    QQuickItem* show = nullptr;
    // The entry is found by position, the third one. The text check below catches a menu whose
    // order has changed.
    QVERIFY(QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, show), Q_ARG(int, 2)));
    QVERIFY(show);
    QCOMPARE(show->property("text").toString(), QStringLiteral("폴더에서 보기"));

    StandInFileManager manager;
    QVERIFY(manager.start());
    // Sends the entry's own signal, so the handler written in the QML runs without a mouse click.
    QVERIFY(QMetaObject::invokeMethod(show, "triggered"));
    QCOMPARE(manager.nextItems(), QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    manager.stop();
    // The page goes first, then the shared pointer is cleared, and only then does the local
    // controller end. In another order the page could still reach a controller that is gone.
    page.reset();
    ProgramObject<AppController>::set(nullptr);
  }

  void qrPictureIsReadBack_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("HELLO") << "HELLO";
    // Covers text beyond ASCII together with characters that have a meaning in web addresses.
    QTest::newRow("Korean and a web address") << "안녕하세요 https://example.org/?a=1&b=2";
  }
  void qrPictureIsReadBack() {
    QFETCH(QString, text);
    AppController app;
    // The controller returns the picture as a PNG address in a string, so it is decoded back to an
    // image first.
    const QImage picture = imageOfPngAddress(app.makeQr(text));
    QVERIFY(!picture.isNull());
    KxPixmap bare{};
    QCOMPARE(kx_qr_pixmap(text.toUtf8().constData(), 0, 0, &bare), KX_OK);
    // Copied out before the pixmap is freed. The bare code has one pixel per module, so its width
    // is the number of modules.
    const int modules = bare.width;
    kx_free_pixmap(&bare);
    // Four modules of margin on each side and 16 pixels per module: a code of 21 modules gives (21
    // + 8) * 16 = 464 pixels.
    QCOMPARE(picture.size(), QSize((modules + 8) * 16, (modules + 8) * 16));
    // Skipped only here, so the size is checked even where the reader is not installed.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
      QSKIP("zbarimg is not installed (scripts/setup.sh installs it)");
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("qr.png"));
    QVERIFY(picture.save(png));
    // --raw leaves out the symbol type before the text, so the output can be compared with the
    // input as it is.
    const Run read = run(QStringLiteral("zbarimg"), {"--raw", "-q", png});
    QCOMPARE(read.code, 0);
    QCOMPARE(read.output, text);
  }

  void qrOfNothingOrTooMuchIsEmpty() {
    AppController app;
    // Nothing, only white space, and 8000 lower-case letters; the largest QR code holds 2953
    // bytes.
    for (const QString& text : {QString(), QStringLiteral(" \t\n "), QString(8000, QLatin1Char('x'))})
      QCOMPARE(app.makeQr(text), QString());
  }

  void smallQueries() {
    AppController app;
    // Units step by 1024: 1023 stays in bytes, 1536 / 1024 is 1.5 KB, 1572864 / 1048576 is 1.5 MB,
    // and 5 shifted by 40 bits is 5 TB.
    for (const auto& [bytes, text] : {std::pair{0LL, "0 bytes"}, std::pair{1023LL, "1,023 bytes"},
                                      std::pair{1536LL, "1.5 KB"}, std::pair{1572864LL, "1.5 MB"},
                                      std::pair{5LL << 40, "5.0 TB"}})
      QCOMPARE(app.formatSize(bytes), QLatin1String(text));
    // The controller already exists, so the locale must be read at each call. It is set back below
    // for the checks that follow.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(app.formatSize(1536), QStringLiteral("1,5 KB"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(app.folderUrl(QStringLiteral("/srv/a b/c.pdf")), QUrl::fromLocalFile(QStringLiteral("/srv/a b")));
    QVERIFY(app.fileExists(QCoreApplication::applicationFilePath()));
    QVERIFY(!app.fileExists(QStringLiteral("/nonexistent/c.pdf")));
    QVERIFY(!app.fileExists(QString()));

    const QStringList families = app.sealFontFamilies();
    QVERIFY2(!families.isEmpty(), "a Korean font is installed (scripts/setup.sh)");
    // A set drops duplicates, so equal sizes mean that no family is listed twice.
    QCOMPARE(QSet<QString>(families.begin(), families.end()).size(), families.size());
    for (const QString& family : families) {
      // A leading @ marks the variants for vertical writing on Windows, which don't belong in the
      // list.
      QVERIFY2(!family.startsWith(QLatin1Char('@')), qPrintable(family));
      QVERIFY(app.hasFont(family));
    }
    // Names are exact: another letter case is another (missing) family.
    const QString family = families.first();
    QVERIFY(!app.hasFont(family + QStringLiteral(" x")));
    // Tested only where it can tell something: a name in Korean letters has no other case, and the
    // lower-case name could be a family of its own.
    if (family.toLower() != family && !families.contains(family.toLower()))
      QVERIFY(!app.hasFont(family.toLower()));
  }

  void userNameFromTheEnvironmentElseTheAccount() {
    ScopedEnvironment environment;
    environment.set("USER", QStringLiteral("kim"));
    QCOMPARE(AppController().userName(), QStringLiteral("kim"));
    environment.set("USER", QString());
    const passwd* account = getpwuid(getuid());
    // With USER unset the account's name is used, and the fixed word only if the system knows no
    // such account.
    QCOMPARE(AppController().userName(),
             account ? QString::fromLocal8Bit(account->pw_name) : QStringLiteral("사용자"));
  }

  void clipboardTextAndImage() {
    AppController app;
    QSignalSpy changed(&app, &AppController::clipboardChanged);
    app.copyText(QStringLiteral("복사한 글"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("복사한 글"));
    QVERIFY(!app.clipboardHasImage());
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Set past the controller, as another program would do it.
    QGuiApplication::clipboard()->setImage(image);
    QVERIFY(app.clipboardHasImage());
    // One change from copyText and one from outside, so the signal follows the clipboard itself
    // and not only the controller's own copies.
    QCOMPARE(changed.count(), 2);
  }
};

QTEST_MAIN(DesktopIntegrationTest)
#include "desktop_integration_test.moc"
