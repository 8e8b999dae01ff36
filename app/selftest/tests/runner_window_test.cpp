// The step runner on a window of the test's own, as the steps drive the
// program's: item lookup, the synthetic mouse and key events as the window
// receives them, screenshots and the resize measurement.

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include "selftest/runner.h"
#include "tests/scene_graph.h"

namespace {

// Loads a small QML window and lets one Runner act on it, with an event filter on that window as
// the witness. A test calls a Runner method and then reads the filter's list at once, without
// running an event loop, so the events must have been delivered by the time the call returns. The
// engine, the runner, the log and the report file are shared by the tests. For that reason init()
// empties the log and resets the modifiers, and a test that changes the output folder or the
// failure count puts it back. Item positions and repeated tags in the scene are what the lookup
// test counts on.
const char kWindow[] = R"(
import QtQuick
Window {
  width: 400; height: 300; visible: true
  Item {
    objectName: "hiddenParent"; visible: false; width: 20; height: 20
    Item { objectName: "insideHidden"; width: 10; height: 10 }
  }
  Item {
    objectName: "outer"; property string tag: "twin"; x: 50; y: 40; width: 100; height: 60
    Item { objectName: "inner"; property string tag: "twin"; width: 10; height: 10 }
  }
}
)";

// One flat record for both kinds of event. A field that the kind doesn't fill keeps its default,
// so a mouse event has key -1, which differs from the key 0 that typed text carries.
struct SeenEvent {
  QEvent::Type type = QEvent::None;
  QPointF at;
  QPointF global;
  Qt::MouseButton button = Qt::NoButton;
  Qt::MouseButtons held;
  Qt::KeyboardModifiers modifiers;
  // Borrowed from the event and only compared by address.
  const QInputDevice* device = nullptr;
  int key = -1;
  QString text;
};

// Every mouse and key event the window receives, in order.
class EventLog : public QObject {
public:
  QList<SeenEvent> events;

  // Copies the values out, because the event is gone once its delivery ends. Returning false lets
  // the window handle the event as if no filter were there.
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      SeenEvent seen = common(mouse);
      seen.at = mouse->position();
      seen.global = mouse->globalPosition();
      seen.button = mouse->button();
      seen.held = mouse->buttons();
      events.append(seen);
    } else if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
      auto* key = static_cast<QKeyEvent*>(event);
      SeenEvent seen = common(key);
      seen.key = key->key();
      seen.text = key->text();
      events.append(seen);
    }
    return false;
  }

private:
  // Fills what QInputEvent itself offers; the caller adds the fields of the mouse or key subclass.
  static SeenEvent common(const QInputEvent* event) {
    SeenEvent seen;
    seen.type = event->type();
    seen.modifiers = event->modifiers();
    seen.device = event->device();
    return seen;
  }
};

}  // namespace

