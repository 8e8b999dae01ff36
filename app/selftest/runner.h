#pragma once
// One scripted run: its report, its ordered steps, the failure count and the
// scratch fields that consecutive steps of one group hand to each other, with
// the toolkit every step uses (report lines, synthetic input sent to the main
// window, item lookup, waits, screenshots, probes). Everything runs on the
// GUI thread; only the step watchdog (step_watchdog.h) runs beside it.

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include "reader/voice_pack.h"

class AiService;
class AppController;
class ClipboardProbe;
class EditorDocument;
class MockAi;
class PdfDocument;
class PdfView;
class QQmlApplicationEngine;
class QQuickItem;
class QQuickWindow;
class ReadAloud;
class StepWatchdog;
class UpdateChecker;

class Runner : public QObject {
  Q_OBJECT

public:
  // A step returns its delay in milliseconds before the next one; a negative
  // value runs the same step again after the absolute value.
  using StepBody = std::function<int()>;
  static constexpr int kDefaultStepDeadlineMs = 60000;
  // How long past its deadline a step that never returns may block the
  // event loop before the watchdog ends the run.
  static constexpr int kStepGraceMs = 60000;
  struct Step {
    StepBody body;
    // How long a step that keeps asking to run again may go on, from its
    // first call; past it the run writes a time-out and moves on.
    int deadlineMs = kDefaultStepDeadlineMs;
    // Its place in the run's whole list, counted from 1, which the report
    // names it by; 0 takes its index in steps + 1.
    int position = 0;
  };

  explicit Runner(QObject* parent = nullptr);
  ~Runner() override;

  // Opens `reportName` in outDir (made with its parents) for writing,
  // truncating an old report. False, with the reason on stderr, when the
  // folder or the report cannot be written: the entry function then exits
  // with code 3 and runs no step.
  bool openReport(const QString& reportName);

  // ---- Report ----
  // "[PASS] label" or "[FAIL] label", flushed; a failure counts. Line breaks
  // in the label are written as " / " (report_line.h), and "%1" in it stays.
  void check(bool pass, const QString& label);
  // One line, flushed, breaks written as " / ".
  void log(const QString& line);

  // ---- Sequencer ----
  void addStep(StepBody body, int deadlineMs = kDefaultStepDeadlineMs);
  // Runs the step at nextStep and schedules itself again; after the last
  // step writes the script errors and "DONE failures=N" and ends the event
  // loop with 2 when anything failed, else 0. A step still asking to run
  // again past its deadline is not called: "[FAIL] step N timed out after
  // M ms" (N its index in steps, M the time since its first call) and the
  // next step follows. A step that has not returned stepGraceMs after its
  // deadline makes the watchdog write "[FAIL] step N did not return" and
  // the summary, and end the process with 2.
  void next();
  // Schedules the first next() after delayMs and starts runTimer and the
  // watchdog.
  void start(int delayMs);

  // For a step that waits by running again: empty while the condition does
  // not hold yet (the step returns a negative delay), true when it holds,
  // false once timeoutMs have passed since this step's first wait, after
  // writing "[FAIL] <label> (timed out after N ms)".
  std::optional<bool> boundedWait(const QString& label, const std::function<bool()>& condition, int timeoutMs);

  // ---- Interface access (read now, never cached) ----
  QObject* root() const;
  QQuickWindow* window() const;
  PdfView* view() const;
  // The same of any engine's first root object, which other runs share.
  static QObject* rootOf(const QQmlApplicationEngine* engine);
  static PdfView* viewOf(const QObject* root);
  QObject* chrome() const;
  UpdateChecker* updater() const;
  // The first item in depth-first pre-order from start (the window's content
  // item when null) whose property `property`, read as text, equals value.
  // Without includeHidden an invisible item and all below it are skipped.
  QQuickItem* findItem(const char* property, const QString& value, bool includeHidden = false,
                       QQuickItem* start = nullptr) const;
  QPointF sceneCenter(const QQuickItem* item) const;
  QRectF selectedAnnotRect() const;
  // The annotations of the page of the current document whose information
  // is not empty, enumerated by the page's ids under the engine lock.
  int countAnnots(int page) const;
  // The page's annotations whose information is not empty, by id, each
  // with its information; listed and read under the engine lock, so in one
  // state of the document. Empty for a null document.
  static QMap<int, QVariantMap> annotsOnPage(EditorDocument* document, int page);
  // Whether page 0 of the document holds an annotation whose "contents" is
  // text exactly; false for a null document.
  static bool hasAnnotContents(EditorDocument* document, const QString& text);
  // The query of the last update request updateMock received, as UTF-8;
  // empty without an update mock.
  QString mockRequest() const;
  // A mock server of the run's own, a child of the runner; a
  // "[FAIL] mock server listening" when it could not listen (its port 0).
  MockAi* startMock();
  // The assistant's every provider at the mock on this loopback port (GUI
  // thread; the environment is never changed while pool threads read it).
  void pointAiAt(quint16 port);

