// `Kestrel --selftest doc.pdf out`, the program itself under Xvfb: one
// group's run to its summary, without the last run's tabs, the paragraph
// audit alone on the file it is given, and a refused output folder.

#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "document/tests/pdf_fixture.h"
#include "selftest/tests/program_run.h"
#include "tests/test_paths.h"

namespace {

// The program run in folder with the arguments, to its end; the paragraph
// audit's file named by editPdf, or by nothing when it is empty.
ProgramEnded runProgram(const QString& folder, const QStringList& arguments, const QString& only,
                        const QString& editPdf = QString()) {
  // Starts from the test's own environment, so the child finds the same display and settings.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("KESTREL_TEST_ONLY"), only);
  // Removed and not merely left alone, since a value set in the shell that started the tests would
  // otherwise reach the child.
  if (editPdf.isEmpty())
    environment.remove(QStringLiteral("KESTREL_TEST_EDIT_PDF"));
  else
    environment.insert(QStringLiteral("KESTREL_TEST_EDIT_PDF"), editPdf);
  // On a time-out the result has exit code -1 and no stderr text, because runProgramIn returns
  // before reading it.
  return runProgramIn(folder, arguments, environment, 30000);
}

// A missing file and an empty one both give an empty array; callers compare with content that
// isn't empty or print what they got.
QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Each test prepares a folder, starts the program there as a child process and judges it from
// outside, by its exit code, its stderr and the files it leaves. The child has ended before
// anything is read, so no test has to wait for a file to be complete.
class SelfTestRunTest : public QObject {
  Q_OBJECT

private:
  // Not named like a test's scratch folder, whose files a session never
  // reopens.
  QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/selftest-run-XXXXXX")};

private slots:
  void oneGroupRunsToItsSummary() {
    // Three pages of equal size. The bytes are kept for two comparisons below: the size named in
    // the report and the content of the copy.
    const QByteArray bytes = pdfWithPages({"0 0 595 842", "0 0 595 842", "0 0 595 842"});
    QDir folder(m_dir.path());
    QVERIFY(!writeFile(folder, QStringLiteral("doc.pdf"), bytes).isEmpty());
    // An earlier scripted run's tabs, which opened would go to the front
    // of the recent files.
    const QString lastTab = writeFile(folder, QStringLiteral("last-tab.pdf"), pdfWithPages({"0 0 300 300"}));
    QVERIFY(!lastTab.isEmpty());
    {
      // The block matters: destroying the QSettings object at its end writes the values to disk,
      // and the child started afterwards has to find them there.
      QSettings stored(QStringLiteral("Kestrel"), QStringLiteral("Kestrel-SelfTest"));
      stored.setValue(QStringLiteral("session"), QStringList{lastTab});
      stored.setValue(QStringLiteral("sessionIndex"), 0);
    }
    // The file and the output folder are relative names, which the child resolves against its
    // working directory, the test's folder.
    const ProgramEnded ended = runProgram(folder.path(), {QStringLiteral("--selftest"), QStringLiteral("doc.pdf"),
                                                   QStringLiteral("out")},
                                   QStringLiteral("erase-bg"));
    const QString report = QString::fromUtf8(readBytes(folder.filePath(QStringLiteral("out/report.txt"))));
    // Written as a QVERIFY2 and not a QCOMPARE, so that a failure shows the report and the child's
    // stderr, the only trace of what went wrong in another process.
    QVERIFY2(ended.exitCode == 0, qPrintable(report + QString::fromLocal8Bit(ended.stderrText)));
    const QStringList lines = report.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(!lines.isEmpty(), qPrintable(report));
    // The copy is reported before any step of the group, so it is the first line.
    QCOMPARE(lines.first(), QStringLiteral("[PASS] work.pdf copies the document (%1 bytes)").arg(bytes.size()));
    QCOMPARE(lines.last(), QStringLiteral("DONE failures=0"));
    QVERIFY2(!report.contains(QLatin1String("[FAIL]")), qPrintable(report));
    QCOMPARE(readBytes(folder.filePath(QStringLiteral("out/work.pdf"))), bytes);
    QSettings stored(QStringLiteral("Kestrel"), QStringLiteral("Kestrel-SelfTest"));
    // The stored session is still the planted one: the run neither cleared it nor put its own tabs
    // in its place.
    QCOMPARE(stored.value(QStringLiteral("session")).toStringList(), QStringList{lastTab});
    // Searches the raw settings file for an entry that ends in "path=" followed by the tab's path.
    // The prefix is needed, because the path itself is still in the file as the value of
    // "session".
    QVERIFY2(!readBytes(stored.fileName()).contains("path=" + lastTab.toUtf8()), readBytes(stored.fileName()).constData());
  }

