// The script collector: the heap is collected once the window rests after
// a burst of frames, and during a long burst right after a frame every so
// often, never sooner; not after a window that drew next to nothing, nor
// for an engine that is gone.

#include <QElapsedTimer>
#include <QJSEngine>
#include <QQuickWindow>
#include <QtTest>

#include "shell/frame_incubation.h"
#include "shell/script_collector.h"

class ScriptCollectorTest : public QObject {
  Q_OBJECT

  // Frames ended by hand, one every few milliseconds, for `ms`.
  static void drawFor(QQuickWindow& window, int ms) {
    QElapsedTimer spent;
    spent.start();
    while (spent.elapsed() < ms) {
      emit window.frameSwapped();
      QTest::qWait(2);
    }
  }

private slots:
  void collectsOnceTheWindowRests() {
    QJSEngine engine;
    QQuickWindow window;  // never shown: its frames end by hand
    ScriptCollector collector(400, 10, 1000000);
    collector.attach(&window, &engine);

    emit window.frameSwapped();
    QTest::qWait(600);
    QCOMPARE(collector.collections(), 0);  // too few frames to have allocated much

    // A burst longer than the rest: nothing until it ends, then one.
    drawFor(window, 600);
    QCOMPARE(collector.collections(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(collector.collections(), 1, 3000);
    QTest::qWait(600);
    QCOMPARE(collector.collections(), 1);
  }

  void collectsInALongBurstEverySoOften() {
    QJSEngine engine;
    QQuickWindow window;
    ScriptCollector collector(1000000, 10, 300);
    collector.attach(&window, &engine);
    drawFor(window, 1600);
    // One every 300 ms at most: about five in the burst, none in the first 300 ms.
    QVERIFY2(collector.collections() >= 3 && collector.collections() <= 6,
             qPrintable(QString::number(collector.collections())));
    const int inBurst = collector.collections();
    QTest::qWait(700);
    QCOMPARE(collector.collections(), inBurst);  // no frames, no burst
  }

  // With the window's building controller, a burst's collection is the
  // one-off work of the next frame, in place of its slice.
  void aBurstCollectionTakesTheNextFramesSlice() {
    QJSEngine engine;
    QQuickWindow window;
    FrameIncubationController incubation(2, 1000000);
    incubation.attach(&window);
    ScriptCollector collector(1000000, 1, 0);
    collector.attach(&window, &engine, &incubation);
    emit window.frameSwapped();
    QTest::qWait(20);
    QCOMPARE(collector.collections(), 0);  // handed over, once
    emit window.frameSwapped();
    QTest::qWait(20);
    QCOMPARE(collector.collections(), 1);
  }

  void anEngineGoneIsNotCollected() {
    QQuickWindow window;
    ScriptCollector collector(20, 1, 10);
    {
      QJSEngine engine;
      collector.attach(&window, &engine);
    }
    drawFor(window, 50);
    QTest::qWait(100);
    QCOMPARE(collector.collections(), 0);
  }
};

QTEST_MAIN(ScriptCollectorTest)
#include "script_collector_test.moc"
