// The step runner without a window: the sequencer's timing, deadlines and
// exit codes, the report's lines, the script error filter (also from two
// threads at once), bounded and polling waits, the annotation probes on real
// documents, and the watchdog ending a run whose step never returns.

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <thread>

#include "ai/ai_service.h"
#include "annotations/document_annotations.h"
#include "document/tests/pdf_fixture.h"
#include "editor/editor_document.h"
#include "selftest/qml_error_filter.h"
#include "selftest/runner.h"
#include "shell/app_controller.h"

namespace {

// A finished run's exit code, or -1 when it never finished.
int runToEnd(Runner& run, int boundMs = 20000) {
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
  guard.start(TestTime::ms(boundMs));
  run.start(0);
  return QCoreApplication::exec();
}

QStringList reportLines(const Runner& run) {
  QFile file(run.reportFile.fileName());
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// One page and more than 4,000 objects that nothing uses, so that a note
// made on it gets an object number past the first 4,000.
QByteArray paddedPdf() {
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>"};
  for (int i = 0; i < 4100; ++i)
    objects.append("<< /Filler " + QByteArray::number(i) + " >>");
  return pdfFromObjects(objects);
}

}  // namespace

class RunnerTest : public QObject {
  Q_OBJECT

private:
  QTemporaryDir m_dir;
  int m_runs = 0;

  // A runner whose report is a fresh file of the test's folder.
  std::unique_ptr<Runner> freshRunner() {
    auto run = std::make_unique<Runner>();
    run->outDir = m_dir.filePath(QStringLiteral("run%1").arg(++m_runs));
    [&] { QVERIFY(run->openReport(QStringLiteral("report.txt"))); }();
    return run;
  }

  // A runner on a controller whose current document is the file written
  // from bytes (none when it could not be opened).
  struct OpenRun {
    AppController app;
    Runner run;
  };
  std::unique_ptr<OpenRun> openRun(const QString& name, const QByteArray& bytes) {
    auto open = std::make_unique<OpenRun>();
    open->run.app = &open->app;
    const QString path = writeFile(QDir(m_dir.path()), name, bytes);
    if (path.isEmpty() || !open->app.openPath(path))
      qWarning("%s could not be opened", qUtf8Printable(name));
    return open;
  }

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }
  void init() { installQmlErrorFilter(); }

  // A step asking again three times, then the next step after its delay.
  void repeatedStepKeepsItsDelays() {
    auto run = freshRunner();
    QElapsedTimer clock;
    clock.start();
    QList<qint64> calls;
    qint64 nextAt = -1;
    run->addStep([&] {
      calls.append(clock.elapsed());
      return calls.size() < 4 ? -200 : 100;
    });
    run->addStep([&] {
      nextAt = clock.elapsed();
      return 0;
    });
    QCOMPARE(runToEnd(*run), 0);
    QCOMPARE(calls.size(), 4);
    for (int i = 1; i < calls.size(); ++i) {
      // Qt's coarse timers may fire up to 5 % early.
      QCOMPARE_GE(calls[i] - calls[i - 1], 190);
      QCOMPARE_LT(calls[i] - calls[i - 1], 200 + TestTime::ms(250));
    }
    QCOMPARE_GE(nextAt - calls.last(), 95);
    QCOMPARE_LT(nextAt - calls.last(), 100 + TestTime::ms(250));
  }

