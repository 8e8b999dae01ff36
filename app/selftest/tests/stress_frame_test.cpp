// The stress run's frame: which steps a choice runs, the heap figure
// against memory the test takes itself, the annotation count against an
// independent reader, the sequencer's report and exit code, and the
// corpus step on an empty folder.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>
#include <cstring>

#include "editor/editor_document.h"
#include "selftest/heap_in_use.h"
#include "selftest/stress_run.h"
#include "selftest/stress_step_order.h"

using namespace SelfTest;

namespace {

// Annotations other than pop-ups over all pages, as qpdf reads the file.
int qpdfAnnotationCount(const QString& path) {
  QProcess count;
  count.start(QStringLiteral("python3"), {QStringLiteral(KESTREL_QPDF_ANNOT_COUNT), path});
  if (!count.waitForFinished(120000) || count.exitCode() != 0)
    return -1;
  bool ok = false;
  const int found = QString::fromUtf8(count.readAllStandardOutput()).trimmed().toInt(&ok);
  return ok ? found : -1;
}

QStringList reportLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A run with its report in folder and no App or window.
void prepare(Stress& run, const QString& folder) {
  run.outDir = folder;
  run.workDir = QDir(folder).filePath(QStringLiteral("work"));
  QDir().mkpath(run.workDir);
  run.reportFile.setFileName(QDir(folder).filePath(QStringLiteral("stress.txt")));
  QVERIFY(run.reportFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
  run.report.setDevice(&run.reportFile);
}

}  // namespace

class StressFrameTest : public QObject {
  Q_OBJECT

private slots:
  void stepOrder_data() {
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QList<int>>("order");
    const QList<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("empty") << "" << all;
    QTest::newRow("commas only") << ",," << all;
    QTest::newRow("one step") << "9" << QList<int>{0, 9};
    QTest::newRow("repeated") << "3,3" << QList<int>{0, 3, 3};
    QTest::newRow("given order") << "10,1" << QList<int>{0, 10, 1};
    QTest::newRow("empty parts dropped") << ",4,,2," << QList<int>{0, 4, 2};
    QTest::newRow("zero") << "0" << QList<int>{0};
    QTest::newRow("negative") << "-1" << QList<int>{0};
    QTest::newRow("past the list") << "11" << QList<int>{0};
    QTest::newRow("a word") << "x" << QList<int>{0};
  }
  void stepOrder() {
    QFETCH(QString, choice);
    QFETCH(QList<int>, order);
    QCOMPARE(stressStepOrder(choice, 11), order);
  }

  // 64 MiB taken and written shows as 64 MiB more in use, whichever
  // allocator the build has.
  void heapFigureFollowsAllocations() {
    const qint64 before = heapInUseMB();
    const std::size_t bytes = std::size_t(64) << 20;
    char* block = static_cast<char*>(std::malloc(bytes));
    QVERIFY(block);
    std::memset(block, 1, bytes);
    const qint64 grown = heapInUseMB() - before;
    std::free(block);
    QVERIFY2(grown >= 63 && grown <= 65, qPrintable(QString::number(grown)));
  }

  void annotationCountMatchesQpdf_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("doc.pdf") << "doc.pdf";
    QTest::newRow("big.pdf") << "big.pdf";
  }
  void annotationCountMatchesQpdf() {
    QFETCH(QString, name);
    const QString path = QDir(QStringLiteral(KESTREL_SCRIPTED_INPUTS_DIR)).filePath(name);
    EditorDocument document;
    QCOMPARE(document.open(path, QString()), int(PdfDocument::Opened));
    const int expected = qpdfAnnotationCount(path);
    QVERIFY(expected >= 0);
    QCOMPARE(Stress::annotationCount(&document), expected);
  }

  // Positions, not indexes, in the step lines; the summary last; exit 2
  // once a check failed.
  void sequencerReportsEachStepAndTheSummary() {
    QTemporaryDir folder;
    Stress run;
    prepare(run, folder.path());
    run.steps = {[&run] { run.check(true, QStringLiteral("first")); },
                 [&run] { run.check(false, QStringLiteral("second")); }};
    run.start(0);
    QCOMPARE(QCoreApplication::exec(), 2);
    const QStringList lines = reportLines(run.reportFile.fileName());
    QVERIFY2(lines.size() >= 6, qPrintable(lines.join('\n')));
    QCOMPARE(lines[0], QStringLiteral("[PASS] first"));
    QVERIFY(lines[1].startsWith(QLatin1String("  (step 1: ")));
    QCOMPARE(lines[2], QStringLiteral("[FAIL] second"));
    QVERIFY(lines[3].startsWith(QLatin1String("  (step 2: ")));
    QVERIFY(lines.filter(QRegularExpression(QStringLiteral("^\\[PASS\\] heap in use after everything"))).size() == 1);
    QVERIFY(lines[lines.size() - 2].startsWith(QLatin1String("total ")));
    QCOMPARE(lines.last(), QStringLiteral("DONE passes=2 failures=1"));
  }

  // An empty corpus folder fails the summary; a missing one is a skip.
  void corpusStep_data() {
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty folder") << true
                                  << QStringList{"[FAIL] 0 damaged files: 0 opened, 0 refused, in 0.0 s",
                                                 "[PASS] closing a damaged file never blocks (worst 0 ms: )",
                                                 "[PASS] every closed damaged file was deleted (0 left)"};
    QTest::newRow("no folder") << false
                               << QStringList{"[SKIP] engine/tests/robustness not found (set KESTREL_ROBUSTNESS_DIR)"};
  }
  void corpusStep() {
    QFETCH(bool, folderExists);
    QFETCH(QStringList, expected);
    QTemporaryDir folder;
    const QString corpus = QDir(folder.path()).filePath(QStringLiteral("corpus"));
    if (folderExists) {
      QVERIFY(QDir().mkpath(QDir(corpus).filePath(QStringLiteral("repro"))));
      // Not a PDF, so not one of the corpus's files.
      QFile note(QDir(corpus).filePath(QStringLiteral("repro/README")));
      QVERIFY(note.open(QIODevice::WriteOnly));
    }
    qputenv("KESTREL_ROBUSTNESS_DIR", corpus.toLocal8Bit());
    Stress run;
    prepare(run, QDir(folder.path()).filePath(QStringLiteral("out")));
    run.robustness();
    qunsetenv("KESTREL_ROBUSTNESS_DIR");
    QCOMPARE(reportLines(run.reportFile.fileName()), expected);
  }
};

QTEST_MAIN(StressFrameTest)
#include "stress_frame_test.moc"
