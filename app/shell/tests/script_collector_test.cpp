// The script collector: the heap is collected once the window rests after
// drawing, and during a long burst right after a frame every so often,
// never sooner, while collecting it is cheap; with the window's building
// controller the first collection comes with the first frames and a
// burst's takes a frame's slice; an engine that is gone is not collected.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJSEngine>
#include <QQuickWindow>
#include <QThread>
#include <QtTest>

#include "shell/frame_incubation.h"
#include "shell/script_collector.h"
#include "tests/test_time.h"

class ScriptCollectorTest : public QObject {
  Q_OBJECT

  // Frames ended by hand, one every few milliseconds, for `ms`. Only the
  // frames reach the collector meanwhile, so its rest timer cannot fire
  // between two of them however slowly the machine runs; once they stop, a
  // timer that no frame restarted fires.
  static void drawFor(QQuickWindow& window, ScriptCollector& collector, int ms) {
    QElapsedTimer spent;
    spent.start();
    while (spent.elapsed() < ms) {
      emit window.frameSwapped();
      QCoreApplication::sendPostedEvents(&collector, QEvent::MetaCall);
      QThread::msleep(2);
    }
    QCoreApplication::processEvents();
  }

private slots:
  // Never mid-burst while the cost is unknown; once it rests, one.
  void collectsOnceTheWindowRests() {
    QJSEngine engine;
    QQuickWindow window;  // never shown: its frames end by hand
    ScriptCollector collector(400, 10, 0);
    collector.attach(&window, &engine);
    drawFor(window, collector, 600);
    QCOMPARE(collector.collections(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(collector.collections(), 1, 3000);
    QTest::qWait(600);  // a quiet spell: nothing more may come
    QCOMPARE(collector.collections(), 1);  // nothing drawn since
  }

  void collectsInALongBurstEverySoOften() {
    QJSEngine engine;
    QQuickWindow window;
    // Any cost is cheap here: the pace is under test (a dear heap is the
    // next case's), and a loaded machine makes even an empty heap's
    // collection take long.
    ScriptCollector collector(100, 10, 300, 1e6);
    collector.attach(&window, &engine);
    drawFor(window, collector, 50);
    QTRY_COMPARE_WITH_TIMEOUT(collector.collections(), 1, 3000);  // the cost is known
    QElapsedTimer burst;
    burst.start();
    drawFor(window, collector, 1600);
    // About five in the burst; where the machine draws fewer frames in that
    // time, the burst goes on until they add up.
    while (collector.collections() < 4 && burst.elapsed() < TestTime::ms(1600))
      drawFor(window, collector, 20);
    const QString count = QString::number(collector.collections());
    QVERIFY2(collector.collections() >= 4, qPrintable(count));
    // One every 300 ms at most, however long the burst took.
    QVERIFY2(collector.collections() - 1 <= burst.elapsed() / 300 + 1, qPrintable(count));
  }

  // A heap dearer to collect than a frame can spare waits for the rest.
  void aDearHeapWaitsForTheRest() {
    QJSEngine engine;
    QQuickWindow window;
    ScriptCollector collector(300, 1, 0, -1);
    collector.attach(&window, &engine);
    drawFor(window, collector, 50);
    QTRY_COMPARE_WITH_TIMEOUT(collector.collections(), 1, 3000);
    drawFor(window, collector, 800);
    QCOMPARE(collector.collections(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(collector.collections(), 2, 3000);
  }

  void withTheBuildingControllerCollectionsTakeFramesOfTheirOwn() {
    QJSEngine engine;
    QQuickWindow window;
    FrameIncubationController incubation(2, 1000000);
    incubation.attach(&window);
    ScriptCollector collector(1000000, 1, 0);
    collector.attach(&window, &engine, &incubation);
    QCOMPARE(collector.collections(), 0);
    emit window.frameSwapped();  // the first frame's one-off work; then a burst's, handed over
    QTRY_COMPARE(collector.collections(), 1);
    QTest::qWait(20);  // a quiet spell: nothing more may come
    QCOMPARE(collector.collections(), 1);  // not collected at once
    emit window.frameSwapped();  // the next frame's one-off work
    QTRY_COMPARE(collector.collections(), 2);
  }

  void anEngineGoneIsNotCollected() {
    QQuickWindow window;
    ScriptCollector collector(20, 1, 10);
    {
      QJSEngine engine;
      collector.attach(&window, &engine);
    }
    drawFor(window, collector, 50);
    QTest::qWait(100);  // past the rest time: nothing may come
    QCOMPARE(collector.collections(), 0);
  }
};

QTEST_MAIN(ScriptCollectorTest)
#include "script_collector_test.moc"
