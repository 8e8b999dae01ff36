// The frame pacer: a window that asks for frames without pause starts them
// no closer together than the interval, a request that comes too soon is
// held and still drawn, before the window's own event filters see it, and
// one after a longer gap is drawn at once.

#include <QQuickWindow>
#include <QtTest>

#include "shell/frame_pacer.h"
#include "tests/test_time.h"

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

// A small window under a pacer, counting the frames it swaps once shown.
struct PacedWindow {
  explicit PacedWindow(int intervalMs) : pacer(intervalMs) {
    window.resize(100, 100);
    pacer.attach(&window);
  }

  // Shown and exposed; frames count from then on.
  bool show() {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, TestTime::ms(5000)))
      return false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] { ++frames; });
    return true;
  }

  FramePacer pacer;
  QQuickWindow window;
  int frames = 0;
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
    PacedWindow paced(40);
    QQuickWindow& window = paced.window;
    QVERIFY(paced.show());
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
    QVERIFY(paced.pacer.heldRequests() > 0);
    // Read by Qt by now, and not handed on to programs started from here.
    QVERIFY(!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"));
    // Only the requests that start frames reach the window's filters.
    QVERIFY2(counter.requests <= starts.size() + 1,
             qPrintable(QStringLiteral("%1 requests, %2 frames").arg(counter.requests).arg(starts.size())));
  }

  void aRequestAfterALongerGapIsDrawnAtOnce() {
    PacedWindow paced(40);
    QVERIFY(paced.show());
    paced.window.update();
    QTRY_VERIFY(paced.frames >= 1);
    QTest::qWait(60);
    const int held = paced.pacer.heldRequests();
    const int before = paced.frames;
    paced.window.update();
    QTRY_VERIFY(paced.frames > before);
    QCOMPARE(paced.pacer.heldRequests(), held);
  }

  // A frame the window draws without a request (an expose, as in a
  // resize) counts: a request right after it waits for the interval.
  void aFrameWithoutARequestCounts() {
    PacedWindow paced(200);
    QVERIFY(paced.show());
    paced.window.update();
    QTRY_VERIFY(paced.frames >= 1);
    QTest::qWait(250);
    const int held = paced.pacer.heldRequests();
    // As the render loop does at the start of every frame it draws.
    emit paced.window.afterAnimating();
    const int before = paced.frames;
    paced.window.update();
    QTRY_VERIFY(paced.pacer.heldRequests() > held);
    QTRY_VERIFY(paced.frames > before);
  }

  // An idle time the user set stays, in Qt and for programs started here.
  void aUsersIdleTimeIsKept() {
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "3");
    FramePacer::deliverRequestsAtOnce();
    PacedWindow paced(40);
    QVERIFY(paced.show());
    paced.window.update();
    QTRY_VERIFY(paced.frames >= 1);
    QCOMPARE(qgetenv("QT_QPA_UPDATE_IDLE_TIME"), QByteArray("3"));
    qunsetenv("QT_QPA_UPDATE_IDLE_TIME");
  }

  void aDetachedWindowIsNotPaced() {
    PacedWindow paced(100000);
    paced.pacer.attach(nullptr);
    QVERIFY(paced.show());
    for (int round = 0; round < 3; ++round) {
      const int before = paced.frames;
      paced.window.update();
      QTRY_VERIFY(paced.frames > before);
    }
    QCOMPARE(paced.pacer.heldRequests(), 0);
  }
};

QTEST_MAIN(FramePacerTest)
#include "frame_pacer_test.moc"
