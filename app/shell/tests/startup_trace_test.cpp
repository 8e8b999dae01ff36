// The start-up trace: its line format, the process's age at main, and the
// program's stages written in order when KESTREL_TRACE is set (even empty),
// with no warning of a second animation driver.

#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include "base/startup_trace.h"
#include "tests/test_paths.h"
#include "tests/test_time.h"

namespace {

// Runs the program until its stderr shows the label (or the time runs out:
// with a label, a bound of the machine's; without, the time to watch it),
// then ends it; returns what it wrote to stderr.
QString runProgram(const QProcessEnvironment& env, const QString& waitFor, int timeoutMs) {
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(TestPaths::program(), {});
  if (!program.waitForStarted(TestTime::ms(30000)))
    return QStringLiteral("(did not start)");
  QString err;
  QDeadlineTimer deadline(waitFor.isEmpty() ? timeoutMs : TestTime::ms(timeoutMs));
  while (!deadline.hasExpired() && program.state() == QProcess::Running) {
    program.waitForReadyRead(100);  // a step of the loop the deadline bounds
    err += QString::fromUtf8(program.readAllStandardError());
    if (!waitFor.isEmpty() && err.contains(waitFor))
      break;
  }
  const bool stillRunning = program.state() == QProcess::Running;
  program.kill();
  program.waitForFinished(TestTime::ms(30000));
  err += QString::fromUtf8(program.readAllStandardError());
  return stillRunning ? err : err + QStringLiteral("(ended early)");
}

}  // namespace

class StartupTraceTest : public QObject {
  Q_OBJECT

private slots:
  void lineFormat_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("line");
    QTest::newRow("four digits, right-aligned in six") << 1234ll << "label" << "[startup]   1234 ms  label\n";
    QTest::newRow("zero") << 0ll << "QApplication" << "[startup]      0 ms  QApplication\n";
    QTest::newRow("six digits fill the column") << 999999ll << "x" << "[startup] 999999 ms  x\n";
    QTest::newRow("seven digits widen it") << 1234567ll << "x" << "[startup] 1234567 ms  x\n";
    QTest::newRow("label's own spaces kept") << 5ll << "  document parsed" << "[startup]      5 ms    document parsed\n";
  }

  void lineFormat() {
    QFETCH(qint64, ms);
    QFETCH(QString, label);
    QFETCH(QString, line);
    QCOMPARE(QString::fromStdString(startupTraceLine(ms, label.toUtf8().constData())), line);
  }

  void processAgeGrows() {
    QElapsedTimer around;
    around.start();
    const qint64 first = millisecondsSinceProcessStart();
    QVERIFY2(first >= 0 && first < 10 * 60 * 1000, qPrintable(QString::number(first)));
    QThread::msleep(120);
    const qint64 second = millisecondsSinceProcessStart();
    const qint64 passed = around.elapsed();
    // The kernel counts the start in clock ticks (10 ms here); the age grows
    // by the time that passed between the two looks, in milliseconds,
    // however long the machine took.
    QVERIFY2(second - first >= 100 && second - first <= passed + 2,
             qPrintable(QStringLiteral("%1 then %2, %3 ms apart").arg(first).arg(second).arg(passed)));
  }

  void programWritesItsStagesInOrder() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KESTREL_TRACE"), QString());
    // Past the first frame, where the program's own driver goes in.
    const QString err = runProgram(env, QStringLiteral("second frame"), 60000);
    const QStringList labels = {QStringLiteral("QApplication"),    QStringLiteral("PDF engine ready"),
                                QStringLiteral("fonts registered"), QStringLiteral("before QML load"),
                                QStringLiteral("QML loaded"),       QStringLiteral("window shown"),
                                QStringLiteral("files opened"),     QStringLiteral("first frame")};
    const QRegularExpression stage(QStringLiteral(R"(^\[startup\] ([ \d]{6}|\d{7,}) ms  (.+)$)"));
    QStringList seen;
    qint64 last = 0;
    const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(!lines.isEmpty() && QRegularExpression(QStringLiteral(R"(^\[startup\] process start to main\(\): \d+ ms$)"))
                                     .match(lines.constFirst()).hasMatch(),
             qPrintable(err));
    for (const QString& line : lines.mid(1)) {
      const auto match = stage.match(line);
      if (!match.hasMatch())
        continue;
      const qint64 ms = match.captured(1).trimmed().toLongLong();
      QVERIFY2(ms >= last, qPrintable(err));
      last = ms;
      seen << match.captured(2);
    }
    QCOMPARE(seen.mid(0, labels.size()), labels);
    // One animation driver, the render loop's or the program's.
    QVERIFY2(!err.contains(QStringLiteral("QUnifiedTimer")), qPrintable(err));
  }

  void programIsSilentWithoutTheVariable() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("KESTREL_TRACE"));
    const QString err = runProgram(env, QString(), 3000);
    QVERIFY2(!err.contains(QStringLiteral("[startup]")), qPrintable(err));
    QVERIFY2(!err.contains(QStringLiteral("(ended early)")), qPrintable(err));
  }
};

QTEST_GUILESS_MAIN(StartupTraceTest)
#include "startup_trace_test.moc"
