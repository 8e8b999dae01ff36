/*
 * Drives a scripted run on the GUI thread and offers the steps their tools: item lookup, synthetic
 * input, waits and screenshots. start() schedules next(), which calls one step body, reads its
 * result as a delay and schedules itself again, until the steps run out and finish() writes the
 * summary and ends the event loop. Lines go through writeLine, which holds the report lock and
 * flushes. The watchdog is armed around each body call; if that call never returns, abandon()
 * closes the report from outside the GUI thread and ends the process.
 */
#include "runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPointingDevice>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>

#include "ai/ai_service.h"
#include "annotations/document_annotations.h"
#include "base/program_object.h"
#include "document/annotations.h"
#include "editor/editor_document.h"
#include "mock_ai.h"
#include "qml_error_filter.h"
#include "report_line.h"
#include "shell/app_controller.h"
#include "shell/update_checker.h"
#include "shell/window_chrome.h"
#include "step_watchdog.h"
#include "view/pdf_view.h"

namespace {

constexpr int kResizeRounds = 60;
// Caps one round of measureResize, so its 60 rounds take about 30 seconds at worst when no frame
// arrives.
constexpr int kFrameWaitMs = 500;

// Synthetic events carry increasing times, as the system's do: gesture
// handlers read intervals and speeds from them.
quint64 eventTime() {
  // Starts with the first synthetic event and is shared by mouse and key events, so their times
  // stay in one order.
  static QElapsedTimer clock = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
  return quint64(clock.elapsed());
}

// sendEvent delivers at once instead of queueing: the window's handlers have run by the time this
// returns. Positions are in window coordinates, and held is the button state after the event, so a
// release passes NoButton.
void sendMouse(QQuickWindow* window, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
  QMouseEvent event(type, at, window->mapToGlobal(at), button, held, modifiers,
                    QPointingDevice::primaryPointingDevice());
  event.setTimestamp(eventTime());
  QCoreApplication::sendEvent(window, &event);
}

void sendKeyPair(QQuickWindow* window, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent event(type, key, modifiers, text, false, 1);
    event.setTimestamp(eventTime());
    QCoreApplication::sendEvent(window, &event);
  }
}

// Searches depth first, an item before its children, and returns the first match. A hidden item
// ends the search of its whole branch unless includeHidden is set. Values are compared as text, so
// "true" finds a bool property that is true.
QQuickItem* firstMatch(QQuickItem* item, const char* property, const QString& value, bool includeHidden) {
  if (!includeHidden && !item->isVisible())
    return nullptr;
  const QVariant own = item->property(property);
  // Without the isValid() test, an item lacking the property would match an empty value, as an
  // invalid variant converts to an empty string.
  if (own.isValid() && own.toString() == value)
    return item;
  const QList<QQuickItem*> children = item->childItems();
  for (QQuickItem* child : children) {
    if (QQuickItem* found = firstMatch(child, property, value, includeHidden))
      return found;
  }
  return nullptr;
}

// One line per distinct script error, each a failure, then the summary.
QStringList closingLines(int* failures) {
  QStringList lines;
  const QStringList errors = qmlErrors();
  for (const QString& error : errors)
    lines.append(QStringLiteral("[FAIL] QML script error: ") + error);
  *failures += int(errors.size());
  // The total includes the script errors just listed: two failed checks and one script error give
  // "DONE failures=3".
  lines.append(QStringLiteral("DONE failures=%1").arg(*failures));
  return lines;
}

}  // namespace

Runner::Runner(QObject* parent) : QObject(parent) {}

Runner::~Runner() = default;

