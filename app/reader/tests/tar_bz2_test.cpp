// The .tar.bz2 reader on archives python's tarfile and bz2 modules make at
// the start (tar_bz2_fixtures.py beside this file): the names members are
// written under, names and links that would lead out of the folder, size
// fields, concatenated streams, damaged, cut and oversized archives, and
// the failures of the call itself.

#include "reader/tar_bz2.h"
#include "tests/test_paths.h"
#include "tests/test_time.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

// Global scope is required here. The macro lets the Limits column of brokenArchives_data travel
// through QVariant to QFETCH.
Q_DECLARE_METATYPE(TarBz2::Limits)

namespace {

constexpr qint64 kMiB = qint64(1) << 20;

// What one call returned, together with what its callbacks saw, in the order they saw it.
struct Run {
  bool ok = false;
  QString error;
  // Holds refused names too, as the filter records a path before it decides.
  QStringList offered;
  QList<double> progress;
};

Run extract(const QString& archive, const QString& target, const TarBz2::Limits& limits = {},
            const std::atomic<bool>* cancel = nullptr) {
  Run run;
  // A leftover text, so that a comparison with an empty error also proves that the reader cleared
  // it.
  run.error = QStringLiteral("not cleared");
  const auto keep = [&](const QString& path) {
    run.offered.append(path);
    // Compares the whole path, so a skip.txt inside a subfolder would be kept.
    return path != QLatin1String("skip.txt");
  };
  run.ok = TarBz2::extract(archive, target, keep, &run.error, [&](double f) { run.progress.append(f); }, cancel,
                           limits);
  return run;
}

QStringList entries(const QString& dir) {
  // Hidden and System bring in dot files, dangling links and special files, so stray leftovers
  // count as well. A folder that does not exist gives an empty list.
  QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  // QDir sorts without regard to case by default; this gives the plain QString order that QMap
  // keys have.
  names.sort();
  return names;
}

QByteArray contents(const QString& path) {
  QFile file(path);
  // The marker text keeps a file that cannot be opened apart from an empty one, such as empty.bin.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

qint64 bytesIn(const QString& dir) {
  qint64 sum = 0;
  // Looks at the folder's own files only, without descending; a missing folder sums to 0.
  for (const QFileInfo& info : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden))
    sum += info.size();
  return sum;
}

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM").
qint64 statusKiB(const QByteArray& key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key + ':'))
      return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// Sets the peak resident size back to the present one.
bool resetPeak() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

}  // namespace