class RunnerWindowTest : public QObject {
  Q_OBJECT

private:
  // Declared first and so destroyed last: the folder is removed after the runner with its open
  // report file is gone.
  QTemporaryDir m_dir;
  QQmlApplicationEngine m_engine;
  Runner m_run;
  EventLog m_log;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    // Comes before the engine creates the window, since Qt Quick settles its scene graph backend
    // with the first window.
    useProgramsSceneGraph();
    m_engine.loadData(kWindow);
    m_run.engine = &m_engine;
    QVERIFY(m_run.window());
    QVERIFY(QTest::qWaitForWindowExposed(m_run.window(), TestTime::ms(5000)));
    QVERIFY(drawnByExpectedSceneGraph(m_run.window()));
    // Installed once for the whole test object, so events between two tests are logged too, until
    // init() clears them.
    m_run.window()->installEventFilter(&m_log);
    m_run.outDir = m_dir.path();
    QVERIFY(m_run.openReport(QStringLiteral("report.txt")));
  }
  void init() {
    m_log.events.clear();
    m_run.mouseModifiers = Qt::NoModifier;
  }

  void findItemInPreOrder() {
    // The item's own visible property isn't set to false; its parent's is. Hidden ancestors
    // therefore hide an item from the lookup unless the third argument asks for hidden ones as
    // well.
    QVERIFY(!m_run.findItem("objectName", QStringLiteral("insideHidden")));
    QQuickItem* hidden = m_run.findItem("objectName", QStringLiteral("insideHidden"), true);
    QVERIFY(hidden);
    QCOMPARE(hidden->parentItem()->objectName(), QStringLiteral("hiddenParent"));
    // Both outer and inner carry this tag. Getting outer shows that a parent is tried before its
    // children.
    QQuickItem* twin = m_run.findItem("tag", QStringLiteral("twin"));
    QVERIFY(twin);
    QCOMPARE(twin->objectName(), QStringLiteral("outer"));
    // Below a start item; an item without the property never matches "".
    QCOMPARE(m_run.findItem("tag", QStringLiteral("twin"), false, twin->childItems().first())->objectName(),
             QStringLiteral("inner"));
    QVERIFY(!m_run.findItem("tag", QString()));
    // The item starts at (50, 40) and measures 100 by 60, so its centre is 50 + 50 = 100 across
    // and 40 + 30 = 70 down.
    QCOMPARE(m_run.sceneCenter(twin), QPointF(100, 70));
  }

  void dragSendsThirteenHeldMoves() {
    m_run.mouseModifiers = Qt::ShiftModifier;
    m_run.drag(QPointF(100, 100), QPointF(220, 160));
    const QList<SeenEvent>& seen = m_log.events;
    // One move without a button, one press, thirteen moves with the button held and one release
    // make 16.
    QCOMPARE(seen.size(), 16);
    QCOMPARE(seen[0].type, QEvent::MouseMove);
    QCOMPARE(seen[0].held, Qt::MouseButtons(Qt::NoButton));
    QCOMPARE(seen[1].type, QEvent::MouseButtonPress);
    QCOMPARE(seen[1].at, QPointF(100, 100));
    // Twelve equal parts of the way (120, 60) are 10 across and 5 down each. The move for i = 0
    // repeats the press position and the one for i = 12 is already at the end point.
    for (int i = 0; i <= 12; ++i) {
      const SeenEvent& move = seen[2 + i];
      QCOMPARE(move.type, QEvent::MouseMove);
      QCOMPARE(move.held, Qt::MouseButtons(Qt::LeftButton));
      QCOMPARE(move.at, QPointF(100 + 10 * i, 100 + 5 * i));
    }
    QCOMPARE(seen[3].at, QPointF(110, 105));
    QCOMPARE(seen[15].type, QEvent::MouseButtonRelease);
    QCOMPARE(seen[15].at, QPointF(220, 160));
    // Qt's buttons() gives the state after the event, so the release no longer lists the left
    // button.
    QCOMPARE(seen[15].held, Qt::MouseButtons(Qt::NoButton));
    for (const SeenEvent& event : seen) {
      QCOMPARE(event.modifiers, Qt::KeyboardModifiers(Qt::ShiftModifier));
      QCOMPARE(event.device, QPointingDevice::primaryPointingDevice());
      QCOMPARE(event.global, m_run.window()->mapToGlobal(event.at));
    }
  }

  void clickIsMovePressRelease() {
    // Fractions that a double holds exactly, so a position rounded to whole pixels on the way
    // would show.
    m_run.click(QPointF(12.5, 30.25));
    const QList<SeenEvent>& seen = m_log.events;
    QCOMPARE(seen.size(), 3);
    const QList<QEvent::Type> types{QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease};
    // The button that caused the event: the release names the left button here although it is no
    // longer among the held ones.
    const QList<Qt::MouseButton> buttons{Qt::NoButton, Qt::LeftButton, Qt::LeftButton};
    const QList<Qt::MouseButtons> held{Qt::NoButton, Qt::LeftButton, Qt::NoButton};
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(seen[i].type, types[i]);
      QCOMPARE(seen[i].button, buttons[i]);
      QCOMPARE(seen[i].held, held[i]);
      QCOMPARE(seen[i].at, QPointF(12.5, 30.25));
    }
    m_log.events.clear();
    // An empty path has no point to press at, and must send nothing, not even a lone press or
    // release.
    m_run.mouseDrag({});
    QVERIFY(m_log.events.isEmpty());
  }

  // One press and release per UTF-16 unit, with key 0.
  void typeTextSendsOnePairPerUnit() {
    // The character in the middle is a surrogate pair, so the string has 4 units and yields 8
    // events. Events 2 and 3 carry its first half, events 4 and 5 its second.
    const QString text = QStringLiteral("a\U0001F600b");
    m_run.typeText(text);
    const QList<SeenEvent>& seen = m_log.events;
    QCOMPARE(seen.size(), 8);
    for (int i = 0; i < 8; ++i) {
      QCOMPARE(seen[i].type, i % 2 == 0 ? QEvent::KeyPress : QEvent::KeyRelease);
      QCOMPARE(seen[i].key, 0);
      QCOMPARE(seen[i].text, QString(text.at(i / 2)));
    }
    m_log.events.clear();
    m_run.key(Qt::Key_S, Qt::ControlModifier, QStringLiteral("s"));
    QCOMPARE(m_log.events.size(), 2);
    for (const SeenEvent& event : std::as_const(m_log.events)) {
      QCOMPARE(event.key, int(Qt::Key_S));
      QCOMPARE(event.modifiers, Qt::KeyboardModifiers(Qt::ControlModifier));
      QCOMPARE(event.text, QStringLiteral("s"));
    }
  }

  void shotSavedOrReported() {
    m_run.shot(QStringLiteral("frame"));
    QImage saved(m_dir.filePath(QStringLiteral("frame.png")));
    // The window's size is in logical units while the image is in device pixels: at a ratio of 2,
    // a 400 by 300 window gives 800 by 600.
    QCOMPARE(saved.size(), m_run.window()->size() * m_run.window()->devicePixelRatio());
    QCOMPARE(m_run.failures, 0);
    // frame.png is a file by now, so no folder can exist below it and saving has to fail.
    m_run.outDir = m_dir.filePath(QStringLiteral("frame.png/inside"));
    m_run.shot(QStringLiteral("lost"));
    // Put back before the next check, because a failing QCOMPARE leaves the function at once and
    // the tests after it would keep the impossible folder.
    m_run.outDir = m_dir.path();
    QCOMPARE(m_run.failures, 1);
    QFile report(m_run.reportFile.fileName());
    QVERIFY(report.open(QIODevice::ReadOnly | QIODevice::Text));
    QVERIFY(report.readAll().endsWith("[FAIL] screenshot lost not saved\n"));
    // The failure was provoked, so it is taken off the shared runner's count again.
    m_run.failures = 0;
  }

  void measureResizeRestoresTheGeometry() {
    QQuickWindow* window = m_run.window();
    const QRect before = window->geometry();
    const QString result = m_run.measureResize();
    // Only the form of the text is checked, as the times depend on the machine: one decimal for
    // the average, whole milliseconds for the median and the worst.
    QVERIFY2(QRegularExpression(QStringLiteral("^avg \\d+\\.\\d ms, median \\d+ ms, worst \\d+ ms$"))
                 .match(result)
                 .hasMatch(),
             qPrintable(result));
    QCOMPARE(window->geometry(), before);
  }
};

QTEST_MAIN(RunnerWindowTest)
#include "runner_window_test.moc"
