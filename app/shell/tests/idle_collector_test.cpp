// The idle collector: the script heap is collected once the window has
// rested after a burst of frames, never in the middle of one, and not after
// a window that drew next to nothing.

#include <QJSEngine>
#include <QQuickWindow>
#include <QtTest>

#include "shell/idle_collector.h"

class IdleCollectorTest : public QObject {
  Q_OBJECT

  // Frames ended by hand, one every few milliseconds.
  static void drawFrames(QQuickWindow& window, int count) {
    for (int i = 0; i < count; ++i) {
      emit window.frameSwapped();
      QTest::qWait(2);
    }
  }

private slots:
  void collectsOnceTheWindowRests() {
    QJSEngine engine;
    QQuickWindow window;  // never shown: its frames end by hand
    IdleCollector collector(400, 10);
    collector.attach(&window, &engine);

    drawFrames(window, 5);
    QTest::qWait(600);
    QCOMPARE(collector.collections(), 0);  // too few frames to have allocated much

    // A burst longer than the rest: nothing until it ends, then one.
    drawFrames(window, 250);
    QCOMPARE(collector.collections(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(collector.collections(), 1, 3000);
    QTest::qWait(600);
    QCOMPARE(collector.collections(), 1);

    drawFrames(window, 20);
    QTRY_COMPARE_WITH_TIMEOUT(collector.collections(), 2, 3000);
  }

  void anEngineGoneIsNotCollected() {
    QQuickWindow window;
    IdleCollector collector(20, 1);
    {
      QJSEngine engine;
      collector.attach(&window, &engine);
    }
    drawFrames(window, 3);
    QTest::qWait(100);
    QCOMPARE(collector.collections(), 0);
  }
};

QTEST_MAIN(IdleCollectorTest)
#include "idle_collector_test.moc"
