// Timings of the colour and list controls (a harness, not a test: reported,
// never asserted). Under one window, each step timed from the change that
// starts it to the swap of the frame that shows it:
//   - first open of an AppComboBox listing every installed font family, each
//     row in its own family (goal: 150 ms at most), then its later opens;
//   - scrolling that list from top to bottom, 48 px a frame (goal: no frame
//     over 16.7 ms), each row's family met for the first time;
//   - ColorPickerPopup opening and closing with its shadow (goal: no frame
//     over 16.7 ms), the first open making the shadow image.
// Beside them, as floor and peer measured in the same run: a frame that
// changes nothing (Mesa's llvmpipe draws the whole window each frame), and
// the Basic style's own ComboBox over the same list, rows in one font.
// Run the release build under Xvfb, with the basic render loop so that every
// frame's work happens in the timed call:
//
//   QSG_RENDER_LOOP=basic xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/controls_bench

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "shell/app_controller.h"
#include "shell/interface_font.h"
#include "shell/program_object.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr int kScrollStep = 48;
constexpr int kPickerCycles = 20;

const char* const kScene = R"(
import QtQuick
import QtQuick.Controls.Basic as Basic
import Kestrel
Rectangle {
    width: 900; height: 700; color: Theme.bg
    property alias combo: combo
    property alias basicCombo: basicCombo
    property alias picker: picker
    AppComboBox { id: combo; x: 20; y: 20; width: 260 }
    Basic.ComboBox { id: basicCombo; x: 20; y: 380; width: 260 }
    ColorPickerPopup { id: picker; x: 320; y: 20 }
}
)";

// Milliseconds from action() to the swap of the frame that follows it.
template <class Action>
double timedFrame(QQuickWindow& window, Action action) {
  bool swapped = false;
  const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
  QElapsedTimer timer;
  timer.start();
  action();
  window.update();
  while (!swapped)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QObject::disconnect(connection);
  return double(timer.nsecsElapsed()) / 1e6;
}

void report(const char* what, std::vector<double> ms) {
  if (ms.empty())
    return;
  std::sort(ms.begin(), ms.end());
  const auto over = std::count_if(ms.begin(), ms.end(), [](double v) { return v > kFrameBudgetMs; });
  std::printf("%-34s frames %4zu  median %7.2f ms  max %7.2f ms  over 16.7 ms: %ld\n", what, ms.size(),
              ms[ms.size() / 2], ms.back(), long(over));
}

// First open, a scroll to the end and back, and later opens of a combo box.
void measureCombo(QQuickWindow& window, QQuickItem* combo, const char* name) {
  auto* popup = combo->property("popup").value<QObject*>();
  const double firstOpen = timedFrame(window, [&] { QMetaObject::invokeMethod(popup, "open"); });
  auto* list = popup->property("contentItem").value<QQuickItem*>();
  std::printf("%s:\n%-34s %7.2f ms (goal 150 ms), rows built: %lld\n", name, "  first open", firstOpen,
              qlonglong(list->property("contentItem").value<QQuickItem*>()->childItems().size()));

  std::vector<double> scroll;
  const qreal end = list->property("contentHeight").toReal() - list->height();
  for (qreal y = kScrollStep; y <= end + kScrollStep; y += kScrollStep)
    scroll.push_back(timedFrame(window, [&] { list->setProperty("contentY", std::min(y, end)); }));
  report("  scroll down, rows met first", scroll);
  scroll.clear();
  for (qreal y = end - kScrollStep; y >= -kScrollStep; y -= kScrollStep)
    scroll.push_back(timedFrame(window, [&] { list->setProperty("contentY", std::max(y, qreal(0))); }));
  report("  scroll back up", scroll);

  std::vector<double> reopen;
  for (int i = 0; i < 10; ++i) {
    timedFrame(window, [&] { QMetaObject::invokeMethod(popup, "close"); });
    reopen.push_back(timedFrame(window, [&] { QMetaObject::invokeMethod(popup, "open"); }));
  }
  timedFrame(window, [&] { QMetaObject::invokeMethod(popup, "close"); });
  report("  later opens", reopen);
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QSG_NO_VSYNC"))
    qputenv("QSG_NO_VSYNC", "1");
  QGuiApplication app(argc, argv);
  AppController controller;
  ProgramObject<AppController>::set(&controller);
  QGuiApplication::setFont(registerInterfaceFont());
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));

  QQmlComponent component(&engine);
  component.setData(kScene, QUrl(QStringLiteral("qrc:/controls-bench/scene.qml")));
  std::unique_ptr<QQuickItem> scene(qobject_cast<QQuickItem*>(component.create()));
  if (!scene) {
    std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    return 1;
  }
  QQuickWindow window;
  scene->setParentItem(window.contentItem());
  window.resize(900, 700);
  window.show();
  for (int i = 0; i < 5; ++i)
    timedFrame(window, [] {});

  std::vector<double> idle;
  for (int i = 0; i < 20; ++i)
    idle.push_back(timedFrame(window, [] {}));
  report("floor: a frame changing nothing", idle);

  const QStringList families = QFontDatabase::families();
  std::printf("installed font families: %lld\n", qlonglong(families.size()));
  auto* combo = scene->property("combo").value<QQuickItem*>();
  combo->setProperty("model", families);
  combo->setProperty("itemFonts", families);
  auto* basicCombo = scene->property("basicCombo").value<QQuickItem*>();
  basicCombo->setProperty("model", families);
  timedFrame(window, [] {});
  measureCombo(window, combo, "AppComboBox, row fonts");
  measureCombo(window, basicCombo, "peer: Basic ComboBox");

  auto* picker = scene->property("picker").value<QObject*>();
  const double pickerFirst =
      timedFrame(window, [&] { QMetaObject::invokeMethod(picker, "openFor", Q_ARG(QVariant, QStringLiteral("#3D5AFE"))); });
  std::printf("ColorPickerPopup:\n%-34s %7.2f ms\n", "  first open (makes shadow)", pickerFirst);
  std::vector<double> opens, closes;
  closes.push_back(timedFrame(window, [&] { QMetaObject::invokeMethod(picker, "close"); }));
  for (int i = 0; i < kPickerCycles; ++i) {
    opens.push_back(
        timedFrame(window, [&] { QMetaObject::invokeMethod(picker, "openFor", Q_ARG(QVariant, QStringLiteral("#DC2626"))); }));
    closes.push_back(timedFrame(window, [&] { QMetaObject::invokeMethod(picker, "close"); }));
  }
  report("  open", opens);
  report("  close", closes);
  return 0;
}
