// Start-up decisions: the command line's switches and files, the scripted
// runs' own store, when the update check is due, the order the root
// objects end in, and a main component that cannot be created.

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "shell/launch_options.h"
#include "shell/program_shell.h"
#include "shell/update_schedule.h"
#include "tests/test_paths.h"
#include "tests/test_time.h"
#include "view/thumbnail_provider.h"

// Checks the start-up path at three depths. parseLaunchOptions() and updateCheckDue() are called
// as plain functions with tables of inputs, ProgramShell is built inside the test process with or
// without a server, and the last test starts the built program as a child process. The slots share
// one process, so the application name and the current folder, which two of them change, are put
// back before the results are compared.
Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class LaunchTest : public QObject {
  Q_OBJECT

private slots:
  // QSettings() builds its file path from the organization and application names, so the
  // organization must be set before scriptedRunsKeepTheirOwnStore() asks for that path.
  void initTestCase() { QCoreApplication::setOrganizationName(QStringLiteral("Kestrel")); }

  void switches_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("withArguments");
    QTest::addColumn<bool>("showcase");
    QTest::addColumn<bool>("newWindow");
    QTest::addColumn<QString>("name");
    // The later --perftest wins, and first and second are the words behind it, x and y, not the a
    // and b behind --selftest.
    QTest::newRow("precedence, not position") << QStringList{"--selftest", "a", "b", "--perftest", "x", "y"}
                                              << "--perftest" << "x" << "y" << true << false << false
                                              << "Kestrel-SelfTest";
    // The one argument is still reported in first while withArguments stays false, and the
    // separate application name applies even though the run lacks its second argument.
    QTest::newRow("one argument: no run, still its own name") << QStringList{"--stresstest", "doc.pdf"}
                                                              << "--stresstest" << "doc.pdf" << "" << false << false
                                                              << false << "Kestrel-SelfTest";
    QTest::newRow("showcase outranks a later-listed switch")
        << QStringList{"--selftest", "a", "b", "--showcase"} << "--showcase" << "" << "" << false << true << false
        << "Kestrel-SelfTest";
    // The showcase flag is independent of the chosen switch: here --perftest is chosen and
    // showcase is true as well.
    QTest::newRow("showcase seen though another wins") << QStringList{"--showcase", "--perftest", "x", "y"}
                                                       << "--perftest" << "x" << "y" << true << true << false
                                                       << "Kestrel-SelfTest";
    // The same word counts twice: --new-window is taken as the first argument of --uiaudit and
    // still sets newWindow.
    QTest::newRow("arguments are whatever follows") << QStringList{"--uiaudit", "--new-window", "out"} << "--uiaudit"
                                                    << "--new-window" << "out" << true << false << true
                                                    << "Kestrel-SelfTest";
    QTest::newRow("switches compare case-sensitively") << QStringList{"--SelfTest", "a", "b"} << "" << "" << ""
                                                       << false << false << false << "Kestrel";
    QTest::newRow("new window") << QStringList{"x.pdf", "--new-window"} << "" << "" << "" << false << false << true
                                << "Kestrel";
  }
  void switches() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, chosen);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, withArguments);
    QFETCH(bool, showcase);
    QFETCH(bool, newWindow);
    QFETCH(QString, name);
    const LaunchOptions options = parseLaunchOptions(arguments);
    QCOMPARE(options.scriptedSwitch, chosen);
    QCOMPARE(options.first, first);
    QCOMPARE(options.second, second);
    QCOMPARE(options.scriptedWithArguments, withArguments);
    QCOMPARE(options.showcase, showcase);
    QCOMPARE(options.newWindow, newWindow);
    QCOMPARE(options.applicationName(), name);
    // A scripted run must list no files. For the other rows the list depends on what exists on
    // disk, which files() tests with real files.
    if (options.scripted())
      QCOMPARE(options.files, QStringList());
  }

  void scriptedRunsKeepTheirOwnStore() {
    const QString before = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(parseLaunchOptions({QStringLiteral("--stresstest"), QStringLiteral("doc.pdf")})
                                             .applicationName());
    const QString scripted = QSettings().fileName();
    QCoreApplication::setApplicationName(parseLaunchOptions({}).applicationName());
    const QString normal = QSettings().fileName();
    // Put back before the checks: a failing QVERIFY2 returns from the slot at once and would leave
    // the changed name to the tests that follow.
    QCoreApplication::setApplicationName(before);
    QVERIFY2(scripted.endsWith(QStringLiteral("/Kestrel/Kestrel-SelfTest.conf")), qPrintable(scripted));
    QVERIFY2(normal.endsWith(QStringLiteral("/Kestrel/Kestrel.conf")), qPrintable(normal));
  }

  void files_data() {
    QTest::addColumn<QStringList>("arguments");  // {dir}: the test's folder, which is also the current one
    QTest::addColumn<QStringList>("files");
    QTest::newRow("paths, URLs and folders that exist, in order, duplicates kept")
        << QStringList{"{dir}/b.pdf", "file://{dir}/a.pdf", "{dir}/sub", "{dir}/b.pdf"}
        << QStringList{"{dir}/b.pdf", "{dir}/a.pdf", "{dir}/sub", "{dir}/b.pdf"};
    QTest::newRow("relative to the current folder") << QStringList{"a.pdf", "sub/../b.pdf"}
                                                    << QStringList{"{dir}/a.pdf", "{dir}/b.pdf"};
    // files() creates -a.pdf on disk, so that argument is dropped for its leading dash and not
    // because the file is missing.
    QTest::newRow("missing files and switches left out")
        << QStringList{"missing.pdf", "-a.pdf", "--new-window", "file://{dir}/missing.pdf"} << QStringList{};
    QTest::newRow("a URL of another scheme is a name, not a file") << QStringList{"https://example.org/a.pdf"}
                                                                   << QStringList{};
  }
  void files() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, files);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    for (const char* name : {"a.pdf", "b.pdf", "-a.pdf"}) {
      QFile file(folder.path() + QLatin1Char('/') + QLatin1String(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString current = QDir::currentPath();
    QDir::setCurrent(folder.path());
    const QStringList found = parseLaunchOptions(arguments.replaceInStrings(QStringLiteral("{dir}"), folder.path())).files;
    // Restored before the comparison, which may return early, and before the temporary folder is
    // removed while still being the current one.
    QDir::setCurrent(current);
    QCOMPARE(found, files.replaceInStrings(QStringLiteral("{dir}"), folder.path()));
  }

  void updateCheckDue_data() {
    QTest::addColumn<bool>("checksOn");
    QTest::addColumn<bool>("checking");
    QTest::addColumn<int>("intervalDays");
    QTest::addColumn<QString>("last");  // hours before now, "none" or unreadable text
    QTest::addColumn<bool>("forced");
    QTest::addColumn<bool>("due");
    QTest::newRow("never checked: due") << true << false << 1 << "none" << false << true;
    QTest::newRow("unreadable last time: due") << true << false << 1 << "yesterday" << false << true;
    // "-48" gives a stored time 172800 seconds after now. A last check in the future must count as
    // due, or a clock set back would hold checks off until that time came round again.
    QTest::newRow("dated two days ahead: due") << true << false << 1 << "-48" << false << true;
    // forced does not override the interval: one hour has passed of the 24 needed, so the answer
    // is no even here.
    QTest::newRow("checked an hour ago: not due") << true << false << 1 << "1" << true << false;
    // The limit is inclusive. ISO text drops the milliseconds, so the time that has passed is 24
    // hours or up to a second more, never less.
    QTest::newRow("a day ago exactly: due") << true << false << 1 << "24" << false << true;
    QTest::newRow("7-day interval, 3 days ago: not due") << true << false << 7 << "72" << false << false;
    QTest::newRow("7-day interval, 8 days ago: due") << true << false << 7 << "192" << false << true;
    QTest::newRow("checks off: never") << false << false << 1 << "none" << true << false;
    QTest::newRow("one running: not again") << true << true << 1 << "none" << true << false;
    QTest::newRow("interval 0, the start's check: due") << true << false << 0 << "1" << true << true;
    QTest::newRow("interval 0, the 3-hour timer: never") << true << false << 0 << "none" << false << false;
    QTest::newRow("negative interval counts as 0") << true << false << -3 << "none" << true << true;
  }
  void updateCheckDue() {
    QFETCH(bool, checksOn);
    QFETCH(bool, checking);
    QFETCH(int, intervalDays);
    QFETCH(QString, last);
    QFETCH(bool, forced);
    QFETCH(bool, due);
    // Read once and passed on, so that the stored time and the tested function use the same
    // moment; the row at exactly 24 hours depends on it.
    const QDateTime now = QDateTime::currentDateTime();
    bool hours = false;
    const int hoursBefore = last.toInt(&hours);
    // Three kinds of input: "none" becomes a null string, a number becomes that many hours before
    // now ("192" is 691200 seconds, or 8 days), and other text such as "yesterday" is passed on as
    // it stands.
    const QString stored = last == QLatin1String("none") ? QString()
                           : hours                      ? now.addSecs(-3600 * hoursBefore).toString(Qt::ISODate)
                                                        : last;
    // The leading :: is needed because this slot has the same name and hides the free function.
    QCOMPARE(::updateCheckDue(checksOn, checking, intervalDays, stored, now, forced), due);
  }

  void shutdownOrder() {
    auto shell = std::make_unique<ProgramShell>(QString(), std::make_unique<SingleInstanceServer>());
    QStringList ended;
    // destroyed() is emitted from the QObject destructor and the lambda runs directly in it, so
    // names are appended in the true order of destruction. The list is declared outside the shell
    // and outlives these calls.
    const auto note = [this, &ended](QObject* object, const char* name) {
      connect(object, &QObject::destroyed, this, [&ended, name] { ended << QLatin1String(name); });
    };
    note(shell->server.get(), "single-instance server");
    note(&shell->engine, "QML engine");
    note(&shell->controller, "controller");
    shell.reset();
    // The controller must go last: QML objects bound to it may still read it while the engine
    // takes them down.
    QCOMPARE(ended, (QStringList{"single-instance server", "QML engine", "controller"}));
  }

  void aSecondStartBringsTheWindowBack_data() {
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("the marker alone") << QStringList{};
    QTest::newRow("with a path") << QStringList{"/a.pdf"};
  }
  void aSecondStartBringsTheWindowBack() {
    QFETCH(QStringList, paths);
    QTemporaryDir folder;
    // A socket in a fresh folder keeps the test from reaching a copy of the program that is
    // already running.
    const QString socket = folder.path() + QStringLiteral("/socket");
    auto server = std::make_unique<SingleInstanceServer>();
    QVERIFY(server->listen(socket));
    ProgramShell shell(QString(), std::move(server));
    QVERIFY(shell.loadInterface(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/qml/Main.qml"))));
    QQuickWindow* window = shell.window();
    QVERIFY(window);
    window->showMinimized();
    QVERIFY(handOff(socket, handOffMessage(paths), 1000));
    // QTRY_VERIFY runs the event loop while it waits, which lets the server in this same process
    // deal with the message. Only the minimized bit is tested, so the window may come back in
    // another state.
    QTRY_VERIFY(!(window->windowStates() & Qt::WindowMinimized));
    QVERIFY(window->isVisible());
  }

  // Page thumbnails are served to QML from start-up on.
  void thumbnailsAreServed() {
    ProgramShell shell(QString(), nullptr);
    // imageProvider() returns null for an unknown id and the cast of null is null, so a missing
    // provider and one of the wrong class both fail here.
    QVERIFY(dynamic_cast<ThumbnailProvider*>(shell.engine.imageProvider(QStringLiteral("thumb"))));
  }

  void mainComponentFailureLeavesNoWindow() {
    ProgramShell shell(QString(), nullptr);
    QVERIFY(!shell.loadInterface(QUrl::fromLocalFile(TestPaths::source(QStringLiteral("app/shell/tests/fixtures/BrokenMain.qml")))));
    QVERIFY(!shell.window());
    // The failure also ends an event loop that runs, with -1.
    QTimer::singleShot(TestTime::ms(5000), [] { QCoreApplication::exit(99); });
    // loadInterface() failed before this loop started, and an exit() with no loop running has no
    // effect, so the failure has to arrive through the event queue. A result of 99 means it never
    // did.
    QCOMPARE(QCoreApplication::exec(), -1);
  }

  // A scripted run whose output folder is refused ends at once with exit
  // code 3 and the reason, having run nothing.
  void scriptedRunWithARefusedFolderEnds() {
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath(QStringLiteral("out"));
    QFile file(notAFolder);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QProcess program;
    program.start(TestPaths::program(), {QStringLiteral("--stresstest"), QStringLiteral("doc.pdf"), notAFolder});
    QVERIFY(program.waitForFinished(TestTime::ms(20000)));
    QCOMPARE(program.exitCode(), 3);
    QVERIFY2(program.readAllStandardError().contains("is not a folder"), "the reason is not on stderr");
    // The report is looked for beside the refused path, in the folder that holds it, to show that
    // the run did not fall back to writing there.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("stress.txt"))));
  }
};

QTEST_MAIN(LaunchTest)
#include "launch_test.moc"