// initTestCase makes the archives once; after that each slot only reads them and extracts into a
// folder of its own below m_tmp. Slots with a _data partner run once per row.
class TarBz2Test : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_tmp;
  QString m_archives;

  QString archive(const QString& name) const { return m_archives + "/" + name; }
  // Nothing is cleared between slots or rows, so a new slot needs a name no other one uses;
  // leftovers would otherwise show up in entries().
  QString folder(const QString& name) const { return m_tmp.path() + "/" + name; }

 private slots:
  void initTestCase() {
    QVERIFY(m_tmp.isValid());
    m_archives = folder("archives");
    QProcess python;
    // Lets the script's own error output appear in the test log.
    python.setProcessChannelMode(QProcess::ForwardedChannels);
    python.start(QStringLiteral("python3"),
                 {TestPaths::source(QStringLiteral("app/reader/tests/tar_bz2_fixtures.py")), m_archives});
    // Also false when python3 cannot be started, so a missing interpreter stops the run here.
    QVERIFY(python.waitForFinished(TestTime::ms(180000)));
    // Checked first because the exit code means nothing after a crash.
    QCOMPARE(python.exitStatus(), QProcess::NormalExit);
    QCOMPARE(python.exitCode(), 0);
  }

  // Every kept regular member lands in the folder under its file name,
  // offered to the filter without the archive's top folder, whichever of
  // ustar prefix, GNU long name or pax path carries the name.
  void membersLandUnderTheirFileNames() {
    // None of these folders exists yet, so the reader has to make the whole chain.
    const QString target = folder("names/made/with/parents");
    const Run run = extract(archive("names.tar.bz2"), target);
    QVERIFY2(run.ok, qPrintable(run.error));
    QCOMPARE(run.error, QString());
    // 150 characters overflow the 100-byte name field of a tar header. The 120 below do too, but
    // they fit the 155-byte ustar prefix.
    const QString longDir = QString(150, QLatin1Char('l'));
    const QString prefixDir = QString(120, QLatin1Char('d'));
    QCOMPARE(run.offered, QStringList({"lib/x.dll", "plain.txt", "one/same.txt", "two/same.txt", "empty.bin",
                                       "skip.txt", longDir + "/long.txt", "pax/named.txt",
                                       prefixDir + "/prefixed.txt", "목소리/음성.bin", "after-global.txt",
                                       "old.txt", "contiguous.txt"}));
    // Thirteen names were offered and eleven files remain: skip.txt was refused, and both same.txt
    // members share one file name, where the later one wins.
    const QMap<QString, QByteArray> expected = {
        {"x.dll", "dll"},           {"plain.txt", "plain"},     {"same.txt", "second"},
        {"empty.bin", ""},          {"long.txt", "gnu"},        {"named.txt", "pax"},
        {"prefixed.txt", "prefix"}, {"음성.bin", "utf-8"},      {"after-global.txt", "global"},
        {"old.txt", "v7"},          {"contiguous.txt", "contiguous"}};
    QStringList names = expected.keys();
    names.sort();
    QCOMPARE(entries(target), names);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
      QCOMPARE(contents(target + "/" + it.key()), it.value());
    // The small archive is read in one round, hence a single report.
    QCOMPARE(run.progress, QList<double>({1.0}));
  }

  // The row name shows the member's name, while the tag picks both the archive and the folder. An
  // empty list means the member is dropped and the run still succeeds.
  void unsafeNames_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("top/../evil.txt") << "parent" << QStringList();
    QTest::newRow("../evil.txt") << "leading-parent" << QStringList();
    QTest::newRow("top/a/../../evil.txt") << "deep-parent" << QStringList();
    // Dropped as well, although these dots are no path step.
    QTest::newRow("two dots inside a file name") << "dots-in-file-name" << QStringList();
    QTest::newRow("top\\..\\evil.txt") << "backslash-parent" << QStringList();
    // Not refused: only the last part of the path is used, so the file lands inside the folder.
    QTest::newRow("/etc/evil.txt") << "absolute" << QStringList({"evil.txt"});
    // A backslash separates folders like a slash, so no file called "sub\evil.txt" appears.
    QTest::newRow("top/sub\\evil.txt") << "backslash" << QStringList({"evil.txt"});
    QTest::newRow("a file named as a folder") << "folder-name" << QStringList();
    QTest::newRow("top/.") << "dot" << QStringList();
    QTest::newRow("pax path holding a NUL") << "pax-nul" << QStringList();
    QTest::newRow("pax path top/../../evil.txt") << "pax-parent" << QStringList();
    QTest::newRow("GNU long name top/../evil.txt") << "long-name-parent" << QStringList();
  }

  // Whatever the name says, nothing is written beside or above the folder.
  void unsafeNames() {
    QFETCH(QString, tag);
    QFETCH(QStringList, written);
    const QString around = folder("unsafe-" + tag);
    // Two levels below `around`, so a file written one or two steps up shows in one of the
    // listings at the end.
    const QString target = around + "/inner/target";
    const Run run = extract(archive("unsafe-" + tag + ".tar.bz2"), target);
    QVERIFY2(run.ok, qPrintable(run.error));
    QCOMPARE(entries(target), written);
    for (const QString& name : written)
      QCOMPARE(contents(target + "/" + name), QByteArray("payload"));
    QCOMPARE(entries(around), QStringList({"inner"}));
    QCOMPARE(entries(around + "/inner"), QStringList({"target"}));
  }

  // Link members make nothing, and links already in the folder are
  // replaced, not written through.
  void linksAreNeitherMadeNorFollowed() {
    const QString around = folder("links");
    const QString target = around + "/target";
    const QString outside = around + "/outside.txt";
    QVERIFY(QDir().mkpath(target));
    {
      // The block closes the file, so its bytes are on disk before the reader runs.
      QFile file(outside);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("original");
    }
    // The relative path resolves from the link's own folder, so target/planted.txt leads to
    // around/outside.txt.
    QVERIFY(QFile::link("../outside.txt", target + "/planted.txt"));
    // QFile::link makes symbolic links only. A hard link shares the inode, so truncating or
    // writing it in place would change outside.txt.
    QCOMPARE(::link(QFile::encodeName(outside).constData(), QFile::encodeName(target + "/hard-planted.txt").constData()),
             0);

    const Run run = extract(archive("links.tar.bz2"), target);
    QVERIFY2(run.ok, qPrintable(run.error));
    QCOMPARE(run.offered, QStringList({"link.txt", "hard.txt", "planted.txt", "hard-planted.txt"}));
    QCOMPARE(contents(outside), QByteArray("original"));
    const QMap<QString, QByteArray> expected = {
        {"link.txt", "payload"}, {"hard.txt", "payload2"}, {"planted.txt", "payload3"}, {"hard-planted.txt", "payload4"}};
    QCOMPARE(entries(target), QStringList(expected.keys()));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
      const QString path = target + "/" + it.key();
      struct stat st;
      // lstat looks at the entry itself; stat would follow a surviving symbolic link and report a
      // regular file.
      QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
      // A link count of 2 would mean that hard-planted.txt still shares its inode with
      // outside.txt.
      QVERIFY2(S_ISREG(st.st_mode) && st.st_nlink == 1, qPrintable(it.key()));
      // No bits for group or others: 0600 passes, 0644 leaves 0044 and fails.
      QCOMPARE(st.st_mode & 0077, mode_t(0));
      QCOMPARE(contents(path), it.value());
    }
    QCOMPARE(entries(around), QStringList({"outside.txt", "target"}));
  }

  void sizeFields_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("ok");
    // Octal 1750 is 512 + 448 + 40 = 1000, the length checked in sizeFields.
    QTest::newRow("octal \"0001750 \"") << "octal" << true;
    QTest::newRow("base-256 1000") << "base256" << true;
    QTest::newRow("base-256 negative") << "negative" << false;
  }

  void sizeFields() {
    QFETCH(QString, tag);
    QFETCH(bool, ok);
    const QString target = folder("size-" + tag);
    const Run run = extract(archive("size-" + tag + ".tar.bz2"), target);
    QCOMPARE(run.ok, ok);
    if (!ok) {
      QCOMPARE(run.error, QStringLiteral("압축 파일 형식이 올바르지 않습니다."));
      QCOMPARE(entries(target), QStringList());
      return;
    }
    QCOMPARE(entries(target), QStringList({"size.bin"}));
    QByteArray expected;
    // 1000 bytes are three rounds of 256 and 232 more, so the last is 231. Data cut short, or
    // padded to the 1024 bytes of its blocks, would differ.
    for (int i = 0; i < 1000; ++i)
      expected.append(char(i % 256));
    QCOMPARE(contents(target + "/size.bin"), expected);
  }

  // Two bzip2 streams, cut inside a member's data, read as one archive;
  // progress rises with every 64 KiB read, up to 1.
  void concatenatedStreamsReadAsOne() {
    const QString target = folder("streams");
    const Run run = extract(archive("streams.tar.bz2"), target);
    QVERIFY2(run.ok, qPrintable(run.error));
    QCOMPARE(entries(target), QStringList({"payload.bin", "second.txt"}));
    QCOMPARE(contents(target + "/payload.bin"), contents(archive("payload.bin")));
    QCOMPARE(contents(target + "/second.txt"), QByteArray("second"));
    // cancelStops relies on this too: its run on the same archive must have rounds left after the
    // first report.
    QVERIFY2(run.progress.size() >= 4, qPrintable(QString::number(run.progress.size())));
    // Strictly rising, so a repeated final 1.0 fails as well.
    for (qsizetype i = 1; i < run.progress.size(); ++i)
      QVERIFY(run.progress[i] > run.progress[i - 1]);
    QVERIFY(run.progress.first() > 0);
    QCOMPARE(run.progress.last(), 1.0);
  }

  void brokenArchives_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<TarBz2::Limits>("limits");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("filesLeft");
    // The stream operator of a row checks each value's type against its column, hence the qint64
    // casts in the rows.
    QTest::addColumn<qint64>("mostBytesLeft");
    const QString format = QStringLiteral("압축 파일 형식이 올바르지 않습니다.");
    const QString cut = QStringLiteral("압축 파일이 끝까지 읽히지 않았습니다.");
    // -4 is bzlib's BZ_DATA_ERROR.
    QTest::newRow("damaged data") << "damaged.tar.bz2" << TarBz2::Limits{}
                                  << QStringLiteral("압축 파일이 손상되었습니다 (bzip2 오류 -4).") << 0 << qint64(0);
    // Both have written a file by the time their input ends.
    QTest::newRow("cut short") << "truncated.tar.bz2" << TarBz2::Limits{} << cut << 1 << qint64(2000000 - 1);
    // The member's four bytes are all there; the run still fails because the closing zero blocks
    // never come.
    QTest::newRow("no end block") << "no-end-block.tar.bz2" << TarBz2::Limits{} << cut << 1 << qint64(4);
    QTest::newRow("512 MiB pax header") << "pax-bomb.tar.bz2" << TarBz2::Limits{} << format << 0 << qint64(0);
    QTest::newRow("GNU long name past 1 MiB") << "long-name-bomb.tar.bz2" << TarBz2::Limits{} << format << 0
                                              << qint64(0);
    // The first limit is for one member, the second for the whole archive. 4 GiB is out of reach
    // here, so only the first can trip. The shift is done in qint64 because 4 << 30 overflows an
    // int.
    QTest::newRow("100 MB member, 1 MiB each") << "zeros.tar.bz2" << TarBz2::Limits{kMiB, qint64(4) << 30}
                                               << format << 0 << qint64(0);
    // The reverse case: each member is within 2 GiB and their sum trips the limit, by which time
    // one file has been written.
    QTest::newRow("100 MB in all, 1 MiB in all") << "many-zeros.tar.bz2" << TarBz2::Limits{qint64(2) << 30, kMiB}
                                                 << format << 1 << kMiB;
  }

  // Each fails with its message, leaving no more than it says on disk and
  // holding no more than the reader's own buffers in memory.
  void brokenArchives() {
    QFETCH(QString, name);
    QFETCH(TarBz2::Limits, limits);
    QFETCH(QString, error);
    QFETCH(int, filesLeft);
    QFETCH(qint64, mostBytesLeft);
    const QString target = folder("broken-" + name);
    // Must come before the readings, or the peak of an earlier slot would count as growth of this
    // one.
    QVERIFY(resetPeak());
    const qint64 residentBefore = statusKiB("VmRSS");
    const Run run = extract(archive(name), target, limits);
    const qint64 peakGrowthKiB = statusKiB("VmHWM") - residentBefore;
    // The first condition rejects the -1 of a failed reading. 64 * 1024 KiB is 64 MiB, far below
    // the 512 MiB pax header, so holding that in memory would fail here.
    QVERIFY2(residentBefore > 0 && peakGrowthKiB < 64 * 1024, qPrintable(QString::number(peakGrowthKiB) + " KiB"));
    QVERIFY(!run.ok);
    QCOMPARE(run.error, error);
    // Counts entries of any kind, so a temporary file left behind fails too.
    QCOMPARE(entries(target).size(), filesLeft);
    QVERIFY2(bytesIn(target) <= mostBytesLeft, qPrintable(QString::number(bytesIn(target))));
  }

  void missingArchive() {
    const QString path = folder("nowhere/none.tar.bz2");
    const Run run = extract(path, folder("missing"));
    QVERIFY(!run.ok);
    QCOMPARE(run.error, "압축 파일을 열 수 없습니다: " + QDir::toNativeSeparators(path));
  }

  // A flag set before the call stops it before any archive data is read;
  // one set while it runs stops it at its next round.
  void cancelStops() {
    std::atomic<bool> cancel{true};
    const QString before = folder("cancel-before");
    Run run = extract(archive("names.tar.bz2"), before, {}, &cancel);
    QVERIFY(!run.ok);
    // False with an empty error is how a cancel differs from a failure.
    QCOMPARE(run.error, QString());
    QVERIFY(run.progress.isEmpty());
    QCOMPARE(entries(before), QStringList());

    cancel = false;
    const QString during = folder("cancel-during");
    run = {};
    run.error = QStringLiteral("not cleared");
    // Called directly because the progress callback of the helper only records, while this one has
    // to raise the flag.
    run.ok = TarBz2::extract(
        archive("streams.tar.bz2"), during, [](const QString&) { return true; }, &run.error,
        [&](double f) {
          run.progress.append(f);
          cancel = true;
        },
        &cancel);
    QVERIFY(!run.ok);
    QCOMPARE(run.error, QString());
    // A second report would mean another round was read after the flag was set.
    QCOMPARE(run.progress.size(), 1);
  }

  void unwritableFolder() {
    const QString target = folder("read-only");
    QVERIFY(QDir().mkpath(target));
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ExeOwner));  // 0500
    // The superuser passes over modes, not over the immutable attribute.
    const bool immutable =
        ::geteuid() == 0 && QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), target}) == 0;
    // Tries a real file instead of relying on the mode. If it opens, the extraction is left out
    // and the slot skips.
    const bool refuses = !QFile(target + "/probe").open(QIODevice::WriteOnly);
    Run run;
    if (refuses)
      run = extract(archive("names.tar.bz2"), target);
    // Has to precede the mode change, which an immutable folder refuses.
    if (immutable)
      QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), target});
    // Restored before any check, since a failing check or a skip returns at once and the temporary
    // folder must still be removable.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!refuses)
      QSKIP("no folder that refuses new files here (chattr unavailable)");
    QVERIFY(!run.ok);
    // lib/x.dll is the first member of the archive, so its file is the first to be refused.
    QCOMPARE(run.error, "파일을 쓸 수 없습니다: " + QDir::toNativeSeparators(target + "/x.dll"));
  }
};

// Needs no display, as it sets up a QCoreApplication. The .moc include below is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TarBz2Test)
#include "tar_bz2_test.moc"
