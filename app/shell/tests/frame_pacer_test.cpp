// The frame pacer: a window that asks for frames without pause starts them
// no closer together than the interval, a request that comes too soon is
// held and still drawn, before the window's own event filters see it, and
// one after a longer gap is drawn at once.

#include <QQuickWindow>
#include <QtTest>

#include "shell/frame_pacer.h"

namespace {

// Counts the frame requests that reach a window's own event filters.
class RequestCounter : public QObject {
public:
  int requests = 0;

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest)
      ++requests;
    return false;
  }
};

}  // namespace

class FramePacerTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    qunsetenv("QT_QPA_UPDATE_IDLE_TIME");
    FramePacer::deliverRequestsAtOnce();
    QCOMPARE(qgetenv("QT_QPA_UPDATE_IDLE_TIME"), QByteArray("0"));
  }

  void framesAskedWithoutPauseComeNoCloserThanTheInterval() {
    FramePacer pacer(40);
    QQuickWindow window;
    window.resize(100, 100);
    pacer.attach(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    RequestCounter counter;
    window.installEventFilter(&counter);
    QList<qint64> starts;
    QElapsedTimer clock;
    clock.start();
    connect(&window, &QQuickWindow::beforeFrameBegin, &window, [&] { starts << clock.elapsed(); });
    // Asked for again as soon as each frame is done.
    connect(&window, &QQuickWindow::frameSwapped, &window, [&] { window.update(); }, Qt::QueuedConnection);
    window.update();
    QTRY_VERIFY_WITH_TIMEOUT(starts.size() >= 8, 10000);
    for (qsizetype i = 1; i < starts.size(); ++i)
      QVERIFY2(starts.at(i) - starts.at(i - 1) >= 39, qPrintable(QStringLiteral("frame %1 came %2 ms after the one before")
                                                                    .arg(i).arg(starts.at(i) - starts.at(i - 1))));
    QVERIFY(pacer.heldRequests() > 0);
    // Read by Qt by now, and not handed on to programs started from here.
    QVERIFY(!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"));
    // Only the requests that start frames reach the window's filters.
    QVERIFY2(counter.requests <= starts.size() + 1,
             qPrintable(QStringLiteral("%1 requests, %2 frames").arg(counter.requests).arg(starts.size())));
  }

  void aRequestAfterALongerGapIsDrawnAtOnce() {
    FramePacer pacer(40);
    QQuickWindow window;
    window.resize(100, 100);
    pacer.attach(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int frames = 0;
    connect(&window, &QQuickWindow::frameSwapped, &window, [&] { ++frames; });
    window.update();
    QTRY_VERIFY(frames >= 1);
    QTest::qWait(60);
    const int held = pacer.heldRequests();
    const int before = frames;
    window.update();
    QTRY_VERIFY(frames > before);
    QCOMPARE(pacer.heldRequests(), held);
  }

  // A frame the window draws without a request (an expose, as in a
  // resize) counts: a request right after it waits for the interval.
  void aFrameWithoutARequestCounts() {
    FramePacer pacer(200);
    QQuickWindow window;
    window.resize(100, 100);
    pacer.attach(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int frames = 0;
    connect(&window, &QQuickWindow::frameSwapped, &window, [&] { ++frames; });
    window.update();
    QTRY_VERIFY(frames >= 1);
    QTest::qWait(250);
    const int held = pacer.heldRequests();
    // As the render loop does at the start of every frame it draws.
    emit window.afterAnimating();
    const int before = frames;
    window.update();
    QTRY_VERIFY(pacer.heldRequests() > held);
    QTRY_VERIFY(frames > before);
  }

  // An idle time the user set stays, in Qt and for programs started here.
  void aUsersIdleTimeIsKept() {
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "3");
    FramePacer::deliverRequestsAtOnce();
    FramePacer pacer(40);
    QQuickWindow window;
    window.resize(100, 100);
    pacer.attach(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int frames = 0;
    connect(&window, &QQuickWindow::frameSwapped, &window, [&] { ++frames; });
    window.update();
    QTRY_VERIFY(frames >= 1);
    QCOMPARE(qgetenv("QT_QPA_UPDATE_IDLE_TIME"), QByteArray("3"));
    qunsetenv("QT_QPA_UPDATE_IDLE_TIME");
  }

  void aDetachedWindowIsNotPaced() {
    FramePacer pacer(100000);
    QQuickWindow window;
    window.resize(100, 100);
    pacer.attach(&window);
    pacer.attach(nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int frames = 0;
    connect(&window, &QQuickWindow::frameSwapped, &window, [&] { ++frames; });
    for (int round = 0; round < 3; ++round) {
      const int before = frames;
      window.update();
      QTRY_VERIFY(frames > before);
    }
    QCOMPARE(pacer.heldRequests(), 0);
  }
};

QTEST_MAIN(FramePacerTest)
#include "frame_pacer_test.moc"
