// `Kestrel --selftest doc.pdf out`, the program itself under Xvfb: one
// group's run to its summary, without the last run's tabs, and a refused
// output folder.

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "document/tests/pdf_fixture.h"
#include "tests/test_paths.h"

namespace {

struct Ended {
  int exitCode = -1;
  QByteArray stderrText;
};

// The program run in folder with the arguments, to its end.
Ended runProgram(const QString& folder, const QStringList& arguments, const QString& only) {
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("KESTREL_TEST_ONLY"), only);
  program.setProcessEnvironment(environment);
  program.setWorkingDirectory(folder);
  program.start(TestPaths::program(), arguments);
  Ended ended;
  if (!program.waitForFinished(TestTime::ms(30000))) {
    program.kill();
    program.waitForFinished();
    return ended;
  }
  ended.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
  ended.stderrText = program.readAllStandardError();
  return ended;
}

QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class SelfTestRunTest : public QObject {
  Q_OBJECT

private:
  // Not named like a test's scratch folder, whose files a session never
  // reopens.
  QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/selftest-run-XXXXXX")};

private slots:
  void oneGroupRunsToItsSummary() {
    const QByteArray bytes = pdfWithPages({"0 0 595 842", "0 0 595 842", "0 0 595 842"});
    QDir folder(m_dir.path());
    QVERIFY(!writeFile(folder, QStringLiteral("doc.pdf"), bytes).isEmpty());
    // An earlier scripted run's tabs, which opened would go to the front
    // of the recent files.
    const QString lastTab = writeFile(folder, QStringLiteral("last-tab.pdf"), pdfWithPages({"0 0 300 300"}));
    QVERIFY(!lastTab.isEmpty());
    {
      QSettings stored(QStringLiteral("Kestrel"), QStringLiteral("Kestrel-SelfTest"));
      stored.setValue(QStringLiteral("session"), QStringList{lastTab});
      stored.setValue(QStringLiteral("sessionIndex"), 0);
    }
    const Ended ended = runProgram(folder.path(), {QStringLiteral("--selftest"), QStringLiteral("doc.pdf"),
                                                   QStringLiteral("out")},
                                   QStringLiteral("erase-bg"));
    const QString report = QString::fromUtf8(readBytes(folder.filePath(QStringLiteral("out/report.txt"))));
    QVERIFY2(ended.exitCode == 0, qPrintable(report + QString::fromLocal8Bit(ended.stderrText)));
    const QStringList lines = report.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(!lines.isEmpty(), qPrintable(report));
    QCOMPARE(lines.first(), QStringLiteral("[PASS] work.pdf copies the document (%1 bytes)").arg(bytes.size()));
    QCOMPARE(lines.last(), QStringLiteral("DONE failures=0"));
    QVERIFY2(!report.contains(QLatin1String("[FAIL]")), qPrintable(report));
    QCOMPARE(readBytes(folder.filePath(QStringLiteral("out/work.pdf"))), bytes);
    QSettings stored(QStringLiteral("Kestrel"), QStringLiteral("Kestrel-SelfTest"));
    QCOMPARE(stored.value(QStringLiteral("session")).toStringList(), QStringList{lastTab});
    QVERIFY2(!readBytes(stored.fileName()).contains("path=" + lastTab.toUtf8()), readBytes(stored.fileName()).constData());
  }

  void refusedFolderEndsWithThree() {
    QDir folder(m_dir.filePath(QStringLiteral("refused")));
    QVERIFY(folder.mkpath(QStringLiteral("out")));
    const QByteArray bytes = pdfWithPages({"0 0 300 300"});
    QVERIFY(!writeFile(folder, QStringLiteral("doc.pdf"), bytes).isEmpty());
    QVERIFY(!writeFile(QDir(folder.filePath(QStringLiteral("out"))), QStringLiteral("notes.txt"), "mine").isEmpty());
    const Ended ended = runProgram(folder.path(), {QStringLiteral("--selftest"), QStringLiteral("doc.pdf"),
                                                   QStringLiteral("out")},
                                   QString());
    QCOMPARE(ended.exitCode, 3);
    QVERIFY2(ended.stderrText.contains("holds other files"), ended.stderrText.constData());
    QCOMPARE(QDir(folder.filePath(QStringLiteral("out"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("notes.txt")});
  }
};

QTEST_MAIN(SelfTestRunTest)
#include "selftest_run_test.moc"
