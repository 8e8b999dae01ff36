#include "stress_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "base/engine_setup.h"
#include "base/release_memory.h"
#include "editor/editor_document.h"
#include "heap_in_use.h"
#include "kxengine.h"
#include "process_probes.h"
#include "report_line.h"
#include "run_folder.h"
#include "runner.h"
#include "shell/app_controller.h"
#include "step_watchdog.h"
#include "stress_step_order.h"
#include "view/pdf_view.h"
#include "view/render_queue.h"

namespace SelfTest {

namespace {

// The window's first frames come before the first step.
constexpr int kFirstStepDelayMs = 800;
constexpr int kBetweenStepsMs = 50;
// A step that has not returned by then is stuck, not slow.
constexpr qint64 kStepLimitMs = 15 * 60 * 1000;

// Whether path lies somewhere below folder, links resolved.
bool insideFolder(const QString& path, const QString& folder) {
  const QString file = QFileInfo(path).canonicalFilePath();
  const QString below = QFileInfo(folder).canonicalFilePath();
  return !file.isEmpty() && !below.isEmpty() && file.startsWith(below + QLatin1Char('/'));
}

}  // namespace

QString joinMB(const QList<qint64>& values) {
  QStringList parts;
  for (const qint64 value : values)
    parts.append(QString::number(value));
  return parts.join(QStringLiteral(" -> "));
}

Stress::Stress() = default;

Stress::~Stress() = default;

void Stress::writeRaw(const QString& text) {
  QMutexLocker lock(&m_reportMutex);
  report << reportLine(text) << '\n';
  report.flush();
}

void Stress::line(const QString& text) { writeRaw(text); }

void Stress::check(bool ok, const QString& label) {
  ok ? ++passes : ++failures;
  writeRaw(QStringLiteral("%1 %2").arg(ok ? QStringLiteral("[PASS]") : QStringLiteral("[FAIL]"), label));
}

void Stress::build() {
  const QString folder = QFileInfo(docPath).absolutePath();
  const QString big = QDir(folder).filePath(QStringLiteral("big.pdf"));
  const QString huge = QDir(folder).filePath(QStringLiteral("huge.pdf"));
  steps = {
      [this] { warmUp(); },
      [this] { leakProbes(); },
      [this] { fileRounds(); },
      [this] { zoomEdit(); },
      [this] { undoRedo(); },
      [this] { saveRender(); },
      [this, big] { thumbnails(big); },
      [this, big] { busyClose(big); },
      [this, big, huge] { bigFiles(big, huge); },
      [this] { encryption(); },
      [this] { robustness(); },
  };
  const QList<int> order = stressStepOrder(qEnvironmentVariable("KESTREL_STRESS_STEPS"), int(steps.size()));
  QList<std::function<void()>> chosen;
  for (const int index : order)
    chosen.append(steps[index]);
  steps = chosen;
}

void Stress::start(int delayMs) {
  runTimer.start();
  m_watchdog = std::make_unique<StepWatchdog>([this](int step) { abandon(step); });
  QTimer::singleShot(delayMs, this, &Stress::next);
}

void Stress::next() {
  if (nextStep >= steps.size()) {
    finish();
    return;
  }
  const int i = nextStep++;
  QElapsedTimer took;
  took.start();
  m_watchdog->arm(i + 1, kStepLimitMs);
  steps[i]();
  m_watchdog->disarm();
  line(QStringLiteral("  (step %1: %2 ms, private %3 MB)").arg(i + 1).arg(took.elapsed()).arg(privateMemoryMB()));
  QTimer::singleShot(kBetweenStepsMs, this, &Stress::next);
}

void Stress::finish() {
  m_watchdog.reset();
  const qint64 heap = settle();
  check(heap - baselineHeapMB < 120,
        QStringLiteral("heap in use after everything, nothing open: %1 MB -> %2 MB").arg(baselineHeapMB).arg(heap));
  line(QStringLiteral("total %1 s").arg(runTimer.elapsed() / 1000.0, 0, 'f', 1));
  line(QStringLiteral("DONE passes=%1 failures=%2").arg(passes).arg(failures));
  QCoreApplication::exit(failures != 0 ? 2 : 0);
}

void Stress::abandon(int step) {
  const QString stuck = QStringLiteral("[FAIL] step %1 did not return").arg(step);
  std::fprintf(stderr, "Kestrel: %s\n", qUtf8Printable(stuck));
  // The stuck step may hold the lock mid-line; the summary is worth more
  // than waiting for it.
  const bool locked = m_reportMutex.tryLock(1000);
  report << stuck << '\n' << QStringLiteral("DONE passes=%1 failures=%2").arg(passes).arg(failures + 1) << '\n';
  report.flush();
  if (locked)
    m_reportMutex.unlock();
  std::_Exit(2);
}

qint64 Stress::settle() {
  closeEverything();
  flushDeletions();
  pauseMs(200);
  flushDeletions();
  RenderQueue::instance()->trimTo({}, 0);
  trimEngineCaches(0);
  if (engine)
    engine->collectGarbage();
  if (QQuickWindow* top = window())
    top->releaseResources();
  pauseMs(100);
  flushDeletions();
  // Freed pages go back to the system, so the committed figure says what
  // the process still holds.
  releaseFreedMemory();
  const qint64 heap = heapInUseMB();
  line(QStringLiteral("    settled: heap in use %1 MB (committed %2 MB)").arg(heap).arg(privateMemoryMB()));
  return heap;
}

QString Stress::copyFixture(const QString& source, const QString& name) {
  const QString target = QDir(workDir).filePath(name);
  QFile::remove(target);
  if (QFile::copy(source, target))
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
  return target;
}

int Stress::annotationCount(PdfDocument* document) {
  if (!document)
    return 0;
  QMutexLocker lock(&document->engineMutex());
  int total = 0;
  for (int page = 0; page < document->pageCount(); ++page) {
    const int count = document->handle() ? kx_page_annot_count(document->handle(), page) : 0;
    if (count > 0)
      total += count;
  }
  return total;
}

bool Stress::waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    if (condition())
      return true;
    if (waited.elapsed() > timeoutMs)
      return false;
    pauseMs(10);
  }
}

