// The crash log written by children that crash on purpose: its header, time,
// reason, faulting place, last messages and stack, how the child dies, and
// the offer of a new log exactly once.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "kestrel_version.h"
#include "shell/app_controller.h"
#include "shell/crash_log.h"
#include "tests/test_paths.h"
#include "tests/test_time.h"

// Children are spawned and left to end, and what they leave behind is judged from outside: the
// wait status tells how they ended, and the log is read line by line in a fixed order. Offsets
// found in the log are turned back into function names with addr2line. The crash cases use a
// temporary folder each, while the two offer tests share the default folder and a settings key, so
// their order and the clearing of that key matter. initTestCase sets the names the settings are
// stored under and the environment the children inherit.
extern char** environ;

namespace {

// Runs the child to its end: "signal N" or "exit N".
QString runChild(const QByteArray& mode, const QString& folder, const QString& appName) {
  const QByteArray program = QFile::encodeName(TestPaths::crashChild());
  const QByteArray folderArg = QFile::encodeName(folder);
  const QByteArray appArg = appName.toLocal8Bit();
  // The order is the one the child reads: mode, folder, application name. The byte arrays are
  // named locals so that these pointers stay valid until the spawn has returned.
  char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(mode.constData()),
                  const_cast<char*>(folderArg.constData()), const_cast<char*>(appArg.constData()), nullptr};
  // Its messages go to the log; the test's output stays readable.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.constData(), &quiet, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&quiet);
  // posix_spawn returns its error instead of setting errno. The text equals no expected end, so
  // the caller's comparison fails and shows it.
  if (spawned != 0)
    return QStringLiteral("not started");
  int status = 0;
  waitpid(pid, &status, 0);
  // The status holds either a signal or an exit code, so the kind is asked first: an unhandled
  // null write gives "signal 11", a handler calling _exit(42) gives "exit 42".
  if (WIFSIGNALED(status))
    return QStringLiteral("signal %1").arg(WTERMSIG(status));
  return QStringLiteral("exit %1").arg(WEXITSTATUS(status));
}

// With -f the function's name comes on the first output line and the source place on the second,
// so only the first is kept. -C demangles C++ names. If the tool can't be run the result is empty
// and the comparison fails.
QString functionAt(const QString& offset) {
  QProcess addr2line;
  addr2line.start(QStringLiteral("addr2line"), {QStringLiteral("-f"), QStringLiteral("-C"), QStringLiteral("-e"),
                                                TestPaths::crashChild(), offset});
  addr2line.waitForFinished(TestTime::ms(30000));
  return QString::fromLocal8Bit(addr2line.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
}

}  // namespace

class CrashLogTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrel"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrel"));
    // The children's own handlers, not the sanitizer's, must see the signal.
    qputenv("ASAN_OPTIONS", "handle_segv=0:handle_abort=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0");
  }

  void crashes_data() {
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QString>("appName");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("reason");
    // hasPlace means an "at" line follows the reason; hasStack means a stack section closes the
    // log.
    QTest::addColumn<bool>("hasPlace");
    QTest::addColumn<bool>("hasStack");
    QTest::newRow("null write") << QByteArray("segv") << "Kestrel"
                                << "signal 11"
                                << "signal 11 (SIGSEGV)" << true << true;
    // Exit 42 together with a complete log shows both halves: the log was written, and the signal
    // then reached the handler installed before it.
    QTest::newRow("null write, handed on to the earlier handler") << QByteArray("chained") << "Kestrel"
                                                                  << "exit 42"
                                                                  << "signal 11 (SIGSEGV)" << true << true;
    QTest::newRow("abort") << QByteArray("abort") << "Kestrel"
                           << "signal 6"
                           << "abort (qFatal or std::terminate)" << false << false;
    QTest::newRow("test report of a scripted run") << QByteArray("report") << "Kestrel-SelfTest"
                                                   << "exit 0"
                                                   << "test report" << true << false;
  }

  void crashes() {
    QFETCH(QByteArray, mode);
    QFETCH(QString, appName);
    QFETCH(QString, end);
    QFETCH(QString, reason);
    QFETCH(bool, hasPlace);
    QFETCH(bool, hasStack);
    QTemporaryDir dir;
    // Only a path is formed here. The folder does not exist yet, so the child has to end up with
    // one.
    const QString folder = dir.filePath(QStringLiteral("Kestrel"));
    // The log's time has whole seconds: written at 12:00:05.7 it reads 12:00:05, which is earlier
    // than a start at 12:00:05.6. The extra second on each side allows for that.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QCOMPARE(runChild(mode, folder, appName), end);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    const QString name = appName == QLatin1String("Kestrel") ? QStringLiteral("crash.log") : appName + "-crash.log";
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{name});
    QFile log(QDir(folder).filePath(name));
    struct stat info {};
    QCOMPARE(stat(QFile::encodeName(log.fileName()).constData(), &info), 0);
    // The mask drops the file type bits; the owner alone may read and write.
    QCOMPARE(info.st_mode & 0777, 0600u);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY2(text.endsWith(QLatin1String("\r\n")), qPrintable(text));
    // As the text ends in a line break, the split leaves an empty element after the last line,
    // which is dropped.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeLast();

    // value() gives an empty string past the end, so a log that is too short fails a comparison
    // instead of reading out of range.
    QCOMPARE(lines.value(0),
             QStringLiteral("Kestrel " KESTREL_VERSION " · %1 (%2)").arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion()));
    const QDateTime written = QDateTime::fromString(lines.value(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY2(written >= before && written <= after, qPrintable(lines.value(1)));
    QCOMPARE(lines.value(2), reason);
    // Index of the next unread line, after header, time and reason. It moves on to 4 when there is
    // a place line.
    int next = 3;
    QString place;
    if (hasPlace) {
      const QRegularExpressionMatch at =
          QRegularExpression(QStringLiteral("^at kestrel_crash_child\\+0x([0-9a-f]+)$")).match(lines.value(next++));
      QVERIFY2(at.hasMatch(), qPrintable(lines.value(next - 1)));
      place = at.captured(1);
      const QString function = functionAt(QStringLiteral("0x") + place);
      QCOMPARE(function,
               mode == "report" ? QStringLiteral("CrashLog::writeTestReport()") : QStringLiteral("kestrelCrashHere"));
    }
    QCOMPARE(lines.mid(next, 2), (QStringList{QString(), QStringLiteral("last messages:")}));
    next += 2;
    // The child logs 50 messages and the log keeps the last 40, so i = 0 expects "message 11" and
    // i = 39 "message 50".
    for (int i = 0; i < 40; ++i) {
      const QString line = lines.value(next + i);
      QVERIFY2(
          QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d message %1$").arg(11 + i)).match(line).hasMatch(),
          qPrintable(line));
    }
    next += 40;
    if (!hasStack) {
      // The messages must be the end of the log: 3 + 2 + 40 = 45 lines for the abort, 46 for the
      // test report with its place line.
      QCOMPARE(lines.size(), next);
      return;
    }
    QCOMPARE(lines.mid(next, 2), (QStringList{QString(), QStringLiteral("stack:")}));
    const QStringList frames = lines.mid(next + 2);
    QVERIFY(frames.size() >= 2);
    QVERIFY(frames.size() <= 48);
    // The frame number fills two columns, as " 0" or "10", hence the trim before it is compared
    // with the index. The field before ":0" may be empty.
    const QRegularExpression frame(QStringLiteral("^  ([ \\d]\\d) (\\S+)\\+0x([0-9a-f]+)  \\S*  :0$"));
    for (int i = 0; i < frames.size(); ++i) {
      const QRegularExpressionMatch m = frame.match(frames[i]);
      QVERIFY2(m.hasMatch(), qPrintable(frames[i]));
      QCOMPARE(m.captured(1).trimmed().toInt(), i);
    }
    // The stack starts at the faulting instruction, and main called it.
    QCOMPARE(frame.match(frames[0]).captured(3), place);
    // This relies on kestrelCrashHere being noinline in the child; inlined into main, it would
    // have no frame of its own.
    QCOMPARE(functionAt(QStringLiteral("0x") + frame.match(frames[1]).captured(3)), QStringLiteral("main"));
  }

  // The offer: each new log once.
  void pendingLogOfferedOnce() {
    QSettings().remove(QStringLiteral("crashLogSeen"));
    // Holds only while the default folder has no log, so this test has to run before the next one,
    // which leaves a crash.log there.
    QCOMPARE(CrashLog::takePendingCrashLog(), QString());
    const QString folder = CrashLog::defaultFolder();
    QCOMPARE(runChild("abort", folder, QStringLiteral("Kestrel")), QStringLiteral("signal 6"));
    const QString path = QDir(folder).absoluteFilePath(QStringLiteral("crash.log"));
    QCOMPARE(CrashLog::takePendingCrashLog(), path);
    QCOMPARE(CrashLog::takePendingCrashLog(), QString());

    // A later crash is offered again.
    QFile log(path);
    // ReadWrite, because WriteOnly would empty the log, and setFileTime needs the file open.
    QVERIFY(log.open(QIODevice::ReadWrite));
    // A later crash is imitated by the file's time alone, far enough ahead to differ even if times
    // are kept in whole seconds.
    QVERIFY(log.setFileTime(QDateTime::currentDateTime().addSecs(30), QFileDevice::FileModificationTime));
    log.close();
    QCOMPARE(CrashLog::takePendingCrashLog(), path);
    QCOMPARE(CrashLog::takePendingCrashLog(), QString());
  }

  // The interface is offered each log once, as a file URL.
  void controllerOffersTheLogOnceAsAUrl() {
    // The test above has left a log marked as seen, so that mark is cleared first.
    QSettings().remove(QStringLiteral("crashLogSeen"));
    const QString folder = CrashLog::defaultFolder();
    QCOMPARE(runChild("abort", folder, QStringLiteral("Kestrel")), QStringLiteral("signal 6"));
    AppController app;
    const QString offered = app.takeCrashReport();
    // Compared as a local path, so characters the URL has to escape make no difference.
    QCOMPARE(QUrl(offered).toLocalFile(), QDir(folder).absoluteFilePath(QStringLiteral("crash.log")));
    QVERIFY(offered.startsWith(QLatin1String("file://")));
    QCOMPARE(app.takeCrashReport(), QString());
  }
};

QTEST_MAIN(CrashLogTest)
#include "crash_log_test.moc"
