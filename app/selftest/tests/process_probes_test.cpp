// The process figures against what the kernel reports of this process by
// other means, and against memory and CPU time the test spends itself.

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <sys/mman.h>
#include <unistd.h>

#include "selftest/process_probes.h"

namespace {

QByteArray readProc(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The "VmRSS:  N kB" line of /proc/self/status.
qint64 vmRssKib() {
  static const QRegularExpression line(QStringLiteral("^VmRSS:\\s+(\\d+) kB$"), QRegularExpression::MultilineOption);
  return line.match(QString::fromLatin1(readProc(QStringLiteral("/proc/self/status")))).captured(1).toLongLong();
}

// Anonymous memory of this process written on every page, so that each
// page is resident and private. Mapped directly rather than allocated, so
// that a sanitizer's allocator adds no bookkeeping of its own to the
// figures.
class TouchedMemory {
public:
  explicit TouchedMemory(size_t bytes) : m_bytes(bytes) {
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    m_memory = mapped == MAP_FAILED ? nullptr : static_cast<char*>(mapped);
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    for (size_t offset = 0; m_memory && offset < bytes; offset += page)
      static_cast<volatile char*>(m_memory)[offset] = 1;
  }
  ~TouchedMemory() {
    if (m_memory)
      munmap(m_memory, m_bytes);
  }
  bool mapped() const { return m_memory != nullptr; }

private:
  size_t m_bytes;
  char* m_memory = nullptr;
};

// CPU time of the process by the kernel's per-process accounting: utime
// and stime of /proc/self/stat, in clock ticks.
qint64 statCpuMs() {
  const QByteArray stat = readProc(QStringLiteral("/proc/self/stat"));
  const std::optional<qint64> user = statField(stat, 14);
  const std::optional<qint64> system = statField(stat, 15);
  if (!user || !system)
    return -1;
  return (*user + *system) * 1000 / sysconf(_SC_CLK_TCK);
}

}  // namespace

class ProcessProbesTest : public QObject {
  Q_OBJECT

private slots:
  void workingSetIsTheResidentSet() {
    const qint64 kib = vmRssKib();
    QVERIFY(kib > 0);
    QVERIFY2(qAbs(workingSetMB() - kib / 1024) <= 1,
             qPrintable(QStringLiteral("%1 MiB vs VmRSS %2 kB").arg(workingSetMB()).arg(kib)));
  }

  // 256 MiB written adds 256 MiB to both figures, which lose it again
  // when it is unmapped. Pages of the libraries count as private only
  // while no other process maps them, so a test process of the same
  // libraries ending meanwhile moves the private figure by itself: a
  // measure is taken again, up to three times, until one is undisturbed.
  void touchedMemoryCountsInBoth() {
    QString last;
    for (int attempt = 0; attempt < 3; ++attempt) {
      const qint64 workingBefore = workingSetMB();
      const qint64 privateBefore = privateMemoryMB();
      QVERIFY(workingBefore > 0);
      QVERIFY(privateBefore > 0);
      qint64 workingHeld = 0;
      qint64 privateHeld = 0;
      {
        TouchedMemory memory(size_t(256) << 20);
        QVERIFY(memory.mapped());
        workingHeld = workingSetMB();
        privateHeld = privateMemoryMB();
      }
      const qint64 workingAfter = workingSetMB();
      const qint64 privateAfter = privateMemoryMB();
      const auto near = [](qint64 figure, qint64 expected) { return qAbs(figure - expected) <= 8; };
      if (near(workingHeld - workingBefore, 256) && near(privateHeld - privateBefore, 256) &&
          near(workingHeld - workingAfter, 256) && near(privateHeld - privateAfter, 256))
        return;
      last = QStringLiteral("working set %1 -> %2 -> %3 MiB, private %4 -> %5 -> %6 MiB")
                 .arg(workingBefore)
                 .arg(workingHeld)
                 .arg(workingAfter)
                 .arg(privateBefore)
                 .arg(privateHeld)
                 .arg(privateAfter);
      qWarning().noquote() << last;
    }
    QFAIL(qPrintable(last));
  }