// Refusals go to stderr because there is no report yet to carry them. Calling it again closes the
// previous report and truncates the one of the new name.
bool Runner::openReport(const QString& reportName) {
  auto refuse = [](const QString& reason) {
    std::fprintf(stderr, "Kestrel: %s\n", qUtf8Printable(reason));
    return false;
  };
  if (outDir.isEmpty() || !QDir().mkpath(outDir))
    return refuse(QStringLiteral("the output folder \"%1\" cannot be made").arg(outDir));
  reportFile.close();
  reportFile.setFileName(QDir(outDir).filePath(reportName));
  if (!reportFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    return refuse(QStringLiteral("the report \"%1\" cannot be written: %2")
                      .arg(reportFile.fileName(), reportFile.errorString()));
  report.setDevice(&reportFile);
  return true;
}

// Flushed line by line, so the report is complete up to the last line even if the process dies.
// The failure count is copied under the lock because abandon() reads the copy and not the GUI
// thread's own counter.
void Runner::writeLine(const QString& line) {
  QMutexLocker lock(&m_reportMutex);
  report << reportLine(line) << '\n';
  report.flush();
  m_failuresWritten = failures;
}

void Runner::check(bool pass, const QString& label) {
  if (!pass)
    ++failures;
  // One substitution pass: a "%1" in the label is written as it is.
  writeLine(QStringLiteral("%1 %2").arg(pass ? QStringLiteral("[PASS]") : QStringLiteral("[FAIL]"), label));
}

void Runner::log(const QString& line) { writeLine(line); }

void Runner::addStep(StepBody body, int deadlineMs) { steps.append(Step{std::move(body), deadlineMs}); }

void Runner::start(int delayMs) {
  runTimer.start();
  if (!m_watchdog)
    m_watchdog = std::make_unique<StepWatchdog>([this](int step) { abandon(step); });
  QTimer::singleShot(delayMs, this, &Runner::next);
}

// A step may carry its own position, which then names it in the report; otherwise the number is
// its index plus 1.
int Runner::stepNumber(int index) const {
  return steps[index].position > 0 ? steps[index].position : index + 1;
}

// A body returning 0 or more is done, and the next step follows after that many milliseconds. A
// negative result asks for the same step again: -50 calls it once more in 50 ms. Returning to the
// event loop in between lets the interface work while a step waits.
void Runner::next() {
  if (nextStep >= steps.size()) {
    finish();
    return;
  }
  const int i = nextStep;
  const int deadlineMs = steps[i].deadlineMs;
  // A repeated call finds its own index here and keeps its clock, so the deadline covers all calls
  // of a step together. A newly entered step starts the clock and clears the one boundedWait uses.
  if (i != m_stepIndex) {
    m_stepIndex = i;
    m_stepClock.start();
    m_waitClock.invalidate();
  } else if (const qint64 ran = m_stepClock.elapsed(); ran >= deadlineMs) {
    // Reached between calls, when a step keeps asking to be repeated. It costs one failure and the
    // run goes on with the following step.
    check(false, QStringLiteral("step %1 timed out after %2 ms").arg(stepNumber(i)).arg(ran));
    m_stepIndex = -1;
    nextStep = i + 1;
    QTimer::singleShot(0, this, &Runner::next);
    return;
  }
  // Only a call under way is watched: between calls the step has returned.
  if (m_watchdog)
    m_watchdog->arm(stepNumber(i), std::max<qint64>(0, deadlineMs - m_stepClock.elapsed()) + stepGraceMs);
  // Raised before the call so that the body can set nextStep itself to jump. For a repeat it is
  // lowered again: step index 4 runs with nextStep at 5, and a negative result puts it back to 4.
  ++nextStep;
  int delay = steps[i].body();
  if (m_watchdog)
    m_watchdog->disarm();
  if (delay < 0) {
    // Read again: the step may have moved nextStep itself.
    --nextStep;
    delay = -delay;
  } else {
    // Forgets the finished step, so that entering the same index again, after a jump back, starts
    // with a fresh deadline.
    m_stepIndex = -1;
  }
  QTimer::singleShot(delay, this, &Runner::next);
}

void Runner::finish() {
  // Stopped before the summary, so that abandon() can't write a second one.
  m_watchdog.reset();
  const QStringList lines = closingLines(&failures);
  for (const QString& line : lines)
    writeLine(line);
  QCoreApplication::exit(failures != 0 ? 2 : 0);
}

// Called by the watchdog while the GUI thread is still inside the step. stderr comes first,
// because the report may have to wait up to a second for its lock.
void Runner::abandon(int step) {
  const QString stuck = QStringLiteral("[FAIL] step %1 did not return").arg(step);
  std::fprintf(stderr, "Kestrel: %s\n", qUtf8Printable(stuck));
  // The stuck step may hold the lock mid-line; the summary is worth more
  // than waiting for it.
  const bool locked = m_reportMutex.tryLock(1000);
  // Counts the stuck step itself: with 3 failures written and 2 script errors, the summary says 3
  // + 1 + 2 = 6.
  int total = m_failuresWritten + 1;
  QStringList lines{stuck};
  lines += closingLines(&total);
  for (const QString& line : std::as_const(lines))
    report << reportLine(line) << '\n';
  // Has to happen here: std::_Exit runs no destructors, so text still buffered in the stream would
  // be lost.
  report.flush();
  if (locked)
    m_reportMutex.unlock();
  // Nothing of the run is cleaned up: the GUI thread is still inside the
  // step.
  std::_Exit(2);
}

// Doesn't block. An empty result means not yet, and the step should return a negative delay and
// ask again; false means the time ran out and the failure is already reported. The condition is
// tested before the clock, so one that holds late still passes.
std::optional<bool> Runner::boundedWait(const QString& label, const std::function<bool()>& condition,
                                         int timeoutMs) {
  if (condition())
    return true;
  // Started by the first unmet call and cleared when a new step begins, so several waits within
  // one step draw on the same time. A timeout longer than the step's deadline is cut short by
  // next().
  if (!m_waitClock.isValid())
    m_waitClock.start();
  const qint64 waited = m_waitClock.elapsed();
  if (waited < timeoutMs)
    return std::nullopt;
  // One pass, so that a "%1" in the label stays.
  check(false, QStringLiteral("%1 (timed out after %2 ms)").arg(label, QString::number(waited)));
  return false;
}

QObject* Runner::rootOf(const QQmlApplicationEngine* engine) {
  if (!engine)
    return nullptr;
  const QList<QObject*> roots = engine->rootObjects();
  return roots.isEmpty() ? nullptr : roots.first();
}

PdfView* Runner::viewOf(const QObject* root) {
  return root ? qobject_cast<PdfView*>(root->property("view").value<QObject*>()) : nullptr;
}

QObject* Runner::root() const { return rootOf(engine); }

// Null when there is no root or the root object is not a window; the input helpers then do
// nothing.
QQuickWindow* Runner::window() const { return qobject_cast<QQuickWindow*>(root()); }

PdfView* Runner::view() const { return viewOf(root()); }

QObject* Runner::chrome() const { return ProgramObject<WindowChrome>::get(); }

UpdateChecker* Runner::updater() const { return ProgramObject<UpdateChecker>::get(); }

// Without a start item the whole window content is searched; with one, only that item and what
// lies below it.
QQuickItem* Runner::findItem(const char* property, const QString& value, bool includeHidden,
                             QQuickItem* start) const {
  if (!start) {
    QQuickWindow* shown = window();
    start = shown ? shown->contentItem() : nullptr;
  }
  return start ? firstMatch(start, property, value, includeHidden) : nullptr;
}

// Gives scene coordinates, which click() and the other mouse helpers take. The item must not be
// null.
QPointF Runner::sceneCenter(const QQuickItem* item) const {
  return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

QRectF Runner::selectedAnnotRect() const {
  PdfView* shown = view();
  return shown ? shown->selectedAnnot().value(QStringLiteral("rect")).toRectF() : QRectF();
}

QMap<int, QVariantMap> Runner::annotsOnPage(EditorDocument* document, int page) {
  QMap<int, QVariantMap> found;
  if (!document)
    return found;
  // Held across the listing and the reading, so that the ids still belong to the page when their
  // details are fetched.
  QMutexLocker lock(&document->engineMutex());
  const QList<unsigned> ids = pageAnnotIds(document->handle(), page);
  for (unsigned id : ids) {
    QVariantMap info = document->annots()->annotInfo(page, int(id));
    // Ids without details are left out, so countAnnots counts only annotations that could be read.
    if (!info.isEmpty())
      found.insert(int(id), std::move(info));
  }
  return found;
}

int Runner::countAnnots(int page) const { return int(annotsOnPage(app ? app->current() : nullptr, page).size()); }

// Looks at the first page only and wants the whole text equal, including case. An annotation
// without contents doesn't match, even when the text sought is empty.
bool Runner::hasAnnotContents(EditorDocument* document, const QString& text) {
  const QMap<int, QVariantMap> annots = annotsOnPage(document, 0);
  return std::any_of(annots.cbegin(), annots.cend(), [&text](const QVariantMap& info) {
    const auto contents = info.constFind(QStringLiteral("contents"));
    return contents != info.constEnd() && contents->toString() == text;
  });
}

QString Runner::mockRequest() const {
  return updateMock ? QString::fromUtf8(updateMock->lastUpdateQuery) : QString();
}

MockAi* Runner::startMock() {
  auto* mock = new MockAi(this);
  // Port 0 means the server is not listening. The object is returned all the same, so the caller
  // gets no null but a failed check.
  if (mock->serverPort() == 0)
    check(false, QStringLiteral("mock server listening"));
  return mock;
}

void Runner::pointAiAt(quint16 port) {
  // A service set on the runner takes precedence over the program's own; with neither, nothing
  // happens.
  AiService* service = ai ? ai : ProgramObject<AiService>::get();
  if (service)
    service->setScriptedBase(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

void Runner::click(QPointF point) {
  QQuickWindow* target = window();
  if (!target)
    return;
  // The pointer moves there first with no button held, so hover handling sees it arrive before the
  // press.
  sendMouse(target, QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton, mouseModifiers);
  sendMouse(target, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton, mouseModifiers);
  sendMouse(target, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton, mouseModifiers);
}

void Runner::rightClick(QPointF point) {
  QQuickWindow* target = window();
  if (!target)
    return;
  sendMouse(target, QEvent::MouseButtonPress, point, Qt::RightButton, Qt::RightButton, mouseModifiers);
  sendMouse(target, QEvent::MouseButtonRelease, point, Qt::RightButton, Qt::NoButton, mouseModifiers);
}

void Runner::mouseDrag(const QList<QPointF>& points) {
  QQuickWindow* target = window();
  if (!target || points.isEmpty())
    return;
  sendMouse(target, QEvent::MouseMove, points.first(), Qt::NoButton, Qt::NoButton, mouseModifiers);
  sendMouse(target, QEvent::MouseButtonPress, points.first(), Qt::LeftButton, Qt::LeftButton, mouseModifiers);
  // Starts again with the first point, now with the button held, and the release comes at the last
  // one. A single point is therefore a press and release in place.
  for (QPointF point : points)
    sendMouse(target, QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton, mouseModifiers);
  sendMouse(target, QEvent::MouseButtonRelease, points.last(), Qt::LeftButton, Qt::NoButton, mouseModifiers);
}

void Runner::drag(QPointF from, QPointF to) {
  // Gives 13 points, both ends included: from x = 0 to x = 120 the moves fall at 0, 10, 20 and so
  // on up to 120.
  constexpr int kSegments = 12;
  QList<QPointF> points;
  for (int i = 0; i <= kSegments; ++i)
    points.append(from + (to - from) * i / kSegments);
  mouseDrag(points);
}

void Runner::key(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  if (QQuickWindow* target = window())
    sendKeyPair(target, key, modifiers, text);
}

// Sent with key code 0, so only the text counts; handlers that look at key codes need key()
// instead.
void Runner::typeText(const QString& text) {
  QQuickWindow* target = window();
  if (!target)
    return;
  // One pair per UTF-16 unit: a character beyond the BMP goes as its two
  // surrogates.
  for (QChar unit : text)
    sendKeyPair(target, 0, Qt::NoModifier, QString(unit));
}

// Writes to the report only on failure; a missing window gives a null image and fails in the same
// way.
void Runner::shot(const QString& name) {
  QQuickWindow* target = window();
  const QImage frame = target ? target->grabWindow() : QImage();
  if (frame.isNull() || !frame.save(QDir(outDir).filePath(name + QStringLiteral(".png"))))
    check(false, QStringLiteral("screenshot %1 not saved").arg(name));
}

QString Runner::measureResize() {
  QQuickWindow* target = window();
  if (!target)
    return QString();
  const QRect before = target->geometry();
  QList<qint64> times;
  QElapsedTimer stopwatch;
  for (int k = 1; k <= kResizeRounds; ++k) {
    QEventLoop loop;
    // Connected before the geometry changes, so the frame it causes can't be missed. The timer
    // ends the round if no frame comes, and such a round counts with about 500 ms.
    connect(target, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(kFrameWaitMs, &loop, &QEventLoop::quit);
    stopwatch.restart();
    // Each size is derived from the original one, so the window shrinks steadily: round 1 takes
    // off 6 x 3, round 60 takes off 360 x 180.
    target->setGeometry(before.adjusted(0, 0, -6 * k, -3 * k));
    loop.exec();
    times.append(stopwatch.elapsed());
  }
  target->setGeometry(before);
  // Sorting lets the median and the worst be read by position; with 60 times, index 30 is the
  // upper of the two middle ones.
  std::sort(times.begin(), times.end());
  const double average = double(std::accumulate(times.begin(), times.end(), qint64(0))) / kResizeRounds;
  return QStringLiteral("avg %1 ms, median %2 ms, worst %3 ms")
      .arg(QString::number(average, 'f', 1))
      .arg(times.at(kResizeRounds / 2))
      .arg(times.last());
}

void waitFor(QObject* context, std::function<bool()> condition, std::function<void(qint64)> done, int timeoutMs) {
  // Owned by context: if that is destroyed first, the wait ends and done is not called.
  auto* timer = new QTimer(context);
  timer->setInterval(4);
  QElapsedTimer elapsed;
  elapsed.start();
  QObject::connect(timer, &QTimer::timeout, timer,
                   [timer, elapsed, condition = std::move(condition), done = std::move(done), timeoutMs] {
                     // done is called on success and on timeout alike and gets only the
                     // milliseconds, so a caller that must tell them apart has to test its
                     // condition again. The first test comes after one interval, not within
                     // waitFor itself.
                     if (!condition() && elapsed.elapsed() <= timeoutMs)
                       return;
                     // Stopped before done runs, which might spin an event loop and fire the timer
                     // again. Deletion is deferred because this code runs inside the timer's own
                     // signal.
                     timer->stop();
                     timer->deleteLater();
                     done(elapsed.elapsed());
                   });
  timer->start();
}

Runner* makeRunner() {
  // Never freed: a run's objects must not outlive the application object,
  // and held from static storage they are no leak to LeakSanitizer.
  static QList<Runner*>* const owner = new QList<Runner*>;
  // Each call adds another runner and keeps the earlier ones alive; callers must not delete what
  // they get.
  owner->append(new Runner);
  return owner->last();
}
