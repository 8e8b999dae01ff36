// The self-test's start-up without a window: the step list's groups and
// their cut by KESTREL_TEST_ONLY on a toy table, the real table's shape,
// the working copy and the report of a run, and the output folder's guard.

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "document/tests/pdf_fixture.h"
#include "selftest/run_folder.h"
#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/selftest_start.h"

using namespace SelfTest;

namespace {

// A toy group's steps, each logging "  <group> i".
void appendToy(Runner& run, const QString& group, int count) {
  for (int i = 1; i <= count; ++i)
    run.addStep([&run, line = QStringLiteral("  %1 %2").arg(group).arg(i)] {
      run.log(line);
      return 0;
    });
}

// Built groups of 3, 1 and 3 steps and two not built, keyed like the
// real list's.
constexpr StepGroup kToyGroups[] = {
    {1, 3, "opening", nullptr, [](Runner& run, SharedRecords&) { appendToy(run, QStringLiteral("opening"), 3); }},
    {4, 6, "editing"},
    {7, 7, "paragraph audit", "edit-audit",
     [](Runner& run, SharedRecords&) { appendToy(run, QStringLiteral("audit"), 1); }},
    {8, 10, "erase backgrounds", "erase-bg",
     [](Runner& run, SharedRecords&) { appendToy(run, QStringLiteral("erase"), 3); }},
    {11, 14, "big text", "text-big"},
};

QStringList readLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs a started run's event loop to its end; its exit code, or -1.
int runToEnd() {
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
  guard.start(TestTime::ms(20000));
  return QCoreApplication::exec();
}

}  // namespace

class SelfTestStartTest : public QObject {
  Q_OBJECT

private:
  QTemporaryDir m_dir;
  int m_folders = 0;
  // Where runnerWith's keyed groups lie.
  QList<GroupRange> m_ranges;

  QString freshFolder() {
    const QString path = m_dir.filePath(QStringLiteral("case%1").arg(++m_folders));
    QDir().mkpath(path);
    return path;
  }

  // A runner whose report is a fresh folder's, with the groups appended.
  std::unique_ptr<Runner> runnerWith(std::span<const StepGroup> groups) {
    auto run = std::make_unique<Runner>();
    run->outDir = freshFolder();
    [&] { QVERIFY(run->openReport(QStringLiteral("report.txt"))); }();
    SharedRecords records;
    m_ranges = appendGroups(*run, records, groups);
    return run;
  }

  QString documentFile(const QByteArray& bytes) {
    const QString path = m_dir.filePath(QStringLiteral("doc%1.pdf").arg(++m_folders));
    [&] { QVERIFY(writeBytes(path, bytes)); }();
    return path;
  }

private slots:
  void toyList_data() {
    QTest::addColumn<QString>("only");
    QTest::addColumn<QStringList>("lines");
    const QStringList all{"  opening 1",
                          "  opening 2",
                          "  opening 3",
                          "  not built yet: steps 4–6 (editing)",
                          "  audit 1",
                          "  erase 1",
                          "  erase 2",
                          "  erase 3",
                          "  not built yet: steps 11–14 (big text)"};
    QTest::newRow("unset") << QString() << all;
    QTest::newRow("erase-bg") << "erase-bg"
                              << QStringList{"  KESTREL_TEST_ONLY=erase-bg: steps 8–10 (erase backgrounds) alone",
                                             "  erase 1", "  erase 2", "  erase 3"};
    QTest::newRow("edit-audit") << "edit-audit"
                                << QStringList{"  KESTREL_TEST_ONLY=edit-audit: step 7 (paragraph audit) alone",
                                               "  audit 1"};
    QTest::newRow("text-big, not built") << "text-big"
                                         << QStringList{"  KESTREL_TEST_ONLY=text-big: steps 11–14 (big text) alone",
                                                        "  not built yet: steps 11–14 (big text)"};
    QTest::newRow("Text-Big") << "Text-Big"
                              << (QStringList{"  KESTREL_TEST_ONLY=Text-Big names no group; every step runs"} + all);
    QTest::newRow("a group without a key") << "editing"
                                           << (QStringList{"  KESTREL_TEST_ONLY=editing names no group; every step runs"} +
                                               all);
  }

  // The cut keeps one group's steps by where they lie in the list built,
  // whatever stands before them.
  void toyList() {
    QFETCH(QString, only);
    QFETCH(QStringList, lines);
    const std::unique_ptr<Runner> run = runnerWith(kToyGroups);
    keepOnly(*run, m_ranges, only);
    for (const Runner::Step& step : std::as_const(run->steps))
      QCOMPARE(step.body(), 0);
    QCOMPARE(readLines(run->reportFile.fileName()), lines);
    QCOMPARE(run->failures, 0);
    // A step keeps its place in the whole list, which the report names it
    // by, also when the cut runs its group alone.
    if (only == QLatin1String("erase-bg")) {
      QList<int> positions;
      for (const Runner::Step& step : std::as_const(run->steps))
        positions.append(step.position);
      QCOMPARE(positions, (QList<int>{8, 9, 10}));
    }
  }

