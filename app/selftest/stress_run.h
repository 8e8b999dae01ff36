#pragma once
// The stress run (`--stresstest DOC OUT`): the real window, App and
// documents driven through repeated open, render, edit, save and close,
// with the heap measured after each kind of work, into OUT/stress.txt,
// which ends "DONE passes=P failures=F" (exit 0 when F is 0, else 2).
// Everything runs on the GUI thread; waits and pauses run nested event
// loops, so rendering, thumbnails and deferred deletions go on meanwhile.

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

#include "local_loop.h"

class AppController;
class EditorDocument;
class PdfDocument;
class PdfView;
class QQmlApplicationEngine;
class QQuickWindow;
class StepWatchdog;

namespace SelfTest {

// Sets the run up and schedules its first step. False, with the reason on
// stderr and nothing run, when the output folder is refused or the report
// cannot be written.
bool stress(QQmlApplicationEngine* engine, AppController* app, const QString& docPath, const QString& outDir);

// The values joined by " -> ".
QString joinMB(const QList<qint64>& values);

class Stress : public QObject {
  Q_OBJECT

public:
  Stress();
  ~Stress() override;

  QQmlApplicationEngine* engine = nullptr;
  AppController* app = nullptr;
  QString docPath;
  QString outDir;
  QString workDir;
  QFile reportFile;
  QTextStream report;
  QList<std::function<void()>> steps;
  int nextStep = 0;
  int failures = 0;
  int passes = 0;
  qint64 baselineHeapMB = 0;
  QElapsedTimer runTimer;
  QStringList passwordPrompts;

  // The eleven steps in list order, then KESTREL_STRESS_STEPS's choice.
  void build();
  void start(int delayMs);
  void next();
  void check(bool ok, const QString& label);
  void line(const QString& text);
  // Closes everything, empties the caches and collects garbage, then
  // writes and returns the heap in use.
  qint64 settle();
  // source copied to workDir/name, writable by its owner; its path.
  QString copyFixture(const QString& source, const QString& name);
  // Annotations over all pages, under the document's engine lock.
  static int annotationCount(PdfDocument* document);
  // Polls condition every 10 ms in a nested loop; false after timeoutMs.
  bool waitUntil(const std::function<bool()>& condition, int timeoutMs);

  QObject* root() const;
  QQuickWindow* window() const;
  PdfView* view() const;
  // Every visible tile rendered; false without a view.
  bool viewRendered() const;
  // Opened through the App: the new current document, or null.
  EditorDocument* open(const QString& path, const QString& password = QString());
  // Forced; nothing when the App does not hold it.
  void close(EditorDocument* document);
  void closeEverything();

  // ---- steps 0–5 ----
  void warmUp();
  void leakProbes();
  void fileRounds();
  void zoomEdit();
  void undoRedo();
  void saveRender();
  // ---- steps 6–10 ----
  void thumbnails(const QString& bigPath);
  void busyClose(const QString& bigPath);
  void bigFiles(const QString& bigPath, const QString& hugePath);
  void encryption();
  void robustness();

private:
  void finish();
  void abandon(int step);
  void writeRaw(const QString& text);
  // The leak probes' rounds: 30 opens through the App, each rendered and
  // closed; the same followed by a settle.
  void openRenderClose(const QString& path);
  qint64 appCycles(const QString& path);
  qint64 fileRound(const QStringList& paths, int* opened);

  QMutex m_reportMutex;
  std::unique_ptr<StepWatchdog> m_watchdog;
  QList<int> m_positions;
};

}  // namespace SelfTest