  void cpuTimeIsTheKernelsAccount() {
    const qint64 before = cpuTimeMs();
    QVERIFY(before >= 0);
    // Spin until a quarter second of CPU time has gone, so that the
    // comparison covers more than the clock ticks' rounding.
    QElapsedTimer wall;
    wall.start();
    volatile quint64 sink = 0;
    while (cpuTimeMs() - before < 250 && wall.elapsed() < TestTime::ms(10000)) {
      for (int i = 0; i < 100000; ++i)
        sink = sink * 31 + quint64(i);
    }
    const qint64 probed = cpuTimeMs();
    const qint64 kernel = statCpuMs();
    QVERIFY(probed - before >= 250);
    QVERIFY2(qAbs(probed - kernel) <= 20, qPrintable(QStringLiteral("getrusage %1 ms, stat %2 ms").arg(probed).arg(kernel)));
  }

  void processAgeGrowsWithTheClock() {
    // Each age is read between two readings of a clock of the test's own,
    // so that a preemption between the two reads widens the bounds rather
    // than failing the test.
    QElapsedTimer clock;
    clock.start();
    const qint64 first = processAgeMs();
    const qint64 afterFirst = clock.elapsed();
    QVERIFY2(first > 0 && first < 60000, qPrintable(QString::number(first)));
    QTRY_VERIFY(clock.elapsed() >= 300);
    const qint64 beforeSecond = clock.elapsed();
    const qint64 second = processAgeMs();
    const qint64 afterSecond = clock.elapsed();
    // Both ages count from the same start, so it drops out of the growth:
    // what is left is boot-time clock against the test's clock, each
    // rounded to the millisecond.
    const qint64 slack = 2;
    const qint64 grown = second - first;
    QVERIFY2(grown >= beforeSecond - afterFirst - slack && grown <= afterSecond + slack,
             qPrintable(QStringLiteral("age %1 -> %2 ms over %3..%4 ms")
                            .arg(first)
                            .arg(second)
                            .arg(beforeSecond - afterFirst)
                            .arg(afterSecond)));
  }

  // The fields after the command name, which may hold spaces and
  // parentheses of its own.
  void statFields_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("field");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("found");
    const QByteArray plain = "42 (kestrel) S 1 42 42 0 -1 4194560 100 0 0 0 7 3 0 0 20 0 4 0 123456 1000 50";
    QTest::newRow("parent") << plain << 4 << qint64(1) << true;
    QTest::newRow("utime") << plain << 14 << qint64(7) << true;
    QTest::newRow("stime") << plain << 15 << qint64(3) << true;
    QTest::newRow("start time") << plain << 22 << qint64(123456) << true;
    QTest::newRow("state is no number") << plain << 3 << qint64(0) << false;
    QTest::newRow("past the end") << plain << 30 << qint64(0) << false;
    QTest::newRow("the name is no field after it") << plain << 2 << qint64(0) << false;
    const QByteArray odd = "42 (a) b (c) d) S 1 42 42 0 -1 4194560 100 0 0 0 7 3 0 0 20 0 4 0 123456 1000 50\n";
    QTest::newRow("name with spaces and parentheses") << odd << 22 << qint64(123456) << true;
    QTest::newRow("no name") << QByteArray("42 S 1 2 3") << 4 << qint64(0) << false;
  }
  void statFields() {
    QFETCH(QByteArray, line);
    QFETCH(int, field);
    QFETCH(qint64, value);
    QFETCH(bool, found);
    const std::optional<qint64> read = statField(line, field);
    QCOMPARE(read.has_value(), found);
    if (found)
      QCOMPARE(*read, value);
  }
};

QTEST_GUILESS_MAIN(ProcessProbesTest)
#include "process_probes_test.moc"
