// The engine's set-up: the memory budgets, the OCR data folder and its
// languages, and the glue over the engine's optional exports.

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <dlfcn.h>

#include "base/engine_setup.h"
#include "kxengine.h"

namespace {

constexpr quint64 kMiB = 1024 * 1024;
constexpr quint64 kGiB = 1024 * kMiB;

void touch(const QString& path) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
}

}  // namespace

class EngineSetupTest : public QObject {
  Q_OBJECT

private slots:
  void cacheBudget_data() {
    QTest::addColumn<quint64>("memory");
    QTest::addColumn<quint64>("budgetMiB");
    QTest::newRow("2 GiB: the floor") << 2 * kGiB << quint64(96);
    QTest::newRow("4 GiB: a thirty-second") << 4 * kGiB << quint64(128);
    QTest::newRow("8 GiB") << 8 * kGiB << quint64(256);
    QTest::newRow("64 GiB: the ceiling") << 64 * kGiB << quint64(256);
    QTest::newRow("unknown counts as 8 GiB") << quint64(0) << quint64(256);
  }
  void cacheBudget() {
    QFETCH(quint64, memory);
    QFETCH(quint64, budgetMiB);
    QCOMPARE(engineCacheBudgetFor(memory), budgetMiB * kMiB);
  }

  void renderQueueBudget_data() {
    QTest::addColumn<quint64>("memory");
    QTest::addColumn<quint64>("budgetMiB");
    QTest::newRow("4 GiB: 85.3 truncated") << 4 * kGiB << quint64(85);
    QTest::newRow("16 GiB: the ceiling") << 16 * kGiB << quint64(192);
    QTest::newRow("unknown: 8 GiB / 48") << quint64(0) << quint64(170);
    QTest::newRow("1 GiB: the floor") << 1 * kGiB << quint64(64);
  }
  void renderQueueBudget() {
    QFETCH(quint64, memory);
    QFETCH(quint64, budgetMiB);
    QCOMPARE(memoryBudgetFor(memory, 48, 64, 192), budgetMiB * kMiB);
  }

  void machineMemoryIsRead() { QVERIFY(physicalMemoryBytes() > 256 * kMiB); }

  void tessdataFolder_data() {
    QTest::addColumn<QStringList>("programFiles");  // under <program>/tessdata
    QTest::addColumn<QStringList>("systemFiles");
    QTest::addColumn<QString>("folder");  // "program", "system" or empty
    QTest::addColumn<QString>("languages");
    QTest::newRow("own data, both languages") << QStringList{"kor.traineddata", "eng.traineddata"}
                                              << QStringList{"eng.traineddata"} << "program" << "kor+eng";
    QTest::newRow("own data, English only") << QStringList{"eng.traineddata"} << QStringList{} << "program" << "eng";
    QTest::newRow("own data, other language: eng asked")
        << QStringList{"deu.traineddata"} << QStringList{} << "program" << "eng";
    QTest::newRow("own folder without trained data: the system's")
        << QStringList{"readme.txt"} << QStringList{"kor.traineddata"} << "system" << "kor";
    QTest::newRow("none anywhere") << QStringList{} << QStringList{"notes.txt"} << "" << "eng";
  }
  void tessdataFolder() {
    QFETCH(QStringList, programFiles);
    QFETCH(QStringList, systemFiles);
    QFETCH(QString, folder);
    QFETCH(QString, languages);
    QTemporaryDir program, system;
    QVERIFY(QDir(program.path()).mkdir(QStringLiteral("tessdata")));
    for (const QString& name : programFiles)
      touch(program.path() + QStringLiteral("/tessdata/") + name);
    for (const QString& name : systemFiles)
      touch(system.path() + QLatin1Char('/') + name);
    const QString expected = folder == QLatin1String("program") ? program.path() + QStringLiteral("/tessdata")
                             : folder == QLatin1String("system") ? system.path()
                                                                 : QString();
    const QString used = tessdataDirFrom(program.path(), system.path());
    QCOMPARE(used, expected);
    QCOMPARE(tessdataLanguagesIn(used), languages);
  }

  void optionalExportsOfTheEngine() {
    initEngineOnce();
    // The budget set up for this machine shows in the engine's own report.
    const QString stats = engineCacheStats();
    QVERIFY2(stats.startsWith(QStringLiteral("budget=%1MB ").arg(engineCacheBudgetFor(physicalMemoryBytes()) / kMiB)),
             qPrintable(stats));
    trimEngineCaches(0);
  }

  void missingExportsGiveNothing() {
    // A module without the two exports: the C library.
    void* libc = dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
    QVERIFY(libc);
    const OptionalEngineExports exports = optionalExportsIn(libc);
    QVERIFY(!exports.cacheStats && !exports.trimCaches);
    QCOMPARE(cacheStatsThrough(exports), QString());
    trimCachesThrough(exports, 0);  // nothing to call, nothing happens
    QCOMPARE(cacheStatsThrough(optionalExportsIn(nullptr)), QString());
  }

  void engineErrorsReachTheProgram() {
    QVERIFY(!graftPage(nullptr, 0, nullptr, 0, nullptr));
    QVERIFY2(lastEngineError().contains(QStringLiteral("must not be NULL")), qPrintable(lastEngineError()));
    kx_version();  // no failure path: the error stays
    QVERIFY(!lastEngineError().isEmpty());
  }
};

QTEST_GUILESS_MAIN(EngineSetupTest)
#include "engine_setup_test.moc"
