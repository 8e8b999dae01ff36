// The window frame on a real window under Xvfb and openbox: which item a
// point hits, restoring placements, full screen, border and caption drags
// and the caption's buttons, read back through xprop and xwininfo and
// driven by xdotool.

#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "base/program_object.h"
#include "shell/window_chrome.h"
#include "shell/window_placement.h"
#include "tests/scene_graph.h"
#include "tests/test_paths.h"
#include "tests/test_time.h"
#include "tests/x11_probe.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class WindowChromeTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    QVERIFY2(qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb"), "runs on X11 only");
    useProgramsSceneGraph();
    ProgramObject<WindowChrome>::set(&m_chrome);
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  }

  void init() {
    m_engine.load(QUrl::fromLocalFile(TestPaths::source(QStringLiteral("app/shell/tests/chrome_test_window.qml"))));
    QVERIFY(!m_engine.rootObjects().isEmpty());
    m_window = qobject_cast<QQuickWindow*>(m_engine.rootObjects().constLast());
    QVERIFY(m_window);
    m_chrome.attach(m_window);
  }

  void cleanup() {
    delete m_window;
    m_window = nullptr;
  }

  void itemAtTable_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("hit");
    QTest::newRow("empty caption") << QPoint(100, 35) << "titleBar" << int(WindowChrome::Caption);
    QTest::newRow("plain label: transparent") << QPoint(400, 20) << "titleBar" << int(WindowChrome::Caption);
    QTest::newRow("label marked as caption") << QPoint(15, 15) << "captionLabel" << int(WindowChrome::Caption);
    QTest::newRow("tab in the caption") << QPoint(200, 20) << "tab" << int(WindowChrome::Client);
    QTest::newRow("hidden area") << QPoint(300, 20) << "titleBar" << int(WindowChrome::Caption);
    QTest::newRow("transparent area") << QPoint(350, 20) << "titleBar" << int(WindowChrome::Caption);
    QTest::newRow("disabled area") << QPoint(580, 20) << "titleBar" << int(WindowChrome::Caption);
    QTest::newRow("inside a clip") << QPoint(440, 20) << "clipped" << int(WindowChrome::Client);
    QTest::newRow("outside a clip") << QPoint(470, 20) << "titleBar" << int(WindowChrome::Caption);
    QTest::newRow("higher z wins") << QPoint(520, 20) << "raised" << int(WindowChrome::Client);
    QTest::newRow("lower z alone") << QPoint(540, 20) << "lowered" << int(WindowChrome::Client);
    QTest::newRow("maximise button") << QPoint(800 - 46 - 23, 20) << "maxButton" << int(WindowChrome::MaxButton);
    QTest::newRow("inside the maximise button")
        << QPoint(800 - 92 + 2, 2) << "maxBadge" << int(WindowChrome::MaxButton);
    QTest::newRow("close button") << QPoint(800 - 10, 20) << "closeButton" << int(WindowChrome::Client);
    QTest::newRow("below the caption") << QPoint(100, 300) << "content" << int(WindowChrome::Client);
  }

  void itemAtTable() {
    QFETCH(QPoint, point);
    QFETCH(QString, item);
    QFETCH(int, hit);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window, TestTime::ms(5000)));
    const QQuickItem* found = WindowChrome::itemAt(m_window->contentItem(), point);
    QVERIFY(found);
    QCOMPARE(found->objectName(), item);
    QCOMPARE(int(m_chrome.hitTestAt(point)), hit);
  }

  void resizeZones_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("edges");
    QTest::addColumn<int>("cursor");
    const int none = 0;
    QTest::newRow("left, 3 pixels in") << QPoint(3, 300) << int(Qt::LeftEdge) << int(Qt::SizeHorCursor);
    QTest::newRow("just past the left zone") << QPoint(8, 300) << none << int(Qt::ArrowCursor);
    QTest::newRow("right zone's first pixel") << QPoint(792, 300) << int(Qt::RightEdge) << int(Qt::SizeHorCursor);
    QTest::newRow("just before the right zone") << QPoint(791, 300) << none << int(Qt::ArrowCursor);
    QTest::newRow("a control along the right edge") << QPoint(796, 250) << none << int(Qt::ArrowCursor);
    QTest::newRow("right edge past the control") << QPoint(796, 320) << int(Qt::RightEdge) << int(Qt::SizeHorCursor);
    QTest::newRow("top, over the caption") << QPoint(400, 7) << int(Qt::TopEdge) << int(Qt::SizeVerCursor);
    QTest::newRow("caption below the top zone") << QPoint(400, 8) << none << int(Qt::ArrowCursor);
    QTest::newRow("bottom") << QPoint(400, 595) << int(Qt::BottomEdge) << int(Qt::SizeVerCursor);
    QTest::newRow("top-left") << QPoint(3, 3) << int(Qt::TopEdge | Qt::LeftEdge) << int(Qt::SizeFDiagCursor);
    QTest::newRow("top-right") << QPoint(796, 3) << int(Qt::TopEdge | Qt::RightEdge) << int(Qt::SizeBDiagCursor);
    QTest::newRow("bottom-left") << QPoint(3, 596) << int(Qt::BottomEdge | Qt::LeftEdge) << int(Qt::SizeBDiagCursor);
    QTest::newRow("bottom-right") << QPoint(797, 597) << int(Qt::BottomEdge | Qt::RightEdge)
                                  << int(Qt::SizeFDiagCursor);
  }

  // The zones inside the edges of a normal window, and the pointer's shape
  // over them (a maximised window has none: see the drags).
  void resizeZones() {
    QFETCH(QPoint, point);
    QFETCH(int, edges);
    QFETCH(int, cursor);
    m_chrome.restorePlacement(QStringLiteral("100,100,900,700,0"));
    QVERIFY(QTest::qWaitForWindowExposed(m_window, TestTime::ms(5000)));
    QTRY_COMPARE(xGeometry(m_window), QRect(100, 100, 800, 600));
    QCOMPARE(int(m_chrome.resizeEdgesAt(point)), edges);
    xdotool(QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync")} + at(onScreen(m_window, point)));
    QTRY_COMPARE(int(m_window->cursor().shape()), cursor);
  }

  void restorePlacement_data() {
    QTest::addColumn<QString>("placement");
    QTest::addColumn<QRect>("normal");  // null: Qt's choice
    QTest::addColumn<bool>("maximized");
    QTest::newRow("normal") << "200,150,1000,750,0" << QRect(200, 150, 800, 600) << false;
    QTest::newRow("maximised") << "100,100,1200,700,1" << QRect(100, 100, 1100, 600) << true;
    // The screen is 1280 x 800: a window saved where it does not fit is
    // moved onto it, and shrunk to it when larger.
    QTest::newRow("partly below the screen") << "500,300,1300,900,0" << QRect(480, 200, 800, 600) << false;
    QTest::newRow("larger than the screen") << "-100,50,1500,1000,0" << QRect(0, 0, 1280, 800) << false;
    QTest::newRow("too small") << "10,10,200,300,0" << QRect() << false;
    QTest::newRow("title strip off the screen") << "1300,100,2100,700,0" << QRect() << false;
    QTest::newRow("not a placement") << "maximised" << QRect() << false;
  }

  void restorePlacement() {
    QFETCH(QString, placement);
    QFETCH(QRect, normal);
    QFETCH(bool, maximized);
    m_chrome.restorePlacement(placement);
    QVERIFY(QTest::qWaitForWindowExposed(m_window, TestTime::ms(5000)));
    QTRY_COMPARE(xMaximized(m_window), maximized);
    QTRY_COMPARE(m_chrome.maximized(), maximized);
    if (maximized) {
      QTRY_COMPARE(xGeometry(m_window), QRect(0, 0, 1280, 800));
      QCOMPARE(m_chrome.placement(), placement);
      m_chrome.toggleMaximize();
      QTRY_VERIFY(!xMaximized(m_window));
    }
    if (normal.isNull()) {
      QTRY_COMPARE(xGeometry(m_window).size(), QSize(800, 600));
      return;
    }
    QTRY_COMPARE(xGeometry(m_window), normal);
    QTRY_COMPARE(m_chrome.placement(), formatPlacement({normal, false}));
  }

  void fullScreen_data() {
    QTest::addColumn<bool>("fromMaximized");
    QTest::newRow("from a normal window") << false;
    QTest::newRow("from a maximised window") << true;
  }

  void fullScreen() {
    // Each step waits on the window manager, which on a loaded machine takes
    // well past the usual five seconds to change the window's state.
    constexpr int kManagerWait = 15000;
    QFETCH(bool, fromMaximized);
    m_chrome.restorePlacement(fromMaximized ? QStringLiteral("100,100,900,700,1")
                                            : QStringLiteral("100,100,900,700,0"));
    QTRY_COMPARE_WITH_TIMEOUT(xMaximized(m_window), fromMaximized, kManagerWait);
    // The window's own state is set when asked and then overwritten by each
    // notice from the manager, the last row's late ones too: full screen is
    // asked for only once the window has heard the state it stands in.
    QTRY_VERIFY_WITH_TIMEOUT(m_chrome.maximized() == fromMaximized && m_window->geometry() == xGeometry(m_window),
                             kManagerWait);
    QSignalSpy changed(&m_chrome, &WindowChrome::fullScreenChanged);
    m_chrome.setFullScreen(true);
    m_chrome.setFullScreen(true);
    QCOMPARE(changed.count(), 1);
    QVERIFY(m_chrome.fullScreen());
    QTRY_VERIFY_WITH_TIMEOUT(xFullScreen(m_window), kManagerWait);
    QTRY_COMPARE_WITH_TIMEOUT(xGeometry(m_window), QRect(0, 0, 1280, 800), kManagerWait);
    QCOMPARE(m_chrome.placement(),
             fromMaximized ? QStringLiteral("100,100,900,700,1") : QStringLiteral("100,100,900,700,0"));
    // No resizing or moving from the borders or the caption in full screen
    // (once the window has heard of its new state: the manager tells the
    // X server first).
    QTRY_COMPARE_WITH_TIMEOUT(m_chrome.resizeEdgesAt(QPointF(2, 2)), Qt::Edges(), kManagerWait);

    m_chrome.setFullScreen(false);
    QCOMPARE(changed.count(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!xFullScreen(m_window), kManagerWait);
    QTRY_COMPARE_WITH_TIMEOUT(xMaximized(m_window), fromMaximized, kManagerWait);
    if (!fromMaximized)
      QTRY_COMPARE_WITH_TIMEOUT(xGeometry(m_window), QRect(100, 100, 800, 600), kManagerWait);

    // The maximise button's command leaves full screen too. (The window
    // manager may still be restoring the window from the last full screen.)
    m_chrome.setFullScreen(true);
    QTRY_VERIFY_WITH_TIMEOUT(xFullScreen(m_window), kManagerWait);
    m_chrome.toggleMaximize();
    QVERIFY(!m_chrome.fullScreen());
    QTRY_VERIFY_WITH_TIMEOUT(!xFullScreen(m_window), kManagerWait);
  }

  void drags_data() {
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<QPoint>("from");  // window coordinates
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<QRect>("expected");  // from a window at 100,100 800 x 600
    QTest::newRow("right border") << false << QPoint(797, 300) << QPoint(60, 0) << QRect(100, 100, 860, 600);
    QTest::newRow("bottom border") << false << QPoint(400, 596) << QPoint(0, 50) << QRect(100, 100, 800, 650);
    QTest::newRow("left border") << false << QPoint(2, 300) << QPoint(-40, 0) << QRect(60, 100, 840, 600);
    QTest::newRow("bottom-right corner") << false << QPoint(797, 597) << QPoint(30, 40) << QRect(100, 100, 830, 640);
    QTest::newRow("top border above the caption")
        << false << QPoint(400, 2) << QPoint(0, -30) << QRect(100, 70, 800, 630);
    // A caption press becomes a move once dragged past the drag distance:
    // from the first step on, halfway here.
    QTest::newRow("caption") << false << QPoint(100, 30) << QPoint(140, 100) << QRect(170, 150, 800, 600);
    QTest::newRow("tab in the caption") << false << QPoint(200, 20) << QPoint(70, 50) << QRect(100, 100, 800, 600);
    QTest::newRow("below the caption") << false << QPoint(300, 300) << QPoint(70, 50) << QRect(100, 100, 800, 600);
    QTest::newRow("maximised: no right border") << true << QPoint(1277, 300) << QPoint(-60, 0) << QRect();
    QTest::newRow("maximised: no top border") << true << QPoint(600, 2) << QPoint(0, 60) << QRect();
  }

  void drags() {
    QFETCH(bool, maximized);
    QFETCH(QPoint, from);
    QFETCH(QPoint, by);
    QFETCH(QRect, expected);
    m_chrome.restorePlacement(QStringLiteral("100,100,900,700,%1").arg(maximized ? 1 : 0));
    QTRY_COMPARE(xMaximized(m_window), maximized);
    QTRY_COMPARE(xGeometry(m_window), maximized ? QRect(0, 0, 1280, 800) : QRect(100, 100, 800, 600));
    const QPoint start = onScreen(m_window, from);
    drag(start, by);
    if (maximized) {
      QTest::qWait(300);  // a quiet spell: the window may not move or leave its state
      QVERIFY(xMaximized(m_window));
      QCOMPARE(xGeometry(m_window), QRect(0, 0, 1280, 800));
      return;
    }
    QTRY_COMPARE(xGeometry(m_window), expected);
  }

  void captionButtons() {
    m_chrome.restorePlacement(QStringLiteral("100,100,900,700,0"));
    QVERIFY(QTest::qWaitForWindowExposed(m_window, TestTime::ms(5000)));
    QTRY_COMPARE(xGeometry(m_window), QRect(100, 100, 800, 600));
    QSignalSpy maximizedChanged(&m_chrome, &WindowChrome::maximizedChanged);
    click(m_window, centreOf(m_window, "maxButton"));
    QTRY_VERIFY(xMaximized(m_window));
    QTRY_COMPARE(maximizedChanged.count(), 1);
    QVERIFY(m_chrome.maximized());
    click(m_window, centreOf(m_window, "maxButton"));
    QTRY_VERIFY(!xMaximized(m_window));
    QTRY_COMPARE(maximizedChanged.count(), 2);
    QTRY_COMPARE(xGeometry(m_window), QRect(100, 100, 800, 600));
    // The frame never draws the maximise button itself.
    QVERIFY(!m_chrome.maxButtonHovered());
    QVERIFY(!m_chrome.maxButtonPressed());

    // A double click on the caption maximises and restores.
    click(m_window, QPoint(100, 20), 2);
    QTRY_VERIFY(xMaximized(m_window));
    click(m_window, QPoint(100, 20), 2);
    QTRY_VERIFY(!xMaximized(m_window));
    QTRY_COMPARE(xGeometry(m_window), QRect(100, 100, 800, 600));

    click(m_window, centreOf(m_window, "minimizeButton"));
    QTRY_VERIFY(xIconic(m_window));
    m_window->showNormal();
    QTRY_VERIFY(!xIconic(m_window));
    QVERIFY(QTest::qWaitForWindowExposed(m_window, TestTime::ms(5000)));

    click(m_window, centreOf(m_window, "closeButton"));
    QTRY_VERIFY(!m_window->isVisible());
  }

  // Commands on a frame without a window change nothing.
  void detached() {
    WindowChrome chrome;
    chrome.toggleMaximize();
    chrome.setFullScreen(true);
    chrome.restorePlacement(QStringLiteral("100,100,900,700,1"));
    QVERIFY(!chrome.fullScreen());
    QVERIFY(!chrome.maximized());
    QCOMPARE(chrome.placement(), QString());
    QCOMPARE(int(chrome.hitTestAt(QPointF(100, 20))), int(WindowChrome::Client));
    QVERIFY(!m_window->isVisible());
  }

private:
  WindowChrome m_chrome;
  QQmlApplicationEngine m_engine;
  QQuickWindow* m_window = nullptr;
};

QTEST_MAIN(WindowChromeTest)
#include "window_chrome_test.moc"
