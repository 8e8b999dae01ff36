// `Kestrel --perftest doc.pdf out`, the program itself under Xvfb: a run on
// three pages to "DONE", a document that does not exist, a refused output
// folder.

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "document/tests/pdf_fixture.h"
#include "selftest/tests/program_run.h"

namespace {

// Document and output folder are given as relative names that belong to folder; reportLines looks
// for the report under the same "out".
ProgramEnded runPerf(const QString& folder, const QString& document) {
  return runProgramIn(folder, {QStringLiteral("--perftest"), document, QStringLiteral("out")},
                      QProcessEnvironment::systemEnvironment(), 60000);
}

// Gives an empty list when there is no report to open, so callers check the size before they
// index. Dropping empty parts keeps the final line feed from adding an entry, which lets "DONE" be
// the last line.
QStringList reportLines(const QString& folder) {
  QFile file(QDir(folder).filePath(QStringLiteral("out/perf.txt")));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The index of the first line matching pattern whole, -1 when none.
qsizetype lineMatching(const QStringList& lines, const QString& pattern) {
  // Anchored at both ends: "open: .*" matches neither a line that merely contains "open: " further
  // in nor one starting "open failed: ".
  const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (expression.match(lines[i]).hasMatch())
      return i;
  return -1;
}

}  // namespace

class PerfRunTest : public QObject {
  Q_OBJECT

private:
  // Shared by the tests, each of which works in a subfolder of its own so that no run meets
  // another's output. It is removed with the test object.
  QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/perf-run-XXXXXX")};

private slots:
  // Fewer pages than the first thumbnail batch: the second is empty and
  // the run still reaches its end.
  void threePagesRunToDone() {
    QDir folder(m_dir.filePath(QStringLiteral("three")));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    QVERIFY(!writeFile(folder, QStringLiteral("doc.pdf"), pdfWithPages({"0 0 595 842", "0 0 595 842", "0 0 595 842"}))
                 .isEmpty());
    const ProgramEnded ended = runPerf(folder.path(), QStringLiteral("doc.pdf"));
    const QStringList lines = reportLines(folder.path());
    const QString report = lines.join(QLatin1Char('\n'));
    // Checked before the report's contents, with the report and stderr as the message, so that a
    // run that died early shows why.
    QVERIFY2(ended.exitCode == 0, qPrintable(report + QString::fromLocal8Bit(ended.stderrText)));
    // Counts every non-empty line, "DONE" included, so a line added to or dropped from the report
    // changes this number. It also guards first() and last() below against an empty list.
    QCOMPARE(lines.size(), 31);
    QVERIFY2(lines.first().startsWith(QLatin1String("startup, process start to first frame: ")), qPrintable(report));
    QCOMPARE(lines.last(), QStringLiteral("DONE"));
    QVERIFY2(!report.contains(QLatin1String("(timed out)")), qPrintable(report));
    // Just a selection of the report's lines, in the order they must appear. Timings and sizes
    // that vary are left as \d+, while page count and hits are fixed by the document.
    const QStringList inOrder{R"(open: \d+ ms \(3 pages, 0\.0 MB file\))",
                              R"(zoom 400%% rendered: \d+ ms)",
                              R"(search whole document \(cold\): \d+ ms, hits=0)",
                              R"(thumbnails, first 16: \d+ ms)",
                              R"(thumbnails, all 3 pages: \d+ ms)",
                              R"(export tables \(xlsx\), all pages: \d+ ms, \d+ sheets)",
                              R"(text of all pages \(txt export\): \d+ ms, \d+ chars)",
                              R"(memory after 5 open/close cycles: \d+ MB \(before open: \d+ MB\))"};
    // Starting at -1 lets one comparison catch both faults: a missing line gives -1, which is
    // never above last, and a line out of order gives an index at or below it.
    qsizetype last = -1;
    for (const QString& pattern : inOrder) {
      const qsizetype at = lineMatching(lines, pattern);
      QVERIFY2(at > last, qPrintable(pattern + QStringLiteral(" not in order in:\n") + report));
      last = at;
    }
    // A missing or undecodable file loads as a null image, so this checks that the picture exists
    // and can be read. Its name holds 1000 even for a document of three pages.
    const QImage shot(folder.filePath(QStringLiteral("out/perf_page1000.png")));
    QVERIFY(!shot.isNull());
  }

  void missingDocumentEndsWithTwo() {
    QDir folder(m_dir.filePath(QStringLiteral("missing")));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    // Nothing was written to this folder, so the name cannot be opened. The run must still leave a
    // report that ends in "DONE" and tell the failure by its exit code.
    const ProgramEnded ended = runPerf(folder.path(), QStringLiteral("nowhere.pdf"));
    const QStringList lines = reportLines(folder.path());
    const QString report = lines.join(QLatin1Char('\n'));
    QVERIFY2(ended.exitCode == 2, qPrintable(report + QString::fromLocal8Bit(ended.stderrText)));
    // Needed before the index size() - 2 below, which would be out of range for a shorter report.
    QVERIFY2(lines.size() >= 2, qPrintable(report));
    QVERIFY2(lines[lines.size() - 2].startsWith(QLatin1String("open failed: ")) &&
                 lines[lines.size() - 2].contains(QLatin1String("nowhere.pdf")),
             qPrintable(report));
    QCOMPARE(lines.last(), QStringLiteral("DONE"));
    QCOMPARE(lineMatching(lines, QStringLiteral("open: .*")), -1);
  }

  void refusedFolderEndsWithThree() {
    QDir folder(m_dir.filePath(QStringLiteral("refused")));
    QVERIFY(folder.mkpath(QStringLiteral("out")));
    QVERIFY(!writeFile(folder, QStringLiteral("doc.pdf"), pdfWithPages({"0 0 300 300"})).isEmpty());
    // A file already in the output folder is what makes the run refuse it; the document itself is
    // valid.
    QVERIFY(!writeFile(QDir(folder.filePath(QStringLiteral("out"))), QStringLiteral("notes.txt"), "mine").isEmpty());
    const ProgramEnded ended = runPerf(folder.path(), QStringLiteral("doc.pdf"));
    QCOMPARE(ended.exitCode, 3);
    // The listing includes hidden entries, so a report, a picture or a dot file left behind by the
    // refused run would each fail the comparison.
    QCOMPARE(QDir(folder.filePath(QStringLiteral("out"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("notes.txt")});
  }
};

QTEST_MAIN(PerfRunTest)
#include "perf_run_test.moc"
