// Pixels the interface draws, checked against stated values: the window's
// theme background, a tinted icon, and the soft shadow's profile. Run under
// Xvfb with the scene graph the program picks there and with OpenGL
// (KESTREL_SCENE_GRAPH names the one expected), so neither run can pass as
// the other.

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <memory>

#include "base/program_object.h"
#include "components/soft_shadow_images.h"
#include "shell/app_controller.h"
#include "shell/update_checker.h"
#include "shell/window_chrome.h"
#include "tests/scene_graph.h"
#include "tests/test_time.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

constexpr int kShadowX = 100, kShadowY = 100, kShadowW = 200, kShadowH = 120;
constexpr int kBlur = 18, kRadius = 11, kOffsetY = 4;
const QColor kShadowColour = QColor::fromRgbF(0.06f, 0.08f, 0.14f, 0.5f);
const QColor kBackground(QStringLiteral("#FFFFFF"));

QColor over(const QColor& background, QRgb premultiplied) {
  const int alpha = qAlpha(premultiplied);
  auto channel = [&](int back, int front) { return front + back * (255 - alpha) / 255; };
  return QColor(channel(background.red(), qRed(premultiplied)), channel(background.green(), qGreen(premultiplied)),
                channel(background.blue(), qBlue(premultiplied)));
}

int channelDistance(const QColor& a, const QColor& b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

}  // namespace

class PixelsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    useProgramsSceneGraph();
    ProgramObject<AppController>::set(&m_app);
    ProgramObject<WindowChrome>::set(&m_chrome);
    ProgramObject<UpdateChecker>::set(&m_updater);
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  }

  // First of all: the scene graph is the one this run is for.
  void sceneGraphIsTheExpectedOne() {
    auto window = scene(QStringLiteral("import QtQuick\nRectangle { width: 64; height: 64 }"));
    QVERIFY(window);
    QVERIFY(!shown(window.get()).isNull());
  }

  void themeBackgroundFillsTheWindow_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("light") << "light" << QColor(QStringLiteral("#F4F5F8"));
    QTest::newRow("dark") << "dark" << QColor(QStringLiteral("#16171B"));
  }

  void themeBackgroundFillsTheWindow() {
    QFETCH(QString, mode);
    QFETCH(QColor, colour);
    m_app.setThemeMode(mode);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/qml/Main.qml")));
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    QVERIFY(window);
    const QImage image = shown(window);
    QVERIFY(!image.isNull());
    // Without a document only the title bar covers it, at the top.
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), colour);
    QCOMPARE(image.pixelColor(3, image.height() - 4), colour);
    m_app.setThemeMode(QStringLiteral("light"));
  }

  void tintedIconDrawsOnlyTheTint() {
    auto window = scene(QStringLiteral(R"(
      import QtQuick
      import QtQuick.Controls.impl
      import Kestrel
      Rectangle {
        width: 96; height: 96; color: "#FFFFFF"
        IconImage { x: 16; y: 16; source: Theme.icon("x"); sourceSize: Qt.size(64, 64); color: "#DC2626" }
      })"));
    QVERIFY(window);
    const QImage image = shown(window.get());
    QVERIFY(!image.isNull());
    const QColor tint(QStringLiteral("#DC2626"));
    int full = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        // Every pixel lies between the white ground and the tint.
        const double a = double(255 - pixel.green()) / double(255 - tint.green());
        const QColor expected(qRound(255 - a * (255 - tint.red())), pixel.green(), qRound(255 - a * (255 - tint.blue())));
        QVERIFY2(channelDistance(pixel, expected) <= 3,
                 qPrintable(QStringLiteral("(%1,%2) %3").arg(x).arg(y).arg(pixel.name())));
        full += channelDistance(pixel, tint) <= 3;
      }
    QVERIFY2(full > 40, qPrintable(QString::number(full)));
  }

  // The icon image the shared buttons draw, one per icon and colour, shows
  // what Qt's IconImage shows for the same icon, colour and size.
  void sharedIconMatchesIconImage_data() {
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<int>("size");
    QTest::newRow("large, opaque") << "x" << "#DC2626" << 64;
    QTest::newRow("toolbar button") << "pen" << "#16181D" << 18;
    QTest::newRow("small, translucent") << "badge-check" << "#803D5AFE" << 13;
  }

  void sharedIconMatchesIconImage() {
    QFETCH(QString, icon);
    QFETCH(QString, colour);
    QFETCH(int, size);
    const int step = size + 16;
    auto window = scene(QStringLiteral(R"(
      import QtQuick
      import QtQuick.Controls.impl
      import Kestrel
      Rectangle {
        width: %3 * 2; height: %3; color: "#FFFFFF"
        IconImage { x: 8; y: 8; source: Theme.icon("%1"); sourceSize: Qt.size(%4, %4); color: "%2" }
        Image { x: %3 + 8; y: 8; source: TintedIcons.source("%1", "%2"); sourceSize: Qt.size(%4, %4) }
      })").arg(icon, colour).arg(step).arg(size));
    QVERIFY(window);
    const QImage image = shown(window.get());
    QVERIFY(!image.isNull());
    int drawn = 0;
    for (int y = 0; y < step; ++y)
      for (int x = 0; x < step; ++x) {
        const QColor expected = image.pixelColor(x, y), pixel = image.pixelColor(x + step, y);
        QVERIFY2(channelDistance(pixel, expected) <= 1,
                 qPrintable(QStringLiteral("(%1,%2) %3 vs %4").arg(x).arg(y).arg(pixel.name(), expected.name())));
        drawn += expected != kBackground;
      }
    QVERIFY2(drawn > size, qPrintable(QString::number(drawn)));
  }

  // Drawn as nine stretched pieces and as one image made for the size.
  void softShadowProfile_data() {
    QTest::addColumn<bool>("whole");
    QTest::newRow("nine pieces") << false;
    QTest::newRow("whole") << true;
  }

  void softShadowProfile() {
    QFETCH(bool, whole);
    const QImage image = shownShadow(whole);
    QVERIFY(!image.isNull());
    const QImage source = makeSoftShadowImage(kBlur, kRadius, kShadowColour);
    const int side = source.width(), centre = side / 2;

    // Beyond the bottom edge (moved by the offset) and beyond the left edge,
    // through the middle of each side: the image's own edge profile.
    struct Walk { const char* name; QPoint start, step; QPoint sourceStart; };
    const Walk walks[] = {
        {"below", {kShadowX + kShadowW / 2, kShadowY + kShadowH + kOffsetY}, {0, 1}, {centre, side - kBlur}},
        {"left", {kShadowX - 1, kShadowY + kShadowH / 2}, {-1, 0}, {kBlur - 1, centre}},
    };
    for (const Walk& walk : walks) {
      int previous = 256;
      for (int k = 0; k < kBlur + 6; ++k) {
        const QPoint at = walk.start + walk.step * k;
        const QColor pixel = image.pixelColor(at);
        const QString where = QStringLiteral("%1 +%2: %3").arg(QLatin1String(walk.name)).arg(k).arg(pixel.name());
        if (k >= kBlur) {
          QVERIFY2(pixel == kBackground, qPrintable(where));
          continue;
        }
        const QRgb texel = source.pixel(walk.sourceStart + walk.step * k);
        QVERIFY2(channelDistance(pixel, over(kBackground, texel)) <= 2, qPrintable(where + " vs " + over(kBackground, texel).name()));
        // Darkness falls monotonically away from the shape.
        const int darkness = 255 - pixel.red();
        QVERIFY2(darkness <= previous, qPrintable(where));
        previous = darkness;
      }
      QVERIFY2(previous < 256 && image.pixelColor(walk.start) != kBackground, walk.name);
    }
  }

  // The whole image draws what the nine pieces draw, corners and all.
  void softShadowWholeMatchesPieces() {
    const QImage pieces = shownShadow(false);
    const QImage whole = shownShadow(true);
    QVERIFY(!pieces.isNull() && !whole.isNull());
    QCOMPARE(whole.size(), pieces.size());
    int shadowed = 0;
    for (int y = 0; y < pieces.height(); ++y)
      for (int x = 0; x < pieces.width(); ++x) {
        const QColor expected = pieces.pixelColor(x, y);
        QVERIFY2(channelDistance(whole.pixelColor(x, y), expected) <= 1,
                 qPrintable(QStringLiteral("(%1,%2) %3 vs %4").arg(x).arg(y).arg(whole.pixelColor(x, y).name(), expected.name())));
        shadowed += expected != kBackground;
      }
    QVERIFY2(shadowed > kShadowW * kShadowH, qPrintable(QString::number(shadowed)));
  }

private:
  // The test's shadow on white, grabbed; null with a failure recorded.
  QImage shownShadow(bool whole) {
    m_window = scene(QStringLiteral(R"(
      import QtQuick
      import Kestrel
      Rectangle {
        width: 400; height: 340; color: "#FFFFFF"
        SoftShadow { x: %1; y: %2; width: %3; height: %4; blur: %5; radius: %6; offset: Qt.vector2d(0, %7)
                     color: Qt.rgba(0.06, 0.08, 0.14, 0.5); whole: %8 }
      })").arg(kShadowX).arg(kShadowY).arg(kShadowW).arg(kShadowH).arg(kBlur).arg(kRadius).arg(kOffsetY)
                           .arg(whole ? QStringLiteral("true") : QStringLiteral("false")));
    return m_window ? shown(m_window.get()) : QImage();
  }

  // A window of the QML text, or null with a failure recorded.
  std::unique_ptr<QQuickWindow> scene(const QString& qml) {
    auto window = std::make_unique<QQuickWindow>();
    m_component = std::make_unique<QQmlComponent>(&m_engine);
    m_component->setData(qml.toUtf8(), QUrl(QStringLiteral("qrc:/pixels-test/scene.qml")));
    auto* item = qobject_cast<QQuickItem*>(m_component->create());
    if (!item) {
      qWarning() << m_component->errors();
      return nullptr;
    }
    item->setParent(window.get());
    item->setParentItem(window->contentItem());
    window->resize(int(item->width()), int(item->height()));
    return window;
  }

  // Shows and grabs the window; a null image when it was not drawn by the
  // scene graph KESTREL_SCENE_GRAPH names ("opengl" or "software").
  static QImage shown(QQuickWindow* window) {
    window->show();
    if (!QTest::qWaitForWindowExposed(window, TestTime::ms(5000)))
      return {};
    if (!drawnByExpectedSceneGraph(window))
      return {};
    return window->grabWindow().convertToFormat(QImage::Format_RGB32);
  }

  AppController m_app;
  WindowChrome m_chrome;
  UpdateChecker m_updater{QStringLiteral("1.0.0")};
  QQmlEngine m_engine;
  std::unique_ptr<QQmlComponent> m_component;
  std::unique_ptr<QQuickWindow> m_window;
};

QTEST_MAIN(PixelsTest)
#include "pixels_test.moc"