  // ---- Synthetic input, sent synchronously to the main window ----
  void click(QPointF point);
  // A press and a release of the right button, without a move first.
  void rightClick(QPointF point);
  void mouseDrag(const QList<QPointF>& points);
  void drag(QPointF from, QPointF to);
  void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString());
  void typeText(const QString& text);

  // ---- Probes ----
  // The window's frame saved as outDir/name.png; a failed save is a
  // "[FAIL] screenshot NAME not saved".
  void shot(const QString& name);
  // "avg %1 ms, median %2 ms, worst %3 ms" over 60 shrinking resizes.
  QString measureResize();

  // ---- Fields ----
  QQmlApplicationEngine* engine = nullptr;
  AppController* app = nullptr;
  QString docPath;
  QString outDir;
  QFile reportFile;
  QTextStream report;
  QList<Step> steps;
  int nextStep = 0;
  int failures = 0;
  // Scratch state of step groups; the Runner only initialises it and never
  // frees what it points to (mock servers are its children).
  double autoScrollStart = 0;
  QString savedLanguage;
  PdfDocument* ocrDocument = nullptr;
  MockAi* aiMock = nullptr;
  QString realGeminiKey;
  int noteA = 0;
  int noteB = 0;
  int noteC = 0;
  AiService* ai = nullptr;
  QString aiAnswer;
  QString aiError;
  bool aiFinished = false;
  QStringList aiModels;
  QElapsedTimer runTimer;
  Qt::KeyboardModifiers mouseModifiers = Qt::NoModifier;
  QList<int> placedStamps;
  MockAi* updateMock = nullptr;
  QList<QUrl> openedUrls;
  QRect savedGeometry;
  QElapsedTimer pressTimer;
  ClipboardProbe* captureProcess = nullptr;
  ReadAloud* reader = nullptr;
  int sentenceMarks = 0;
  int sentenceIndex = 0;
  int downloadResult = 0;
  qint64 firstSoundMs = -1;
  bool aiVoiceReady = false;
  MockAi* voiceMock = nullptr;
  QString recoveryCopyPath;
  QString recoveryId;
  QString crashRecordId;
  QByteArray recoveryCopyHash;
  int recoveryNoteId = -1;
  QVariantMap inspection;
  bool inspectionDone = false;
  VoicePack* voicePack = nullptr;
  QList<VoicePack::Source> voiceSources;
  qint64 workingSetBeforeMB = 0;
  qint64 privateBeforeMB = 0;
  // The watchdog's grace for this run (a test shortens it).
  int stepGraceMs = kStepGraceMs;

private:
  // The number the report gives the step at index in steps.
  int stepNumber(int index) const;
  void writeLine(const QString& line);
  void finish();
  // On the watchdog's thread: the report's last lines for a step that never
  // returned, and the end of the process.
  [[noreturn]] void abandon(int step);

  // Report writes come from the GUI thread and, once, the watchdog.
  QMutex m_reportMutex;
  // When the step at m_stepIndex was first called, for its deadline and
  // its bounded waits; -1 before any.
  int m_stepIndex = -1;
  QElapsedTimer m_stepClock;
  // Since this step's first bounded wait.
  QElapsedTimer m_waitClock;
  // `failures` as of the last report line, for the watchdog
  // (m_reportMutex).
  int m_failuresWritten = 0;
  std::unique_ptr<StepWatchdog> m_watchdog;
};

// Polls condition every 4 ms on a timer parented to context and calls done
// once with the elapsed milliseconds, when it holds or timeoutMs passed.
void waitFor(QObject* context, std::function<bool()> condition, std::function<void(qint64)> done, int timeoutMs);

// The run's objects, kept by one owner that lives until the process ends,
// so that nothing a run made counts as a leak.
Runner* makeRunner();