  // What the report holds and what the run exits with.
  void reportAndExitCode_data() {
    QTest::addColumn<QList<bool>>("checks");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("no steps") << QList<bool>{} << QStringList{} << QStringList{"DONE failures=0"} << 0;
    QTest::newRow("one failure")
        << QList<bool>{true, false} << QStringList{"fine", "broken"}
        << QStringList{"[PASS] fine", "[FAIL] broken", "DONE failures=1"} << 2;
    QTest::newRow("%1 kept") << QList<bool>{true} << QStringList{"at %1 and %2"}
                             << QStringList{"[PASS] at %1 and %2", "DONE failures=0"} << 0;
    QTest::newRow("line breaks") << QList<bool>{false} << QStringList{"a\nb\r\nc\rd"}
                                 << QStringList{"[FAIL] a / b / c / d", "DONE failures=1"} << 2;
  }
  void reportAndExitCode() {
    QFETCH(QList<bool>, checks);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, lines);
    QFETCH(int, exitCode);
    auto run = freshRunner();
    for (qsizetype i = 0; i < checks.size(); ++i) {
      run->addStep([&run, pass = checks[i], label = labels[i]] {
        run->check(pass, label);
        return 0;
      });
    }
    QCOMPARE(runToEnd(*run), exitCode);
    QCOMPARE(reportLines(*run), lines);
  }

  void logWritesOneLine() {
    auto run = freshRunner();
    run->log(QStringLiteral("  401 Unauthorized\n(%2)"));
    QCOMPARE(reportLines(*run), QStringList{"  401 Unauthorized / (%2)"});
    QCOMPARE(run->failures, 0);
  }

  // Script errors counted at the end, one line each distinct text.
  void scriptErrors_data() {
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("lines");
    const QString longError = QStringLiteral("TypeError: ") + QString(289, QLatin1Char('x'));
    QTest::newRow("ten times one error") << QStringList(10, QStringLiteral("qrc:/a.qml:3: TypeError: x is null"))
                                         << QStringList{"[FAIL] QML script error: qrc:/a.qml:3: TypeError: x is null",
                                                        "DONE failures=1"};
    QTest::newRow("300 characters, 200 kept")
        << QStringList{longError} << QStringList{"[FAIL] QML script error: " + longError.left(200), "DONE failures=1"};
    QTest::newRow("lower case is no error") << QStringList{"typeerror in a comment", "referenceerror"}
                                            << QStringList{"DONE failures=0"};
    QTest::newRow("the three kinds, in order")
        << QStringList{"ReferenceError: b", "f is not a function", "TypeError: c", "ReferenceError: b"}
        << QStringList{"[FAIL] QML script error: ReferenceError: b", "[FAIL] QML script error: f is not a function",
                       "[FAIL] QML script error: TypeError: c", "DONE failures=3"};
  }
  void scriptErrors() {
    QFETCH(QStringList, messages);
    QFETCH(QStringList, lines);
    auto run = freshRunner();
    for (const QString& message : std::as_const(messages))
      qWarning("%s", qUtf8Printable(message));
    QCOMPARE(runToEnd(*run), lines.size() > 1 ? 2 : 0);
    QCOMPARE(reportLines(*run), lines);
  }

  // Messages from two threads at once; under ThreadSanitizer this is the
  // race the lock prevents.
  void scriptErrorsFromTwoThreads() {
    static std::atomic<int> passed{0};
    passed = 0;
    // Counted instead of printed: QtTest would print 20,000 lines.
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {
      passed.fetch_add(1, std::memory_order_relaxed);
    });
    installQmlErrorFilter();
    auto logMany = [] {
      for (int i = 0; i < 10000; ++i)
        qWarning("TypeError x");
    };
    std::thread first(logMany);
    std::thread second(logMany);
    first.join();
    second.join();
    const QStringList noted = qmlErrors();
    qInstallMessageHandler(before);
    installQmlErrorFilter();
    QCOMPARE(noted, QStringList{"TypeError x"});
    QCOMPARE(passed.load(), 20000);
  }

  // A step that keeps asking past its deadline is left; the next one runs.
  void deadlineEndsARepeatingStep() {
    auto run = freshRunner();
    int calls = 0;
    bool nextRan = false;
    run->addStep(
        [&] {
          ++calls;
          return -50;
        },
        1000);
    run->addStep([&] {
      nextRan = true;
      run->check(true, QStringLiteral("next step"));
      return 0;
    });
    QCOMPARE(runToEnd(*run), 2);
    QVERIFY(nextRan);
    QCOMPARE_GE(calls, 2);
    const QStringList lines = reportLines(*run);
    QCOMPARE(lines.size(), 3);
    const QRegularExpression timedOut(QStringLiteral("^\\[FAIL\\] step 1 timed out after (\\d+) ms$"));
    const QRegularExpressionMatch match = timedOut.match(lines[0]);
    QVERIFY2(match.hasMatch(), qPrintable(lines[0]));
    QCOMPARE_GE(match.captured(1).toInt(), 1000);
    QCOMPARE(lines.mid(1), (QStringList{"[PASS] next step", "DONE failures=1"}));
  }

  // Between its calls a step has returned: a long wait past the deadline
  // and the grace is the sequencer's time-out, not the watchdog's (which
  // would end this process).
  void longDelayIsNoStuckStep() {
    auto run = freshRunner();
    run->stepGraceMs = 100;
    run->addStep([] { return -600; }, 300);
    QCOMPARE(runToEnd(*run), 2);
    const QStringList lines = reportLines(*run);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(QStringLiteral("[FAIL] step 1 timed out after ")), qPrintable(lines[0]));
    QCOMPARE(lines[1], QStringLiteral("DONE failures=1"));
  }

  void boundedWaitEndsInTimeOrWhenItHolds() {
    auto run = freshRunner();
    QList<std::optional<bool>> answers;
    QElapsedTimer clock;
    int ready = 0;
    run->addStep([&] {
      if (!clock.isValid())
        clock.start();
      answers.append(run->boundedWait(QStringLiteral("never %1"), [] { return false; }, 300));
      return answers.last().has_value() ? 0 : -20;
    });
    run->addStep([&] {
      ++ready;
      const std::optional<bool> held = run->boundedWait(QStringLiteral("soon"), [&] { return ready >= 3; }, 5000);
      answers.append(held);
      return held.has_value() ? 0 : -20;
    });
    QCOMPARE(runToEnd(*run), 2);
    QCOMPARE_GE(clock.elapsed(), 300);
    QCOMPARE(answers.last(), std::optional<bool>(true));
    const qsizetype failed = answers.indexOf(std::optional<bool>(false));
    QVERIFY(failed > 0);
    QVERIFY(!answers.first().has_value());
    const QStringList lines = reportLines(*run);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\[FAIL\\] never %1 \\(timed out after (\\d{3,}) ms\\)$"))
                 .match(lines[0])
                 .hasMatch(),
             qPrintable(lines[0]));
    QCOMPARE(lines[1], QStringLiteral("DONE failures=1"));
  }

  void unwritableReportIsRefused() {
    QFile plain(m_dir.filePath(QStringLiteral("plain-file")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    Runner underAFile;
    underAFile.outDir = plain.fileName() + QStringLiteral("/out");
    QVERIFY(!underAFile.openReport(QStringLiteral("report.txt")));
    Runner reportIsAFolder;
    reportIsAFolder.outDir = m_dir.filePath(QStringLiteral("folder-report"));
    QVERIFY(QDir().mkpath(reportIsAFolder.outDir + QStringLiteral("/report.txt")));
    QVERIFY(!reportIsAFolder.openReport(QStringLiteral("report.txt")));
    Runner nested;
    nested.outDir = m_dir.filePath(QStringLiteral("a/b/c"));
    QVERIFY(nested.openReport(QStringLiteral("report.txt")));
  }

  void waitForPolls_data() {
    QTest::addColumn<bool>("holds");
    QTest::addColumn<int>("atLeastMs");
    QTest::addColumn<int>("belowMs");
    QTest::newRow("already true") << true << 3 << TestTime::ms(100);
    QTest::newRow("never, 1000 ms") << false << 1000 << 1000 + TestTime::ms(100);
  }
  void waitForPolls() {
    QFETCH(bool, holds);
    QFETCH(int, atLeastMs);
    QFETCH(int, belowMs);
    QObject context;
    QList<qint64> calls;
    waitFor(
        &context, [holds] { return holds; }, [&calls](qint64 elapsed) { calls.append(elapsed); }, 1000);
    QVERIFY(calls.isEmpty());
    QTRY_COMPARE(calls.size(), 1);
    // Once its timer is gone no second call can come.
    QTRY_VERIFY(context.findChildren<QTimer*>().isEmpty());
    QCOMPARE(calls.size(), 1);
    QCOMPARE_GE(calls.first(), atLeastMs);
    QCOMPARE_LT(calls.first(), belowMs);
  }

  // Past the first 4,000 object numbers: a note made in a large file.
  void countAnnotsFindsNotesPastFourThousandObjects() {
    auto open = openRun(QStringLiteral("padded.pdf"), paddedPdf());
    EditorDocument* document = open->app.current();
    QVERIFY(document);
    QCOMPARE(open->run.countAnnots(0), 0);
    const int id = document->annots()->createNote(0, QPointF(50, 50), QStringLiteral("late note"), Qt::yellow);
    QCOMPARE_GE(id, 4000);
    QCOMPARE(open->run.countAnnots(0), 1);
    QVERIFY(open->run.hasAnnotContents(document, QStringLiteral("late note")));
    QVERIFY(!open->run.hasAnnotContents(document, QStringLiteral("late")));
    QVERIFY(!open->run.hasAnnotContents(nullptr, QStringLiteral("late note")));
  }

  // An annotation written inside the page's list has no object number.
  void countAnnotsFindsDirectAnnotations() {
    auto open = openRun(
        QStringLiteral("direct.pdf"),
        annotatedPdf({"<< /Type /Annot /Subtype /Square /Rect [20 20 60 60] /Contents (inside) >>"},
                     "5 0 R << /Type /Annot /Subtype /Text /Rect [100 100 120 120] /Contents (direct) >>"));
    EditorDocument* document = open->app.current();
    QVERIFY(document);
    QCOMPARE(open->run.countAnnots(0), 2);
    QVERIFY(open->run.hasAnnotContents(document, QStringLiteral("direct")));
    QVERIFY(open->run.hasAnnotContents(document, QStringLiteral("inside")));
    Runner withoutDocument;
    QCOMPARE(withoutDocument.countAnnots(0), 0);
  }

  void servicesAddressedWithoutTheEnvironment() {
    Runner run;
    QCOMPARE(run.mockRequest(), QString());
    AiService service(true);
    run.ai = &service;
    run.pointAiAt(45123);
    QCOMPARE(service.baseUrl(QStringLiteral("openai")), QStringLiteral("http://127.0.0.1:45123"));
    QCOMPARE(service.baseUrl(QStringLiteral("anthropic")), QStringLiteral("http://127.0.0.1:45123"));
  }

  // Run objects kept for the process: LeakSanitizer checks them at exit.
  void runnersKeptUntilExit() {
    Runner* first = makeRunner();
    Runner* second = makeRunner();
    QVERIFY(first && second && first != second);
    QVERIFY(!first->parent());
    QCOMPARE(first->firstSoundMs, -1);
    QVERIFY(first->savedGeometry.isNull());
  }

  // A step that never returns: the watchdog finishes the report and ends
  // the process with 2.
  void watchdogEndsAStuckRun() {
    const QString out = m_dir.filePath(QStringLiteral("stuck"));
    QProcess child;
    child.start(QStringLiteral(KESTREL_STUCK_RUN), {out});
    QVERIFY(child.waitForStarted(TestTime::ms(5000)));
    QVERIFY(child.waitForFinished(TestTime::ms(10000)));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 2);
    QVERIFY(child.readAllStandardError().contains("[FAIL] step 2 did not return"));
    QFile report(out + QStringLiteral("/report.txt"));
    QVERIFY(report.open(QIODevice::ReadOnly | QIODevice::Text));
    QCOMPARE(QString::fromUtf8(report.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{"[PASS] before the stuck step", "[FAIL] step 2 did not return",
                          "[FAIL] QML script error: TypeError: seen before the step stuck", "DONE failures=2"}));
  }
};

QTEST_MAIN(RunnerTest)
#include "runner_test.moc"