  void misSizedGroupFails() {
    constexpr StepGroup groups[] = {
        {1, 3, "short", nullptr, [](Runner& run, SharedRecords&) { appendToy(run, QStringLiteral("short"), 2); }}};
    const std::unique_ptr<Runner> run = runnerWith(groups);
    QCOMPARE(run->failures, 1);
    QCOMPARE(readLines(run->reportFile.fileName()),
             QStringList{"[FAIL] step list: steps 1–3 (short) appended 2 steps"});
  }

  // The groups cover the full list in order, with no gap or overlap; a
  // built group appends its size, one not built a single step.
  void realTableCoversTheList() {
    const std::span<const StepGroup> groups = stepGroups();
    int next = 1;
    int expected = 0;
    QStringList keys;
    for (const StepGroup& group : groups) {
      QCOMPARE(group.first, next);
      QVERIFY(group.last >= group.first);
      next = group.last + 1;
      expected += group.append ? group.size() : 1;
      if (group.onlyKey)
        keys << QStringLiteral("%1 %2-%3").arg(QLatin1String(group.onlyKey)).arg(group.first).arg(group.last);
    }
    QCOMPARE(next - 1, kFullListSize);
    QCOMPARE(keys, (QStringList{"edit-audit 119-119", "stamp-swap 269-289", "text-style 290-312",
                                "erase-bg 313-315", "text-big 316-352"}));
    const std::unique_ptr<Runner> run = runnerWith(groups);
    QCOMPARE(run->failures, 0);
    QCOMPARE(int(run->steps.size()), expected);
  }

  // A run into an empty folder: the marker, the copy checked and equal to
  // the document, no step before the event loop, the list to its end.
  void runCopiesAndReports() {
    const QByteArray bytes = pdfWithPages({"0 0 595 842", "0 0 595 842"});
    const QString doc = documentFile(bytes);
    const QString out = QDir(freshFolder()).filePath(QStringLiteral("deeper/out"));
    qputenv("KESTREL_TEST_ONLY", "text-big");
    Runner* run = start(nullptr, nullptr, doc, out, kToyGroups);
    QElapsedTimer sinceStart;
    sinceStart.start();
    qunsetenv("KESTREL_TEST_ONLY");
    QVERIFY(run);
    const QString report = QDir(out).filePath(QStringLiteral("report.txt"));
    const QString copyLine = QStringLiteral("[PASS] work.pdf copies the document (%1 bytes)").arg(bytes.size());
    QCOMPARE(readLines(report),
             (QStringList{copyLine, "  KESTREL_TEST_ONLY=text-big: steps 11–14 (big text) alone"}));
    QCOMPARE(readBytes(QDir(out).filePath(QStringLiteral("work.pdf"))), bytes);
    QVERIFY(QFileInfo(QDir(out).filePath(QLatin1String(kRunMarker))).isFile());
    QCOMPARE(runToEnd(), 0);
    // The first step waits 800 ms on a coarse timer, which may fire 5% early.
    QVERIFY(sinceStart.elapsed() >= 760);
    QVERIFY(run->runTimer.isValid());
    QCOMPARE(readLines(report).mid(2), (QStringList{"  not built yet: steps 11–14 (big text)", "DONE failures=0"}));
  }

  // A second run in a run's folder truncates its report and copies the
  // document afresh; a missing document fails the copy and the run goes
  // on to its end.
  void secondRunReplacesTheFirst() {
    const QString out = freshFolder();
    const QString missing = m_dir.filePath(QStringLiteral("nowhere.pdf"));
    qputenv("KESTREL_TEST_ONLY", "edit-audit");
    // The audit, the only step of the cut, then has no file to audit.
    qunsetenv("KESTREL_TEST_EDIT_PDF");
    QVERIFY(start(nullptr, nullptr, missing, out));
    QCOMPARE(runToEnd(), 2);
    const QString report = QDir(out).filePath(QStringLiteral("report.txt"));
    QCOMPARE(readLines(report).first(), "[FAIL] test document not found or not copied: " + missing);
    QCOMPARE(readLines(report).last(), QStringLiteral("DONE failures=1"));

    QVERIFY(writeBytes(QDir(out).filePath(QStringLiteral("work.pdf")), "an older copy"));
    const QByteArray bytes = pdfWithPages({"0 0 300 300"});
    const QString doc = documentFile(bytes);
    QFile::setPermissions(doc, QFile::ReadOwner);
    QVERIFY(start(nullptr, nullptr, doc, out));
    qunsetenv("KESTREL_TEST_ONLY");
    QCOMPARE(runToEnd(), 0);
    const QString work = QDir(out).filePath(QStringLiteral("work.pdf"));
    QCOMPARE(readBytes(work), bytes);
    QVERIFY(QFileInfo(work).isWritable());
    QCOMPARE(readLines(report),
             (QStringList{QStringLiteral("[PASS] work.pdf copies the document (%1 bytes)").arg(bytes.size()),
                          "  KESTREL_TEST_ONLY=edit-audit: step 119 (paragraph audit) alone",
                          "  paragraph audit: skipped (KESTREL_TEST_EDIT_PDF not set)", "DONE failures=0"}));
  }

