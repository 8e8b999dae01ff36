#include "selftest_start.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>

#include "qml_error_filter.h"
#include "run_folder.h"
#include "runner.h"
#include "selftest_groups.h"
#include "shell/update_checker.h"

namespace SelfTest {

namespace {

// The first step waits for the window's first frames and the dialogs that
// load after them.
constexpr int kFirstStepDelayMs = 800;

QString absolute(const QString& path) {
  return path.isEmpty() ? path : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Empty when the file cannot be read.
QByteArray sha256Of(const QString& path) {
  QFile file(path);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
    return {};
  return hash.result();
}

// Every step works on work.pdf, so the document given is never changed. A
// copy that is not the document fails here and the run goes on: the steps
// that read it fail in turn.
void copyDocument(Runner& run) {
  const QString target = QDir(run.outDir).filePath(QStringLiteral("work.pdf"));
  // A link of that name goes, never what it points at.
  QFile::remove(target);
  const bool copied = QFile::copy(run.docPath, target);
  // A read-only document must not make a read-only copy the steps save to.
  if (copied)
    QFile::setPermissions(target, QFile::permissions(target) | QFile::ReadOwner | QFile::WriteOwner);
  const QByteArray digest = sha256Of(run.docPath);
  if (copied && !digest.isEmpty() && digest == sha256Of(target))
    run.check(true, QStringLiteral("work.pdf copies the document (%1 bytes)").arg(QFileInfo(target).size()));
  else
    run.check(false, QStringLiteral("test document not found or not copied: ") + QDir::toNativeSeparators(run.docPath));
}

}  // namespace

Runner* start(QQmlApplicationEngine* engine, AppController* app, const QString& docPath, const QString& outDir) {
  return start(engine, app, docPath, outDir, stepGroups());
}

Runner* start(QQmlApplicationEngine* engine, AppController* app, const QString& docPath, const QString& outDir,
              std::span<const StepGroup> groups) {
  installQmlErrorFilter();
  Runner* run = makeRunner();
  run->engine = engine;
  run->app = app;
  run->docPath = absolute(docPath);
  run->outDir = absolute(outDir);
  if (const QString refused = claimRunFolder(run->outDir, run->docPath); !refused.isEmpty()) {
    std::fprintf(stderr, "Kestrel: %s\n", qUtf8Printable(refused));
    return nullptr;
  }
  if (!run->openReport(QStringLiteral("report.txt")))
    return nullptr;
  copyDocument(*run);
  // No scripted run opens the browser: the download page's address is
  // noted for the update steps, which may put a handler of their own.
  if (UpdateChecker* updater = run->updater())
    updater->setOpenUrlHandler([run](const QUrl& url) { run->openedUrls.append(url); });
  SharedRecords records;
  const QList<GroupRange> ranges = appendGroups(*run, records, groups);
  keepOnly(*run, ranges, qEnvironmentVariable("KESTREL_TEST_ONLY"));
  run->start(kFirstStepDelayMs);
  return run;
}

}  // namespace SelfTest
