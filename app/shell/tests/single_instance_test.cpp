// One instance per user: the hand-off message, the serving side reading each
// connection to its end, and real second starts of the program against a
// listener of the test's own.

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

#include "shell/single_instance.h"
#include "tests/test_paths.h"
#include "tests/test_time.h"

namespace {

// The child inherits the test's own environment, so it works out the same runtime folder, and so
// the same socket, as the listener in this process. Callers get a copy they can change further.
QProcessEnvironment programEnvironment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("KESTREL_TRACE"), QString());
  return env;
}

// Starts the program; the caller waits for it or ends it.
std::unique_ptr<QProcess> startProgram(const QStringList& arguments, const QProcessEnvironment& env,
                                       const QString& folder = QString()) {
  // The caller owns the process. Destroying a QProcess kills it, so a check that fails and returns
  // early leaves no program running.
  auto program = std::make_unique<QProcess>();
  program->setProcessEnvironment(env);
  if (!folder.isEmpty())
    program->setWorkingDirectory(folder);
  program->start(TestPaths::program(), arguments);
  return program;
}

// The state is asked first because waitForFinished also returns false for a process that has
// already finished.
bool ended(QProcess& program, int waitMs) {
  return program.state() == QProcess::NotRunning || program.waitForFinished(waitMs);
}

void stop(QProcess& program) {
  if (program.state() != QProcess::NotRunning) {
    program.kill();
    program.waitForFinished(TestTime::ms(30000));
  }
}

// Uses lstat, so a link is judged itself and not its target. A failure gives -1, which equals no
// mode a test compares with.
int modeOf(const QString& path) {
  struct stat info {};
  return lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The test's own listener in the place of a running instance: it holds the
// lock and keeps every message whole.
struct Listener {
  // Declared before the server and therefore destroyed after it: the lock outlives the listening
  // socket.
  InstanceLock lock;
  QLocalServer server;
  QList<QByteArray> messages;
  // Counted at accept, while a message is added only at disconnect, so a start that connects and
  // sends nothing still shows here.
  int connections = 0;

  bool start() {
    const SingleInstancePaths paths = singleInstancePaths();
    if (paths.socket.isEmpty() || !lock.tryAcquire(paths.lock))
      return false;
    // A socket file left behind would make listen fail. Removing it is right only once the lock is
    // held, since then no serving instance owns it.
    QLocalServer::removeServer(paths.socket);
    QObject::connect(&server, &QLocalServer::newConnection, &server, [this] {
      // One signal may stand for several waiting connections, so the queue is emptied each time.
      while (QLocalSocket* socket = server.nextPendingConnection()) {
        ++connections;
        // Each connection has its own buffer, shared by its two handlers, so pieces from different
        // senders never mix.
        auto message = std::make_shared<QByteArray>();
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, message] { *message += socket->readAll(); });
        // The end of the connection is the end of the message. Bytes that came along with the
        // close are read here before the message is stored.
        QObject::connect(socket, &QLocalSocket::disconnected, socket, [this, socket, message] {
          *message += socket->readAll();
          messages << *message;
          socket->deleteLater();
        });
      }
    });
    return server.listen(paths.socket);
  }
};

}  // namespace

class SingleInstanceTest : public QObject {
  Q_OBJECT

private slots:
  // A failure here keeps Qt Test from running the other tests, all of which would lack a usable
  // socket path.
  void initTestCase() { QVERIFY2(!singleInstancePaths().socket.isEmpty(), "no private runtime folder"); }

  void nameIsTheUsers() {
    // The user id keeps users apart: for id 1000 the name is Kestrel-single-instance-1000.
    QCOMPARE(singleInstanceName(), QStringLiteral("Kestrel-single-instance-%1").arg(getuid()));
    QCOMPARE(singleInstancePaths().socket,
             QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QLatin1Char('/') + singleInstanceName());
  }

  void message_data() {
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QByteArray>("message");
    // Even with no paths one byte is sent, which lets the server tell a plain start from a
    // connection that sent nothing.
    QTest::newRow("none: the marker alone") << QStringList{} << QByteArray("\x01");
    QTest::newRow("two, one line feed between") << QStringList{"/a.pdf", "/b.pdf"} << QByteArray("/a.pdf\n/b.pdf");
    QTest::newRow("UTF-8") << QStringList{QStringLiteral("/문서/ü.pdf")} << QStringLiteral("/문서/ü.pdf").toUtf8();
  }
  void message() {
    QFETCH(QStringList, paths);
    QFETCH(QByteArray, message);
    // Both directions are checked with the same row; the marker alone must read back as an empty
    // list.
    QCOMPARE(handOffMessage(paths), message);
    QCOMPARE(handOffPaths(message), paths);
  }

