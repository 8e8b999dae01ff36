// When the windows are drawn by Qt Quick's software renderer instead of
// OpenGL: only on X without direct rendering, or when Mesa is told to render
// in software, and never against the user's own choice.

#include <QtTest>

#include "base/scene_graph_choice.h"

class SceneGraphChoiceTest : public QObject {
  Q_OBJECT

private slots:
  void choice_data() {
    QTest::addColumn<bool>("backendChosen");
    QTest::addColumn<bool>("softwareGlForced");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QStringList>("extensions");
    QTest::addColumn<bool>("software");
    const QStringList none;
    QTest::newRow("X without direct rendering (Xvfb, VNC)") << false << false << "xcb" << none << true;
    QTest::newRow("X with DRI3") << false << false << "xcb" << QStringList{"DRI3"} << false;
    QTest::newRow("X with DRI2 only") << false << false << "xcb" << QStringList{"DRI2"} << false;
    QTest::newRow("X with NVIDIA's GLX") << false << false << "xcb" << QStringList{"NV-GLX"} << false;
    QTest::newRow("Mesa told to render in software") << false << true << "xcb" << QStringList{"DRI3"} << true;
    QTest::newRow("software asked on Wayland") << false << true << "wayland" << none << true;
    QTest::newRow("Wayland") << false << false << "wayland" << none << false;
    QTest::newRow("offscreen") << false << false << "offscreen" << none << false;
    QTest::newRow("the user's choice stands") << true << false << "xcb" << none << false;
    QTest::newRow("the user's choice stands over Mesa's") << true << true << "xcb" << none << false;
  }

  void choice() {
    QFETCH(bool, backendChosen);
    QFETCH(bool, softwareGlForced);
    QFETCH(QString, platform);
    QFETCH(QStringList, extensions);
    QFETCH(bool, software);
    QCOMPARE(softwareSceneGraphFits({backendChosen, softwareGlForced, platform, extensions}), software);
  }

  // The process's own signals: the tests run offscreen, which keeps OpenGL
  // wherever it is, and the X server is not asked.
  void ownSignalsOffscreen() {
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
      QSKIP("runs offscreen");
    qunsetenv("LIBGL_ALWAYS_SOFTWARE");
    const SceneGraphSignals found = sceneGraphSignals();
    QCOMPARE(found.platform, QStringLiteral("offscreen"));
    QVERIFY(found.xExtensions.isEmpty());
    QVERIFY(!softwareSceneGraphFits(found));
  }
};

QTEST_MAIN(SceneGraphChoiceTest)
#include "scene_graph_choice_test.moc"