  // Refused folders stay as they were: no marker, no report, no copy.
  void guardRefuses() {
    const QByteArray bytes = pdfWithPages({"0 0 300 300"});
    const QString doc = documentFile(bytes);

    const QString foreign = freshFolder();
    QVERIFY(writeBytes(QDir(foreign).filePath(QStringLiteral("notes.txt")), "mine"));
    QVERIFY(!start(nullptr, nullptr, doc, foreign));
    QCOMPARE(QDir(foreign).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"notes.txt"});

    const QString plainFile = m_dir.filePath(QStringLiteral("a-file"));
    QVERIFY(writeBytes(plainFile, "x"));
    QVERIFY(!start(nullptr, nullptr, doc, plainFile));
    QCOMPARE(readBytes(plainFile), QByteArray("x"));

    // "--selftest ./work.pdf ." in an earlier run's folder.
    const QString earlier = freshFolder();
    QVERIFY(claimRunFolder(earlier, doc).isEmpty());
    QVERIFY(writeBytes(QDir(earlier).filePath(QStringLiteral("work.pdf")), bytes));
    QVERIFY(writeBytes(QDir(earlier).filePath(QStringLiteral("report.txt")), "kept\n"));
    const QString here = QDir::currentPath();
    QVERIFY(QDir::setCurrent(earlier));
    Runner* refused = start(nullptr, nullptr, QStringLiteral("./work.pdf"), QStringLiteral("."));
    QVERIFY(QDir::setCurrent(here));
    QVERIFY(!refused);
    QCOMPARE(readBytes(QDir(earlier).filePath(QStringLiteral("work.pdf"))), bytes);
    QCOMPARE(readBytes(QDir(earlier).filePath(QStringLiteral("report.txt"))), QByteArray("kept\n"));

    // The document reached through a link to its folder is still in it.
    const QString link = m_dir.filePath(QStringLiteral("earlier-link"));
    QVERIFY(QFile::link(earlier, link));
    QVERIFY(!claimRunFolder(earlier, QDir(link).filePath(QStringLiteral("work.pdf"))).isEmpty());
  }

  // A linked folder is left as it is, link and target; a real one goes
  // with what it holds, links inside removed without their targets.
  void removalNeverFollowsLinks() {
    const QString out = freshFolder();
    QVERIFY(claimRunFolder(out, QString()).isEmpty());
    const QString home = freshFolder();
    QVERIFY(writeBytes(QDir(home).filePath(QStringLiteral("voice.bin")), "the user's"));
    const QString voices = QDir(out).filePath(QStringLiteral("voices"));
    QVERIFY(QFile::link(home, voices));
    QVERIFY(!removeFromRunFolder(out, QStringLiteral("voices")));
    QVERIFY(QFileInfo(voices).isSymLink());
    QCOMPARE(readBytes(QDir(home).filePath(QStringLiteral("voice.bin"))), QByteArray("the user's"));

    const QString download = QDir(out).filePath(QStringLiteral("voice-dl"));
    QVERIFY(QDir().mkpath(download + QStringLiteral("/part")));
    QVERIFY(writeBytes(download + QStringLiteral("/part/a.tar"), "part"));
    QVERIFY(QFile::link(home, download + QStringLiteral("/part/home")));
    QVERIFY(removeFromRunFolder(out, QStringLiteral("voice-dl")));
    QVERIFY(!QFileInfo::exists(download));
    QCOMPARE(readBytes(QDir(home).filePath(QStringLiteral("voice.bin"))), QByteArray("the user's"));

    QVERIFY(removeFromRunFolder(out, QStringLiteral("voice-real")));  // nothing there
    QVERIFY(!removeFromRunFolder(out, QStringLiteral("..")));
    QVERIFY(!removeFromRunFolder(out, QStringLiteral("voices/voice.bin")));
    QCOMPARE(readBytes(QDir(home).filePath(QStringLiteral("voice.bin"))), QByteArray("the user's"));
  }
};

QTEST_MAIN(SelfTestStartTest)
#include "selftest_start_test.moc"