  void pathsOfAMessage_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QStringList>("paths");
    // Splitting at line feeds gives five parts here, three of them empty, and leaves the two paths
    // in order.
    QTest::newRow("empty parts dropped") << QByteArray("\n/a.pdf\n\n/b.pdf\n") << QStringList{"/a.pdf", "/b.pdf"};
    QTest::newRow("marker among paths dropped") << QByteArray("\x01\n/a.pdf") << QStringList{"/a.pdf"};
    // Spaces are legal at either end of a file name, so trimming would name a different file.
    QTest::newRow("spaces kept") << QByteArray(" /a b.pdf ") << QStringList{" /a b.pdf "};
  }
  void pathsOfAMessage() {
    QFETCH(QByteArray, message);
    QFETCH(QStringList, paths);
    QCOMPARE(handOffPaths(message), paths);
  }

  // What a sender does, step by step: write bytes, pause, close.
  void serverReadsToTheEnd_data() {
    QTest::addColumn<QList<QByteArray>>("pieces");  // written with a pause between
    QTest::addColumn<int>("holdOpenMs");              // before closing
    QTest::addColumn<bool>("reported");
    QTest::addColumn<QStringList>("paths");
    // One byte over the limit, the smallest size that has to be dropped.
    const QByteArray big(SingleInstanceServer::maxMessageBytes + 1, 'x');
    // The cut falls inside a file name: a server that took the first read for the whole message
    // would report "/folder/long".
    QTest::newRow("a path in two pieces stays whole") << QList<QByteArray>{"/folder/long", "-name.pdf\n/b.pdf"} << 0
                                                      << true << QStringList{"/folder/long-name.pdf", "/b.pdf"};
    QTest::newRow("the marker asks to be shown") << QList<QByteArray>{"\x01"} << 0 << true << QStringList{};
    QTest::newRow("nothing sent: nothing done") << QList<QByteArray>{} << 0 << false << QStringList{};
    QTest::newRow("over 64 KiB: dropped") << QList<QByteArray>{big} << 0 << false << QStringList{};
    QTest::newRow("open past the read limit: dropped")
        << QList<QByteArray>{"/a.pdf"} << SingleInstanceServer::readLimitMs + 400 << false << QStringList{};
  }
  void serverReadsToTheEnd() {
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(int, holdOpenMs);
    QFETCH(bool, reported);
    QFETCH(QStringList, paths);
    QTemporaryDir folder;
    // A socket in the test's own folder keeps this server away from the user's real one.
    const QString path = folder.path() + QStringLiteral("/socket");
    SingleInstanceServer server;
    QVERIFY(server.listen(path));
    QSignalSpy received(&server, &SingleInstanceServer::pathsReceived);
    QLocalSocket client;
    client.connectToServer(path);
    QVERIFY(client.waitForConnected(TestTime::ms(1000)));
    for (const QByteArray& piece : pieces) {
      client.write(piece);
      // One wait may cover only part of the piece, so it repeats until the buffer is empty.
      while (client.bytesToWrite() > 0)
        QVERIFY(client.waitForBytesWritten(TestTime::ms(1000)));
      // The server lives in this same thread and reads only while the event loop runs, which this
      // wait provides.
      QTest::qWait(150);  // the server sees this piece alone first
    }
    QTest::qWait(holdOpenMs);  // past the server's limit where a case asks
    // The server hangs up first, however late its limit came on this machine.
    if (holdOpenMs > 0)
      QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
    client.disconnectFromServer();
    // Needed because an expected count of 0 would pass at once, before a wrong report had time to
    // arrive.
    QTest::qWait(300);  // a quiet spell: what is dropped stays unreported
    QTRY_COMPARE(received.size(), reported ? 1 : 0);
    if (reported)
      QCOMPARE(received.constFirst().constFirst().toStringList(), paths);
  }

  void secondStartHandsOff_data() {
    QTest::addColumn<QStringList>("arguments");  // {dir} is the test's folder
    QTest::addColumn<QByteArray>("message");
    // Only the two existing files survive, the URL turned into a plain path; the missing file and
    // the switch leave no trace in the message.
    QTest::newRow("files, a file URL, a missing file and a switch")
        << QStringList{"{dir}/a.pdf", "file://{dir}/b.pdf", "missing.pdf", "-x"} << QByteArray("{dir}/a.pdf\n{dir}/b.pdf");
    // The receiver may have another working folder, so the sender has to resolve the name against
    // its own.
    QTest::newRow("a relative path becomes absolute") << QStringList{"b.pdf"} << QByteArray("{dir}/b.pdf");
    QTest::newRow("no file: the marker") << QStringList{} << QByteArray("\x01");
    QTest::newRow("only missing files and switches: the marker") << QStringList{"missing.pdf", "-x"}
                                                                 << QByteArray("\x01");
  }
  void secondStartHandsOff() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    QTemporaryDir folder;
    // Empty files will do, since only their existence counts; missing.pdf is deliberately not
    // among them.
    for (const char* name : {"a.pdf", "b.pdf"}) {
      QFile file(folder.path() + QLatin1Char('/') + QLatin1String(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    arguments.replaceInStrings(QStringLiteral("{dir}"), folder.path());
    message.replace("{dir}", folder.path().toUtf8());
    Listener listener;
    QVERIFY(listener.start());
    auto program = startProgram(arguments, programEnvironment(), folder.path());
    QSignalSpy finished(program.get(), &QProcess::finished);
    // Waiting through the spy keeps the event loop turning, so the listener can accept and read
    // while the program runs. A blocking waitForFinished would stall it.
    QVERIFY(finished.wait(TestTime::ms(20000)));
    // The program's exit may be noticed before its disconnect is, hence the retry.
    QTRY_COMPARE(listener.messages.size(), 1);
    QCOMPARE(listener.messages.constFirst(), message);
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
    // A hand-off ends before the program builds anything.
    QVERIFY(!program->readAllStandardError().contains("QApplication"));
  }

  // Starts that open their own window beside a serving instance.
  void ownWindowWithoutConnecting_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("--new-window never connects") << "new window";
    QTest::newRow("paths over 64 KiB are not handed off to be dropped") << "long";
  }
  void ownWindowWithoutConnecting() {
    QFETCH(QString, kind);
    QTemporaryDir folder;
    QStringList arguments{QStringLiteral("--new-window")};
    if (kind == QLatin1String("long")) {
      // Without the switch, the length of the message is the only reason left not to connect.
      arguments.clear();
      const QString name = QString(200, QLatin1Char('n'));
      // Each path adds at least 206 bytes after the folder (slash, 200 letters, a digit, ".pdf"),
      // so 400 of them pass 82,000 bytes. The files are created because missing ones would be left
      // out of the message.
      for (int i = 0; i < 400; ++i) {
        arguments << QStringLiteral("%1/%2%3.pdf").arg(folder.path(), name).arg(i);
        QFile file(arguments.constLast());
        QVERIFY(file.open(QIODevice::WriteOnly));
      }
      QVERIFY(handOffMessage(arguments).size() > SingleInstanceServer::maxMessageBytes);
    }
    Listener listener;
    QVERIFY(listener.start());
    auto program = startProgram(arguments, programEnvironment());
    QString err;
    // Reading drains the pipe and may split the awaited text, so the output is gathered across
    // tries.
    QTRY_VERIFY_WITH_TIMEOUT((err += QString::fromUtf8(program->readAllStandardError())).contains(QStringLiteral("files opened")),
                             30000);
    QCOMPARE(program->state(), QProcess::Running);
    stop(*program);
    QCOMPARE(listener.connections, 0);
    // The listener's socket is still there: the other start never removed it.
    QLocalSocket probe;
    // The program has been ended by now, so only the test's listener can answer at this path.
    probe.connectToServer(singleInstancePaths().socket);
    QVERIFY(probe.waitForConnected(TestTime::ms(1000)));
  }

  void ofTwoSimultaneousStartsOneServes() {
    // Without XDG_RUNTIME_DIR, Qt makes a runtime folder of its own under
    // the temporary folder, for this user only.
    QTemporaryDir temporary;
    // Both starts share a private temporary folder, so they compete with each other and not with
    // an instance the user has running.
    QProcessEnvironment env = programEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), temporary.path());
    auto first = startProgram({}, env);
    auto second = startProgram({}, env);
    QTRY_VERIFY_WITH_TIMEOUT(first->state() == QProcess::NotRunning || second->state() == QProcess::NotRunning, 20000);
    // Either may win the race, so the roles follow from which one ended. Had both ended, the check
    // below that the other still runs would fail.
    QProcess& handedOff = first->state() == QProcess::NotRunning ? *first : *second;
    QProcess& serving = &handedOff == first.get() ? *second : *first;
    QCOMPARE(handedOff.exitCode(), 0);
    QCOMPARE(serving.state(), QProcess::Running);

    const QStringList folders = QDir(temporary.path()).entryList({QStringLiteral("runtime-*")}, QDir::Dirs);
    // Exactly one folder shows that both starts settled on the same place; with two, each could
    // have served alone.
    QCOMPARE(folders.size(), 1);
    const QString runtime = temporary.path() + QLatin1Char('/') + folders.constFirst();
    // Modes are read while the serving program still runs and its socket exists: the folder is
    // open to its owner alone, and so is the socket.
    QCOMPARE(modeOf(runtime), 0700);
    QCOMPARE(modeOf(runtime + QLatin1Char('/') + singleInstanceName()), 0600);

    // A later start hands off to the one that serves.
    auto third = startProgram({}, env);
    // Blocking is fine here, as the serving side is a separate process and does not need this
    // thread's event loop.
    QVERIFY(ended(*third, 20000));
    QCOMPARE(third->exitCode(), 0);
    QCOMPARE(serving.state(), QProcess::Running);
    stop(serving);
  }
};

// Sockets and processes need only a core application, so the test itself runs without a display.
QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