  // The paragraph audit alone: a skip without a file, both checks passing
  // on a page of two paragraphs, one failed check for a file that is not
  // there.
  void paragraphAuditAlone_data() {
    QTest::addColumn<QString>("editPdf");  // in the test's folder; empty: not set
    QTest::addColumn<int>("exitCode");
    // The report's lines after the cut's own, whole lines as patterns.
    QTest::addColumn<QStringList>("expected");
    // Expected lines are regular expressions, so literal brackets and parentheses are escaped.
    // Without a file the audit logs a line and counts no failure, hence exit code 0.
    QTest::newRow("not set") << QString() << 0
                             << QStringList{R"(  paragraph audit: skipped \(KESTREL_TEST_EDIT_PDF not set\))",
                                            "DONE failures=0"};
    QTest::newRow("two paragraphs")
        << QStringLiteral("paragraphs.pdf") << 0
        << QStringList{R"(\[PASS\] line audit: 4 lines rewritten in place, 0 moved or changed \(0 mixed-style lines skipped\))",
                       R"(\[PASS\] paragraph audit: 2 paragraphs rewritten in place, 0 moved or changed, 0 with a replacement font)",
                       "DONE failures=0"};
    // The folder before the name and the reason in parentheses vary between machines, so the
    // pattern leaves both open.
    QTest::newRow("a missing file") << QStringLiteral("missing.pdf") << 2
                                    << QStringList{R"(\[FAIL\] paragraph audit: open .*/missing\.pdf \(.*\))",
                                                   "DONE failures=1"};
  }
  void paragraphAuditAlone() {
    QFETCH(QString, editPdf);
    QFETCH(int, exitCode);
    QFETCH(QStringList, expected);
    // Each row has a folder of its own, with spaces turned into hyphens: "two paragraphs" becomes
    // "audit-two-paragraphs". No row therefore meets the out folder of another.
    QDir folder(m_dir.filePath(QStringLiteral("audit-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    // The document to open is a blank page; the text to audit is in the second file, which only
    // the environment variable names.
    QVERIFY(!writeFile(folder, QStringLiteral("doc.pdf"), pdfWithPages({"0 0 595 842"})).isEmpty());
    // Helvetica lines 14 points apart: two paragraphs of two lines.
    QByteArray ops;
    const QList<QByteArray> lines{"Body text of the first paragraph runs along", "the column and goes on to a line",
                                  "A second paragraph after a wider gap starts", "here and ends on the next line"};
    // The baselines come out at 742, 728, 692 and 678. Lines within a paragraph are 14 points
    // apart and the two paragraphs 36, because the extra 22 is taken off from the third line on.
    for (qsizetype i = 0; i < lines.size(); ++i)
      ops += "BT /F1 11 Tf 1 0 0 1 72 " + QByteArray::number(742 - 14 * i - (i >= 2 ? 22 : 0)) + " Tm (" + lines[i] +
             ") Tj ET\n";
    // Written for every row, even those that don't use it. The operators already end with a line
    // break that /Length counts, so endstream follows directly.
    QVERIFY(!writeFile(folder, QStringLiteral("paragraphs.pdf"),
                       pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                                       "<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops +
                                           "endstream",
                                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 3 0 R "
                                       "/Resources << /Font << /F1 5 0 R >> >> >>",
                                       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
                                       "/WinAnsiEncoding >>"}))
                 .isEmpty());
    // An empty name must stay empty: filePath() would turn it into the folder's own path, and the
    // variable would then be set.
    const ProgramEnded ended =
        runProgram(folder.path(), {QStringLiteral("--selftest"), QStringLiteral("doc.pdf"), QStringLiteral("out")},
                   QStringLiteral("edit-audit"), editPdf.isEmpty() ? QString() : folder.filePath(editPdf));
    const QString report = QString::fromUtf8(readBytes(folder.filePath(QStringLiteral("out/report.txt"))));
    QVERIFY2(ended.exitCode == exitCode, qPrintable(report + QString::fromLocal8Bit(ended.stderrText)));
    const QStringList all = report.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two lines come before the expected ones, the copy of the document and the note about the
    // single step. The count is checked first, so that the indexing below stays inside the list.
    QVERIFY2(all.size() == expected.size() + 2, qPrintable(report));
    QCOMPARE(all[1], QStringLiteral("  KESTREL_TEST_ONLY=edit-audit: step 119 (paragraph audit) alone"));
    // Anchored, so a pattern has to match the whole line: extra text at either end fails it.
    for (qsizetype i = 0; i < expected.size(); ++i)
      QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(expected[i])).match(all[i + 2]).hasMatch(),
               qPrintable(expected[i] + QStringLiteral(" not in:\n") + report));
  }

  void refusedFolderEndsWithThree() {
    QDir folder(m_dir.filePath(QStringLiteral("refused")));
    // Creates the parent folder on the way, so doc.pdf can be written into it next.
    QVERIFY(folder.mkpath(QStringLiteral("out")));
    const QByteArray bytes = pdfWithPages({"0 0 300 300"});
    QVERIFY(!writeFile(folder, QStringLiteral("doc.pdf"), bytes).isEmpty());
    // One file that isn't the program's own is enough for the folder to be refused.
    QVERIFY(!writeFile(QDir(folder.filePath(QStringLiteral("out"))), QStringLiteral("notes.txt"), "mine").isEmpty());
    const ProgramEnded ended = runProgram(folder.path(), {QStringLiteral("--selftest"), QStringLiteral("doc.pdf"),
                                                   QStringLiteral("out")},
                                   QString());
    // 3 stands apart from 2, which a run with failed checks ends with, so a refusal can be told
    // from a run.
    QCOMPARE(ended.exitCode, 3);
    QVERIFY2(ended.stderrText.contains("holds other files"), ended.stderrText.constData());
    // Hidden entries are listed too. Finding the one file shows that the program refused before it
    // wrote a report or a copy there.
    QCOMPARE(QDir(folder.filePath(QStringLiteral("out"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("notes.txt")});
  }
};

QTEST_MAIN(SelfTestRunTest)
#include "selftest_run_test.moc"