QObject* Stress::root() const { return Runner::rootOf(engine); }

QQuickWindow* Stress::window() const { return qobject_cast<QQuickWindow*>(root()); }

PdfView* Stress::view() const { return Runner::viewOf(root()); }

bool Stress::viewRendered() const {
  const PdfView* shown = view();
  return shown && shown->renderComplete();
}

EditorDocument* Stress::open(const QString& path, const QString& password) {
  if (!app || !app->openPath(path, password))
    return nullptr;
  return app->current();
}

void Stress::close(EditorDocument* document) {
  if (!app || !document)
    return;
  if (const int index = app->indexOfDocument(document); index >= 0)
    app->closeDocument(index, true);
}

void Stress::closeEverything() {
  while (app && app->count() > 0)
    app->closeDocument(0, true);
}

bool stress(QQmlApplicationEngine* engine, AppController* app, const QString& docPath, const QString& outDir) {
  auto* run = new Stress;  // lives until the process ends
  run->engine = engine;
  run->app = app;
  run->docPath = docPath.isEmpty() ? docPath : QDir::cleanPath(QFileInfo(docPath).absoluteFilePath());
  run->outDir = outDir;
  const QString folder = QDir::cleanPath(QFileInfo(outDir).absoluteFilePath());
  // The run empties its work folder, so it takes only a folder of its own
  // and never removes anything through a link.
  if (const QString refused = claimRunFolder(folder, run->docPath); !refused.isEmpty()) {
    std::fprintf(stderr, "Kestrel: %s\n", qUtf8Printable(refused));
    return false;
  }
  run->workDir = QDir(folder).filePath(QStringLiteral("work"));
  if (insideFolder(run->docPath, run->workDir)) {
    std::fprintf(stderr, "Kestrel: the document %s lies in the work folder, which the run empties\n",
                 qUtf8Printable(QDir::toNativeSeparators(run->docPath)));
    return false;
  }
  if (!removeFromRunFolder(folder, QStringLiteral("work")) || !QDir().mkpath(run->workDir)) {
    std::fprintf(stderr, "Kestrel: the work folder \"%s\" cannot be made afresh\n", qUtf8Printable(run->workDir));
    return false;
  }
  run->reportFile.setFileName(QDir(folder).filePath(QStringLiteral("stress.txt")));
  if (!run->reportFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
    std::fprintf(stderr, "Kestrel: the report \"%s\" cannot be written: %s\n",
                 qUtf8Printable(run->reportFile.fileName()), qUtf8Printable(run->reportFile.errorString()));
    return false;
  }
  run->report.setDevice(&run->reportFile);
  run->line(QStringLiteral("Kestrel stress test on %1").arg(QDir::toNativeSeparators(run->docPath)));
  run->build();
  run->start(kFirstStepDelayMs);
  return true;
}

}  // namespace SelfTest
