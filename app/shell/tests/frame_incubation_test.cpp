// The incubation controller that builds asynchronous objects one slice per
// frame: a drawing window's frames never hold more than one slice each, and
// a window that draws nothing still gets its objects, spread over slices.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QQuickWindow>
#include <QtTest>
#include <memory>

#include "shell/frame_incubation.h"
#include "tests/test_time.h"

namespace {

// Objects, each taking about a millisecond to build.
QByteArray slowObjects(int count) {
  QByteArray qml = "import QtQuick\nItem {\n";
  for (int i = 0; i < count; ++i)
    qml += "  Item { property int spent: { const t = Date.now(); while (Date.now() - t < 1) {} return 1 } }\n";
  return qml + "}\n";
}

}  // namespace

class FrameIncubationTest : public QObject {
  Q_OBJECT

  // Starts building the slow objects asynchronously under the controller.
  std::unique_ptr<QQmlIncubator> startBuilding(QQmlComponent& component, int objects = 40) {
    component.setData(slowObjects(objects), QUrl());
    [&] { QVERIFY2(component.isReady(), qPrintable(component.errorString())); }();
    auto incubator = std::make_unique<QQmlIncubator>(QQmlIncubator::Asynchronous);
    component.create(*incubator);
    return incubator;
  }

private slots:
  void oneSlicePerFrameWhileTheWindowDraws() {
    // No slice for want of frames: only frames pace them.
    FrameIncubationController controller(2, 1000000);
    QQmlEngine engine;
    engine.setIncubationController(&controller);
    QQuickWindow window;
    window.resize(100, 100);
    controller.attach(&window);
    // Keeps drawing; after each frame, how many slices have run so far.
    QList<int> slicesAtFrames;
    connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
      slicesAtFrames << controller.slices();
      window.update();
    }, Qt::QueuedConnection);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, TestTime::ms(5000)));

    QQmlComponent component(&engine);
    const auto incubator = startBuilding(component);
    QTRY_VERIFY_WITH_TIMEOUT(incubator->isReady(), 20000);
    delete incubator->object();
    QVERIFY2(controller.slices() >= 5, "the building is spread over slices");
    for (int i = 1; i < slicesAtFrames.size(); ++i)
      QVERIFY2(slicesAtFrames[i] - slicesAtFrames[i - 1] <= 1, "two slices between two frames");
  }

  // Each piece of one-off work runs once, in order, one per frame from the
  // first frame on, and no slice shares its frame; building goes on in the
  // frames after them.
  void oneOffWorkTakesFramesOfItsOwn() {
    // Frames end on this thread, so the count below sees each one as it ends.
    qputenv("QSG_RENDER_LOOP", "basic");
    FrameIncubationController controller(2, 1000000);
    QQmlEngine engine;
    engine.setIncubationController(&controller);
    QQuickWindow window;
    window.resize(100, 100);
    controller.attach(&window);
    int frames = 0;
    // For each piece: the frames ended and the slices run when it ran.
    QList<QPair<int, int>> ran;
    QList<int> slicesAtFrames;
    for (int piece = 0; piece < 2; ++piece)
      controller.addOneOffWork([&] { ran << qMakePair(frames, controller.slices()); });
    QQmlComponent component(&engine);
    std::unique_ptr<QQmlIncubator> incubator;
    connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
      ++frames;
      slicesAtFrames << controller.slices();
      // Building starts with the first frame, as the window's loaders do.
      if (!incubator)
        incubator = startBuilding(component);
      window.update();
    }, Qt::DirectConnection);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, TestTime::ms(5000)));
    QTRY_VERIFY_WITH_TIMEOUT(incubator && incubator->isReady(), 20000);
    delete incubator->object();
    QCOMPARE(ran, (QList<QPair<int, int>>{{1, 0}, {2, 0}}));
    QVERIFY(slicesAtFrames.size() > 3);
    QCOMPARE(slicesAtFrames[2], 0);
    QCOMPARE(slicesAtFrames[3], 1);
    QVERIFY2(controller.slices() >= 5, "the building is spread over slices");
  }

  // A frame on its way (drawn by a render thread, the GUI thread free)
  // holds the next slice back past the interval until it ends; one that
  // never ends stops holding it after a few intervals.
  void aFrameOnItsWayHoldsTheNextSlice() {
    FrameIncubationController controller(2, 50);
    QQmlEngine engine;
    engine.setIncubationController(&controller);
    // Never shown: its frames begin and end by hand.
    QQuickWindow window;
    controller.attach(&window);
    QQmlComponent component(&engine);
    const auto incubator = startBuilding(component);
    QTRY_VERIFY(controller.slices() >= 1);

    // Started before the frame: it reads no less than the controller's own
    // clock of the frame.
    QElapsedTimer sinceFrameStart;
    sinceFrameStart.start();
    emit window.afterAnimating();
    const int atStart = controller.slices();
    QTest::qWait(80);
    const int held = controller.slices();
    // Held for four intervals (200 ms) at most: a loaded machine may have
    // slept past them, and the next slice then came rightly.
    if (sinceFrameStart.elapsed() < 4 * 50)
      QCOMPARE(held, atStart);
    emit window.frameSwapped();
    QTRY_VERIFY(controller.slices() > atStart);

    emit window.afterAnimating();
    const int neverEnding = controller.slices();
    QTRY_VERIFY_WITH_TIMEOUT(controller.slices() > neverEnding, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(incubator->isReady(), 20000);
    delete incubator->object();
  }

  // The slice after a frame leaves the rest of a refresh to the frame and
  // a collection of the script heap: a heavy frame gets a short slice, a
  // light one the whole, and so does a window whose frames are long past.
  void aHeavyFrameShortensTheNextSlice() {
    FrameIncubationController controller(6, 30);
    QQmlEngine engine;
    engine.setIncubationController(&controller);
    QQuickWindow window;  // never shown: its frames begin and end by hand
    controller.attach(&window);
    QQmlComponent component(&engine);
    const auto incubator = startBuilding(component, 150);
    QTRY_VERIFY(controller.slices() >= 1);
    QCOMPARE(controller.lastSliceBudgetMs(), 6);

    // A frame of workMs, its end handed to the controller at once; how long
    // it took as the test saw it up to then.
    const auto frame = [&](int workMs, qint64* tookNs = nullptr) {
      const int before = controller.slices();
      QElapsedTimer seen;
      seen.start();
      emit window.afterAnimating();
      QElapsedTimer spent;
      spent.start();
      while (spent.elapsed() < workMs) {
      }
      emit window.frameSwapped();
      if (tookNs)
        *tookNs = seen.nsecsElapsed();
      QCoreApplication::sendPostedEvents(&controller, QEvent::MetaCall);
      QTRY_VERIFY(controller.slices() > before);
    };
    frame(7);
    QCOMPARE(controller.lastSliceBudgetMs(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(controller.lastSliceBudgetMs(), 6, 250);  // the frame long past
    // A frame of no work is light; a loaded machine may stretch one past
    // the light ones (over a millisecond), and then another is tried.
    qint64 tookNs = 0;
    for (int attempt = 0; attempt < 5 && (attempt == 0 || tookNs > 1000000); ++attempt)
      frame(0, &tookNs);
    QVERIFY2(tookNs <= 1000000, qPrintable(QStringLiteral("no light frame: %1 ns").arg(tookNs)));
    QCOMPARE(controller.lastSliceBudgetMs(), 6);
    frame(5);
    QVERIFY2(controller.lastSliceBudgetMs() <= 3, "after a 5-ms frame at most 3 ms");
    QVERIFY(!incubator->isReady());
    QTRY_VERIFY_WITH_TIMEOUT(incubator->isReady(), 20000);
    delete incubator->object();
  }

  void aWindowThatDrawsNothingStillBuilds() {
    FrameIncubationController controller(2, 10);
    QQmlEngine engine;
    engine.setIncubationController(&controller);
    QQmlComponent component(&engine);
    const auto incubator = startBuilding(component);
    QVERIFY(!incubator->isReady());
    QTRY_VERIFY_WITH_TIMEOUT(incubator->isReady(), 20000);
    delete incubator->object();
    QVERIFY2(controller.slices() >= 5, "the building is spread over slices");
  }
};

QTEST_MAIN(FrameIncubationTest)
#include "frame_incubation_test.moc"
