// The incubation controller that builds asynchronous objects one slice per
// frame: a drawing window's frames never hold more than one slice each, and
// a window that draws nothing still gets its objects, spread over slices.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QQuickWindow>
#include <QtTest>
#include <memory>

#include "shell/frame_incubation.h"

namespace {

// Forty objects, each taking about a millisecond to build.
QByteArray slowObjects() {
  QByteArray qml = "import QtQuick\nItem {\n";
  for (int i = 0; i < 40; ++i)
    qml += "  Item { property int spent: { const t = Date.now(); while (Date.now() - t < 1) {} return 1 } }\n";
  return qml + "}\n";
}

}  // namespace

class FrameIncubationTest : public QObject {
  Q_OBJECT

  // Starts building the slow objects asynchronously under the controller.
  std::unique_ptr<QQmlIncubator> startBuilding(QQmlComponent& component) {
    component.setData(slowObjects(), QUrl());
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
    QVERIFY(QTest::qWaitForWindowExposed(&window));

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
    QVERIFY(QTest::qWaitForWindowExposed(&window));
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

    emit window.afterAnimating();
    const int atStart = controller.slices();
    QTest::qWait(80);
    QCOMPARE(controller.slices(), atStart);
    emit window.frameSwapped();
    QTRY_VERIFY(controller.slices() > atStart);

    emit window.afterAnimating();
    const int held = controller.slices();
    QTRY_VERIFY_WITH_TIMEOUT(controller.slices() > held, 5000);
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
